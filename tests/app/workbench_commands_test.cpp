/*
 * Drives Workbench commands through a ScriptedUi that records messages, questions, answers, state
 * changes and message processing, then checks what each command leaves in the panes, the settings
 * sheet and the run state. The fixture resets the settings before any cell is written, then gives
 * the workbench a configuration id and two file names. KeyedSetup fills the settings sheet and
 * both panes for a keyed run whose differences fall on known rows. Tests call Compare, Panes(),
 * Results().Undo() or Guard and read back cell colours, row counts, progress fields and the
 * recorded UI text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"
#include "support/workbench_state.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Each test gets a fresh fixture, so settings, panes and recorded UI text never carry over between
// tests.
class WorkbenchCommands : public ::testing::Test {
  protected:
    // ResetSettings runs first so every settings cell a test writes starts from the template's
    // values. CompareWithoutConfigurationShowsOnlyThatMessage clears the id and file 1's name
    // again to reach the message Compare shows without a configuration.
    WorkbenchCommands() : wb(ui, TemplateDir()) {
        wb.Settings().ResetSettings();
        test::WritableState(wb).ConId = "20240101001";
        wb.SetFileName(Pane::File1, "a.xls");
        wb.SetFileName(Pane::File2, "b.xls");
    }
    // Settings-sheet cell addressed column first, then row, the same order Cells takes on the
    // panes.
    TZcCellRef Set(int col, int row) { return wb.SettingsGrid().Cells(col, row); }

    // Keyed comparison of n rows keyed on column 1, one pair on column 2 that colours file 1.
    void KeyedSetup(int rows) {
        // The mode cell is set through CellTextEdited, the path of a typed edit, while the other
        // settings cells below are written directly.
        wb.SettingsGrid().CellTextEdited(2, 1, u"列式比较");
        wb.Settings().AddPairRow();
        // Row 13 holds the pair row AddPairRow has just added, and column 1 is file 1's column. A
        // bare "B" is refused as not a whole number
        // (ANonWholeNumberStopsTheCompareBeforeAnyChange), so "2-B" is the form used here.
        Set(1, 13).SetAsString(u"2-B");
        Set(2, 13).SetAsString(u"2-B");
        Set(3, 13).SetAsString(u"文件1设置颜色");
        // Column 3 of rows 4 and 5 is the last row to compare in file 1 and in file 2;
        // PruningUsesEachPanesRowRange puts the first rows in column 2 of the same rows.
        Set(3, 4).SetAsInteger(rows);
        Set(3, 5).SetAsInteger(rows);
        for (TDezeDataGrid* g : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
            // One row more than the data, so data rows run 1..rows; row 0 is left out of every
            // loop here.
            g->SetRowCount(rows + 1);
            g->SetColCount(3);
            for (int r = 1; r <= rows; ++r) {
                g->Cells(1, r).SetAsInteger(r);
                // File 1 holds "same" on every row, and file 2 holds "other" on even rows because
                // || is applied before ?:. With rows = 4 the keys 1..4 pair one to one, and only
                // rows 2 and 4 differ in column 2.
                g->Cells(2, r).SetAsString(g == &wb.Grid(Pane::File1) || r % 2 ? u"same" : u"other");
            }
        }
    }

    // ui is declared before wb because members are built in declaration order and wb's constructor
    // takes ui.
    ScriptedUi ui;
    Workbench wb;
};

// Comparing the whole vector also proves that no other message came before or after this one.
TEST_F(WorkbenchCommands, CompareWithoutConfigurationShowsOnlyThatMessage) {
    test::WritableState(wb).ConId.clear();
    wb.SetFileName(Pane::File1, "");
    wb.Compare();
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"没有定义比较配置信息，请先增加或选择一个配置信息！"}));
}

// With four rows, rows 2 and 4 of file 1 take the differ colour read from settings cell (2,8), and
// row 1 keeps its own colour. ProgressMax ends at the row count 4 while the position is back at 0.
TEST_F(WorkbenchCommands, CompareRunsKeyedComparisonAndEndsWithProgressZero) {
    KeyedSetup(4);
    wb.Compare();
    EXPECT_TRUE(ui.Messages.empty());
    const TColor differ = Set(2, 8).Color();
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 2).Color(), differ);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 4).Color(), differ);
    EXPECT_NE(wb.Grid(Pane::File1).Cells(2, 1).Color(), differ);
    EXPECT_EQ(wb.State().ProgressMax, 4);
    EXPECT_EQ(wb.State().ProgressPosition, 0);
    EXPECT_GT(ui.StateChanges, 0);
    // Both panes' update counts are back to 0 once Compare returns.
    EXPECT_EQ(wb.Grid(Pane::File1).UpdateCount(), 0);
    EXPECT_EQ(wb.Grid(Pane::File2).UpdateCount(), 0);
}

// A run is over before the bar has been painted: the bar then shows it finished, while the position is
// back at 0, until an undo (or the next run) takes it back.
TEST_F(WorkbenchCommands, AFinishedRunStaysShownAsFinishedUntilItsUndo) {
    KeyedSetup(4);
    EXPECT_FALSE(wb.State().ProgressDone);
    wb.Compare();
    EXPECT_TRUE(wb.State().ProgressDone);
    EXPECT_EQ(wb.State().ProgressPosition, 0);
    wb.Results().Undo();
    EXPECT_FALSE(wb.State().ProgressDone);
    // A bare "B" makes the next Compare stop at its column check, so ProgressDone must stay
    // cleared.
    Set(1, 13).SetAsString(u"B");
    wb.Compare();
    EXPECT_FALSE(wb.State().ProgressDone) << "a run that did not start is not finished";
}

TEST_F(WorkbenchCommands, ANonWholeNumberStopsTheCompareBeforeAnyChange) {
    KeyedSetup(4);
    Set(1, 13).SetAsString(u"B");
    wb.Compare();
    // The message names row 13 and file 1's column as it was typed.
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"13行 文件1的列“B”的列号不是整数"}));
    // Every pane cell keeps kColorWindow and the update count stays 0: the check runs before any
    // cell is touched.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, r).Color(), kColorWindow);
    EXPECT_EQ(wb.Grid(Pane::File1).UpdateCount(), 0);
}

// In region mode, with (2,2) set to "直接更改", the cells in file 1's region take file 2's values. The
// assertions show row 2 turning from "b" into "y".
TEST_F(WorkbenchCommands, RegionComparisonUsesThePaneRegions) {
    wb.SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    wb.SettingsGrid().Cells(2, 2).SetAsString(u"直接更改");
    Set(3, 6).SetAsInteger(1);
    Set(3, 7).SetAsInteger(1);
    wb.Grid(Pane::File1).SetRowCount(3);
    wb.Grid(Pane::File2).SetRowCount(3);
    wb.Grid(Pane::File1).Cells(1, 1).SetAsString(u"a");
    wb.Grid(Pane::File1).Cells(1, 2).SetAsString(u"b");
    wb.Grid(Pane::File2).Cells(1, 1).SetAsString(u"x");
    wb.Grid(Pane::File2).Cells(1, 2).SetAsString(u"y");
    test::SetRegion(wb, Pane::File1, PaneRegion{1, 2, 1, 2});  // row 2 only: row 1 stays as it is
    test::SetRegion(wb, Pane::File2, PaneRegion{1, 2, 1, 2});
    wb.Compare();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), u"a");
    // Only row 2 lies inside both regions, so "a" in row 1 survives.
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 2).AsString(), u"y");
}

// The settings sheet is the region's only home: a start row typed there after the region was selected
// in the panes is what the next run compares, without a save and a load in between.
TEST_F(WorkbenchCommands, AStartRowTypedInRegionComparisonIsTheNextRunsRegion) {
    wb.SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    wb.SettingsGrid().Cells(2, 2).SetAsString(u"直接更改");
    for (Pane p : {Pane::File1, Pane::File2}) {
        TDezeDataGrid& pane = wb.Grid(p);
        pane.SetRowCount(3);
        pane.SetColCount(2);
        pane.Cells(1, 1).SetAsString(p == Pane::File1 ? u"a" : u"x");
        pane.Cells(1, 2).SetAsString(p == Pane::File1 ? u"b" : u"y");
        pane.SelectRange(1, 1, 1, 2);  // column 1, rows 1 and 2
    }
    // Selecting column 1, rows 1 and 2 in a pane writes that range into the settings as
    // PaneRegion{1,1,1,2}, so the second field is the start row.
    ASSERT_EQ(wb.Settings().Region(Pane::File1), (PaneRegion{1, 1, 1, 2}));
    // Column 2 of rows 4 and 5 holds the start rows of file 1 and file 2. Typing 2 there moves the
    // stored region at once, with no save and reload in between.
    wb.SettingsGrid().CellTextEdited(2, 4, u"2");
    wb.SettingsGrid().CellTextEdited(2, 5, u"2");
    EXPECT_EQ(wb.Settings().Region(Pane::File1), (PaneRegion{1, 2, 1, 2}));
    wb.Compare();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), u"a");
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 2).AsString(), u"y");
}

// Every data row of both panes carries the differ colour. File 1's range is rows 2..3 and file 2's
// is row 4 alone, so pruning takes two rows from file 1 (5 → 3) and one from file 2 (5 → 4): only
// rows inside each pane's own range go.
TEST_F(WorkbenchCommands, PruningUsesEachPanesRowRange) {
    const TColor differ = Set(2, 8).Color();
    for (TDezeDataGrid* g : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
        g->SetRowCount(5);
        g->SetColCount(2);
        for (int r = 1; r <= 4; ++r)
            g->Cells(1, r).SetColor(differ);
    }
    Set(2, 4).SetAsInteger(2);
    Set(3, 4).SetAsInteger(3);
    Set(2, 5).SetAsInteger(4);
    Set(3, 5).SetAsInteger(4);
    wb.Panes().PruneRows(Pane::File1, true);
    wb.Panes().PruneRows(Pane::File2, true);
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), 3);
    EXPECT_EQ(wb.Grid(Pane::File2).RowCount(), 4);
    // A start row of "x" is reported in file 1's wording when PruneRows is called with false, and
    // the pane keeps its 3 rows.
    Set(2, 4).SetAsString(u"x");
    wb.Panes().PruneRows(Pane::File1, false);
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"文件1起始行“x”不是整数"}));
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), 3);
}

// The pane menu's "去除有色行" and "去除无色行" ask before they delete rows; only "删除" deletes.
TEST_F(WorkbenchCommands, ThePaneMenuAsksBeforeDeletingRows) {
    const TColor differ = Set(2, 8).Color();
    struct Case {
        const char* name;
        Pane pane;
        PaneItem item;
        std::vector<int> answers;
        int rowsLeft;
    };
    // Answers are indexes into the two buttons the question offers, kAnswerDeleteRows then
    // kAnswerCancel: 0 deletes, 1 cancels, and an empty list is the box closed. Rows 1 and 2 are
    // marked and rows 3 and 4 are not, so either removal leaves 5 − 2 = 3 rows.
    const Case cases[] = {
        {"marked rows of file 1, deleted", Pane::File1, PaneItem::RemoveMarkedRows, {0}, 3},
        {"marked rows of file 1, cancelled", Pane::File1, PaneItem::RemoveMarkedRows, {1}, 5},
        {"the box closed: nothing deleted", Pane::File1, PaneItem::RemoveMarkedRows, {}, 5},
        {"unmarked rows of file 2, deleted", Pane::File2, PaneItem::RemoveUnmarkedRows, {0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid& pane = wb.Grid(c.pane);
        // Shrinking to one row and growing back to five gives each case the same starting rows,
        // whatever an earlier case deleted.
        pane.SetRowCount(1);
        pane.SetRowCount(5);
        pane.SetColCount(2);
        for (int r = 1; r <= 4; ++r)
            pane.Cells(1, r).SetColor(r <= 2 ? differ : kColorWhite);
        // Row 4 of the settings sheet holds file 1's row range and row 5 holds file 2's; both span
        // rows 1..4 here.
        const int rangeRow = c.pane == Pane::File1 ? 4 : 5;
        Set(2, rangeRow).SetAsInteger(1);
        Set(3, rangeRow).SetAsInteger(4);
        ui.Questions.clear();
        ui.Answers.assign(c.answers.begin(), c.answers.end());
        wb.Panes().RunPaneItem(c.pane, c.item);
        EXPECT_EQ(
            ui.Questions,
            std::vector<std::string>{
                AskPruneRowsMessage(c.pane == Pane::File1, c.item == PaneItem::RemoveMarkedRows).Chinese()});
        EXPECT_EQ(ui.QuestionAnswers.back(), (std::vector<std::string>{kAnswerDeleteRows, kAnswerCancel}));
        EXPECT_EQ(pane.RowCount(), c.rowsLeft);
        EXPECT_TRUE(ui.Messages.empty());
    }
}

TEST_F(WorkbenchCommands, GuardTurnsErrorsIntoOneMessage) {
    wb.Guard([] { throw EFileError("读取记录失败. 文件无效", TFileErrorKind::Damaged); });
    // An inner command's error ends the outer command and is shown once.
    bool after = false;
    wb.Guard([&] {
        wb.Guard([] { throw std::runtime_error("inner"); });
        after = true;
    });
    // Even a thrown value that is no exception class ends in a message that is not empty.
    wb.Guard([] { throw 42; });
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0], "读取记录失败. 文件无效");
    // An exception that no layer named is the program's fault: its text stays out of the message.
    EXPECT_EQ(ui.Messages[1], "程序内部错误");
    EXPECT_FALSE(after);
    EXPECT_FALSE(ui.Messages[2].empty());
}

TEST_F(WorkbenchCommands, RepaintsAreRateLimitedAndCommandsWaitForTheRunningOne) {
    // 20000 rows make the run long enough that the UI is asked to process messages at least once
    // during it.
    KeyedSetup(20000);
    const int rowsBefore = wb.SettingsGrid().RowCount();
    // While the run processes messages, the hook tries to add a pair row and to start another
    // Compare. Both must be ignored, leaving the row count and the message list as they were.
    ui.DuringProcessMessages = [&] {
        wb.Settings().AddPairRow();
        wb.Compare();
    };
    const auto start = std::chrono::steady_clock::now();
    wb.Compare();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_GE(ui.Processed, 1);
    // At most one message processing per 50 ms of run time, plus one: a 120 ms run allows at most
    // 120 / 50 + 1 = 3.
    EXPECT_LE(ui.Processed, ms / 50 + 1);
    EXPECT_EQ(wb.SettingsGrid().RowCount(), rowsBefore);  // the command that arrived meanwhile was ignored
    EXPECT_TRUE(ui.Messages.empty());
    ui.DuringProcessMessages = nullptr;
    wb.Settings().AddPairRow();  // and commands work again afterwards
    EXPECT_EQ(wb.SettingsGrid().RowCount(), rowsBefore + 1);
}

}  // namespace
