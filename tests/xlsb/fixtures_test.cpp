// .xlsb files written by SheetJS (tests/data/gen/make_xlsb_fixtures.js), each beside the same workbook
// saved as .xlsx by SheetJS: pelsora-cli lists and dumps the .xlsb as openpyxl reads the .xlsx, and the
// .xlsb opens into the grid the .xlsx opens into (values, number formats, fonts, merges).
#include <gtest/gtest.h>

#include <sstream>

#include "grid/grid.h"
#include "grid/shown_text.h"
#include "platform/codepage.h"
#include "support/cli_fixtures.h"
#include "support/required.h"
#include "support/same_grid.h"
#include "support/test_files.h"
#include "xlsb/grid_entry.h"
#include "xlsx/grid_entry.h"

namespace pelsora {
namespace {

using test::ParseCsv;
using test::RunCli;
using test::RunProgram;
using test::Trimmed;

std::string XlsbPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/xlsb/" + name;
}

// openpyxl's reading of the .xlsx: "names" or a sheet number (tests/xlsb/openpyxl_texts.py).
test::RunResult Openpyxl(const std::string& xlsx, const std::string& what) {
    return RunProgram(
        {"/usr/bin/python3", std::string(PELSORA_XLSB_TESTS) + "/openpyxl_texts.py", xlsx, what});
}

class XlsbFixtureTest : public testing::TestWithParam<std::string> {};

TEST_P(XlsbFixtureTest, DumpGivesOpenpyxlTextsOfTheSameWorkbookAsXlsx) {
    const std::string xlsb = XlsbPath(GetParam() + ".xlsb"), xlsx = XlsbPath(GetParam() + ".xlsx");
    auto listed = Openpyxl(xlsx, "names");
    PELSORA_REQUIRE(listed.exitCode != 77, "python3-openpyxl");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::istringstream names(listed.out);
    auto info = RunCli({"info", xlsb});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    int sheet = 0;
    for (std::string name; std::getline(names, name); ++sheet) {
        EXPECT_NE(info.out.find("  " + std::to_string(sheet) + ": " + name + "\n"), std::string::npos)
            << info.out;
        auto r = RunCli({"dump", xlsb, "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << GetParam() << " sheet " << sheet << ": " << r.err;
        auto expected = Openpyxl(xlsx, std::to_string(sheet));
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        EXPECT_EQ(Trimmed(ParseCsv(r.out)), Trimmed(ParseCsv(expected.out)))
            << GetParam() << " sheet " << sheet;
    }
    EXPECT_EQ(sheet, 4);
}

TEST_P(XlsbFixtureTest, OpensIntoTheGridOfTheSameWorkbookAsXlsx) {
    const std::string xlsb = XlsbPath(GetParam() + ".xlsb"), xlsx = XlsbPath(GetParam() + ".xlsx");
    std::vector<std::u16string> names, xlsxNames;
    TDezeDataGrid a, b;
    OpenXlsbSheetAsPane(a, xlsb, 0, &names);
    OpenXlsxSheetAsPane(b, xlsx, 0, &xlsxNames);
    EXPECT_EQ(names, xlsxNames);
    for (int sheet = 0; sheet < static_cast<int>(names.size()); ++sheet) {
        OpenXlsbSheetAsPane(a, xlsb, sheet);
        OpenXlsxSheetAsPane(b, xlsx, sheet);
        test::ExpectSameGrid(a, b, GetParam() + " sheet " + std::to_string(sheet));
    }
}

// Sheet "Kinds": dates, a time and a number with their formats show as the .xlsx shows them.
TEST_P(XlsbFixtureTest, DatesShowAsDates) {
    TDezeDataGrid grid;
    OpenXlsbSheetAsPane(grid, XlsbPath(GetParam() + ".xlsb"), 2);
    struct Case {
        int col, row;
        const char* shown;
    } cases[] = {{3, 2, "2024-02-29"}, {3, 3, "2000-01-01 12:00"}, {4, 2, "18:00:00"}, {4, 3, "1,234.57"}};
    for (const Case& c : cases) {
        std::u16string shown;
        TColor color = kColorNone;
        const TZcCell* cell = grid.CellAt(c.col, c.row);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(CellShownText(*cell, grid.CellStyle(c.col, c.row), grid.Date1904(), shown, color));
        EXPECT_EQ(Utf16ToUtf8(shown), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(SheetJS, XlsbFixtureTest, testing::Values("sjs_values", "sjs_values_inline"));

}  // namespace
}  // namespace pelsora
