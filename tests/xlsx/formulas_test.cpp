// Formulas without a cached result (openpyxl writes them so): kept as their texts, shown as a
// spreadsheet shows them before calculating, saved back as formulas in .xlsx; an .xls save names the
// cells whose formulas became texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/shown_text.h"
#include "support/required.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "xlsx/sheet_items.h"
#include "xlsx/writer.h"
#include "xlsx/xml_stream.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::TempDir;

struct FormulaCell {
    int col, row;
    TZcCellValueType type;
    std::u16string text;
};

// openpyxl_formulas.xlsx (tests/data/gen/make_xlsx_formulas.py): C1 has a cached result, B2, B3 and
// A4 none.
const std::vector<FormulaCell> kCells = {
    {1, 1, zvtNumber, u"1"},
    {2, 1, zvtString, u"x"},
    {3, 1, zvtNumber, u"2"},
    {2, 2, zvtFormula, u"=IF(A1>1,\"big\",\"small\")"},
    {2, 3, zvtFormula, u"=A1&\" & \"&B1"},
    {1, 4, zvtFormula, u"=SUM(A1:A3)"},
};

void ExpectFormulaCells(const TDezeDataGrid& grid) {
    for (const FormulaCell& c : kCells) {
        SCOPED_TRACE(Utf16ToUtf8(ColumnRefName(c.col)) + std::to_string(c.row));
        const TZcCell* cell = grid.CellAt(c.col, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->ValueType(), c.type);
        EXPECT_EQ(cell->AsString(), c.text);
        std::u16string shown;
        TColor color = kColorNone;
        CellShownText(*cell, grid.CellStyle(c.col, c.row), grid.Date1904(), shown, color);
        EXPECT_EQ(shown, c.text);
    }
}

TEST(Formulas, WithoutACachedResultOpenAsTheirTexts) {
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, test::XlsxPath("openpyxl_formulas.xlsx"), 0);
    ExpectFormulaCells(grid);
}

// The cached result decides: an empty <v/> of a number cell is none, an empty text result (t="str") is
// one; a shared formula's other cells hold no text of their own and stay empty.
TEST(Formulas, OnlyAFormulaWithoutAResultKeepsItsText) {
    struct Case {
        const char* cell;
        TSheetItem::TValue value;
        std::u16string text;  // kText and kFormula
    };
    const std::vector<Case> cases = {
        {R"(<c r="A1"><f>B1*2</f></c>)", TSheetItem::kFormula, u"=B1*2"},
        {R"(<c r="A1"><f>B1*2</f><v/></c>)", TSheetItem::kFormula, u"=B1*2"},
        {R"(<c r="A1"><f>B1&lt;2</f><v></v></c>)", TSheetItem::kFormula, u"=B1<2"},
        {R"(<c r="A1"><f>B1*2</f><v>4</v></c>)", TSheetItem::kNumber, u""},
        {R"(<c r="A1" t="str"><f>B1&amp;""</f><v></v></c>)", TSheetItem::kText, u""},
        {R"(<c r="A1"><f t="shared" si="0"/></c>)", TSheetItem::kEmpty, u""},
        {R"(<c r="A1"/>)", TSheetItem::kEmpty, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        TSheetRowsParser parser(false, false);
        TXmlStream stream(parser);
        stream.ParseDocument(std::string("<sheetData><row r=\"1\">") + c.cell + "</row></sheetData>",
                             "sheet.xml");
        const TSheetItems& items = parser.Items();
        ASSERT_EQ(items.Items.size(), 2u);
        const TSheetItem& item = items.Items[1];
        EXPECT_EQ(item.Value, c.value);
        if (c.value == TSheetItem::kText || c.value == TSheetItem::kFormula) {
            EXPECT_EQ(items.Texts[static_cast<size_t>(item.Index)], c.text);
        }
    }
}

// Both ways the rows reach the package write the formulas without a result, and C1's with its result:
// they read back as the same formulas here and in openpyxl.
TEST(Formulas, SaveBackToXlsxAsFormulas) {
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, test::XlsxPath("openpyxl_formulas.xlsx"), 0);
    for (TSheetRowsPath path : {TSheetRowsPath::Pieces, TSheetRowsPath::Library}) {
        SCOPED_TRACE(path == TSheetRowsPath::Pieces ? "pieces" : "library");
        TempDir dir;
        const std::string out = dir.File("out.xlsx");
        SaveToXlsx(grid, out, u"Formulas", path);
        TDezeDataGrid back;
        OpenXlsxSheetAsPane(back, out, 0);
        ExpectFormulaCells(back);

        const std::string script =
            "import sys\n"
            "try:\n"
            "    import openpyxl\n"
            "except ImportError:\n"
            "    sys.exit(77)\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
            "for row in ws.iter_rows():\n"
            "    for c in row:\n"
            "        if c.data_type == 'f':\n"
            "            print(c.coordinate, c.value)\n";
        auto r = test::RunProgram({"/usr/bin/python3", "-c", script, out});
        PELSORA_REQUIRE(r.exitCode != 77, "python3-openpyxl");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "C1 =1+1\nB2 =IF(A1>1,\"big\",\"small\")\nB3 =A1&\" & \"&B1\nA4 =SUM(A1:A3)\n");
    }
}

TEST(Formulas, AnXlsSaveNamesTheCellsThatLostTheirFormulas) {
    // Formulas read without results are written as formulas too, to be calculated when opened.
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, test::XlsxPath("openpyxl_formulas.xlsx"), 0);
    TempDir dir;
    const std::string out = dir.File("out.xls");
    EXPECT_EQ(SaveToXls(grid, out, u"Formulas").Chinese(), "");

    // Without formulas the save says nothing; past ten cells the rest are counted.
    TDezeDataGrid plain;
    plain.SetRowCount(3);
    plain.SetColCount(3);
    plain.Cells(1, 1).SetAsFloat(1);
    EXPECT_EQ(SaveToXls(plain, out, u"S").Chinese(), "");
    TDezeDataGrid many;
    many.SetRowCount(13);
    many.SetColCount(2);
    for (int r = 1; r <= 12; ++r)
        many.Cells(1, r).SetValue(TZcValue::FromFormula(u"=ROW()+Total"));
    EXPECT_EQ(SaveToXls(many, out, u"S").Chinese(),
              "单元格 A1、A2、A3、A4、A5、A6、A7、A8、A9、A10 等 12 个单元格 的公式无法存入 .xls "
              "文件，已存为其值");
}

#ifdef PELSORA_CLI
TEST(Formulas, TheCommandLineShowsThemAndSaysWhatAnXlsLoses) {
    const std::string in = test::XlsxPath("openpyxl_formulas.xlsx");
    auto dump = test::RunProgram({PELSORA_CLI, "dump", in});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(
        dump.out,
        "1,x,2\n2,\"=IF(A1>1,\"\"big\"\",\"\"small\"\")\",\n3,\"=A1&\"\" & \"\"&B1\",\n=SUM(A1:A3),,\n");
    TempDir dir;
    auto save = test::RunProgram({PELSORA_CLI, "roundtrip", in, dir.File("out.xls")});
    EXPECT_EQ(save.exitCode, 0) << save.err;
    EXPECT_EQ(save.err, "");
}

// Formulas are compared by their texts: the saved copy equals the original, another formula differs.
TEST(Formulas, AreComparedByTheirTexts) {
    const std::string in = test::XlsxPath("openpyxl_formulas.xlsx");
    TempDir dir;
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, in, 0);
    SaveToXlsx(grid, dir.File("same.xlsx"), u"Formulas");
    grid.Cells(1, 4).SetValue(TZcValue::FromFormula(u"=SUM(A1:A2)"));
    SaveToXlsx(grid, dir.File("other.xlsx"), u"Formulas");
    auto same = test::RunProgram({PELSORA_CLI, "compare", in, dir.File("same.xlsx"), "--fail-on-diff"});
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    auto other = test::RunProgram({PELSORA_CLI, "compare", in, dir.File("other.xlsx"), "--fail-on-diff"});
    EXPECT_EQ(other.exitCode, 3) << other.out << other.err;
    EXPECT_NE(other.out.find("差异：1 个单元格（1 行）"), std::string::npos) << other.out;
}
#endif

}  // namespace
}  // namespace pelsora
