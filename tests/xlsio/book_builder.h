#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "xls/ej_workbook.h"
#include "xls/record_ids.h"
#include "xlsio/excel_helper.h"

namespace pelsora::test {

// A workbook made with the model's own operations, written as a BIFF8 stream and read back by the
// real reader: what a file of another program would give, with exactly the records a test needs.
class BookBuilder {
  public:
    BookBuilder() {
        book.AddDefaults();
        sheet = &book.Sheets.Add(-1);
        sheet->SetName(u"Sheet1");
    }

    TWorkbookGlobals& Globals() { return *book.Workbook->Globals; }

    // A cell XF without fill on the first font, changed by edit; its index.
    uint16_t AddXF(const std::function<void(TXFRecord&)>& edit = {}, uint16_t font = 0) {
        auto xf = TXFRecord::Make(font, 2, 0);
        xf->SetFillPattern(0);
        xf->SetPatternColor(64);
        if (edit)
            edit(*xf);
        return static_cast<uint16_t>(Globals().XFs.Add(std::move(xf)));
    }

    // A FONT record changed by edit; its BIFF8 font index (there is no index 4).
    uint16_t AddFont(const std::function<void(TFontRecord&)>& edit) {
        auto font = TFontRecord::Make(u"Arial");
        font->SetHeight(200);
        font->SetColorIndex(0x7FFF);
        edit(*font);
        size_t position = Globals().Fonts.Add(std::move(font));
        return static_cast<uint16_t>(position >= 4 ? position + 1 : position);
    }

    // A BOOLERR cell: a boolean (isError false) or an error code.
    void AddBoolErr(uint16_t col, uint16_t row, uint16_t xf, uint8_t value, bool isError) {
        auto r = CreateRecord(kRecBoolErr, 8);
        r->SetWord(0, row);
        r->SetWord(2, col);
        r->SetWord(4, xf);
        r->SetByte(6, value);
        r->SetByte(7, isError ? 1 : 0);
        Place(std::move(r));
    }

    // A FORMULA cell with a cached number and the token list tInt 2.
    void AddNumberFormula(uint16_t col, uint16_t row, uint16_t xf, double result) {
        auto r = CreateRecord(kRecFormula, 25);
        r->SetWord(0, row);
        r->SetWord(2, col);
        r->SetWord(4, xf);
        r->SetDouble(6, result);
        r->SetWord(20, 3);
        r->SetByte(22, 0x1E);
        r->SetWord(23, 2);
        Place(std::move(r));
    }

    // The whole workbook as a BIFF8 record stream.
    std::vector<uint8_t> Bytes() {
        TMemoryStream s;
        book.Workbook->SaveToStream(s);
        return s.TakeBytes();
    }

    // A helper that has read the stream, as LoadWorkbook leaves it.
    std::unique_ptr<TDuvoRaroExcelHelper> Load() {
        auto helper = std::make_unique<TDuvoRaroExcelHelper>();
        TMemoryStream s(Bytes());
        helper->LoadWorkbookFromStream(s);
        return helper;
    }

    TEjWorkbook book;
    TEjWorksheet* sheet = nullptr;

  private:
    // A cell record of its own kind at its place; the row's ROW record is kept as AddNumber keeps it.
    void Place(std::unique_ptr<TXlsRecord> record) {
        auto* cell = static_cast<TCellRecord*>(record.release());
        uint16_t col = cell->GetColIndex();
        uint16_t row = cell->GetRowIndex();
        sheet->AddNumber(col, row, 0, 0);
        sheet->Sheet->CellStore.AddCell(std::unique_ptr<TCellRecord>(cell));
    }
};

}  // namespace pelsora::test
