// The settings sheet's columns are widened as in a spreadsheet, by dragging the line right of a
// column; the width stays when the sheet is rebuilt by a reset or a configuration load.
#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "grid/settings_layout.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

class SettingsColumns : public DemoWindowTest {
  protected:
    // On the line right of a column, in the row of file 1's rows.
    QPoint BorderRightOf(int col) {
        const QRect r = form->Grid_set->CellRect(col, kSetRowFile1Rows);
        return QPoint(r.right(), r.center().y());
    }
};

TEST_F(SettingsColumns, DraggingTheLineRightOfAColumnWidensItAndAReloadKeepsTheWidth) {
    TZcGridView* view = form->Grid_set;
    TDezeDataGrid& set = form->Bench().SettingsGrid();
    const int before = set.ColWidth(kSetColFirst);
    const QPoint border = BorderRightOf(kSetColFirst);

    QTest::mouseMove(view->viewport(), border);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SplitHCursor) << "the cursor says the line can move";
    QTest::mouseMove(view->viewport(), border - QPoint(20, 0));
    EXPECT_NE(view->viewport()->cursor().shape(), Qt::SplitHCursor) << "and only on the line";

    set.SetCurCell(kSetColLabel, kSetRowFile2Rows);
    DragMouse(view, border, border + QPoint(40, 0));
    EXPECT_EQ(set.ColWidth(kSetColFirst), before + 40);
    EXPECT_EQ(view->CellRect(kSetColFirst, kSetRowFile1Rows).width(), before + 40);
    EXPECT_EQ(set.Selection().CurCol, kSetColLabel) << "dragging a line selects nothing";
    EXPECT_EQ(set.Selection().CurRow, kSetRowFile2Rows);

    struct Case {
        const char* name;
        QAction* reload;
    };
    const Case cases[] = {
        {"初始化设置", form->N_ResetSettings},
#ifdef PELSORA_MAKE_DEMO_DB
        {"a configuration chosen from its menu", ConfigMenuAction(*form, "000001")},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.reload, nullptr);
        c.reload->trigger();
        EXPECT_EQ(set.ColWidth(kSetColFirst), before + 40);
        EXPECT_EQ(view->CellRect(kSetColFirst, kSetRowFile1Rows).width(), before + 40);
    }
}

// The panes' columns keep the widths of their files: a drag there selects cells, as before.
TEST_F(SettingsColumns, ThePanesColumnsAreNotResizedByADrag) {
    TZcGridView* view = form->Excel1;
    TDezeDataGrid& pane = form->Bench().Grid(Pane::File1);
    pane.SetColCount(5);
    pane.SetRowCount(5);
    const int before = pane.ColWidth(2);
    const QRect cell = view->CellRect(2, 2);
    DragMouse(view, QPoint(cell.right(), cell.center().y()), QPoint(cell.right() + 40, cell.center().y()));
    EXPECT_EQ(pane.ColWidth(2), before);
    EXPECT_GT(pane.Selection().Right, pane.Selection().Left) << "the drag selected a range";
}

}  // namespace
