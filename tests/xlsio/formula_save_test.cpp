#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "support/required.h"
#include "xls/formula_text.h"
#include "xls/name_defs.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"
#include "xlsio/excel_helper.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::TempDir;

// Cells of the two sheets saved: grid column and row 1 is sheet cell A1.
struct FormulaCell {
    int col, row;
    TZcValue value;
    const char16_t* formula;
    std::vector<uint8_t> biff8 = {};  // tokens as an .xls source kept them
    uint16_t biff8Size = 0;
};

void Fill(TDezeDataGrid& grid, const std::vector<FormulaCell>& cells) {
    for (const FormulaCell& c : cells) {
        grid.EnsureCell(c.col, c.row).SetValue(c.value);
        if (c.formula) {
            TZcFormula f;
            f.Text = c.formula;
            f.Biff8 = c.biff8;
            f.Biff8Size = c.biff8Size;
            ASSERT_TRUE(grid.SetCellFormula(c.col, c.row, f));
        }
    }
}

// SUM({1,2}) as an .xls holds it: tArray (the values after the token list), then SUM of one argument.
const std::vector<uint8_t> kSumOfArray = {0x60, 0, 0, 0, 0, 0, 0, 0, 0x42, 1, 4, 0,
                                          // 2 columns, 1 row; two numbers
                                          1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 0, 0, 0, 0, 0, 0, 0,
                                          0x40};
// Sum!A1 through the source workbook's EXTERNSHEET entry 7, which the saved workbook does not have.
const std::vector<uint8_t> kSourceSheetRef = {0x3A, 7, 0, 0, 0, 0, 0xC0};

std::vector<FormulaCell> DataSheet() {
    return {
        {1, 1, TZcValue::FromNumber(1), nullptr},
        {2, 1, TZcValue::FromNumber(2), nullptr},
        {3, 1, TZcValue::FromNumber(3), u"=A1+B1"},
        {4, 1, TZcValue::FromString(u"small"), u"=IF(A1>2,\"big\",\"small\")"},
        {5, 1, TZcValue::FromBoolean(true), u"=A1<B1"},
        {6, 1, TZcValue::FromError(kErrorDiv0), u"=A1/0"},
        {7, 1, TZcValue::FromString(u""), u"=REPT(\"x\",0)"},
        {8, 1, TZcValue::FromNumber(8), u"=SUM(Sum!A1:A2)"},
        {9, 1, TZcValue::FromNumber(5), u"=Total+4"},
        {10, 1, TZcValue::FromNumber(3), u"=SUM({1,2})", kSumOfArray, 12},
        {11, 1, TZcValue::FromNumber(5), u"=Sum!A1", kSourceSheetRef, 7},
        {12, 1, TZcValue::FromString(u"数据 Retención"), u"=\"数据 \"&\"Retención\""},
    };
}

std::vector<FormulaCell> SumSheet() {
    return {
        {1, 1, TZcValue::FromNumber(5), nullptr},
        {1, 2, TZcValue::FromNumber(3), nullptr},
        {2, 1, TZcValue::FromNumber(6), u"=Data!C1*2"},
        {9, 1, TZcValue::Null(), u"=Total"},
    };
}

// The sheet as our own reader's records give it: each FORMULA's text and cached result.
std::string FormulaRecords(const std::string& path, int sheet) {
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(path);
    const TWorkbook& book = *helper.Book().Workbook;
    const TWorkSheet& ws = *helper.Book().Sheets.Item(sheet).Sheet;
    std::string out;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 16; ++col) {
            auto* f = dynamic_cast<TFormulaRecord*>(ws.GetCell(col, row));
            if (!f)
                continue;
            auto tokens = f->Tokens();
            std::string text = RenderFormula(
                tokens.data(), tokens.size(), f->DataSize() - 22, row, col, [&](uint16_t index, int extra) {
                    std::string prefix;
                    ResolveReferenceName(book, kRefExternSheet, index, prefix, extra);
                    return prefix;
                });
            // The record's own bytes for an error result, which the reader's cached value leaves empty.
            const bool error = f->GetWord(12) == 0xFFFF && f->GetByte(6) == 2;
            const std::string result = error ? ErrorText(f->GetByte(8)) : Utf16ToUtf8(f->GetText());
            out += ColumnLetters(col) + std::to_string(row + 1) + " " +
                   Utf16ToUtf8(Codepage::ToUnicode(text)) + " => " + result +
                   (f->GetOptions() & 1 ? " (always calculated)" : "") + "\n";
        }
    return out;
}

// A whole-workbook save writes every formula it can hold as a formula, with its cached result and
// with sheet references between the saved sheets; the cells it cannot keep are named by sheet.
TEST(FormulaSave, AWholeWorkbookKeepsItsFormulasWithTheirResults) {
    TDezeDataGrid data, sum;
    Fill(data, DataSheet());
    Fill(sum, SumSheet());
    TempDir dir;
    const std::string path = dir.File("book.xls");
    EXPECT_EQ(SaveSheetsToXls({{&data, u"Data"}, {&sum, u"Sum"}}, path).Chinese(),
              "Data：单元格 I1 的公式无法存入 .xls 文件，已存为其值；Sum：单元格 I1 的公式无法存入 .xls "
              "文件，已存为其值");

    EXPECT_EQ(FormulaRecords(path, 0),
              "C1 A1+B1 => 3\n"
              "D1 IF(A1>2,\"big\",\"small\") => small\n"
              "E1 A1<B1 => TRUE\n"
              "F1 A1/0 => #DIV/0!\n"
              "G1 REPT(\"x\",0) => \n"
              "H1 SUM(Sum!A1:A2) => 8\n"
              "J1 SUM({1,2}) => 3\n"
              "K1 Sum!A1 => 5\n"
              "L1 \"数据 \"&\"Retención\" => 数据 Retención\n");
    EXPECT_EQ(FormulaRecords(path, 1), "B1 Data!C1*2 => 6\n");

    // A one-sheet save has no other sheet to refer to.
    const std::string one = dir.File("one.xls");
    EXPECT_EQ(SaveToXls(data, one, u"Data").Chinese(),
              "单元格 H1、I1、K1 的公式无法存入 .xls 文件，已存为其值");

    // LibreOffice reads the same formulas and results; it saves a boolean result as 1.
    auto lo =
        test::RunProgram({"/usr/bin/python3", std::string(PELSORA_XLSIO_TESTS) + "/formula_cells.py", path});
    PELSORA_REQUIRE(lo.exitCode != 77, "python3-openpyxl and LibreOffice (soffice)");
    ASSERT_EQ(lo.exitCode, 0) << lo.err;
    EXPECT_EQ(lo.out,
              "== book.xls\n"
              "Data!C1 =A1+B1 => 3\n"
              "Data!D1 =IF(A1>2,\"big\",\"small\") => 'small'\n"
              "Data!E1 =A1<B1 => 1\n"
              "Data!F1 =A1/0 => '#DIV/0!'\n"
              "Data!G1 =REPT(\"x\",0) => None\n"
              "Data!H1 =SUM(Sum!A1:A2) => 8\n"
              "Data!J1 =SUM({1,2}) => 3\n"
              "Data!K1 =Sum!A1 => 5\n"
              "Data!L1 =\"数据 \"&\"Retención\" => '数据 Retención'\n"
              "Sum!B1 =Data!C1*2 => 6\n");
}

// An array formula: its first cell holds the formula for the range, the others point to it.
TEST(FormulaSave, AnArrayFormulaCoversItsRange) {
    TDezeDataGrid grid;
    Fill(grid, {{1, 1, TZcValue::FromNumber(1), nullptr},
                {1, 2, TZcValue::FromNumber(2), nullptr},
                {2, 1, TZcValue::FromNumber(10), u"=A1:A2*10"},
                {2, 2, TZcValue::FromNumber(20), nullptr}});
    TZcFormula f = grid.Formula(2, 1);
    f.IsArray = true;
    f.ArrayLeft = f.ArrayRight = 2;
    f.ArrayTop = 1;
    f.ArrayBottom = 2;
    ASSERT_TRUE(grid.SetCellFormula(2, 1, f));
    TempDir dir;
    const std::string path = dir.File("array.xls");
    EXPECT_EQ(SaveToXls(grid, path, u"Array").Chinese(), "");
    EXPECT_EQ(FormulaRecords(path, 0), "B1 B1 => 10\nB2 B1 => 20\n");  // tExp names the first cell

    auto lo =
        test::RunProgram({"/usr/bin/python3", std::string(PELSORA_XLSIO_TESTS) + "/formula_cells.py", path});
    PELSORA_REQUIRE(lo.exitCode != 77, "python3-openpyxl and LibreOffice (soffice)");
    ASSERT_EQ(lo.exitCode, 0) << lo.err;
    EXPECT_EQ(lo.out, "== array.xls\nArray!B1 =A1:A2*10 => 10 array B1:B2\n");
}

}  // namespace
}  // namespace pelsora
