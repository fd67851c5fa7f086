/*
 * Tests the grid layout on its own and the grid view widget on a sheet of 65536 rows and 21
 * columns. The layout tests build a TZcGridLayout from a grid for a 400 by 300 viewport and check
 * hit tests, the rows in view, frozen bands, scrolling to the end, and a sheet of maximal size.
 * The widget tests drive a shown 520 by 420 view with mouse and key events, and the fixture
 * records the grid's selection and text-change callbacks. They check selection, keyboard movement,
 * editors, protection, painting, clipboard copies and how grid changes reach the layout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/qt/grid_layout.h"
#include "app/qt/grid_view.h"
#include "grid/grid.h"

using namespace pelsora;

namespace {

constexpr int kRows = 65536;  // a full BIFF8 sheet
constexpr int kCols = 21;     // 20 data columns and the fixed one

// Row 0 and column 0 are the fixed headers, as the header case below shows, so data spans columns
// 1 to 20 and rows 1 to 65535.
void MakeBig(TDezeDataGrid& g) {
    g.SetColCount(kCols);
    g.SetRowCount(kRows);
}

// ---------------------------------------------------------------- layout alone

TEST(GridLayout, HitTestOnAFullSheet) {
    // Each case changes a fresh full sheet, scrolls to the bottom if asked, and hit-tests one
    // viewport point against the expected cell.
    struct Case {
        const char* name;
        std::function<void(TDezeDataGrid&)> setup;
        bool scrollToEnd;
        int x, y;
        int col, row;
    };
    // Points assume a header and rows of 19 pixels and a fixed column of 64. For example, 19 + 19
    // + 1 is one pixel into the first shown row after row 1, which is row 5 when rows 2 to 4 are
    // hidden.
    const Case cases[] = {
        {"first data cell under the header", [](TDezeDataGrid&) {}, false, 70, 20, 1, 1},
        {"header row and column", [](TDezeDataGrid&) {}, false, 10, 5, 0, 0},
        {"last row at the bottom when scrolled to the end", [](TDezeDataGrid&) {}, true, 70, 299, 1,
         kRows - 1},
        {"hidden rows are skipped",
         [](TDezeDataGrid& g) {
             for (int r = 2; r <= 4; ++r)
                 g.Rows(r).SetVisible(false);
         },
         false, 70, 19 + 19 + 1, 1, 5},
        {"a tall row takes its height", [](TDezeDataGrid& g) { g.SetRowHeight(1, 100); }, false, 70, 19 + 99,
         1, 1},
        {"hidden header row: the first data row is at the top",
         [](TDezeDataGrid& g) { g.Rows(0).SetVisible(false); }, false, 70, 1, 1, 1},
        {"hidden column is skipped", [](TDezeDataGrid& g) { g.Columns(1).SetVisible(false); }, false, 64 + 1,
         20, 2, 1},
        {"frozen row stays under the header when scrolled", [](TDezeDataGrid& g) { g.SetViewLockRow(2); },
         true, 70, 19 + 5, 1, 1},
        {"frozen column stays left when scrolled", [](TDezeDataGrid& g) { g.SetViewLockCol(2); }, true,
         64 + 5, 299, 1, kRows - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid g;
        MakeBig(g);
        c.setup(g);
        TZcGridLayout layout;
        layout.Rebuild(g);
        layout.SetViewport(400, 300);
        // Scrolling to the end puts the last row's bottom on the viewport's bottom edge, so y 299
        // lands in that row.
        if (c.scrollToEnd)
            layout.SetScroll(0, layout.MaxScrollY());
        int col = -1, row = -1;
        ASSERT_TRUE(layout.HitTest(c.x, c.y, col, row));
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
}

TEST(GridLayout, ShownRowsAreOnlyThoseInTheViewport) {
    TDezeDataGrid g;
    MakeBig(g);
    g.SetViewLockRow(3);  // rows 1 and 2 frozen under the header
    TZcGridLayout layout;
    layout.Rebuild(g);
    layout.SetViewport(400, 300);
    // ScrollYForRow gives the offset that makes row 40000 the first scrolled row, right under the
    // frozen rows.
    layout.SetScroll(0, layout.ScrollYForRow(40000));
    EXPECT_EQ(layout.TopRow(), 40000);
    EXPECT_EQ(layout.RowY(40000), layout.FrozenHeight());
    // Band 0 holds the header and the frozen rows 0 to 2; band 1 holds the scrolled rows.
    TZcSpan frozen = layout.RowBand(0).Items;
    EXPECT_EQ(frozen.First, 0);
    EXPECT_EQ(frozen.Last, 2);
    // Three rows of 19 take 57 pixels and leave 243: 12 whole rows and one cut row, so the band
    // runs from 40000 to 40012.
    TZcSpan scrolled = layout.RowBand(1).Items;
    EXPECT_EQ(scrolled.First, 40000);
    // (300 - 3 * 19) / 19 rows fit whole, one more is cut at the bottom.
    EXPECT_EQ(scrolled.Last, 40000 + (300 - 3 * 19 + 18) / 19 - 1);

    layout.SetScroll(0, layout.MaxScrollY());
    EXPECT_EQ(layout.RowBand(1).Items.Last, kRows - 1);
    // At the end, the last row's bottom edge sits exactly on the viewport's bottom at 300.
    EXPECT_EQ(layout.RowY(kRows - 1) + layout.Rows().Size(kRows - 1), 300);
}

// A full worksheet whose every row and column claims a huge size still lies within the axes' pixel
// range: the last cell is reached by scrolling to the end.
TEST(GridLayout, FullWorksheetOfHugeRowsAndColumns) {
    TDezeDataGrid g;
    // The + 1 covers the fixed column and row, as MakeBig's counts do.
    g.SetColCount(kMaxGridCols + 1);
    g.SetRowCount(kMaxGridRows + 1);
    // Every row and column claims 30000 pixels, and the layout's totals must still stay positive.
    for (int r = 1; r <= kMaxGridRows; ++r)
        g.SetRowHeight(r, 30000);
    for (int c = 1; c <= kMaxGridCols; ++c)
        g.SetColWidth(c, 30000);
    TZcGridLayout layout;
    layout.Rebuild(g);
    layout.SetViewport(400, 300);
    EXPECT_GT(layout.Rows().Total(), 0);
    EXPECT_GT(layout.Cols().Total(), 0);
    layout.SetScroll(layout.MaxScrollX(), layout.MaxScrollY());
    int col = -1, row = -1;
    // The bottom-right pixel of the viewport, after scrolling both axes to their end, must hit the
    // last cell.
    ASSERT_TRUE(layout.HitTest(399, 299, col, row));
    EXPECT_EQ(col, kMaxGridCols);
    EXPECT_EQ(row, kMaxGridRows);
}

TEST(GridLayout, OutsideTheCellsIsNoHit) {
    TDezeDataGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    TZcGridLayout layout;
    layout.Rebuild(g);
    layout.SetViewport(400, 300);
    int col = 0, row = 0;
    // Three rows of 19 end at 57, so y 58 lies below them. Three columns of 64, the fixed one
    // included, end at 192.
    EXPECT_FALSE(layout.HitTest(70, 3 * 19 + 1, col, row));  // below the last row
    EXPECT_FALSE(layout.HitTest(3 * 64 + 1, 5, col, row));   // right of the last column
    EXPECT_FALSE(layout.HitTest(-1, 5, col, row));
}

// ---------------------------------------------------------------- the widget

class GridViewTest : public ::testing::Test {
  protected:
    // The callbacks record every selection change and every edited cell for the tests to read
    // after their events. The view is shown so that its viewport has a real size for CellRect.
    void SetUp() override {
        MakeBig(grid);
        grid.OnSelectionChange = [this](const TZcRange& r) { selections.push_back(r); };
        grid.OnCellTextChanged = [this](int col, int row) { edits.push_back({col, row}); };
        view.SetGrid(&grid);
        view.resize(520, 420);
        view.show();
    }
    // Any open editor is closed and deferred deletions are delivered before the fixture's members
    // are destroyed.
    void TearDown() override {
        view.CancelEdit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The centre of a cell in viewport coordinates, the point that the mouse events aim at.
    QPoint At(int col, int row) { return view.CellRect(col, row).center(); }
    QWidget* Port() { return view.viewport(); }
    // The viewport is grabbed again on each call, so each read sees the latest paint.
    QColor PixelAt(const QPoint& p) { return view.viewport()->grab().toImage().pixelColor(p); }

    TDezeDataGrid grid;
    TZcGridView view;
    std::vector<TZcRange> selections;
    std::vector<std::pair<int, int>> edits;
};

TEST_F(GridViewTest, ClickShiftClickAndDragSelect) {
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(2, 3));
    EXPECT_EQ(grid.Selection().CurCol, 2);
    EXPECT_EQ(grid.Selection().CurRow, 3);
    // The current cell before the click was 1,1, and the Old fields keep it.
    EXPECT_EQ(grid.Selection().OldCurCol, 1);
    EXPECT_EQ(grid.Selection().OldCurRow, 1);
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), (TZcRange{2, 3, 2, 3}));

    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, At(4, 6));
    EXPECT_EQ(selections.back(), (TZcRange{2, 3, 4, 6}));
    EXPECT_EQ(grid.Selection().CurCol, 2);  // the current cell stays where the range started
    EXPECT_EQ(grid.Selection().CurRow, 3);

    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, At(5, 5));
    // Built by hand so that the move carries the held left button, which turns it into a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(At(7, 8)), QPointF(Port()->mapToGlobal(At(7, 8))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Port(), &move);
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, At(7, 8));
    EXPECT_EQ(selections.back(), (TZcRange{5, 5, 7, 8}));
    // The drag starts from the current cell 2,3 that the shift-click left, so 2,3 becomes the old
    // current cell.
    EXPECT_EQ(grid.Selection().OldCurCol, 2);
    EXPECT_EQ(grid.Selection().OldCurRow, 3);
}

TEST_F(GridViewTest, HeaderClicksSelectWholeColumnsAndRows) {
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
    // A column header selects rows 1 to the last row, and a row header selects columns 1 to the
    // last column; the fixed header row and column are left out.
    EXPECT_EQ(selections.back(), (TZcRange{3, 1, 3, kRows - 1}));
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::NoModifier, At(0, 4));
    EXPECT_EQ(selections.back(), (TZcRange{1, 4, kCols - 1, 4}));
}

TEST_F(GridViewTest, KeyboardMovesOverShownCellsAndScrolls) {
    // With row 2 hidden, Down from row 1 goes straight to row 3.
    grid.Rows(2).SetVisible(false);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(grid.Selection().CurRow, 3);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(grid.Selection().CurCol, 2);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down extends the range from 2,3 down to row 4 and keeps the anchor.
    EXPECT_EQ(selections.back(), (TZcRange{2, 3, 2, 4}));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Selection().CurCol, kCols - 1);
    EXPECT_EQ(grid.Selection().CurRow, kRows - 1);
    QRect last = view.CellRect(kCols - 1, kRows - 1);
    EXPECT_TRUE(Port()->rect().contains(last)) << "the last cell is scrolled into view";
    // The top row near the end shows that the view scrolled, not only that the current cell moved.
    EXPECT_GT(grid.TopRow(), kRows - 30);
    int col = 0, row = 0;
    ASSERT_TRUE(view.CellAt(last.center(), col, row));
    EXPECT_EQ(row, kRows - 1);
    QTest::keyClick(&view, Qt::Key_PageUp);
    // PageUp moves up by the layout's page of rows, counted from the last row.
    EXPECT_EQ(grid.Selection().CurRow, kRows - 1 - view.Layout().PageRows());
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Selection().CurCol, 1);
    EXPECT_EQ(grid.Selection().CurRow, 1);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(GridViewTest, InPlaceEditRaisesCellTextChanged) {
    grid.SetCurCell(2, 2);
    grid.Cells(2, 2).SetAsString(u"old");
    // F2 opens a line editor filled with the cell's text.
    QTest::keyClick(&view, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "old");
    editor->selectAll();
    editor->insert(QString::fromUtf16(u"新值"));
    // Return commits the edit: the editor closes, the text is written, and OnCellTextChanged fires
    // once for cell 2,2.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view.Editor(), nullptr);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], std::make_pair(2, 2));
    EXPECT_EQ(grid.Cells(2, 2).AsString(), u"新值");

    QTest::keyClick(&view, Qt::Key_7);  // typing starts the editor with the character
    editor = qobject_cast<QLineEdit*>(view.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "7");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(view.Editor(), nullptr);
    EXPECT_EQ(edits.size(), 1u) << "a cancelled edit changes nothing";
    EXPECT_EQ(grid.Cells(2, 2).AsString(), u"新值");
}

TEST_F(GridViewTest, DropDownListCellsEditWithTheirItems) {
    // A drop-down cell is edited with a combo box that lists its items in the order they were
    // added.
    grid.SetCellType(2, 1, cellDropDownList);
    grid.AddItem(2, 1, u"区域比较");
    grid.AddItem(2, 1, u"列式比较");
    grid.SetCurCell(2, 1);
    ASSERT_TRUE(view.BeginEdit());
    auto* list = qobject_cast<QComboBox*>(view.Editor());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QString::fromUtf16(u"区域比较"));
    EXPECT_EQ(list->itemText(1), QString::fromUtf16(u"列式比较"));
    list->setCurrentIndex(1);
    // Emitting activated plays the part of a user choice, and the choice is committed at once.
    emit list->activated(1);
    EXPECT_EQ(view.Editor(), nullptr);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], std::make_pair(2, 1));
    EXPECT_EQ(grid.Cells(2, 1).AsString(), u"列式比较");
}

TEST_F(GridViewTest, LockedCellsAreReadOnlyWhileProtected) {
    // Editing is refused only when the grid is protected and the cell's style carries gcoLocked.
    struct Case {
        const char* name;
        bool isProtected, locked, editable;
    };
    const Case cases[] = {
        {"locked in a protected grid", true, true, false},
        {"unlocked in a protected grid", true, false, true},
        {"locked in an open grid", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetIsProtected(c.isProtected);
        TZcStyle s;
        // Each pass replaces the style, so the lock flag never carries over from the case before.
        s.Options = c.locked ? gcoLocked : 0;
        grid.Cells(3, 3).SetStyle(s);
        grid.SetCurCell(3, 3);
        EXPECT_EQ(view.BeginEdit(), c.editable);
        EXPECT_EQ(view.Editor() != nullptr, c.editable);
        // Closes the editor between cases; it is called whether or not one opened.
        view.CancelEdit();
    }
}

TEST_F(GridViewTest, DoubleClickReachesTheGrid) {
    int clicks = 0;
    // While OnDblClick is set, a double click still moves the current cell but opens no editor.
    // Clearing the handler lets the second double click open one.
    grid.OnDblClick = [&] { ++clicks; };
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, At(2, 9));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid.Selection().CurRow, 9);
    EXPECT_EQ(view.Editor(), nullptr) << "a grid that handles double clicks opens no editor on them";

    grid.OnDblClick = nullptr;
    QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, At(2, 9));
    EXPECT_NE(view.Editor(), nullptr);
}

TEST_F(GridViewTest, RightClickOutsideTheSelectionMovesTheCurrentCell) {
    grid.SelectRange(1, 1, 3, 3);
    // A right press inside the selected range keeps the range, while one outside it moves the
    // current cell.
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, At(2, 2));
    EXPECT_EQ(grid.Selection().Range(), (TZcRange{1, 1, 3, 3}));
    QTest::mousePress(Port(), Qt::RightButton, Qt::NoModifier, At(5, 6));
    EXPECT_EQ(grid.Selection().CurCol, 5);
    EXPECT_EQ(grid.Selection().CurRow, 6);
}

TEST_F(GridViewTest, WatermarkWhileEmpty) {
    view.SetWatermark(QString::fromUtf16(u"文件1 比较文件"));
    EXPECT_TRUE(view.WatermarkShown());
    // Any value hides the watermark, even one as far down as row 40. Cutting the grid to a single
    // row shows it again.
    grid.Cells(3, 40).SetAsFloat(1.5);
    EXPECT_FALSE(view.WatermarkShown());
    grid.SetRowCount(1);
    EXPECT_TRUE(view.WatermarkShown());
}

TEST_F(GridViewTest, GridChangesReachTheLayout) {
    QRect row2 = view.CellRect(1, 2);
    // Hiding row 2 reaches the view without a refresh: its rectangle becomes empty and row 3 moves
    // up to row 2's old top.
    grid.Rows(2).SetVisible(false);
    EXPECT_TRUE(view.CellRect(1, 2).isEmpty());
    EXPECT_EQ(view.CellRect(1, 3).top(), row2.top());
    grid.SetTopRow(30000);  // as a load with frozen panes sets it
    // Refresh carries the grid's top row into the layout.
    grid.Refresh();
    EXPECT_EQ(view.Layout().TopRow(), 30000);
}

TEST_F(GridViewTest, PaintsBackgroundsMergedAreasAndFrozenRows) {
    TZcStyle red;
    // The colours pair with the expected pixels below: this value paints red, 0x00FF0000 blue,
    // 0x0000FF00 green and 0x0000FFFF yellow.
    red.SetBgColor(0x000000FF);
    grid.Rows(3).SetStyle(red);
    grid.Cells(2, 3).SetColor(0x00FF0000);  // blue beats the row's red
    grid.Cells(4, 3).SetColor(kColorWindow);
    // Cells 2,5 to 3,6 form one area, and the colour set on its top-left cell fills all of it.
    grid.MergeCells(2, 5, 3, 6);
    grid.Cells(2, 5).SetColor(0x0000FF00);
    TZcStyle yellow;
    yellow.SetBgColor(0x0000FFFF);
    grid.Rows(1).SetStyle(yellow);
    // Row 1 is frozen under the header, so scrolling leaves its yellow pixels in place.
    grid.SetViewLockRow(2);

    EXPECT_EQ(PixelAt(At(1, 3)), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(At(2, 3)), QColor(0, 0, 255));
    EXPECT_EQ(PixelAt(At(4, 3)), QColor(255, 255, 255)) << "system window colour drawn as white";
    QRect merged = view.CellRect(2, 5);
    EXPECT_EQ(merged, view.CellRect(3, 6)) << "a merged area is one rectangle";
    // The right edge of column 2 in an unmerged row is where the line between columns 2 and 3
    // would cross the merged area.
    QRect col2 = view.CellRect(2, 4);
    // The grid line between columns 2 and 3 does not cross the merged area.
    EXPECT_EQ(PixelAt({col2.right(), merged.center().y()}), QColor(0, 255, 0));

    QPoint frozen = At(1, 1);
    // After the scroll, row 40000 is the first row under the frozen band.
    view.ScrollToRow(40000);
    EXPECT_EQ(view.CellRect(1, 1).center(), frozen);
    EXPECT_EQ(PixelAt(frozen), QColor(255, 255, 0)) << "the frozen row stays in place";
    EXPECT_EQ(view.CellRect(1, 40000).top(), view.Layout().FrozenHeight());
}

}  // namespace

namespace {

// Ctrl+C copies what the selected cells show, as spreadsheet programs do, and only as far as the
// values reach: selecting whole columns of a full sheet copies a few lines.
TEST_F(GridViewTest, CtrlCCopiesTheSelectionAsTabSeparatedText) {
    grid.Cells(1, 1).SetAsString(u"a");
    // The value 88 under the 0.00 format is copied as it is shown, 88.00. The text holding a tab
    // is copied inside quotes.
    grid.Cells(2, 1).SetAsFloat(88);
    TZcStyle twoDecimals;
    twoDecimals.FormatString = u"0.00";
    grid.Cells(2, 1).SetStyle(twoDecimals);
    grid.Cells(1, 2).SetAsString(u"tab\there");
    grid.Cells(3, 4).SetAsString(u"c");
    struct Case {
        const char* name;
        TZcRange range;
        const char16_t* text;
    };
    // Rows after the last one with a value are left out, so whole columns 1 and 2 stop at row 2.
    // Empty cells inside the copy still leave their tabs, and a selection of nothing but empty
    // cells copies an empty string.
    const Case cases[] = {
        {"whole columns end at the last value", {1, 1, 2, kRows - 1}, u"a\t88.00\n\"tab\there\"\t\n"},
        {"an empty cell between values stays a place", {1, 2, 3, 4}, u"\"tab\there\"\t\t\n\t\t\n\t\tc\n"},
        {"one cell", {2, 1, 2, 1}, u"88.00\n"},
        {"nothing but empty cells", {5, 5, 6, 6}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SelectRange(c.range.Left, c.range.Top, c.range.Right, c.range.Bottom);
        // Clearing the clipboard first means an empty result can only come from the copy, not from
        // an earlier one.
        QApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdU16String(c.text));
    }
}

}  // namespace
