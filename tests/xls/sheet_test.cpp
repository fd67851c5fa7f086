// Worksheet records and the sheet model as they are read.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/file_error.h"
#include "support/file_errors.h"
#include "test_support.h"
#include "xls/record_ids.h"
#include "xls/workbook.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::ErrorOf;
using test::Le16;
using test::Le32;

// RK values come in two forms. With bit 1 set, the high 30 bits hold a signed integer; with bit 1
// clear, they are the top bits of a double whose low 32 bits are zero. Bit 0 divides the result by
// 100. So 0x192 shifts right by 2 to 100, 0x193 gives 100 over 100, 0xFFFFFFFE keeps its sign and
// gives -1, and 0x1D6F3456 gives 123456789.
TEST(RK, DecodesBothFormsAndTheFactor100) {
    struct Case {
        uint32_t rk;
        double value;
    };
    const Case cases[] = {
        {0x3FF00000, 1.0},  {0x00000192, 100.0}, {0x00000193, 1.0},
        {0x3FF00001, 0.01}, {0xFFFFFFFE, -1.0},  {0x1D6F3456, 123456789.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeRK(c.rk), c.value) << std::hex << c.rk;
}

// The double for 1.0 has 0x3FF00000 as its high word and zeros below, so the IEEE form takes it.
// 0.01 fits only as 1.0 with the divide-by-100 bit. The double for 123456789 has nonzero low bits,
// so it goes as the integer shifted left by 2 with bit 1 set. Neither 1/3 nor 1e300 fits any form,
// and each code that fits must decode back to its value.
TEST(RK, TriesTheTruncatedDoubleBeforeTheIntegerThenBothTimesHundred) {
    struct Case {
        double value;
        bool fits;
        uint32_t rk;
    };
    const Case cases[] = {
        {1.0, true, 0x3FF00000},          // the IEEE form comes first
        {0.01, true, 0x3FF00001},         // 1.0 with the factor 100
        {123456789.0, true, 0x1D6F3456},  // IEEE form has low bits: the integer form
        {-1.0, true, 0xBFF00000},        {1.0 / 3, false, 0}, {1e300, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t rk = 0;
        EXPECT_EQ(EncodeRK(c.value, rk), c.fits) << c.value;
        if (c.fits) {
            EXPECT_EQ(rk, c.rk) << c.value;
            EXPECT_EQ(DecodeRK(rk), c.value);
        }
    }
    auto cell = TRKRecord::Make(0, 0, 0, 2.5);
    // An RK cell accepts only values that some RK form holds. 2.5 fits the IEEE form; 1/3 fails,
    // and the message prints it with 15 significant digits.
    EXPECT_EQ(ErrorOf([&] { cell->SetValue(1.0 / 3); }), "无效的单元格值: \"0.333333333333333\"");
}

// A workbook of one worksheet holding these records.
std::unique_ptr<TWorkbook> ReadSheet(const std::vector<std::vector<uint8_t>>& records,
                                     int32_t charWidth = 8) {
    Bytes b;
    // A BOF of version 0x600 and type 0x10, then each record the caller built, whole with its
    // header, then EOF.
    b.Record(kRecBof, Cat({Le16(0x600), Le16(0x10)}));
    for (const auto& r : records)
        b.data.insert(b.data.end(), r.begin(), r.end());
    b.Record(kRecEof, {});
    auto wb = std::make_unique<TWorkbook>();
    // Column pixel widths are derived from this character width: with 8, a COLINFO width of 2560
    // becomes 80 pixels.
    wb->DefaultCharWidth = charWidth;
    TMemoryStream s(b.data);
    wb->LoadFromStream(s);
    return wb;
}

std::vector<uint8_t> Rec(uint16_t id, std::vector<uint8_t> body) {
    return Bytes().Record(id, body).data;
}

TEST(Sheet, MultipleValueRecordsBecomeSingleCells) {
    // MULRK at row 3 starts at column 2 and holds three XF and RK pairs, then the last column 4.
    // The final MULBLANK at row 5 starts at column 0 with XFs 20 and 21 and last column 1.
    auto wb = ReadSheet({
        Rec(kRecMulRk, Cat({Le16(3), Le16(2), Le16(15), Le32(0x3FF00000), Le16(16), Le32(0x192), Le16(17),
                            Le32(0x193), Le16(4)})),
        Rec(kRecMulBlank, Cat({Le16(4), Le16(5), Le16(15), Le16(4)})),  // last below first: nothing
        Rec(kRecMulBlank, Cat({Le16(5), Le16(0), Le16(20), Le16(21), Le16(1)})),
    });
    TWorkSheet& sheet = *wb->Sheets.GetSheet(0);
    struct Cell {
        int col, row;
        double number;
        uint16_t xf;
    };
    // Each MULRK entry becomes an RK cell of its own with its own XF. GetCell takes the column
    // first, then the row.
    for (const Cell c : {Cell{2, 3, 1.0, 15}, Cell{3, 3, 100.0, 16}, Cell{4, 3, 1.0, 17}}) {
        TCellRecord* cell = sheet.GetCell(c.col, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Id(), kRecRk);
        EXPECT_EQ(cell->GetNumber(), c.number);
        EXPECT_EQ(cell->GetXF(), c.xf);
    }
    EXPECT_EQ(sheet.GetCell(5, 4), nullptr);
    // The second XF of the last MULBLANK goes to column 1.
    EXPECT_EQ(sheet.GetCell(1, 5)->GetXF(), 21);
    EXPECT_EQ(sheet.GetCell(1, 5)->GetValueKind(), kValueBlank);
    EXPECT_EQ(sheet.GetCell(5, 3), nullptr) << "beyond the last column";
    EXPECT_EQ(sheet.GetCell(2, 300), nullptr) << "beyond the last row";

    // A MULRK whose last column promises more entries than it has fails instead of reading on.
    EXPECT_EQ(ErrorOf([] {
                  // The single XF and RK pair is followed by a last column of 3, which claims four
                  // entries.
                  ReadSheet({Rec(kRecMulRk, Cat({Le16(0), Le16(0), Le16(15), Le32(2), Le16(3)}))});
              }),
              "读取记录出错");
}

std::vector<uint8_t> Formula(std::vector<uint8_t> result, uint16_t options = 0,
                             std::vector<uint8_t> tokens = {}) {
    // Row 0, column 0, XF 15, the cached result, the options, four zero bytes, then the token
    // count and the tokens.
    return Cat({Le16(0), Le16(0), Le16(15), result, Le16(options), Le32(0),
                Le16(static_cast<uint16_t>(tokens.size())), tokens});
}

// In the continued cases the count of 4 spans both records. With an option byte of 1 the CONTINUE
// goes on in UTF-16: 'c' and 0, then 0x70 and 0x65, give U+6570. In the last case the CONTINUE's
// single byte 0x65 completes the code unit that 0x70 began.
TEST(Sheet, FormulaCachedResults) {
    struct Case {
        const char* what;
        std::vector<uint8_t> result;
        std::vector<std::vector<uint8_t>> after;
        int kind;
        TXlsValue value;
    };
    // When bytes 6 and 7 are 0xFFFF, byte 0 names the kind: 0 is text taken from a STRING, 1 is a
    // boolean with its value in byte 2, 2 is an error and 3 is empty text. Kind 9 leaves no value.
    // The bytes of the number case form 2.5.
    const Case cases[] = {
        {"number", {0, 0, 0, 0, 0, 0, 0x04, 0x40}, {}, kValueNumber, 2.5},
        {"text from STRING",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecString, Cat({Le16(2), {0}, {'o', 'k'}}))},
         kValueText,
         std::u16string(u"ok")},
        // The first cell of a shared, array or table formula: the STRING comes after that record.
        {"text from STRING after SHRFMLA",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecShrFmla, Cat({Le16(0), Le16(3), {0, 0}, Le16(0), Le16(1), {0x16}})),
          Rec(kRecString, Cat({Le16(2), {0}, {'o', 'k'}}))},
         kValueText,
         std::u16string(u"ok")},
        {"text from STRING after ARRAY",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecArray, Cat({Le16(0), Le16(1), {0, 0}, Le16(0), Le32(0), Le16(1), {0x16}})),
          Rec(kRecString, Cat({Le16(2), {0}, {'o', 'k'}}))},
         kValueText,
         std::u16string(u"ok")},
        {"text from STRING after TABLE",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecTable, std::vector<uint8_t>(16, 0)), Rec(kRecString, Cat({Le16(2), {0}, {'o', 'k'}}))},
         kValueText,
         std::u16string(u"ok")},
        // A text longer than one record: Excel and LibreOffice open each CONTINUE with an option byte
        // (which may turn the text UTF-16); Gnumeric carries the bytes on without one.
        {"STRING continued with option bytes",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecString, Cat({Le16(4), {0}, {'a', 'b'}})), Rec(kRecContinue, {1, 'c', 0, 0x70, 0x65})},
         kValueText,
         std::u16string(u"abc\u6570")},
        {"STRING continued without option bytes",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecString, Cat({Le16(4), {0}, {'a', 'b'}})), Rec(kRecContinue, {'c', 'd'})},
         kValueText,
         std::u16string(u"abcd")},
        {"UTF-16 STRING continued without option bytes inside a character",
         {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         {Rec(kRecString, Cat({Le16(2), {1}, {'a', 0, 0x70}})), Rec(kRecContinue, {0x65})},
         kValueText,
         std::u16string(u"a\u6570")},
        {"boolean true", {1, 0, 1, 0, 0, 0, 0xFF, 0xFF}, {}, kValueBoolean, true},
        {"boolean false", {1, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {}, kValueBoolean, false},
        {"error", {2, 0, 7, 0, 0, 0, 0xFF, 0xFF}, {}, kValueText, std::u16string()},
        {"empty text", {3, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {}, kValueText, std::u16string()},
        {"unknown", {9, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {}, 0, std::monostate{}},
    };
    for (const Case& c : cases) {
        // The case's further records follow the FORMULA, and its text is found in the STRING even
        // when a SHRFMLA, ARRAY or TABLE stands between them.
        std::vector<std::vector<uint8_t>> records = {Rec(kRecFormula, Formula(c.result))};
        records.insert(records.end(), c.after.begin(), c.after.end());
        auto wb = ReadSheet(records);
        TCellRecord* cell = wb->Sheets.GetSheet(0)->GetCell(0, 0);
        ASSERT_NE(cell, nullptr) << c.what;
        EXPECT_TRUE(cell->IsFormula());
        EXPECT_EQ(cell->GetValueKind(), c.kind) << c.what;
        EXPECT_TRUE(cell->GetValue() == c.value) << c.what;
    }
}

TEST(Sheet, CellsBeyondTheSheetsColumnsAreSkipped) {
    // A NUMBER at column 0xFFFF, one at column 255, a FORMULA at column 256 with its STRING, and a
    // MULBLANK on row 1 covering columns 254 to 256.
    auto wb = ReadSheet({
        Rec(kRecNumber, Cat({Le16(0), Le16(0xFFFF), Le16(15), std::vector<uint8_t>(8, 0)})),
        Rec(kRecNumber, Cat({Le16(0), Le16(255), Le16(15), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}})),
        Rec(kRecFormula,
            Cat({Le16(0), Le16(256), Le16(15), {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, Le16(0), Le32(0), Le16(0)})),
        Rec(kRecString, Cat({Le16(2), {0}, {'n', 'o'}})),
        Rec(kRecMulBlank, Cat({Le16(1), Le16(254), Le16(15), Le16(15), Le16(15), Le16(256)})),
    });
    TWorkSheet& sheet = *wb->Sheets.GetSheet(0);
    // Columns run up to 255, so columns 0xFFFF and 256 are dropped. Dropping the formula does not
    // leave its STRING to fail the read.
    EXPECT_EQ(sheet.GetCell(0xFFFF, 0), nullptr);
    EXPECT_EQ(sheet.GetCell(256, 0), nullptr);
    ASSERT_NE(sheet.GetCell(255, 0), nullptr);
    EXPECT_EQ(sheet.GetCell(255, 0)->GetNumber(), 1.0);
    // The MULBLANK keeps its entries for columns 254 and 255 and drops the third.
    EXPECT_NE(sheet.GetCell(254, 1), nullptr);
    EXPECT_NE(sheet.GetCell(255, 1), nullptr);
    EXPECT_EQ(sheet.GetCell(256, 1), nullptr);
    // Row 0 counts only the cell at column 255; skipped cells leave no entry.
    EXPECT_EQ(sheet.CellStore.CellRows.Get(0)->Count(), 1u) << "a row holds the cells present";
}

// EXTERNSHEET and SUPBOOK records of a workbook with many references go on in CONTINUE records.
TEST(Globals, ExternSheetAndSupBookRecordsReadAcrossContinue) {
    Bytes b;
    b.Record(kRecBof, Cat({Le16(0x600), Le16(kBofGlobals)}));
    // SUPBOOK of another workbook: 2 sheets, file name "abc" and sheet names "s1", "s2" cut inside "s2"
    b.Record(kRecSupBook,
             Cat({Le16(2), Le16(3), {0}, {'a', 'b', 'c'}, Le16(2), {0}, {'s', '1'}, Le16(2), {0}, {'s'}}));
    // The CONTINUE opens with an option byte of 0, then the last character of "s2".
    b.Record(kRecContinue, {0, '2'});
    // The count is 2. The first entry is SupBook 0 with sheets 1 to 1. The second entry has only
    // its SupBook 0 in this record; its FirstSheet of 2 and the rest come from the CONTINUE.
    b.Record(kRecExternSheet, Cat({Le16(2), Le16(0), Le16(1), Le16(1), Le16(0)}));
    b.Record(kRecContinue, Cat({Le16(2), Le16(0), Le16(0)}));
    b.Record(kRecEof, {});
    TWorkbook wb;
    TMemoryStream stream(b.data);
    wb.LoadFromStream(stream);
    const TNameDefs& n = wb.Globals->NameDefs;
    ASSERT_EQ(n.ExternSheets.size(), 2u);
    EXPECT_EQ(n.ExternSheets[1].SupBook, 0);
    EXPECT_EQ(n.ExternSheets[1].FirstSheet, 2);
    ASSERT_EQ(n.SupBooks.size(), 1u);
    EXPECT_EQ(n.SupBooks[0].SheetNames, (std::vector<std::string>{"s1", "s2"}));
}

TEST(Sheet, SharedFormulaReference) {
    // The FORMULA's tokens are 0x01 followed by row 4 and column 2, which IsSharedFormulaRef
    // returns. The SHRFMLA covers rows 4 to 9 and columns 2 to 3 with the single token 0x16.
    auto wb = ReadSheet({Rec(kRecFormula, Formula({0, 0, 0, 0, 0, 0, 0, 0}, 0x0008, {0x01, 4, 0, 2, 0})),
                         Rec(kRecShrFmla, Cat({Le16(4), Le16(9), {2, 3}, Le16(0), Le16(1), {0x16}}))});
    TWorkSheet& sheet = *wb->Sheets.GetSheet(0);
    auto* f = static_cast<TFormulaRecord*>(sheet.GetCell(0, 0));
    uint16_t row = 0, col = 0;
    ASSERT_TRUE(f->IsSharedFormulaRef(row, col));
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 2);
    // SharedFormulaAt takes the column, then the row: (3, 9) is the last cell of the range, and
    // (4, 9) lies one column past it.
    ASSERT_NE(sheet.SharedFormulaAt(3, 9), nullptr);
    EXPECT_EQ(sheet.SharedFormulaAt(3, 9)->Tokens().size(), 1u);
    EXPECT_EQ(sheet.SharedFormulaAt(4, 9), nullptr);
}

TEST(Sheet, ColumnSettingsRowsAndWindowRecords) {
    // COLINFO covers columns 3 to 5 with width 2560, XF 17 and options 1. The two ROW records for
    // rows 2 and 3 differ only in options, 0x0100 against 0x01C0. PANE has splits 1 and 2, top row
    // 3, left column 4 and active pane 0.
    auto wb = ReadSheet({
        Rec(kRecColInfo, Cat({Le16(3), Le16(5), Le16(2560), Le16(17), Le16(1), Le16(0)})),
        Rec(kRecRow, Cat({Le16(2), Le16(0), Le16(4), Le16(300), Le16(0), Le16(0), Le16(0x0100), Le16(21)})),
        Rec(kRecRow, Cat({Le16(3), Le16(0), Le16(4), Le16(300), Le16(0), Le16(0), Le16(0x01C0), Le16(21)})),
        Rec(kRecDefaultRowHeight, Cat({Le16(0), Le16(300)})),
        Rec(kRecWindow2, Cat({Le16(0x06BE), std::vector<uint8_t>(16)})),
        Rec(kRecPane, Cat({Le16(1), Le16(2), Le16(3), Le16(4), Le16(0)})),
        Rec(kRecProtect, Le16(1)),
        Rec(kRecMergedCells,
            Cat({Le16(2), Le16(0), Le16(1), Le16(0), Le16(2), Le16(5), Le16(5), Le16(1), Le16(3)})),
    });
    TWorkSheet& sheet = *wb->Sheets.GetSheet(0);
    // The one COLINFO for columns 3 to 5 yields three entries, one per column.
    ASSERT_EQ(sheet.ColInfos.Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TColInfo& c = *sheet.ColInfos.Get(static_cast<int64_t>(i));
        EXPECT_EQ(c.Column, 3 + i);
        EXPECT_EQ(c.PixelWidth, 80);  // 2560 / 256 characters of 8 pixels
        EXPECT_EQ(c.XF, 17);
        EXPECT_TRUE(c.IsHidden());
    }
    EXPECT_EQ(sheet.CellStore.GetRowRecord(2)->GetXF(), 0) << "no row format without option bit 7";
    EXPECT_EQ(sheet.CellStore.GetRowRecord(3)->GetXF(), 21);
    EXPECT_FALSE(sheet.CellStore.GetRowRecord(3)->IsAutoHeight());
    EXPECT_EQ(sheet.DefRowHeight->GetHeight(), 300);
    EXPECT_TRUE(sheet.Window2->IsFrozen());
    EXPECT_EQ(sheet.Pane->GetSplitY(), 2);
    EXPECT_TRUE(sheet.IsSheetProtected());
    ASSERT_EQ(sheet.MergedRanges.GetCount(), 2u);
    // The second range's record bytes 5, 5, 1, 3 come back in that order.
    EXPECT_EQ(sheet.MergedRanges.GetRange(1), (TCellRange{5, 5, 1, 3}));

    sheet.SetPane(7, 8, 3, 9, 10);  // over an existing PANE: the same five values
    // The expected order shows SetPane's arguments as split X, split Y, active pane, top row, left
    // column.
    EXPECT_EQ(
        std::vector<uint16_t>({sheet.Pane->GetSplitX(), sheet.Pane->GetSplitY(), sheet.Pane->GetTopRow(),
                               sheet.Pane->GetLeftCol(), sheet.Pane->GetActivePane()}),
        (std::vector<uint16_t>{7, 8, 9, 10, 3}));
}

TEST(Sheet, ADuplicateRowRecordFailsTheRead) {
    // Both copies describe row 2, and the second one fails the whole read.
    std::vector<uint8_t> row =
        Rec(kRecRow, Cat({Le16(2), Le16(0), Le16(4), Le16(300), std::vector<uint8_t>(8)}));
    EXPECT_EQ(ErrorOf([&] { ReadSheet({row, row}); }), "重复的ROW记录");
}

TEST(Sheet, AChartEmbeddedInTheSheetIsSkippedAndTheSheetReadOn) {
    // LibreOffice and Excel write an embedded chart as its own BOF ... EOF inside the worksheet; the
    // window records and merged ranges of the sheet come after it.
    auto wb = ReadSheet({
        Rec(kRecNumber, Cat({Le16(0), Le16(0), Le16(15), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}})),
        Rec(kRecBof, Cat({Le16(0x600), Le16(0x20)})),
        Rec(kRecBof, Cat({Le16(0x600), Le16(0x20)})),  // nested once more
        Rec(kRecNumber, Cat({Le16(9), Le16(9), Le16(15), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}})),
        Rec(kRecEof, {}),
        Rec(kRecEof, {}),
        Rec(kRecWindow2, Cat({Le16(0x06BE), std::vector<uint8_t>(16)})),
        Rec(kRecPane, Cat({Le16(1), Le16(0), Le16(0), Le16(1), Le16(1)})),
        Rec(kRecMergedCells, Cat({Le16(1), Le16(0), Le16(1), Le16(0), Le16(2)})),
    });
    // The chart's BOF records open no sheet of their own.
    ASSERT_EQ(wb->Sheets.Count(), 1u);
    TWorkSheet& sheet = *wb->Sheets.GetSheet(0);
    EXPECT_NE(sheet.Window2, nullptr);
    EXPECT_NE(sheet.Pane, nullptr);
    EXPECT_EQ(sheet.MergedRanges.GetCount(), 1u);
    EXPECT_NE(sheet.GetCell(0, 0), nullptr);
    // Row 9, column 9 lay inside the nested chart. The two EOFs close both levels of it, and the
    // sheet's later records still reach the sheet.
    EXPECT_EQ(sheet.GetCell(9, 9), nullptr) << "the chart's records are not the sheet's";
}

TEST(Sheet, CellsReadTwiceKeepTheLaterRecord) {
    // Two RK records target the same cell: 0x192 decodes to 100 and 0x193 to 1.0. Unlike a
    // repeated ROW, this is no error, and the later value stays.
    auto wb = ReadSheet({Rec(kRecRk, Cat({Le16(1), Le16(1), Le16(15), Le32(0x192)})),
                         Rec(kRecRk, Cat({Le16(1), Le16(1), Le16(15), Le32(0x193)}))});
    EXPECT_EQ(wb->Sheets.GetSheet(0)->GetCell(1, 1)->GetNumber(), 1.0);
}

}  // namespace
}  // namespace pelsora
