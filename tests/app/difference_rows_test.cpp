// "只显示差异行": rows without a mark of the last run are hidden in the view only, never deleted; what
// the person hid before stays hidden, saves write the rows as they were, and navigation, find, pruning,
// another run and undo work on the pane as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "app_env.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Includes row 0, so every expected list starts with 0.
std::vector<int> ShownRows(const TDezeDataGrid& g) {
    std::vector<int> rows;
    for (int r = 0; r < g.RowCount(); ++r)
        if (g.Rows(r).Visible())
            rows.push_back(r);
    return rows;
}

// Six rows keyed on column 1; column 2 differs in rows 2 and 5, which the run colours in file 1.
// The person hid row 3 (no difference) and row 5 (a difference) before.
class DifferenceRows : public ::testing::Test {
  protected:
    // Rows 4 and 5 end both files at row 6; the pair compares column 2 on keys 1–6. File 1's row 2
    // reads "second" against "other", and row 5 reads "same" against "other", so the run marks
    // rows 2 and 5 in file 1.
    DifferenceRows() : wb(ui, TemplateDir()) {
        StartConfiguration(wb);
        wb.SettingsGrid().CellTextEdited(2, 1, u"列式比较");
        AddPair(wb, u"2-B", u"2-B", u"文件1设置颜色");
        Set(3, 4).SetAsInteger(6);
        Set(3, 5).SetAsInteger(6);
        for (TDezeDataGrid* g : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
            g->SetRowCount(7);
            g->SetColCount(3);
            for (int r = 1; r <= 6; ++r) {
                g->Cells(1, r).SetAsInteger(r);
                g->Cells(2, r).SetAsString(g == &wb.Grid(Pane::File2) && (r == 2 || r == 5) ? u"other"
                                                                                            : u"same");
            }
        }
        wb.Grid(Pane::File1).Cells(2, 2).SetAsString(u"second");
        // Row 5 holds a difference but is hidden before the run, so kDifferencesOnly is {0, 2},
        // not {0, 2, 5}.
        wb.Grid(Pane::File1).Rows(3).SetVisible(false);
        wb.Grid(Pane::File1).Rows(5).SetVisible(false);
    }
    TZcCellRef Set(int col, int row) { return wb.SettingsGrid().Cells(col, row); }
    void Compare() {
        wb.Compare();
        // ASSERT inside a helper returns only from Compare, not from the test.
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    }

    ScriptedUi ui;
    Workbench wb;
    const std::vector<int> kAllButHidden{0, 1, 2, 4, 6};
    const std::vector<int> kDifferencesOnly{0, 2};
};

TEST_F(DifferenceRows, HidesTheRowsWithoutAMarkAndShowsThemAgainKeepingWhatWasHiddenBefore) {
    Compare();
    const int rows = wb.Grid(Pane::File1).RowCount();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    EXPECT_TRUE(wb.Results().DifferenceRowsOnly(Pane::File1));
    EXPECT_TRUE(wb.Results().DifferenceRowsOnly(Pane::File2)) << "both panes, read side by side";
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kDifferencesOnly);
    // The row count is unchanged: the filter only hides rows.
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), rows) << "hidden, not deleted";
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File2)), (std::vector<int>{0, 2, 5}))
        << "the partners of the marked cells";
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, false);
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File1));
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File2));
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kAllButHidden);
    // File 2 had nothing hidden by hand, so all 7 of its rows come back.
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File2)).size(), 7u);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(DifferenceRows, NavigationFindAndCountsWorkOnTheRowsShown) {
    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    wb.Grid(Pane::File1).SetCurCell(1, 1);
    // From row 1, the next difference is row 2, the first of the two marked rows, as the status
    // "差异 1 / 2" shows.
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(wb.Grid(Pane::File1).Selection().CurRow, 2);
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 1 / 2");
    wb.Results().FindText(Pane::File1, "second");
    EXPECT_EQ(wb.Grid(Pane::File1).Selection().CurRow, 2);
    EXPECT_TRUE(ui.Messages.empty());
    // In file 1, "same" is in rows 1, 3, 4, 5 and 6; each is hidden by the filter or by hand.
    wb.Results().FindText(Pane::File1, "same");
    EXPECT_EQ(ui.Messages, std::vector<std::string>{NotFoundMessage("same")})
        << "every row holding it is hidden";
    ui.Messages.clear();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, false);
    wb.Results().FindText(Pane::File1, "same");
    // The search starts from row 2, passes hidden row 3 and stops at row 4.
    EXPECT_EQ(wb.Grid(Pane::File1).Selection().CurRow, 4) << "row 3 stays hidden, so the find passes it";
}

TEST_F(DifferenceRows, ASaveWritesTheRowsAsTheyWereAndTheViewStaysFiltered) {
    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    TempDir dir;
    // Both workbook formats are saved and read back.
    for (const char* name : {"/saved.xlsx", "/saved.xls"}) {
        SCOPED_TRACE(name);
        const std::string file = dir.Path() + name;
        wb.Panes().SavePane(Pane::File1, file);
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
        TDezeDataGrid back;
        OpenWorkbookAsPane(back, file, 0);
        // Rows hidden only by the filter are written visible; rows 3 and 5, hidden by hand, stay
        // hidden in the file.
        EXPECT_EQ(ShownRows(back), kAllButHidden);
        EXPECT_EQ(back.Cells(2, 4).AsString(), u"same");
        EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kDifferencesOnly);
        EXPECT_TRUE(wb.Results().DifferenceRowsOnly(Pane::File1));
    }
}

// Commands that change rows see all of them; the filter follows the marks the pane has afterwards,
// and turns off where none is left.
TEST_F(DifferenceRows, RunsUndoAndPruningSeeEveryRowAndTheFilterFollowsTheMarksLeft) {
    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    wb.Results().Undo();
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File1)) << "the run's marks are taken back";
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kAllButHidden);

    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    wb.Grid(Pane::File1).Cells(2, 4).SetAsString(u"edited");
    // Row 4 was edited since the first run, so the run asks how to compare, and answer 1 compares
    // the current contents.
    ui.Answers = {1};  // 按当前内容比较
    Compare();
    EXPECT_TRUE(wb.Results().DifferenceRowsOnly(Pane::File1));
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), (std::vector<int>{0, 2, 4}))
        << "the second run marked row 4 too";
    wb.Results().Undo();
    // Undoing the second run brings back the first run's marks, and the filter follows them.
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kDifferencesOnly);

    // Answer 0 confirms the deletion.
    ui.Answers = {0};  // 删除
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::RemoveMarkedRows);
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), 5) << "rows 2 and 5 deleted, none of the hidden ones";
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File1)) << "no marked row is left";
    // Rows 0, 1, 4 and 6 of the 7 become 0, 1, 3 and 4 once rows 2 and 5 are removed.
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), (std::vector<int>{0, 1, 3, 4}))
        << "row 3, now 2, stays hidden";
    wb.Results().Undo();
    // Undo restores all 7 rows with the hand-hidden ones still hidden, and the filter stays off.
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), kAllButHidden);
}

TEST_F(DifferenceRows, WithoutARunOrAMarkedRowItSaysSoAndStaysOff) {
    // Before any run the command reports kMsgNoRun and the filter stays off.
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgNoRun});
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File1));
    ui.Messages.clear();
    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File2, true);
    EXPECT_TRUE(ui.Messages.empty()) << "the run marked file 1; file 2 shows the partners";
    EXPECT_TRUE(wb.Results().DifferenceRowsOnly(Pane::File2));
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File2)), (std::vector<int>{0, 2, 5}));
    wb.Results().ShowDifferenceRowsOnly(Pane::File2, false);

    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    // Loading a workbook into the pane turns its filter off.
    wb.Panes().LoadWorkbook(Pane::File1, DataFile("app/stock_begin.xls"), 0);
    EXPECT_FALSE(wb.Results().DifferenceRowsOnly(Pane::File1)) << "another file is shown whole";
}

// The title row above the compared rows stays in sight, as a spreadsheet's filter keeps its header.
TEST_F(DifferenceRows, TheTitleRowStays) {
    // Both files now start at row 2, so row 1 is their title row.
    Set(2, 4).SetAsInteger(2);
    Set(2, 5).SetAsInteger(2);
    Compare();
    wb.Results().ShowDifferenceRowsOnly(Pane::File1, true);
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File1)), (std::vector<int>{0, 1, 2}));
    // File 2 shows its title row, row 2 and row 5, the partners of file 1's marked rows; file 1's
    // row 5 stays hidden by hand.
    EXPECT_EQ(ShownRows(wb.Grid(Pane::File2)), (std::vector<int>{0, 1, 2, 5}));
}

}  // namespace
