/*
 * Wraps a parsed workbook and its sheets so grid import and export can add cells, rows, columns
 * and merged ranges by position and in screen pixels. TEjWorkbook owns the TWorkbook and a
 * TEjWorksheets list that holds one TEjWorksheet per sheet; Reset and AfterLoad rebuild that list
 * whenever the workbook changes. Each cell helper checks the position first, then asks Streams
 * whether the cell goes to the sheet's written cells or to its cell store, and finally widens the
 * row's ROW record through KeepRow.
 */
#include "xls/ej_workbook.h"

#include <string>

#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xls/record_ids.h"

namespace pelsora {

int TwipsToScreenPixels(int twips) {
    // The pixels per inch are read from the current screen on every call, so results follow that
    // screen rather than one fixed value.
    return TwipsToPixels(twips, ScreenMetrics::Current().PixelsPerInch());
}

int ScreenPixelsToTwips(int pixels) {
    return PixelsToTwips(pixels, ScreenMetrics::Current().PixelsPerInch());
}

namespace {

// Simple case folding for the scripts sheet names are written in (Latin, Greek, Cyrillic, full-width
// Latin); CJK has no case.
char16_t FoldCase(char16_t c) {
    // Shifts ASCII, Latin-1 (skipping 0x00D7), Greek and the main Cyrillic capitals by 0x20, and
    // full-width capitals by 0x20 as well; anything else comes back unchanged.
    if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||
        (c >= 0x0391 && c <= 0x03AB) || (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 0x20);
    // These Cyrillic capitals have their small letters 0x50 higher, so 0x0401 folds to 0x0451.
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<char16_t>(c + 0x50);
    if (c >= 0xFF21 && c <= 0xFF3A)
        return static_cast<char16_t>(c + 0x20);
    return c;
}

void CheckCellPosition(int col, int row) {
    // Both coordinates must fit the uint16_t fields the records use (0..65535). Column 70000
    // throws TooLargeForFormat before any caller casts or changes state.
    if (col < 0 || col > 0xFFFF || row < 0 || row > 0xFFFF)
        throw EFileError(TR_FORM("Engine", "单元格位置无效 (%1, %2)"), {col, row},
                         TFileErrorKind::TooLargeForFormat);
}

}  // namespace

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    // Each UTF-16 unit is folded and compared on its own, so texts of different lengths never
    // match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

// ---- TEjWorksheet ----

void TEjWorksheet::SetDefaultRowHeight(int pixels) {
    Sheet->DefRowHeight->SetHeight(static_cast<uint16_t>(ScreenPixelsToTwips(pixels)));
}

int TEjWorksheet::DefaultColumnWidth() const {
    // With no DEFCOLWIDTH record and a CharWidth of 7, the result is 8 * 7 = 56 pixels.
    int characters = Sheet->DefColWidth ? Sheet->DefColWidth->GetWidth() : 8;
    return characters * Book->CharWidth;
}

void TEjWorksheet::KeepRow(int col, int row) {
    TRowRecord* r = Sheet->CellStore.GetRowRecord(row);
    if (!r) {
        // A new ROW record starts with the sheet's default height, and its first and last column
        // are both this column.
        Sheet->CellStore.AddRow(TRowRecord::Make(static_cast<uint16_t>(row), 0,
                                                 Sheet->DefRowHeight->GetHeight(), static_cast<uint16_t>(col),
                                                 static_cast<uint16_t>(col)));
        return;
    }
    // Only widens the range. A row spanning columns 3..5 that gets column 1 becomes 1..5, while
    // column 4 leaves it as it is.
    if (col < r->GetFirstCol())
        r->SetFirstCol(static_cast<uint16_t>(col));
    if (col > r->GetLastCol())
        r->SetLastCol(static_cast<uint16_t>(col));
}

bool TEjWorksheet::Streams(int col, int row) {
    if (!Book->StreamsCells)
        return false;
    TWrittenCells& written = Sheet->WrittenCells;
    // Streaming continues only while the cell store has no rows and the new cell follows the ones
    // already written.
    if (Sheet->CellStore.CellRows.Count() == 0 &&
        written.Follows(static_cast<uint16_t>(col), static_cast<uint16_t>(row)))
        return true;
    // Earlier written cells are moved into the store before the caller adds the current cell
    // there, so the store keeps them ahead of it.
    if (!written.Empty())
        written.MoveInto(Sheet->CellStore);
    return false;
}

void TEjWorksheet::AddNumber(int col, int row, uint16_t xf, double value) {
    // The check comes before the casts below, so an out-of-range position cannot wrap to a
    // different cell.
    CheckCellPosition(col, row);
    auto r = static_cast<uint16_t>(row);
    auto c = static_cast<uint16_t>(col);
    if (Streams(col, row))
        Sheet->WrittenCells.AddNumber(c, r, xf, value);
    else
        Sheet->CellStore.AddCell(TNumberRecord::Make(r, c, xf, value));
    KeepRow(col, row);
}

void TEjWorksheet::AddText(int col, int row, uint16_t xf, std::u16string_view text) {
    CheckCellPosition(col, row);
    auto r = static_cast<uint16_t>(row);
    auto c = static_cast<uint16_t>(col);
    // Streams is called once, before the branch, because it may move the written cells into the
    // store.
    const bool streams = Streams(col, row);
    // An empty text adds no shared string and becomes a BLANK cell that keeps only the XF.
    if (text.empty()) {
        if (streams)
            Sheet->WrittenCells.AddBlank(c, r, xf);
        else
            Sheet->CellStore.AddCell(TBlankRecord::Make(r, c, xf));
    } else {
        uint32_t index = Book->Workbook->Globals->SharedStrings.AddString(text);
        if (streams)
            Sheet->WrittenCells.AddLabelSst(c, r, xf, index);
        else
            Sheet->CellStore.AddCell(TLabelSSTRecord::Make(r, c, xf, index));
    }
    KeepRow(col, row);
}

void TEjWorksheet::AddBoolErr(int col, int row, uint16_t xf, uint8_t value, bool isError) {
    CheckCellPosition(col, row);
    auto r = static_cast<uint16_t>(row);
    auto c = static_cast<uint16_t>(col);
    if (Streams(col, row))
        Sheet->WrittenCells.AddBoolErr(c, r, xf, value, isError);
    else
        Sheet->CellStore.AddCell(TBoolErrRecord::Make(r, c, xf, value, isError));
    KeepRow(col, row);
}

void TEjWorksheet::AddFormula(std::unique_ptr<TFormulaCellRecord> cell) {
    // The position is taken from the record itself, which was already built at its row and column.
    const int col = cell->GetColIndex();
    const int row = cell->GetRowIndex();
    CheckCellPosition(col, row);
    if (Streams(col, row))
        Sheet->WrittenCells.AddRecord(std::move(cell));
    else
        Sheet->CellStore.AddCell(std::move(cell));
    KeepRow(col, row);
}

void TEjWorksheet::AddMergedRange(int firstCol, int firstRow, int lastCol, int lastRow) {
    CheckCellPosition(firstCol, firstRow);
    CheckCellPosition(lastCol, lastRow);
    // AddRange takes the rows first, then the columns.
    Sheet->MergedRanges.AddRange(static_cast<uint16_t>(firstRow), static_cast<uint16_t>(lastRow),
                                 static_cast<uint16_t>(firstCol), static_cast<uint16_t>(lastCol));
}

TColInfo& TEjWorksheet::ColumnInfo(int col) {
    // Row 0 is passed only so that the column alone gets checked.
    CheckCellPosition(col, 0);
    return Sheet->ColInfos.GetOrAdd(static_cast<uint16_t>(col));
}

void TEjWorksheet::SetRowInfo(int row, int pixels, bool autoHeight, uint16_t xf, bool hidden) {
    CheckCellPosition(0, row);
    TRowRecord* r = Sheet->CellStore.GetRowRecord(row);
    if (!r) {
        // A ROW record made here starts with zeros and is looked up again, because AddRow takes
        // ownership of the new record.
        Sheet->CellStore.AddRow(TRowRecord::Make(static_cast<uint16_t>(row), 0, 0, 0, 0));
        r = Sheet->CellStore.GetRowRecord(row);
    }
    r->SetHeight(static_cast<uint16_t>(ScreenPixelsToTwips(pixels)));
    r->SetXF(xf);
    if (autoHeight)
        r->SetAutoHeight();
    else
        r->SetCustomHeight();
    r->SetHidden(hidden);
}

// ---- TEjWorksheets ----

TEjWorksheet& TEjWorksheets::Item(int64_t index) const {
    // A negative index or one at or past the count throws NoSuchSheet.
    if (index < 0 || static_cast<size_t>(index) >= items_.size())
        throw EFileError(TR_FORM("Engine", "工作表索引越界 (%1)"), {index}, TFileErrorKind::NoSuchSheet);
    return *items_[static_cast<size_t>(index)];
}

TEjWorksheet& TEjWorksheets::Add(int64_t index) {
    // Any index outside 0..count appends. With 3 sheets, an index of -1 or 7 becomes 3.
    if (index < 0 || static_cast<size_t>(index) > items_.size())
        index = static_cast<int64_t>(items_.size());
    // The sheet is inserted into the workbook at the same index as its wrapper, which keeps both
    // lists in the same order.
    TWorkSheet* sheet = Workbook->Sheets.AddSheet(index);
    auto item = std::make_unique<TEjWorksheet>(sheet, Owner);
    TEjWorksheet& ref = *item;
    items_.insert(items_.begin() + index, std::move(item));
    return ref;
}

int TEjWorksheets::IndexOfName(std::u16string_view name) const {
    // A linear scan, so with duplicate names the lowest index wins.
    for (size_t i = 0; i < items_.size(); ++i)
        if (SameTextIgnoringCase(items_[i]->Name(), name))
            return static_cast<int>(i);
    return -1;
}

void TEjWorksheets::Rebuild() {
    // Wrappers returned earlier by Item or Add are destroyed here.
    items_.clear();
    for (size_t i = 0; i < Workbook->Sheets.Count(); ++i)
        items_.push_back(
            std::make_unique<TEjWorksheet>(Workbook->Sheets.GetSheet(static_cast<int64_t>(i)), Owner));
}

// ---- TEjWorkbook ----

TEjWorkbook::TEjWorkbook() : Workbook(std::make_unique<TWorkbook>()), Sheets(this, Workbook.get()) {
    // Sheets was built from Workbook.get() in the initializer list; this works because Workbook is
    // declared before Sheets.
    CharWidth = Workbook->DefaultCharWidth;
}

void TEjWorkbook::Reset() {
    Workbook = std::make_unique<TWorkbook>();
    Sheets.Workbook = Workbook.get();
    Sheets.Rebuild();
    CharWidth = Workbook->DefaultCharWidth;
    DefaultsAdded = false;
    StreamsCells = false;
}

void TEjWorkbook::AfterLoad() {
    // The width is measured from font 0 when the loaded file has one; otherwise the workbook
    // default is used.
    if (TFontRecord* first = Workbook->Globals->Fonts.Get(0))
        CharWidth = MeasureCharWidth(*first);
    else
        CharWidth = Workbook->DefaultCharWidth;
    Sheets.Rebuild();
}

}  // namespace pelsora
