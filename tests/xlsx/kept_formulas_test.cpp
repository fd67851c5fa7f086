// Formulas in .xlsx files: read beside their cached results (shared formulas moved to each cell, array
// formulas with their ranges), saved as formulas with those results, and told where a save cannot keep
// one. The workbooks are written by XlsxWriter, LibreOffice and openpyxl
// (tests/data/gen/make_formula_workbooks.py); openpyxl checks the saved copies.
#include <gtest/gtest.h>

#include "support/cli_fixtures.h"
#include "support/required.h"
#include "support/test_files.h"
#include "xlsx/formula_cells.h"
#include "xlsx/grid_entry.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::RunCli;
using test::RunProgram;
using test::TempDir;
using test::XlsxPath;

const char* const kWorkbooks[] = {"formulas_xlsxwriter", "formulas_libreoffice", "formulas_openpyxl"};

// A pane's cell of the sheet's A1 reference: the panes have one fixed row and column.
struct Case {
    const char* cell;
    int col, row;  // of the sheet, from 1
    const char16_t* formula;
    TZcValue value;  // as cached; openpyxl caches none but for the shared formula
    bool array;
};

TEST(XlsxKeptFormulas, AreReadBesideTheirCachedResults) {
    const Case cases[] = {
        {"C1", 3, 1, u"=A1*B1", TZcValue::FromNumber(10), false},
        {"C3 (shared in openpyxl's)", 3, 3, u"=A3*B3", TZcValue::FromNumber(90), false},
        {"C4 (shared in openpyxl's)", 3, 4, u"=A4*B4", TZcValue::FromNumber(160), false},
        {"E1", 5, 1, u"=SUM(A1:A4*B1:B4)", TZcValue::FromNumber(300), true},
        {"F1", 6, 1, u"=IF(A1>1,\"big\",\"small\")", TZcValue::FromString(u"small"), false},
        {"F2", 6, 2, u"=A1>0", TZcValue::FromBoolean(true), false},
        {"F3", 6, 3, u"=1/0", TZcValue::FromError(kErrorDiv0), false},
        {"F4", 6, 4, u"=Other!A1*2", TZcValue::FromNumber(14), false},
        {"G2", 7, 2, u"=SUM($A$1:A2)", TZcValue::FromNumber(3), false},
    };
    for (const char* book : kWorkbooks) {
        TDezeDataGrid grid;
        OpenXlsxSheetAsPane(grid, XlsxPath(std::string(book) + ".xlsx"), 0);
        const bool cached = std::string(book) != "formulas_openpyxl";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(book) + " " + c.cell);
            EXPECT_EQ(grid.FormulaText(c.col, c.row), c.formula);
            EXPECT_EQ(grid.Formula(c.col, c.row).IsArray, c.array);
            if (cached || (c.row > 1 && c.col == 3)) {
                EXPECT_EQ(grid.Cells(c.col, c.row).Value(), c.value);
            }
        }
        EXPECT_FALSE(grid.HasFormula(1, 1)) << book;
        EXPECT_EQ(grid.Cells(1, 1).AsInteger(), 1) << book;
    }
}

// pelsora-cli roundtrip to .xlsx: openpyxl reads the copy's formulas and results as the original's.
TEST(XlsxKeptFormulas, RoundTripKeepsFormulasAndResults) {
    TempDir dir;
    std::vector<std::string> check = {"/usr/bin/python3",
                                      std::string(PELSORA_XLSX_TESTS) + "/openpyxl_kept_formulas.py"};
    for (const char* book : kWorkbooks)
        for (int sheet = 0; sheet < 2; ++sheet) {
            const std::string in = XlsxPath(std::string(book) + ".xlsx");
            const std::string out = dir.File(std::string(book) + std::to_string(sheet) + ".xlsx");
            auto r = RunCli({"roundtrip", in, out, "--sheet", std::to_string(sheet)});
            ASSERT_EQ(r.exitCode, 0) << book << ": " << r.err;
            EXPECT_EQ(r.err, "") << book;
            check.insert(check.end(), {in, std::to_string(sheet), out});
        }
    auto openpyxl = RunProgram(check);
    PELSORA_REQUIRE(openpyxl.exitCode != 77, "python3-openpyxl");
    EXPECT_EQ(openpyxl.exitCode, 0) << openpyxl.out << openpyxl.err;
}

// A value set over a formula is saved as that value; a formula a spreadsheet cannot take is saved as
// its value and named by the save.
TEST(XlsxKeptFormulas, ChangedCellsAreSavedAsValuesAndLostFormulasAreNamed) {
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, XlsxPath("formulas_xlsxwriter.xlsx"), 0);
    grid.Cells(3, 2).SetAsString(u"[other]");
    TZcFormula tooLong;
    tooLong.Text = u"=" + std::u16string(kMaxXlsxFormulaLength / 2, u'1') + u"+" +
                   std::u16string(kMaxXlsxFormulaLength / 2, u'1');
    grid.SetCellFormula(7, 1, tooLong);
    TempDir dir;
    const std::string out = dir.File("changed.xlsx");
    EXPECT_EQ(SaveToXlsx(grid, out, u"S").Chinese(), "单元格 G1 的公式无法存入 .xlsx 文件，已存为其值");
    TDezeDataGrid back;
    OpenXlsxSheetAsPane(back, out, 0);
    EXPECT_FALSE(back.HasFormula(3, 2));
    EXPECT_EQ(back.Cells(3, 2).AsString(), u"[other]");
    EXPECT_FALSE(back.HasFormula(7, 1));
    EXPECT_EQ(back.Cells(7, 1).AsString(), u"x-1");
    EXPECT_EQ(back.FormulaText(3, 3), u"=A3*B3");
}

// A formula whose strings or cached text hold characters XML cannot carry (a control character from an
// .xls string) or a text that reads as the format's escape is saved with the format's escapes and read
// back as it was, cached or not.
TEST(XlsxKeptFormulas, TextsXmlCannotCarryComeBack) {
    const std::u16string texts[] = {u"=\"a\x03b\"&A1", u"=\"_x0041_\"&\"\x01\"", u"=\"tab\tline\nend\""};
    TDezeDataGrid grid;
    grid.SetRowCount(3);
    grid.SetColCount(4);
    for (int i = 0; i < 3; ++i) {
        grid.Cells(1, i + 1).SetAsString(u"cached\x10\t");
        grid.SetCellFormula(1, i + 1, TZcFormula{.Text = texts[i]});
        grid.Cells(2, i + 1).SetValue(TZcValue::FromFormula(texts[i]));  // no cached result
    }
    TempDir dir;
    const std::string out = dir.File("escapes.xlsx");
    EXPECT_EQ(SaveToXlsx(grid, out, u"S").Chinese(), "");
    TDezeDataGrid back;
    OpenXlsxSheetAsPane(back, out, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.FormulaText(1, i + 1), texts[i]);
        EXPECT_EQ(back.Cells(1, i + 1).AsString(), u"cached\x10\t");
        EXPECT_EQ(back.Cells(2, i + 1).AsString(), texts[i]);
    }
}

// dump --formulas prints a formula cell's formula; without it the cached values, as before.
TEST(XlsxKeptFormulas, DumpPrintsFormulasWhenAsked) {
    const std::string in = XlsxPath("formulas_xlsxwriter.xlsx");
    auto values = RunCli({"dump", in, "--sheet", "1"});
    auto formulas = RunCli({"dump", in, "--sheet", "1", "--formulas"});
    ASSERT_EQ(values.exitCode, 0) << values.err;
    ASSERT_EQ(formulas.exitCode, 0) << formulas.err;
    EXPECT_EQ(values.out, "7\n17\n");
    EXPECT_EQ(formulas.out, "7\n=Data!C1+A1\n");
    auto json = RunCli({"dump", in, "--sheet", "1", "--json", "--formulas"});
    EXPECT_NE(json.out.find(
                  "\"text\":\"17\",\"type\":\"zvtNumber\",\"color\":16777215,\"formula\":\"=Data!C1+A1\""),
              std::string::npos)
        << json.out;
}

}  // namespace
}  // namespace pelsora
