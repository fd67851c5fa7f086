// Region comparison with columns paired by their titles: what it does to the panes and what its record
// and reports say.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "compare/region_compare.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare_fixture.h"
#include "support/colored_cells.h"

using namespace pelsora;
using namespace pelsora::testing;
using pelsora::test::CellsColored;

namespace {

// Distinct colours for differing cells and for rows without a partner.
constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kNoPartner = 0x0000FFFF;

using Cells = std::set<std::pair<int, int>>;  // (col, row)
using Rows = std::vector<std::vector<std::u16string>>;

// Unlike the row-only settings, this also passes region 2's right edge and turns on column pairing
// by titles; the action is always colour marking.
TRegionSettings TitledColumns(TZcRange region1, TZcRange region2, bool alignRows,
                              TCompareOptions options = {}) {
    TRegionSettings s;
    s.Region1 = region1;
    s.Left2 = region2.Left;
    s.Top2 = region2.Top;
    s.Action = u"颜色标示";
    s.DifferColor = kDiffer;
    s.AlignRows = alignRows;
    s.Bottom2 = region2.Bottom;
    s.NoPartnerColor = kNoPartner;
    s.Options = options;
    s.AlignColumns = true;
    s.Right2 = region2.Right;
    return s;
}

// A short list; file 2 has its 数量 column moved to the end, a column 产地 inserted and the quantity of
// 桃 changed.
const Rows kList = {
    {u"名称", u"数量", u"单位"}, {u"苹果", u"1", u"个"}, {u"梨", u"2", u"个"}, {u"桃", u"3", u"个"}};
// File 2's columns are 名称 A, 产地 B, 单位 C, 数量 D, so 数量 pairs file 1's column 2 with file 2's column
// 4 and 产地 has no partner.
const Rows kMoved = {{u"名称", u"产地", u"单位", u"数量"},
                     {u"苹果", u"山东", u"个", u"1"},
                     {u"梨", u"河北", u"个", u"2"},
                     {u"桃", u"浙江", u"个", u"5"}};
// The same with a row 杏 inserted after 苹果.
const Rows kMovedAndInserted = {{u"名称", u"产地", u"单位", u"数量"},
                                {u"苹果", u"山东", u"个", u"1"},
                                {u"杏", u"新疆", u"个", u"7"},
                                {u"梨", u"河北", u"个", u"2"},
                                {u"桃", u"浙江", u"个", u"5"}};

// Ignores case and trims, the text rules the fourth case applies to titles as well as cells, so "
// Name" pairs with "name" and "a" equals "A".
TCompareOptions CaseAndSpaces() {
    TCompareOptions o;
    o.IgnoreCase = o.Trim = true;
    return o;
}

TEST(TitledColumnsComparison, SmallCases) {
    // differ1 is file 1's cells in the differ colour, noPartner2 file 2's cells in the no-partner
    // colour, titled whether the run paired columns by titles, and unpaired1 and unpaired2 the
    // column numbers left without a partner.
    struct Case {
        const char* name;
        Rows file1, file2;
        TZcRange region1, region2;
        bool alignRows;
        TCompareOptions options;
        Cells differ1, noPartner2;
        bool titled;
        std::vector<int32_t> unpaired1, unpaired2;
    };
    // In the first case only 桃's 数量 differs, 3 against 5, at file 1 cell (2,4). In the sixth, 金额
    // appears twice in each region and pairs with nothing, as does the untitled column 4, so only
    // 名称 pairs and its "a" against "b" is the one difference. In the eighth no title matches, so
    // the first row is compared as data: 1 against 5, 2 against 6 and 4 against 9 differ.
    const Case cases[] = {
        {"a moved and an inserted column, rows by position",
         kList,
         kMoved,
         {1, 1, 3, 4},
         {1, 1, 4, 4},
         false,
         {},
         {{2, 4}},
         {},
         true,
         {},
         {2}},
        {"a moved and an inserted column with an inserted row, rows aligned",
         kList,
         kMovedAndInserted,
         {1, 1, 3, 4},
         {1, 1, 4, 5},
         true,
         {},
         {{2, 4}},
         {{1, 3}, {2, 3}, {3, 3}, {4, 3}},
         true,
         {},
         {2}},
        {"file 2's region further down and right: its first row holds its titles",
         {{u"名称", u"数量"}, {u"苹果", u"1"}},
         {{u"x", u"x", u"x"}, {u"x", u"数量", u"名称"}, {u"x", u"2", u"苹果"}},
         {1, 1, 2, 2},
         {2, 2, 3, 3},
         false,
         {},
         {{2, 2}},
         {},
         true,
         {},
         {}},
        {"titles and cells compare under the text rules",
         {{u" Name", u"Qty"}, {u"a", u"1"}},
         {{u"qty", u"name"}, {u"2", u"A"}},
         {1, 1, 2, 2},
         {1, 1, 2, 2},
         false,
         CaseAndSpaces(),
         {{2, 2}},
         {},
         true,
         {},
         {}},
        {"a column of file 1 without a partner is left alone",
         {{u"名称", u"备注"}, {u"苹果", u"甜"}},
         {{u"名称"}, {u"梨"}},
         {1, 1, 2, 2},
         {1, 1, 1, 2},
         false,
         {},
         {{1, 2}},
         {},
         true,
         {2},
         {}},
        {"a title twice in a region pairs with nothing; the untitled column is listed too",
         {{u"金额", u"名称", u"金额", u""}, {u"1", u"a", u"2", u"x"}},
         {{u"名称", u"金额", u"金额"}, {u"b", u"1", u"3"}},
         {1, 1, 4, 2},
         {1, 1, 3, 2},
         false,
         {},
         {{2, 2}},
         {},
         true,
         {1, 3, 4},
         {2, 3}},
        {"titles outside the regions do not count",
         {{u"名称", u"数量", u"数量"}, {u"苹果", u"1", u"9"}},
         {{u"数量", u"名称"}, {u"2", u"苹果"}},
         {1, 1, 2, 2},
         {1, 1, 2, 2},
         false,
         {},
         {{2, 2}},
         {},
         true,
         {},
         {}},
        {"no title shared: the first rows hold no titles and columns pair by position",
         {{u"1", u"2"}, {u"3", u"4"}},
         {{u"5", u"6"}, {u"3", u"9"}},
         {1, 1, 2, 2},
         {1, 1, 2, 2},
         false,
         {},
         {{1, 1}, {2, 1}, {2, 2}},
         {},
         false,
         {},
         {}},
        {"an empty file 2 region has no titles",
         {{u"名称"}, {u"苹果"}},
         {{u"名称"}, {u"苹果"}},
         {1, 1, 1, 2},
         {1, 1, 1, 0},
         true,
         {},
         {},
         {},
         false,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, c.file1);
        FillPane(e2, c.file2);
        TRunRecord record;
        TProgressRecorder progress;
        RunRegionComparison(e1, e2, TitledColumns(c.region1, c.region2, c.alignRows, c.options), progress,
                            &record);
        // Only file 1 takes the differ colour, and only file 2's cells are checked for no-partner
        // marks.
        EXPECT_EQ(CellsColored(e1, kDiffer), c.differ1);
        EXPECT_EQ(CellsColored(e2, kNoPartner), c.noPartner2);
        EXPECT_EQ(record.Setup().AlignedColumns, c.titled);
        EXPECT_EQ(record.Setup().Unpaired1, c.unpaired1);
        EXPECT_EQ(record.Setup().Unpaired2, c.unpaired2);
        // Each differing cell counts once, so the count equals the number of cells coloured in
        // file 1.
        EXPECT_EQ(record.Summary().DifferentCells, static_cast<int>(c.differ1.size()));
    }
}

// The regions' first rows hold titles, so the summary counts data rows only: rows 1 to 4 give 3
// rows and rows 1 to 5 give 4.
TEST(TitledColumnsComparison, ReportsListTheColumnsWithoutAPartner) {
    TDezeDataGrid e1, e2;
    FillPane(e1, kList);
    FillPane(e2, kMovedAndInserted);
    TRunRecord record;
    TProgressRecorder progress;
    RunRegionComparison(e1, e2, TitledColumns({1, 1, 3, 4}, {1, 1, 4, 5}, true), progress, &record);

    const auto json = nlohmann::json::parse(ReportJson(record));
    EXPECT_EQ(json["summary"]["alignedColumns"], true);
    EXPECT_EQ(json["summary"]["columnsOnlyIn1"], nlohmann::json::array());
    EXPECT_EQ(json["summary"]["columnsOnlyIn2"], nlohmann::json::parse(R"([{"col":"B","title":"产地"}])"));
    EXPECT_EQ(json["summary"]["rows1"], 3);
    EXPECT_EQ(json["summary"]["rows2"], 4);
    // 杏 is keyed by its first two texts in file 2's own column order, 杏 and 新疆; the inserted row
    // moves 桃 down to row 5, and its 数量 sits in column B of file 1 and column D of file 2.
    const auto expected = nlohmann::json::parse(R"([
        {"kind":"only_in_2","row1":null,"row2":3,"key1":"杏","key2":"新疆","col1":null,"col2":null,
         "text1":null,"text2":null,"title1":null,"title2":null,"values":[],
         "shown1":null,"shown2":null,"shownValues":[]},
        {"kind":"changed","row1":4,"row2":5,"key1":null,"key2":null,"col1":"B","col2":"D",
         "text1":"3","text2":"5","title1":"数量","title2":"数量","values":null,
         "shown1":"3","shown2":"5","shownValues":null}])");
    EXPECT_EQ(json["differences"], expected);
    // Index 1 is the second column pair, the one for 数量.
    EXPECT_EQ(json["summary"]["columnPairs"][1]["title2"], "数量");

    auto value = [&](const std::string& caption) { return SummaryValue(record, caption); };
    EXPECT_EQ(value("比较方式"), "区域比较（行对齐，列对齐）");
    // With no unpaired column in file 1 the line reads "无"; file 2's line lists the title with its
    // column letter.
    EXPECT_EQ(value("文件1中无对应的列"), "无");
    EXPECT_EQ(value("文件2中无对应的列"), "产地(B)");
    EXPECT_NE(ReportHtml(record).find("<th>文件2中无对应的列</th><td>产地(B)</td>"), std::string::npos);
}

// An inserted column is a difference even when every compared cell is equal.
TEST(TitledColumnsComparison, AColumnWithoutAPartnerIsADifference) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"名称", u"数量"}, {u"苹果", u"1"}});
    FillPane(e2, {{u"名称", u"产地", u"数量"}, {u"苹果", u"山东", u"1"}});
    TRunRecord record;
    TProgressRecorder progress;
    RunRegionComparison(e1, e2, TitledColumns({1, 1, 2, 2}, {1, 1, 3, 2}, false), progress, &record);
    EXPECT_EQ(record.Summary().DifferentCells, 0);
    EXPECT_EQ(record.Summary().ColumnsOnlyIn2, 1);
    EXPECT_TRUE(record.Summary().HasDifferences());
    // Rows are not aligned here, so the method caption names only column pairing.
    EXPECT_EQ(SummaryLines(record).front().second, "区域比较（列对齐）");
}

}  // namespace
