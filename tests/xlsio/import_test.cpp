// A worksheet into a grid: sizes, formats, values, panes, protection and the partial imports.
#include <gtest/gtest.h>

#include <map>

#include "book_builder.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xlsio/import.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::BookBuilder;
using test::DataPath;

// Reads the cell as UTF-16 and converts it to UTF-8, so expectations can be written as narrow
// literals.
std::string Text(TDezeDataGrid& grid, int col, int row) {
    return Utf16ToUtf8(grid.Cells(col, row).AsString());
}

// The import takes, for each dimension, the larger of the grid's current count and what the used
// range needs. Column 0 and row 0 of the grid are fixed, so sheet cell (c, r) lands at grid (c +
// 1, r + 1).
TEST(Import, TheUsedRangeGrowsTheGridButNeverShrinksIt) {
    struct Case {
        const char* what;
        int cols, rows;                  // the grid before
        int expectedCols, expectedRows;  // DIMENSIONS: rows 0 to 9, columns 0 to 3
    } const cases[] = {
        {"small grid grows", 2, 2, 5, 11},
        {"wider grid keeps its columns", 30, 2, 30, 11},
        {"longer grid keeps its rows", 2, 50, 5, 50},
    };
    BookBuilder b;
    b.sheet->AddNumber(0, 0, 15, 7);
    b.sheet->AddNumber(3, 9, 15, 8);
    auto helper = b.Load();
    // One loaded workbook serves every case; each case starts from a fresh grid sized as the case
    // says. For "small grid grows": the last column 3 lands at grid column 4, so 5 columns; the
    // last row 9 lands at grid row 10, so 11 rows. With 30 columns the larger count, 30, is kept.
    for (const Case& c : cases) {
        TDezeDataGrid grid;
        grid.SetColCount(c.cols);
        grid.SetRowCount(c.rows);
        helper->ImportSheet(grid, 0, -1, -1);
        EXPECT_EQ(grid.ColCount(), c.expectedCols) << c.what;
        EXPECT_EQ(grid.RowCount(), c.expectedRows) << c.what;
        EXPECT_EQ(Text(grid, 1, 1), "7") << c.what << ": A1 lands on the first non-fixed cell";
        EXPECT_EQ(Text(grid, 4, 10), "8") << c.what;
    }
}

// Each case gets its own XF and its own sheet row, so each grid row shows how one pattern colour
// and fill pattern pair maps to a background colour.
TEST(Import, PatternColourGivesTheBackground) {
    struct Case {
        const char* what;
        uint8_t pattern;
        uint8_t fill;
        TColor expected;
    } const cases[] = {
        {"64 is no colour", 64, 1, kColorNone},
        {"8 is the window colour", 8, 1, kColorWindow},
        {"10 is palette red", 10, 1, 0x0000FF},
        {"1 is fixed white", 1, 1, 0xFFFFFF},
        {"a colour without a fill pattern is no fill", 65, 0, kColorNone},
    };
    // The number of cases, from the array's size, so the write and check loops stay in step with
    // the table.
    constexpr int kCases = sizeof cases / sizeof cases[0];
    BookBuilder b;
    for (int i = 0; i < kCases; ++i) {
        const Case& c = cases[i];
        // Sheet row i, column 0 holds case i with an XF made from that case's pattern colour and
        // fill; it lands at grid (1, i + 1).
        b.sheet->AddNumber(0, i, b.AddXF([&](TXFRecord& xf) {
            xf.SetPatternColor(c.pattern);
            xf.SetFillPattern(c.fill);
        }),
                           i);
    }
    auto helper = b.Load();
    TDezeDataGrid grid;
    helper->ImportSheet(grid, 0, -1, -1);
    for (int i = 0; i < kCases; ++i) {
        TZcStyle s = grid.Cells(1, i + 1).Style();
        EXPECT_EQ(s.BgColor, cases[i].expected) << cases[i].what;
        EXPECT_EQ(s.HasBackground(), cases[i].expected != kColorNone) << cases[i].what;
    }
    // Grid row 1 holds the first case, which has no background, so the cell's shown colour falls
    // back to the grid's own.
    EXPECT_EQ(grid.Cells(1, 1).Color(), grid.Color()) << "no colour shows the grid's background";
}

// One font per case, each behind its own XF, one sheet row per case; the grid's font must carry
// the style bits, name, height and colour read from the record.
TEST(Import, FontRecordsBecomeGridFonts) {
    struct Case {
        const char* what;
        uint16_t weight, options;
        uint8_t underline;
        uint8_t expected;  // style bits
    } const cases[] = {
        {"weight 700 is bold", 700, 0, 0, fsBold},        {"weight 800 is not bold", 800, 0, 0, 0},
        {"italic bit", 400, 0x0002, 0, fsItalic},         {"strike-out bit", 400, 0x0008, 0, fsStrikeOut},
        {"single underline", 400, 0, 0x01, fsUnderline},  {"double underline", 400, 0, 0x02, fsUnderline},
        {"single accounting", 400, 0, 0x21, fsUnderline}, {"double accounting", 400, 0, 0x22, fsUnderline},
    };
    BookBuilder b;
    int row = 0;
    for (const Case& c : cases) {
        uint16_t font = b.AddFont([&](TFontRecord& f) {
            // Offsets into the font record's bytes: the word at 6 is the weight, the word at 2 the
            // option bits, and the byte at 10 the underline kind. Only weight 700 is expected to
            // give bold; 800 is not.
            f.SetWord(6, c.weight);
            f.SetWord(2, c.options);
            f.SetByte(10, c.underline);
            f.SetColorIndex(10);
        });
        // The row counter starts at sheet row 0, and the checks below start at grid row 1.
        b.sheet->AddNumber(0, row++, b.AddXF({}, font), 1);
    }
    auto helper = b.Load();
    TDezeDataGrid grid;
    helper->ImportSheet(grid, 0, -1, -1);
    row = 1;
    for (const Case& c : cases) {
        TZcFont f = grid.Cells(1, row++).Font();
        EXPECT_EQ(f.StyleBits, c.expected) << c.what;
        EXPECT_EQ(f.Name, u"Arial") << c.what;
        // 200 twips are 10 points, and 10 × 96 / 72 ≈ 13.3 pixels, expected as -13.
        EXPECT_EQ(f.Height, -13) << c.what << ": 200 twips at 96 ppi";
        EXPECT_EQ(f.Color, 0x0000FFu) << c.what << ": colour index 10";
    }
}

// One record of each cell kind under a single XF with built-in format 2 ("0.00"), all in sheet row
// 0, and a row of BOOLERR records under them.
TEST(Import, CellValuesByRecordKind) {
    BookBuilder b;
    uint16_t xf = b.AddXF([](TXFRecord& r) { r.SetFormat(2); });  // 0.00
    b.AddNumberFormula(0, 0, xf, 3.5);
    b.sheet->AddNumber(1, 0, xf, 3.5);
    b.sheet->AddText(2, 0, xf, u"文本");
    b.sheet->AddText(3, 0, xf, u"");  // BLANK
    struct BoolErr {
        uint8_t value;
        bool isError;
        const char* text;
        TZcCellValueType type;
    } const boolErrs[] = {
        {1, false, "TRUE", zvtBoolean}, {0, false, "FALSE", zvtBoolean}, {0x07, true, "#DIV/0!", zvtError},
        {0x2A, true, "#N/A", zvtError}, {0x63, true, "#???", zvtString},
    };
    for (int i = 0; i < 5; ++i)
        b.AddBoolErr(static_cast<uint16_t>(i), 1, xf, boolErrs[i].value, boolErrs[i].isError);
    auto helper = b.Load();
    TDezeDataGrid grid;
    helper->ImportSheet(grid, 0, -1, -1);

    // A formula shows its cached result, with the format a NUMBER of the same XF gets.
    EXPECT_EQ(grid.Cells(1, 1).ValueType(), zvtNumber);
    EXPECT_EQ(grid.Cells(1, 1).AsFloat(), 3.5);
    // The formula cell and the NUMBER cell share one interned style, because both come from the
    // same XF.
    EXPECT_EQ(grid.Cells(1, 1).StyleId(), grid.Cells(2, 1).StyleId());
    EXPECT_EQ(grid.Cells(1, 1).Style().FormatString, u"0.00");
    EXPECT_EQ(grid.Cells(2, 1).AsFloat(), 3.5);
    EXPECT_EQ(Text(grid, 3, 1), "文本");
    // A BLANK still makes a cell, one with no value.
    EXPECT_TRUE(grid.Cells(4, 1).Exists());
    EXPECT_EQ(grid.Cells(4, 1).ValueType(), zvtNull);
    EXPECT_EQ(grid.Cells(4, 1).StyleId(), grid.Cells(2, 1).StyleId()) << "a BLANK keeps its format";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(grid, i + 1, 2), boolErrs[i].text);
        EXPECT_EQ(grid.Cells(i + 1, 2).ValueType(), boolErrs[i].type);
    }
}

// Grid positions are one past the sheet's letters and numbers: D is sheet column 3 and lands at
// grid column 4, and sheet row 3 keeps its number in the grid because row 0 of the grid is fixed.
TEST(Import, CachedFormulaResultsOfEveryKind) {
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(DataPath("lo_formulas.xls"));
    TDezeDataGrid grid;
    helper.ImportSheet(grid, 0, -1, -1);
    struct Case {
        const char* cell;
        int col, row;  // grid position
        TZcCellValueType type;
        const char* text;
    } const cases[] = {
        {"D3 number", 4, 3, zvtNumber, "17"},           {"D6 STRING record", 4, 6, zvtString, "12bravo"},
        {"D9 empty text", 4, 9, zvtNull, ""},           {"D10 boolean", 4, 10, zvtBoolean, "TRUE"},
        {"D12 error", 4, 12, zvtError, "#DIV/0!"},      {"D13 error", 4, 13, zvtError, "#N/A"},
        {"D20 shared formula", 4, 20, zvtNumber, "-5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.Cells(c.col, c.row).ValueType(), c.type) << c.cell;
        EXPECT_EQ(Text(grid, c.col, c.row), c.text) << c.cell;
    }
}

// Sheet column 2 lands at grid column 3, and sheet row 4 at grid row 5.
TEST(Import, ColumnsRowsPanesAndProtection) {
    BookBuilder b;
    b.sheet->AddNumber(0, 0, 15, 1);
    TColInfo& hidden = b.sheet->ColumnInfo(2);
    hidden.SetPixelWidth(100);
    hidden.SetHidden(true);
    b.sheet->ColumnInfo(3).SetPixelWidth(40);
    b.sheet->SetRowInfo(4, 30, false, 0);
    b.sheet->Sheet->SetPane(0, 1, 2, 1, 0);  // one frozen row
    auto helper = b.Load();
    TDezeDataGrid grid;
    // Protection is set before the import so that the clearing done by a sheet without a PROTECT
    // record can be seen.
    grid.SetIsProtected(true);
    helper->ImportSheet(grid, 0, -1, -1);

    EXPECT_FALSE(grid.Columns(3).Visible());
    EXPECT_EQ(grid.ColWidth(3), 100) << "a hidden column keeps its width for showing again";
    EXPECT_TRUE(grid.Columns(4).Visible());
    EXPECT_EQ(grid.ColWidth(4), 40);
    EXPECT_EQ(grid.RowHeight(5), 30);
    EXPECT_TRUE(grid.Rows(5).CustomHeight());
    EXPECT_EQ(grid.ViewLockRow(), 2) << "row offset + 1";
    EXPECT_EQ(grid.ViewLockCol(), 1) << "column offset + 0";
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_FALSE(grid.IsProtected()) << "no PROTECT record clears it";

    // GetFrozenPanes reports the sheet's own counts (one row, no column), not the grid's lock
    // positions.
    int rows = 0, cols = 0;
    EXPECT_TRUE(helper->GetFrozenPanes(0, rows, cols));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 0);

    TDuvoRaroExcelHelper formats;
    formats.LoadWorkbook(DataPath("xlwt_formats.xls"));
    // Without panes it returns false and sets both counts to -1.
    EXPECT_FALSE(formats.GetFrozenPanes(0, rows, cols));
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(cols, -1);
    // The same grid, already cleared of protection above, is protected again by this sheet.
    formats.ImportSheet(grid, 4, -1, -1);  // "Protected"
    EXPECT_TRUE(grid.IsProtected());
}

// The style made for the first cell of an XF is reused for every later cell with that XF. Any
// options the first target already had stay in it, so a later target can gain options it never
// had.
TEST(Import, OneXFGivesEveryTargetTheFirstTargetsStyle) {
    BookBuilder b;
    uint16_t xf = b.AddXF([](TXFRecord& r) { r.SetCellOptions({.WrapText = true}); });
    b.sheet->AddNumber(0, 0, xf, 1);
    b.sheet->AddNumber(1, 0, xf, 2);
    b.sheet->AddNumber(2, 0, 999, 3);  // no such XF
    auto helper = b.Load();

    TDezeDataGrid grid;
    // Cell (1, 1) starts with gcoNotPrint only. Cell (3, 1) starts with gcoNotPrint and a
    // background, and its XF index has no record.
    TZcStyle before;
    before.Options = gcoNotPrint;
    grid.Cells(1, 1).SetStyle(before);
    before.SetBgColor(0x123456);
    grid.Cells(3, 1).SetStyle(before);
    helper->ImportSheet(grid, 0, -1, -1);

    EXPECT_EQ(grid.Cells(1, 1).StyleId(), grid.Cells(2, 1).StyleId());
    // Cell (2, 1) had no style of its own, yet it gets gcoNotPrint, taken over from the first
    // target, cell (1, 1).
    EXPECT_EQ(grid.Cells(2, 1).Style().Options, gcoNotPrint | gcoWrapText)
        << "options are added, not replaced";
    EXPECT_EQ(grid.Cells(3, 1).Style(), before) << "an XF index without a record keeps the format";
    EXPECT_EQ(grid.Cells(3, 1).AsFloat(), 3);
}

// ImportSheetAt shifts the whole used range by one offset. The top-left (2, 3) goes to (5, 7), and
// (4, 5) goes to (4 − 2 + 5, 5 − 3 + 7) = (7, 9). It then behaves as a paste: one change event per
// cell, in order, and one after-paste event for the range, which also becomes the selection.
TEST(Import, ImportSheetAtPlacesCellsAndSelectsThem) {
    BookBuilder b;
    b.sheet->AddNumber(2, 3, 15, 1);
    b.sheet->AddNumber(4, 5, 15, 2);
    b.sheet->ColumnInfo(2).SetPixelWidth(150);
    auto helper = b.Load();

    TDezeDataGrid grid;
    std::vector<std::pair<int, int>> changed;
    grid.OnCellChanged = [&](int c, int r) { changed.emplace_back(c, r); };
    std::vector<TZcRange> pasted;
    grid.OnAfterPaste = [&](TDezeDataGrid&, const TZcRange& r) { pasted.push_back(r); };
    helper->ImportSheetAt(grid, 0, 5, 7);

    EXPECT_EQ(Text(grid, 5, 7), "1") << "the used range's top-left cell lands on (5, 7)";
    EXPECT_EQ(Text(grid, 7, 9), "2");
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{5, 7}, {7, 9}}));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0], (TZcRange{5, 7, 7, 9}));
    EXPECT_EQ(grid.Selection().Range(), (TZcRange{5, 7, 7, 9}));
    EXPECT_FALSE(grid.HasCustomColWidth(5)) << "widths are not part of a paste";
    // A count of zero means every update begun during the paste was ended.
    EXPECT_EQ(grid.UpdateCount(), 0);
}

// Sheets are found by name without regard to case. An unknown name changes nothing, and an index
// past the last sheet throws EFileError before the grid is touched.
TEST(Import, SheetsByNameAndBadIndexes) {
    BookBuilder b;
    b.sheet->SetName(u"Alpha");
    b.sheet->AddNumber(0, 0, 15, 1);
    TEjWorksheet& beta = b.book.Sheets.Add(-1);
    beta.SetName(u"Beta");
    beta.AddNumber(0, 0, 15, 2);
    auto helper = b.Load();

    TDezeDataGrid grid;
    helper->ImportSheetByName(grid, u"bETA");
    EXPECT_EQ(Text(grid, 1, 1), "2") << "names match without regard to case";
    helper->ImportSheetByName(grid, u"Gamma");
    EXPECT_EQ(Text(grid, 1, 1), "2") << "no such sheet: nothing happens";

    try {
        helper->ImportSheet(grid, 2, -1, -1);
        ADD_FAILURE() << "sheet 2 imported";
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), "工作表索引越界 (2)");
    }
    // The grid still holds what the last good import put there.
    EXPECT_EQ(Text(grid, 1, 1), "2");
}

// The FORMULA record is built by hand: row 1 at offset 0, XF 15 at offset 4, and a cached 7 at
// offset 6. The token length 3 sits at offset 20, and the token bytes begin at offset 22, so the
// body is 22 + 3 = 25 bytes. Its one function token finds no argument to take.
TEST(Import, AFormulaThatCannotBeRenderedKeepsItsResultAndTheRestOfTheSheet) {
    BookBuilder b;
    b.sheet->AddNumber(0, 0, 15, 1);
    auto formula = CreateRecord(kRecFormula, 25);
    formula->SetWord(0, 1);
    formula->SetWord(4, 15);
    formula->SetDouble(6, 7);
    formula->SetWord(20, 3);
    formula->SetByte(22, 0x21);  // tFunc SIN with nothing on the stack
    formula->SetWord(23, 15);
    formula->AfterRead();
    b.sheet->Sheet->CellStore.AddCell(
        std::unique_ptr<TCellRecord>(static_cast<TCellRecord*>(formula.release())));
    b.sheet->AddNumber(0, 2, 15, 3);
    auto helper = b.Load();

    TDezeDataGrid grid;
    // Auto row height is turned on before the import, and the check below expects it still on
    // after the failed formula.
    grid.SetAutoRowHeight(true);
    // Starts collecting formula texts in PendingFormulas, which the import adds to.
    helper->BeginFormulaFixup();
    helper->ImportSheet(grid, 0, -1, -1);
    EXPECT_EQ(grid.UpdateCount(), 0);
    EXPECT_TRUE(grid.AutoRowHeight());
    EXPECT_EQ(Text(grid, 1, 1), "1");
    EXPECT_EQ(Text(grid, 1, 2), "7") << "the cached result";
    EXPECT_EQ(Text(grid, 1, 3), "3") << "the cells after it";
    auto* pending = helper->PendingFormulas.get();
    ASSERT_NE(pending, nullptr);
    // The list exists but is empty: the formula that failed to render gave no text, and its cached
    // value still shows.
    EXPECT_TRUE(pending->empty()) << "no text was handed on for the formula";
}

// The formula texts handed to the grid, caught in the pending list: own token lists, shared formulas
// resolved for each cell, 3-D references, functions with fixed and variable argument counts.
TEST(Import, FormulaTextsOfARealFile) {
    // Every FORMULA record's text is collected by grid position, and each entry must point at the
    // grid being filled. Cells of a shared formula each get their own references, so C21 and C40
    // name their own rows.
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(DataPath("lo_formulas.xls"));
    TDezeDataGrid grid;
    helper.BeginFormulaFixup();
    helper.ImportSheet(grid, 0, -1, -1);
    std::map<std::pair<int, int>, std::string> texts;
    for (const TPendingFormula& p : *helper.PendingFormulas) {
        EXPECT_EQ(p.Grid, &grid);
        texts[{p.Col, p.Row}] = p.Text;
    }
    // Keyed by position, so the count also shows that no two records landed on one cell.
    EXPECT_EQ(texts.size(), 134u) << "every FORMULA record of the sheet";
    struct Case {
        const char* cell;
        int col, row;  // grid position
        const char* text;
    } const cases[] = {
        {"D3", 4, 3, "A2+B2"},
        {"D4", 4, 4, "SUM(2019!B1:B4)"},
        {"D5", 4, 5, "'2019'!B2*2"},
        {"D6", 4, 6, "A2&\"bravo\""},
        {"D7", 4, 7, "IF(A2>B2,\"charlie\",\"delta\")"},
        {"D11", 4, 11, "AND(A2>0,B2>0)"},
        {"D13", 4, 13, "NA()"},
        {"D15", 4, 15, "ROUND(A2/7,4)"},
        {"C21, shared", 3, 21, "A21*B21+1"},
        {"C40, shared", 3, 40, "A40*B40+1"},
        {"D40, shared", 4, 40, "SUM($C$19:C40)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts[std::make_pair(c.col, c.row)], c.text) << c.cell;
    // Ends the collection; the pending list is released and set to null.
    helper.EndFormulaFixup();
    EXPECT_EQ(helper.PendingFormulas, nullptr);
}

// The used range is clamped to the sheet's limits. A last row of 0xFFFFFFFF comes back as 0xFFFF,
// and a last column of 0xFFFF comes back as 255.
TEST(Import, UsedRangeOfADamagedDimensionsRecordStaysInsideTheSheet) {
    BookBuilder b;
    b.sheet->AddNumber(0, 0, 15, 1);
    auto helper = b.Load();
    TWorkSheet& sheet = *helper->Book().Sheets.Item(0).Sheet;
    sheet.Dimensions = TDimensionsRecord::Make(0, 0xFFFFFFFFu, 0, 0xFFFF);
    TUsedRange used = GetUsedRange(sheet);
    EXPECT_EQ(used.LastRow, 0xFFFF);
    EXPECT_EQ(used.LastCol, 255) << "a BIFF8 sheet has 256 columns";
}

}  // namespace
}  // namespace pelsora
