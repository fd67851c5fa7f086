// The formula line above the panes on the real desktop: a click on a cell of a pane shows that cell's
// formula, or its value when it has none; a click in the other pane shows that pane's cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "app/qt/formula_line_ui.h"
#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

// Drives the main window on the xcb desktop platform. It loads one workbook into both panes, the
// first at sheet index 0 and the second at 1, and then clicks cells in either pane. After each
// click it checks that the formula line shows the cell's name and its formula, its value, or
// nothing, and that the line stays read-only. The window is created, shown and waited on before
// the loads, and destroyed at the end with its deferred deletions delivered.
TEST(DesktopFormulaLine, ShowsTheClickedCellsFormula) {
    ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb") << "run through scripts/desktop";
    ProgramDir dir;
    auto form = std::make_unique<TForm1>(dir.Path());
    {
        DialogScript script;
        ASSERT_TRUE(form->FormCreate());
    }
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 10000));
    Workbench& wb = form->Bench();
    for (Pane p : {Pane::File1, Pane::File2}) {
        wb.SetFileName(p, DataFile("xlsx/formulas_xlsxwriter.xlsx"));
        ASSERT_TRUE(
            wb.Panes().LoadWorkbook(p, DataFile("xlsx/formulas_xlsxwriter.xlsx"), p == Pane::File1 ? 0 : 1));
    }
    // Called once, after both panes are loaded and before the first click.
    form->StateChanged();

    struct Case {
        const char* name;
        TZcGridView* view;
        int col, row;
        const char* cellName;
        const char* line;
    };
    const Case cases[] = {
        {"a formula", form->Excel1, 3, 2, "C2", "=A2*B2"},
        {"a value", form->Excel1, 1, 3, "A3", "3"},
        {"an array formula", form->Excel1, 5, 1, "E1", "=SUM(A1:A4*B1:B4)"},
        {"the other pane's formula", form->Excel2, 1, 2, "A2", "=Data!C1+A1"},
        {"an empty cell", form->Excel1, 4, 4, "D4", ""},
        {"back in the first pane", form->Excel1, 6, 3, "F3", "=1/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell is scrolled into view first, so that CellRect gives a point on the viewport
        // that the click can reach.
        c.view->ScrollToCell(c.col, c.row);
        QTest::mouseClick(c.view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          c.view->CellRect(c.col, c.row).center());
        // Pending events are processed so that the window reacts to the click before the formula
        // line is read.
        QApplication::processEvents();
        EXPECT_EQ(form->FormulaLine->CellName()->text(), U(c.cellName));
        EXPECT_EQ(form->FormulaLine->Line()->text(), U(c.line));
        EXPECT_TRUE(form->FormulaLine->Line()->isReadOnly());
    }
    form.reset();
    // The form is destroyed while the application still runs, and the posted deferred deletions
    // are delivered so that objects queued for later deletion go with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
