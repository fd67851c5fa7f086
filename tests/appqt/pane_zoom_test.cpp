// Zooming the panes: Ctrl+wheel over either pane zooms both, Ctrl+0 goes back, the status bar says
// how far; the panes' grids and the files saved from them keep their own sizes.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <utility>

#include "app/qt/grid_layout.h"
#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/pane_zoom.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

// Each test starts with both panes holding the same 6×200 grid, with column 2 at 90 px and row 3
// at 30 px, so cell (2,3) measures 90×30 at 100 % and every size check is that pair put through
// ZoomedSize.
class PaneZoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(dir.Path());
        DialogScript script;
        ASSERT_TRUE(form->FormCreate());
        // Waits until the window is active before the tests send key clicks and wheel events to
        // the panes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        for (TDezeDataGrid* pane : {&form->Bench().Grid(Pane::File1), &form->Bench().Grid(Pane::File2)}) {
            pane->SetColCount(6);
            pane->SetRowCount(200);
            pane->SetColWidth(2, 90);
            pane->SetRowHeight(3, 30);
            // Gives cell (2,3) text so the editor opened on it in the font test has something to
            // show.
            pane->Cells(2, 3).SetAsString(u"编号 A-1");
        }
    }
    void TearDown() override {
        form.reset();
        // Destroys the objects the form left to deleteLater now, before the next test builds a new
        // form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Turns the wheel by notches (> 0 away from the user) over the middle of a pane.
    static void Wheel(TZcGridView* view, int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at = QRectF(view->viewport()->rect()).center();
        // Only the angle delta is set: notches × QWheelEvent::DefaultDeltasPerStep (120), so 2
        // notches give 240, and the pixel delta stays empty.
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(),
                          QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the checks right after a Wheel call see its effect
        // without running the event loop.
        QApplication::sendEvent(view->viewport(), &event);
    }
    std::pair<int, int> CellSize(TZcGridView* view) {
        const QRect r = view->CellRect(2, 3);
        return {r.width(), r.height()};
    }

    ProgramDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(PaneZoomTest, CtrlWheelOverEitherPaneZoomsBothInStepsAndCtrl0GoesBack) {
    const std::pair<int, int> plain = CellSize(form->Excel1);
    // The baseline has to be the plain 90×30, or every expected zoomed size below is wrong.
    ASSERT_EQ(plain, std::pair(90, 30));
    EXPECT_EQ(form->PaneZoom->Label->text(), "100%");
    struct Case {
        const char* name;
        TZcGridView* over;
        int notches;
        int percent;  // of both panes afterwards
    };
    // The cases run in order, each from the zoom the one before left: 100 → 120 → 110; then +30
    // notches would reach 410 % but stops at 200; −30 stops at 50; one notch then gives 60, which
    // shows 10 % per notch.
    const Case cases[] = {
        {"two notches up over file 2 zoom both panes", form->Excel2, 2, 120},
        {"one notch down over file 1", form->Excel1, -1, 110},
        {"far up stops at 200 %", form->Excel1, 30, 200},
        {"far down stops at 50 %", form->Excel2, -30, 50},
        {"back up in 10 % steps", form->Excel2, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wheel(c.over, c.notches, Qt::ControlModifier);
        EXPECT_EQ(form->PaneZoom->Label->text(), QString::number(c.percent) + "%");
        const std::pair<int, int> zoomed(ZoomedSize(90, c.percent), ZoomedSize(30, c.percent));
        EXPECT_EQ(CellSize(form->Excel1), zoomed);
        EXPECT_EQ(CellSize(form->Excel2), zoomed);
    }
    // Ctrl+0 is sent to pane 1 only, yet both panes must come back to 90×30.
    QTest::keyClick(form->Excel1, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->PaneZoom->Label->text(), "100%");
    EXPECT_EQ(CellSize(form->Excel1), plain);
    EXPECT_EQ(CellSize(form->Excel2), plain);

    // Three notches toward the user with no modifier must scroll; the 200 rows leave room, so
    // TopRow moves past 1.
    Wheel(form->Excel1, -3, Qt::NoModifier);
    EXPECT_EQ(form->PaneZoom->Label->text(), "100%") << "the wheel alone scrolls";
    EXPECT_GT(form->Bench().Grid(Pane::File1).TopRow(), 1);
}

// The text of a cell is drawn in a font as much larger as its cell: the editor shows it so.
TEST_F(PaneZoomTest, FontsGrowWithTheirCellsAndTheFirstShownRowStays) {
    form->Bench().Grid(Pane::File1).SetCurCell(2, 3);
    // Opens the editor, reads its font's pixel size, then cancels so the cell stays unchanged; it
    // yields 0 if the editor is not a QLineEdit, which fails the check on the plain size.
    auto editorPixels = [this] {
        EXPECT_TRUE(form->Excel1->BeginEdit());
        auto* editor = qobject_cast<QLineEdit*>(form->Excel1->Editor());
        const int pixels = editor ? editor->font().pixelSize() : 0;
        form->Excel1->CancelEdit();
        return pixels;
    };
    const int plain = editorPixels();
    ASSERT_GT(plain, 0);
    // Scrolling to row 40 first means the check that the first row stays cannot pass just because
    // the view was still at the top.
    form->Excel1->ScrollToRow(40);
    const int top = form->Bench().Grid(Pane::File1).TopRow();
    form->PaneZoom->SetPercent(150);
    EXPECT_EQ(form->Excel1->Layout().TopRow(), top) << "the view keeps its first row";
    // Selects (2,3) again so the second edit opens on the same cell as the first.
    form->Bench().Grid(Pane::File1).SetCurCell(2, 3);
    EXPECT_EQ(editorPixels(), ZoomedSize(plain, 150));
}

// The zoom is the view's alone: the grids keep their sizes and a pane saved at 150 % is the file
// saved at 100 %, byte for byte.
TEST_F(PaneZoomTest, ASaveWritesTheSameSizesAtAnyZoom) {
    Workbench& wb = form->Bench();
    ASSERT_TRUE(wb.Panes().LoadWorkbook(Pane::File1, DataFile("app/stock_begin.xls"), 0));
    TDezeDataGrid& pane = wb.Grid(Pane::File1);
    // Collects every column width and then every row height in one vector, so any size the zoom
    // changes makes the comparison fail.
    auto sizes = [&pane] {
        std::vector<int> out;
        for (int c = 0; c < pane.ColCount(); ++c)
            out.push_back(pane.ColWidth(c));
        for (int r = 0; r < pane.RowCount(); ++r)
            out.push_back(pane.RowHeight(r));
        return out;
    };
    const std::vector<int> before = sizes();
    QTemporaryDir out;
    const std::string plain = (out.path() + "/plain.xls").toStdString();
    const std::string zoomed = (out.path() + "/zoomed.xls").toStdString();
    wb.Panes().SavePane(Pane::File1, plain);
    // Five notches up from 100 % at 10 % each give the 150 % checked next.
    Wheel(form->Excel1, 5, Qt::ControlModifier);
    ASSERT_EQ(form->Excel1->Zoom(), 150);
    // Forces a paint at 150 % before the sizes are compared, so a size that painting writes back
    // into the grid would show.
    form->Excel1->viewport()->repaint();
    EXPECT_EQ(sizes(), before);
    wb.Panes().SavePane(Pane::File1, zoomed);
    QFile a(QString::fromStdString(plain)), b(QString::fromStdString(zoomed));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The two saves must match byte for byte.
    EXPECT_EQ(a.readAll(), b.readAll());
}

}  // namespace
