#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "compare/compare_command.h"
#include "compare_fixture.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

struct CommandCase {
    const char* name;
    std::function<void(TSheet&, TCompareInput&)> setup;
    std::string expected;  // the message box; empty when the comparison runs
};

TSheet CompleteKeyedSheet() {
    TSheet s;
    s.Pairs = {{u"2-B", u"2-B", u"文件1设置颜色"}};
    return s;
}

TCompareInput CompleteInput() {
    return {"20240101001", "a.xls", "b.xls", {1, 1, 2, 2}, {1, 1, 2, 2}};
}

const CommandCase kCommandCases[] = {
    {"no configuration hides every other gap",
     [](TSheet& s, TCompareInput& in) {
         in = {};
         s.Mode.clear();
         s.Pairs.clear();
     },
     "没有定义比较配置信息，请先增加或选择一个配置信息！"},
    {"keyed: names, key column and action missing",
     [](TSheet& s, TCompareInput& in) {
         in.FileName1.clear();
         in.FileName2.clear();
         s.F1Col1.clear();
         s.Pairs[0].Action.clear();
     },
     "文件1未设置\r文件2未设置\r文件1的关键列未设置\r13行 处理方式未设置"},
    {"only file 2 missing begins with a carriage return",
     [](TSheet&, TCompareInput& in) { in.FileName2.clear(); }, "\r文件2未设置"},
    {"keyed first row 0", [](TSheet& s, TCompareInput&) { s.F1First = u"0"; }, "\r文件1起始行未设置"},
    {"region first row 0",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.F1Col2 = s.F2Col2 = u"2";
         s.F1First = u"0";
     },
     "\r文件1的起始行未设置"},
    {"keyed: every single-cell check in order",
     [](TSheet& s, TCompareInput&) {
         s.F1Col1.clear();
         s.F2Col1.clear();
         s.F1First = s.F1Last = s.F2First = u"0";
         s.F2Last.clear();  // empty reads 0
     },
     "\r文件1的关键列未设置\r文件2的关键列未设置\r文件1起始行未设置\r文件1终止行未设置\r文件2起始行未设置"
     "\r文件2终止行未设置"},
    {"keyed without pair rows reports no per-row message", [](TSheet& s, TCompareInput&) { s.Pairs.clear(); },
     "\r未设置比较列对应关系"},
    {"keyed pair rows checked row by row",
     [](TSheet& s, TCompareInput&) {
         s.Pairs = {{u"", u"2-B", u"更新文件1"}, {u"3-C", u"", u""}};
     },
     "\r13行 文件1的列未设置\r14行 文件2的列未设置\r14行 处理方式未设置"},
    {"keyed key column 2 is optional", [](TSheet& s, TCompareInput&) { s.F1Col2 = s.F2Col2 = u""; }, ""},
    {"region needs both last columns",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.F1Col1.clear();
     },
     "\r文件1的起始列未设置\r文件1的终止列未设置\r文件2的终止列未设置"},
    {"region ignores pair rows",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.F1Col2 = s.F2Col2 = u"2";
         s.Pairs = {{u"", u"", u""}};
     },
     ""},
    {"empty mode: no mode-specific message",
     [](TSheet& s, TCompareInput&) {
         s.Mode.clear();
         s.F1Col1.clear();
         s.F1First = u"0";
     },
     "\r未选择处理方式"},
    {"another mode text passes unchecked", [](TSheet& s, TCompareInput&) { s.Mode = u"列式"; }, ""},
    // Cells that hold no whole number: reported before anything changes.
    {"keyed first row not a whole number", [](TSheet& s, TCompareInput&) { s.F1First = u"abc"; },
     "文件1起始行“abc”不是整数"},
    {"keyed fraction, key 2 and column reference",
     [](TSheet& s, TCompareInput&) {
         s.F2Last = u"1.5";
         s.F1Col2 = u"x";
         s.Pairs[0].Col1 = u"-C";
     },
     "文件2终止行“1.5”不是整数\r文件1的关键列2“x”不是整数\r13行 文件1的列“-C”的列号不是整数"},
    // Column numbers beyond what a pane holds: every matched row would reach that far.
    {"keyed key column beyond the pane", [](TSheet& s, TCompareInput&) { s.F1Col1 = u"1000000"; },
     "文件1的关键列“1000000”超过表格的最大列数256"},
    {"keyed column reference beyond the pane",
     [](TSheet& s, TCompareInput&) { s.Pairs[0].Col2 = u"1000000-X"; },
     "13行 文件2的列“1000000-X”的列号超过表格的最大列数256"},
    {"keyed column 256 is the pane's last", [](TSheet& s, TCompareInput&) { s.F2Col2 = u"256"; }, ""},
    {"region column beyond the pane",
     [](TSheet& s, TCompareInput& in) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.F1Col2 = s.F2Col2 = u"2";
         in.Region1.Right = 1000000;
     },
     "文件1的终止列“1000000”超过表格的最大列数256"},
    {"gaps are reported before bad numbers",
     [](TSheet& s, TCompareInput& in) {
         in.FileName1.clear();
         s.F1First = u"abc";
     },
     "文件1未设置"},
    {"region does not read its column cells as numbers",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.F1Col1 = u"A";
         s.F1Col2 = s.F2Col2 = u"B";
     },
     ""},
    {"region row not a whole number",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.F1Col2 = s.F2Col2 = u"2";
         s.F2First = u"two";
     },
     "文件2起始行“two”不是整数"},
    {"another mode still reads file 1's rows for the progress bar",
     [](TSheet& s, TCompareInput&) {
         s.Mode = u"x";
         s.F1Last = u"end";
     },
     "文件1终止行“end”不是整数"},
};

TEST(CompareCommand, ValidationAndNumberChecks) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        TSheet sheet = CompleteKeyedSheet();
        TCompareInput input = CompleteInput();
        c.setup(sheet, input);
        TDezeDataGrid set, e1, e2;
        sheet.Fill(set);
        FillPane(e1, {{u"k", u"a"}});
        FillPane(e2, {{u"k", u"b"}});
        const std::string before1 = Dump(e1), before2 = Dump(e2);
        TProgressRecorder progress;
        EXPECT_EQ(RunCompareCommand(input, e1, e2, set, progress), c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(Dump(e1), before1);
            EXPECT_EQ(Dump(e2), before2);
            EXPECT_TRUE(progress.Positions.empty());
        }
        EXPECT_EQ(e1.UpdateCount(), 0);
        EXPECT_EQ(e2.UpdateCount(), 0);
    }
}

TEST(CompareCommand, RunsKeyedComparisonInBulkUpdateWithProgress) {
    TSheet sheet = CompleteKeyedSheet();
    sheet.F1First = u"2";
    sheet.F1Last = u"3";
    sheet.F2Last = u"3";
    TDezeDataGrid set, e1, e2;
    sheet.Fill(set);
    FillPane(e1, {{u"h", u"h"}, {u"k", u"a"}, {u"m", u"x"}});
    FillPane(e2, {{u"m", u"x"}, {u"x", u"x"}, {u"k", u"b"}});
    TProgressRecorder progress;
    int bulkDuringRun = 0;
    progress.OnRepaint = [&] { bulkDuringRun = std::min(e1.UpdateCount(), e2.UpdateCount()); };
    EXPECT_EQ(RunCompareCommand(CompleteInput(), e1, e2, set, progress), "");
    EXPECT_EQ(bulkDuringRun, 1);
    EXPECT_EQ(progress.Max, 3);
    EXPECT_EQ(progress.Positions, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(e1.Cells(2, 2).Color(), sheet.Differ);
    EXPECT_EQ(e1.Cells(2, 3).Color(), sheet.Same);  // m/x equals m/x
    ASSERT_EQ(e1.RowCount(), 5);                    // file 2's unmatched x/x appended
    EXPECT_EQ(e1.Cells(1, 4).AsString(), u"x");
    EXPECT_EQ(e1.UpdateCount(), 0);
    EXPECT_EQ(e2.UpdateCount(), 0);
}

TEST(CompareCommand, AnotherModeChangesOnlyTheProgress) {
    TSheet sheet = CompleteKeyedSheet();
    sheet.Mode = u"列式";
    TDezeDataGrid set, e1, e2;
    sheet.Fill(set);
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}});
    const std::string before1 = Dump(e1), before2 = Dump(e2);
    TProgressRecorder progress;
    EXPECT_EQ(RunCompareCommand(CompleteInput(), e1, e2, set, progress), "");
    EXPECT_EQ(Dump(e1), before1);
    EXPECT_EQ(Dump(e2), before2);
    EXPECT_EQ(progress.Positions, (std::vector<int>{0, 0}));
}

TEST(CompareCommand, AnErrorDuringTheRunLeavesBulkUpdateAndResetsProgress) {
    TSheet sheet = CompleteKeyedSheet();
    TDezeDataGrid set, e1, e2;
    sheet.Fill(set);
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}});
    TProgressRecorder progress;
    progress.OnRepaint = [] { throw std::runtime_error("interrupted"); };
    EXPECT_THROW(RunCompareCommand(CompleteInput(), e1, e2, set, progress), std::runtime_error);
    EXPECT_EQ(e1.UpdateCount(), 0);
    EXPECT_EQ(e2.UpdateCount(), 0);
    EXPECT_EQ(progress.Position(), 0);
}

}  // namespace
