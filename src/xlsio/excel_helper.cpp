/*
 * Owns one workbook and brings it in or out for the grid. Every load path resets the book, points
 * Globals at the new globals, loads, and then calls AfterLoad. AfterLoad notes Globals, Formats
 * and the tab ratio for later import calls. Saving fills in default records and then writes the
 * record stream.
 */
#include "xlsio/excel_helper.h"

#include <exception>

#include "xls/container.h"
#include "xls/records_globals.h"

namespace pelsora {

TDuvoRaroExcelHelper::TDuvoRaroExcelHelper() : book_(std::make_unique<TEjWorkbook>()) {
    // Globals is set here so that an export into a new, never-loaded workbook has globals to write
    // to.
    Globals = book_->Workbook->Globals.get();
}

std::shared_ptr<IGridExcelHelper> CreateGridExcelHelper() {
    return std::make_shared<TDuvoRaroExcelHelper>();
}

int TDuvoRaroExcelHelper::SheetCount() const {
    return static_cast<int>(book_->Sheets.Count());
}

std::u16string TDuvoRaroExcelHelper::SheetName(int index) const {
    return book_->Sheets.Item(index).Name();
}

int TDuvoRaroExcelHelper::IndexOfSheet(std::u16string_view name) const {
    return book_->Sheets.IndexOfName(name);
}

void TDuvoRaroExcelHelper::AfterLoad() {
    book_->AfterLoad();
    Globals = book_->Workbook->Globals.get();
    Formats = &Globals->Formats;
    // The ratio stays 0 when the workbook has no window record.
    tabRatio_ = 0;
    if (const TXlsRecord* w = Globals->Window1.get())
        tabRatio_ = GetTabRatio(*w);
}

void TDuvoRaroExcelHelper::LoadWorkbook(const std::string& fileName) {
    // The file is read in full before Reset, so a failing read leaves the current workbook as it
    // was.
    std::vector<uint8_t> bytes = ReadWorkbookStream(fileName);
    book_->Reset();
    Globals = book_->Workbook->Globals.get();
    TMemoryStream stream(std::move(bytes));
    book_->Workbook->LoadFromStream(stream);
    AfterLoad();
}

void TDuvoRaroExcelHelper::LoadWorkbookToImportOnce(const std::string& fileName) {
    // The stream is opened before Reset for the same reason: a file that cannot be opened leaves
    // the loaded workbook untouched.
    TWorkbookStreamView stream = OpenWorkbookStream(fileName);
    book_->Reset();
    Globals = book_->Workbook->Globals.get();
    book_->Workbook->LoadKeepingCells(std::move(stream));
    AfterLoad();
}

void TDuvoRaroExcelHelper::LoadWorkbookFromStream(TStream& stream) {
    book_->Reset();
    Globals = book_->Workbook->Globals.get();
    book_->Workbook->LoadFromStream(stream);
    AfterLoad();
}

void TDuvoRaroExcelHelper::SaveWorkbookToStream(TStream& stream) {
    // Default records are added before writing, so a book that was only partly built still yields
    // a complete stream.
    book_->AddDefaults();
    book_->Workbook->SaveToStream(stream);
}

void TDuvoRaroExcelHelper::SaveWorkbook(const std::string& fileName) {
    // The record stream is complete in memory before the file is touched.
    TMemoryStream stream;
    SaveWorkbookToStream(stream);
    WriteWorkbookFile(fileName, stream.Bytes());
}

}  // namespace pelsora
