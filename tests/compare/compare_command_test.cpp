/*
 * Checks RunCompareCommand, which checks a comparison set-up and then runs it on two panes. A
 * table of cases starts from a complete keyed set-up, breaks one thing in each, and expects the
 * exact message text. When a message comes, neither pane changes and no progress is shown. Each
 * set-up is also written to a settings sheet and read back, and must give the same answer. Further
 * tests fill a sheet the way the window does and check that the run happens inside a bulk update
 * with progress, that an unchecked mode text only touches progress, and that an exception still
 * ends the bulk update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "compare/compare_command.h"
#include "compare/settings_record.h"
#include "compare_fixture.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Numbers as the settings sheet can hold them: a whole number, an empty cell (reads 0), any other text.
TSetupNumber Num(int32_t v) {
    // The cases compare set-ups with EXPECT_EQ, including ones read back from the sheet, so a
    // whole number has to be built the same way here as the reader builds it.
    return TSetupNumber::Of(v);
}
// An empty cell: value 0 with no text. The checks treat it like 0, as the "empty reads 0" case
// shows for file 2's last row.
const TSetupNumber kEmpty{0, u""};
TSetupNumber NotANumber(std::u16string text) {
    // No value, only the text; messages quote it, so NotANumber(u"abc") as file 1's first row
    // gives 文件1起始行“abc”不是整数.
    return {std::nullopt, std::move(text)};
}
TSetupPair Pair(std::u16string_view col1, std::u16string_view col2, std::u16string action) {
    // Both column texts go through TColumnRef::Parse: "2-B" yields column 2, while "" and "-C"
    // yield no number, as TheSettingsSheetReadsAsTheSetUp expects.
    return {TColumnRef::Parse(col1), TColumnRef::Parse(col2), std::move(action)};
}

// The setup callback edits a complete set-up and its input. It may clear the input too, as the
// first case does.
struct CommandCase {
    const char* name;
    std::function<void(TCompareSetup&, TCompareInput&)> setup;
    std::string expected;  // the message box; empty when the comparison runs
};

// A keyed set-up that runs: rows 1..1 of both files, key column 1, one pair.
TCompareSetup CompleteKeyedSetup() {
    TCompareSetup s;
    // Every number in each file's block is 1, so each case's single edit produces only its own
    // message.
    s.Mode = u"列式比较";
    for (TSetupFile* f : {&s.File1, &s.File2}) {
        f->FirstRow = f->LastRow = f->Key1 = Num(1);
        f->Key2 = kEmpty;
        f->Region = {1, 1, 2, 2};
    }
    s.File1.Name = "a.xls";
    s.File2.Name = "b.xls";
    s.Colors = {0x000000FF, 0x0000FFFF, 0x0098F887};
    // One pair, so that the per-row checks have a row to name; the messages call the first pair
    // row 13.
    s.Pairs = {Pair(u"2-B", u"2-B", u"文件1设置颜色")};
    return s;
}

// The same as region comparison: columns 1..2 of both files.
void MakeRegion(TCompareSetup& s) {
    // In region mode Key1 and Key2 act as first and last column, and pairs are not read. Setting
    // Key2 to 2 gives columns 1..2. Without it, "region needs both last columns" reports both last
    // columns.
    s.Mode = u"区域比较";
    s.Pairs.clear();
    s.File1.Key2 = s.File2.Key2 = Num(2);
}

TCompareInput CompleteInput() {
    // A non-empty input. The first case empties it and gets the no-configuration message instead
    // of any other.
    return {"20240101001"};
}

// The sheet's set-up with the names and regions the window keeps beside it.
TCompareSetup SheetSetup(TDezeDataGrid& set) {
    // The sheet does not hold names or regions, so they are set here as the window would set them.
    TCompareSetup s = ReadCompareSetup(set);
    s.File1.Name = "a.xls";
    s.File2.Name = "b.xls";
    s.File1.Region = s.File2.Region = {1, 1, 2, 2};
    return s;
}

TSheet CompleteKeyedSheet() {
    TSheet s;
    // Default TSheet rows with one pair, the smallest sheet that runs a keyed comparison.
    s.Pairs = {{u"2-B", u"2-B", u"文件1设置颜色"}};
    return s;
}

// The messages are joined with "\r". Each item after file 1's name is written with "\r" in front,
// so a set-up whose first gap is later begins with "\r". Number messages (not whole, beyond the
// pane) come only when no gap was found.
const CommandCase kCommandCases[] = {
    {"no configuration hides every other gap",
     [](TCompareSetup& s, TCompareInput& in) {
         in = {};
         // Empty input and no mode: only one message, even though names and pairs are missing too.
         s.File1.Name.clear();
         s.File2.Name.clear();
         s.Mode.clear();
         s.Pairs.clear();
     },
     "没有定义比较配置信息，请先增加或选择一个配置信息！"},
    {"keyed: names, key column and action missing",
     [](TCompareSetup& s, TCompareInput&) {
         s.File1.Name.clear();
         s.File2.Name.clear();
         // The keyed order shown here: file 1, file 2, the key column, then the pair rows.
         s.File1.Key1 = kEmpty;
         s.Pairs[0].Action.clear();
     },
     "文件1未设置\r文件2未设置\r文件1的关键列未设置\r13行 处理方式未设置"},
    {"only file 2 missing begins with a carriage return",
     [](TCompareSetup& s, TCompareInput&) { s.File2.Name.clear(); }, "\r文件2未设置"},
    {"keyed first row 0", [](TCompareSetup& s, TCompareInput&) { s.File1.FirstRow = Num(0); },
     "\r文件1起始行未设置"},
    {"region first row 0",
     [](TCompareSetup& s, TCompareInput&) {
         MakeRegion(s);
         s.File1.FirstRow = Num(0);
     },
     "\r文件1的起始行未设置"},
    {"keyed: every single-cell check in order",
     [](TCompareSetup& s, TCompareInput&) {
         s.File1.Key1 = s.File2.Key1 = kEmpty;
         s.File1.FirstRow = s.File1.LastRow = s.File2.FirstRow = Num(0);
         s.File2.LastRow = kEmpty;  // empty reads 0
     },
     "\r文件1的关键列未设置\r文件2的关键列未设置\r文件1起始行未设置\r文件1终止行未设置\r文件2起始行未设置"
     "\r文件2终止行未设置"},
    {"keyed without pair rows reports no per-row message",
     [](TCompareSetup& s, TCompareInput&) { s.Pairs.clear(); }, "\r未设置比较列对应关系"},
    {"keyed pair rows checked row by row",
     [](TCompareSetup& s, TCompareInput&) {
         // Pair rows are checked one by one, in the order file-1 column, file-2 column, action.
         // Row 13 lacks only its file-1 column; row 14 lacks its file-2 column and its action.
         s.Pairs = {Pair(u"", u"2-B", u"更新文件1"), Pair(u"3-C", u"", u"")};
     },
     "\r13行 文件1的列未设置\r14行 文件2的列未设置\r14行 处理方式未设置"},
    {"keyed key column 2 is optional",
     [](TCompareSetup& s, TCompareInput&) { s.File1.Key2 = s.File2.Key2 = kEmpty; }, ""},
    {"region needs both last columns",
     [](TCompareSetup& s, TCompareInput&) {
         s.Mode = u"区域比较";
         s.Pairs.clear();
         s.File1.Key1 = kEmpty;
     },
     "\r文件1的起始列未设置\r文件1的终止列未设置\r文件2的终止列未设置"},
    {"region ignores pair rows",
     [](TCompareSetup& s, TCompareInput&) {
         MakeRegion(s);
         s.Pairs = {Pair(u"", u"", u"")};
     },
     ""},
    {"empty mode: no mode-specific message",
     [](TCompareSetup& s, TCompareInput&) {
         s.Mode.clear();
         s.File1.Key1 = kEmpty;
         s.File1.FirstRow = Num(0);
     },
     "\r未选择处理方式"},
    {"another mode text passes unchecked", [](TCompareSetup& s, TCompareInput&) { s.Mode = u"列式"; }, ""},
    // Numbers that are no whole number: reported before anything changes.
    {"keyed first row not a whole number",
     [](TCompareSetup& s, TCompareInput&) { s.File1.FirstRow = NotANumber(u"abc"); },
     "文件1起始行“abc”不是整数"},
    {"keyed fraction, key 2 and column reference",
     [](TCompareSetup& s, TCompareInput&) {
         s.File2.LastRow = NotANumber(u"1.5");
         s.File1.Key2 = NotANumber(u"x");
         // "-C" has a letter but no column number, so it reports as not a whole number.
         s.Pairs[0].File1 = TColumnRef::Parse(u"-C");
     },
     "文件2终止行“1.5”不是整数\r文件1的关键列2“x”不是整数\r13行 文件1的列“-C”的列号不是整数"},
    // Column numbers beyond what a pane holds: every matched row would reach that far.
    {"keyed key column beyond the pane",
     [](TCompareSetup& s, TCompareInput&) { s.File1.Key1 = Num(1000000); },
     "文件1的关键列“1000000”超过表格的最大列数16384"},
    {"keyed column reference beyond the pane",
     [](TCompareSetup& s, TCompareInput&) { s.Pairs[0].File2 = TColumnRef::Parse(u"1000000-X"); },
     "13行 文件2的列“1000000-X”的列号超过表格的最大列数16384"},
    {"keyed column 256 is the pane's last", [](TCompareSetup& s, TCompareInput&) { s.File2.Key2 = Num(256); },
     ""},
    {"region column beyond the pane",
     [](TCompareSetup& s, TCompareInput&) {
         MakeRegion(s);
         // A region's last column comes from Region.Right, so the pane's column limit applies to
         // it as well.
         s.File1.Region.Right = 1000000;
     },
     "文件1的终止列“1000000”超过表格的最大列数16384"},
    {"gaps are reported before bad numbers",
     [](TCompareSetup& s, TCompareInput&) {
         s.File1.Name.clear();
         // A gap and a bad number together: only the gap is reported.
         s.File1.FirstRow = NotANumber(u"abc");
     },
     "文件1未设置"},
    {"region does not read its column cells as numbers",
     [](TCompareSetup& s, TCompareInput&) {
         MakeRegion(s);
         s.File1.Key1 = NotANumber(u"A");
         // Letters in the column cells pass in region mode, because those cells are not read as
         // numbers there.
         s.File1.Key2 = s.File2.Key2 = NotANumber(u"B");
     },
     ""},
    {"region row not a whole number",
     [](TCompareSetup& s, TCompareInput&) {
         MakeRegion(s);
         s.File2.FirstRow = NotANumber(u"two");
     },
     "文件2起始行“two”不是整数"},
    {"another mode still reads file 1's rows for the progress bar",
     [](TCompareSetup& s, TCompareInput&) {
         s.Mode = u"x";
         // With an unknown mode, file 1's last row is still read, since the progress bar's maximum
         // depends on it.
         s.File1.LastRow = NotANumber(u"end");
     },
     "文件1终止行“end”不是整数"},
};

// The set-up as the settings sheet keeps it, read back; names, sheets and regions are not on the sheet.
TCompareSetup ThroughTheSheet(const TCompareSetup& setup) {
    TDezeDataGrid set;
    // The sheet starts with the fixed rows only. The callback adds one row each time
    // WriteCompareSetup needs a new pair row.
    set.SetColCount(kSetColLast + 1);
    set.SetRowCount(kSetFirstPairRow);
    WriteCompareSetup(set, setup, [&set] { set.SetRowCount(set.RowCount() + 1); });
    TCompareSetup read = ReadCompareSetup(set);
    // Names and regions are copied back, so the comparison in the test covers only what the sheet
    // keeps.
    read.File1.Name = setup.File1.Name;
    read.File2.Name = setup.File2.Name;
    read.File1.Region = setup.File1.Region;
    read.File2.Region = setup.File2.Region;
    return read;
}

TEST(CompareCommand, ValidationAndNumberChecks) {
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE(c.name);
        TCompareSetup setup = CompleteKeyedSetup();
        TCompareInput input = CompleteInput();
        c.setup(setup, input);
        // The value as it is, and as the settings sheet gives it back: the same set-up, the same answer.
        const TCompareSetup read = ThroughTheSheet(setup);
        // The round trip has to keep every field, including the texts of NotANumber values.
        EXPECT_EQ(read, setup);
        // Runs the same case on the original set-up and on the one read back. The cast gives the
        // initializer list a single element type.
        for (const TCompareSetup* s : {static_cast<const TCompareSetup*>(&setup), &read}) {
            TDezeDataGrid e1, e2;
            // One-row panes whose second cells differ, so any run that went ahead would change
            // colours and the dumps.
            FillPane(e1, {{u"k", u"a"}});
            FillPane(e2, {{u"k", u"b"}});
            const std::string before1 = Dump(e1), before2 = Dump(e2);
            TProgressRecorder progress;
            // Chinese() yields the message box text; an empty text means the comparison ran.
            EXPECT_EQ(RunCompareCommand(input, *s, e1, e2, progress).Chinese(), c.expected);
            if (!c.expected.empty()) {
                EXPECT_EQ(Dump(e1), before1);
                EXPECT_EQ(Dump(e2), before2);
                EXPECT_TRUE(progress.Positions.empty());
            }
            // Zero in every case, so any bulk update that was begun was also ended.
            EXPECT_EQ(e1.UpdateCount(), 0);
            EXPECT_EQ(e2.UpdateCount(), 0);
        }
    }
}

// A sheet filled cell by cell as the window fills it (numbers typed as texts) reads as the value.
TEST(CompareCommand, TheSettingsSheetReadsAsTheSetUp) {
    TSheet sheet;
    sheet.F1First = u"2";
    sheet.F1Last = u"3";
    sheet.F2Last = u"3";
    // A typed "x" reads as NotANumber, and the empty F2Col2 reads as kEmpty.
    sheet.F1Col2 = u"x";
    sheet.Pairs = {{u"2-B", u"12-L", u"文件1设置颜色"}, {u"", u"-C", u""}};
    TDezeDataGrid set;
    sheet.Fill(set);
    // The second pair's tolerance cell, "0.5 0", reads as TTolerance{0.5, 0}.
    set.Cells(kPairColTolerance, kSetFirstPairRow + 1).SetAsString(u"0.5 0");
    TCompareSetup expected;
    expected.Mode = u"列式比较";
    expected.File1 = {{}, 0, Num(2), Num(3), Num(1), NotANumber(u"x"), {}};
    expected.File2 = {{}, 0, Num(1), Num(3), Num(1), kEmpty, {}};
    expected.Colors = {sheet.Differ, sheet.NoPartner, sheet.Same};
    // "2-B" gives column 2 and "12-L" gives 12; the second pair's texts give no number.
    expected.Pairs = {{{u"2-B", 2}, {u"12-L", 12}, u"文件1设置颜色"},
                      {{u"", std::nullopt}, {u"-C", std::nullopt}, u"", TTolerance{0.5, 0}}};
    EXPECT_EQ(ReadCompareSetup(set), expected);
}

TEST(CompareCommand, RunsKeyedComparisonInBulkUpdateWithProgress) {
    TSheet sheet = CompleteKeyedSheet();
    sheet.F1First = u"2";
    sheet.F1Last = u"3";
    sheet.F2Last = u"3";
    TDezeDataGrid set, e1, e2;
    sheet.Fill(set);
    const TCompareSetup setup = SheetSetup(set);
    // File 1 compares rows 2..3 (F1First, F1Last) and file 2 rows 1..3. Key k pairs a with b, so
    // it differs. Key m pairs equal rows. File 2's x row has no partner and is appended to e1.
    FillPane(e1, {{u"h", u"h"}, {u"k", u"a"}, {u"m", u"x"}});
    FillPane(e2, {{u"m", u"x"}, {u"x", u"x"}, {u"k", u"b"}});
    TProgressRecorder progress;
    int bulkDuringRun = 0;
    // Records the smaller update count at each repaint. A value of 1 means both panes were inside
    // a bulk update during the run.
    progress.OnRepaint = [&] { bulkDuringRun = std::min(e1.UpdateCount(), e2.UpdateCount()); };
    EXPECT_EQ(RunCompareCommand(CompleteInput(), setup, e1, e2, progress).Chinese(), "");
    EXPECT_EQ(bulkDuringRun, 1);
    EXPECT_EQ(progress.Max, 3);
    // F1Last "3" makes the maximum 3. The positions step 1, 2, 3 and then reset to 0.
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
    const TCompareSetup setup = SheetSetup(set);
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}});
    const std::string before1 = Dump(e1), before2 = Dump(e2);
    TProgressRecorder progress;
    EXPECT_EQ(RunCompareCommand(CompleteInput(), setup, e1, e2, progress).Chinese(), "");
    EXPECT_EQ(Dump(e1), before1);
    EXPECT_EQ(Dump(e2), before2);
    // The unknown mode only resets the progress bar, twice, and writes no cells.
    EXPECT_EQ(progress.Positions, (std::vector<int>{0, 0}));
}

TEST(CompareCommand, AnErrorDuringTheRunLeavesBulkUpdateAndResetsProgress) {
    TSheet sheet = CompleteKeyedSheet();
    TDezeDataGrid set, e1, e2;
    sheet.Fill(set);
    const TCompareSetup setup = SheetSetup(set);
    FillPane(e1, {{u"k", u"a"}});
    FillPane(e2, {{u"k", u"b"}});
    TProgressRecorder progress;
    // A repaint that throws, so the run fails partway through.
    progress.OnRepaint = [] { throw std::runtime_error("interrupted"); };
    EXPECT_THROW(RunCompareCommand(CompleteInput(), setup, e1, e2, progress), std::runtime_error);
    EXPECT_EQ(e1.UpdateCount(), 0);
    EXPECT_EQ(e2.UpdateCount(), 0);
    // Even after the exception, the progress position is set back to 0.
    EXPECT_EQ(progress.Position(), 0);
}

}  // namespace
