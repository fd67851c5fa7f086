// The texts panes show for cells of real workbooks: dates, times, percentages and amounts under the
// number formats the files give them, in the files' date systems.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::RunProgram;

// A grid position with the text the pane is expected to show there.
struct ShownCell {
    int Col, Row;
    const char* Text;
};

// Formate.xls is made by Excel; the expected texts are those LibreOffice writes for its cells with
// "save cell contents as shown", except that a fill character ("* ") is shown once.
TEST(ShownText, DatesPercentagesAndAmountsOfAnExcelWorkbook) {
    TDezeDataGrid grid;
    // Sheet 0 of the workbook is opened as a pane; Text() below gives each cell's value under its
    // number format.
    OpenSheetAsPane(grid, DataPath("excel/Formate.xls"), 0);
    const ShownCell cells[] = {
        {2, 1, "03/07/1907"}, {2, 2, "23/02/2005"},    {2, 3, "Tuesday, May 03, 1988"},
        {2, 4, "06:34"},      {2, 6, "5:47:13 PM"},    {2, 7, "97.4%"},
        {2, 8, "12.4%"},      {2, 9, "  1,000.30 € "}, {2, 10, "  1.20 € "},
        {1, 1, "Huber"},
    };
    for (const ShownCell& c : cells)
        EXPECT_EQ(Utf16ToUtf8(grid.Cells(c.Col, c.Row).Text()), c.Text) << c.Col << "," << c.Row;
    // The shown text is for display only. AsString still gives the stored date serial, which is
    // used when values are compared.
    EXPECT_EQ(grid.Cells(2, 1).AsString(), u"2741") << "comparisons keep the stored value";
}

// In the 1904 date system, serial 0.5 shows as 1904-01-01 12:00, the dump below gives the stored
// values, and 0.25 under a percent format shows as 25.0%.
TEST(ShownText, TheWorkbookDateSystemIsKept) {
    TDezeDataGrid grid;
    OpenSheetAsPane(grid, DataPath("lo_date1904.xls"), 0);
    EXPECT_TRUE(grid.Date1904());
    EXPECT_EQ(grid.Cells(1, 1).Text(), u"2024-02-29");
    EXPECT_EQ(grid.Cells(1, 2).Text(), u"1904-01-01 12:00");
    EXPECT_EQ(grid.Cells(1, 3).Text(), u"25.0%");

    TDezeDataGrid other;
    OpenSheetAsPane(other, DataPath("excel/Formate.xls"), 0);
    EXPECT_FALSE(other.Date1904());
}

// The 1904 flag survives a save and reload, so serial 43889 still shows as 2024-02-29.
TEST(ShownText, SavingKeepsTheDateSystem) {
    test::TempDir dir;
    TDezeDataGrid grid;
    OpenSheetAsPane(grid, DataPath("lo_date1904.xls"), 0);
    std::string copy = dir.File("copy.xls");
    SaveToXls(grid, copy, u"Dates");
    TDezeDataGrid again;
    OpenSheetAsPane(again, copy, 0);
    EXPECT_TRUE(again.Date1904());
    EXPECT_EQ(again.Cells(1, 1).Text(), u"2024-02-29");
}

// --shown switches the dump from stored values to shown texts, and with --json each cell also
// carries its value type. Passing --shown to any command but dump makes it fail.
TEST(ShownText, CliDumpsShownTexts) {
    auto csv = RunProgram({PELSORA_CLI, "dump", DataPath("lo_date1904.xls"), "--shown"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out, "2024-02-29\n1904-01-01 12:00\n25.0%\n");
    auto stored = RunProgram({PELSORA_CLI, "dump", DataPath("lo_date1904.xls")});
    EXPECT_EQ(stored.out, "43889\n0.5\n0.25\n");
    auto json =
        RunProgram({PELSORA_CLI, "dump", DataPath("excel/Formate.xls"), "--sheet", "0", "--json", "--shown"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("{\"col\":2,\"row\":7,\"text\":\"97.4%\",\"type\":\"zvtNumber\""),
              std::string::npos);
    auto wrong = RunProgram({PELSORA_CLI, "info", DataPath("lo_date1904.xls"), "--shown"});
    EXPECT_NE(wrong.exitCode, 0) << "--shown belongs to dump";
}

TEST(ShownText, CliShowsBuiltInDatesAsTheGivenLocale) {
    // 2024-02-29 under built-in format 14, and 18:00 that day under 22.
    const std::string dates = std::string(PELSORA_TEST_DATA) + "/cli/builtin_dates.xlsx";
    struct Case {
        const char* Locale;
        const char* Shown;
    };
    const Case cases[] = {
        {nullptr, "2/29/24,2/29/24 18:00\n"},
        {"C", "2/29/24,2/29/24 18:00\n"},
        {"zh_CN.UTF-8", "2024/2/29,2024/2/29 18:00\n"},
        {"en_US.UTF-8", "2/29/2024,2/29/2024 18:00\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {PELSORA_CLI, "dump", dates, "--shown"};
        // The first case gives no --locale at all; it is expected to show the same as "C".
        if (c.Locale)
            argv.insert(argv.end(), {"--locale", c.Locale});
        auto r = RunProgram(argv);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, c.Shown) << (c.Locale ? c.Locale : "no --locale");
    }
    // --locale without --shown is rejected.
    auto stored = RunProgram({PELSORA_CLI, "dump", dates, "--locale", "zh_CN.UTF-8"});
    EXPECT_NE(stored.exitCode, 0) << "--locale belongs to --shown";
}

}  // namespace
}  // namespace pelsora
