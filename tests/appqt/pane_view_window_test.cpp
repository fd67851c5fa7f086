// The pane menus' "采用对方的值", "只显示差异行" and "最近打开的文件" in the window, driven as a person
// does: the menu opened on a cell by the mouse or the keyboard, the item clicked or reached by keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/pane_view_ui.h"
#include "app/qt/qt_convert.h"
#include "app/qt/run_results_ui.h"
#include "compare/settings_record.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

#ifdef PELSORA_MAKE_DEMO_DB

// While it lives, hands each popup menu that opens to the next step; a popup left without a step is
// closed with Escape.
class PopupSteps : public QObject {
  public:
    PopupSteps() {
        qApp->installEventFilter(this);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QMenu* menu = shown_;
            if (!menu || QApplication::activePopupWidget() != menu)
                return;
            shown_ = nullptr;
            if (steps.empty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            auto step = std::move(steps.front());
            steps.pop_front();
            step(menu);
        });
        timer_.start();
    }
    ~PopupSteps() override { qApp->removeEventFilter(this); }
    std::deque<std::function<void(QMenu*)>> steps;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                shown_ = menu;
        return false;
    }

  private:
    QTimer timer_;
    QMenu* shown_ = nullptr;
};

void ClickItem(QMenu* menu, QAction* item) {
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

// Down arrow to the item (disabled items are passed over), then Enter.
void KeyToItem(QMenu* menu, QAction* item) {
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != item; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), item);
    QTest::keyClick(menu, Qt::Key_Return);
}

// The window on the demo database; configuration 000001 compares the two stock workbooks.
class PaneViewWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettings().remove(TPaneViewUi::kRecentFilesKey);
        ASSERT_TRUE(MakeDemoDatabase(dir.File("Pelsora.con")));
        form = std::make_unique<TForm1>(dir.Path());
        ASSERT_TRUE(form->FormCreate());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        view = form->PaneView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Compare() {
        QAction* demo = ConfigMenuAction(*form, "000001");
        ASSERT_NE(demo, nullptr);
        DialogScript script;
        demo->trigger();
        QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
        ASSERT_TRUE(script.messages.empty()) << script.messages.front().toStdString();
        // The summary that opens after the run is closed, as a person closes it to go on.
        form->RunResults->SummaryDialog->close();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The cell is clicked, then the pane menu opens on it as a right click opens it.
    void MenuOnCell(TZcGridView* pane, int col, int row) {
        pane->ScrollToCell(col, row);
        const QPoint at = pane->CellRect(col, row).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane->viewport(), &open);
    }
    // The menu key on the focused pane: the menu opens at its current cell.
    void MenuKey(TZcGridView* pane) {
        pane->setFocus();
        QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(pane, &open);
    }
    static std::vector<int> ShownRows(const TDezeDataGrid& g) {
        std::vector<int> rows;
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.Rows(r).Visible())
                rows.push_back(r);
        return rows;
    }

    ProgramDir dir{false};
    std::unique_ptr<TForm1> form;
    TPaneViewUi* view = nullptr;
    PopupSteps popups;
};

TEST_F(PaneViewWindow, AdoptingTheOtherValueByTheMenuAndTakingItBackWithCtrlZ) {
    Compare();
    TDezeDataGrid& file1 = form->Bench().Grid(Pane::File1);
    ASSERT_EQ(file1.Cells(5, 6).AsString(), u"6.8 [7.2]");

    // The title row has no partner: the item is disabled and its tip says why.
    bool disabled = false;
    QString tip;
    popups.steps.push_back([&](QMenu* menu) {
        disabled = !view->AdoptOtherValue[0]->isEnabled();
        tip = view->AdoptOtherValue[0]->toolTip();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    MenuOnCell(form->Excel1, 5, 1);
    EXPECT_TRUE(disabled);
    EXPECT_EQ(tip, U(kMsgNoPartnerRow));

    DialogScript script;
    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, view->AdoptOtherValue[0]); });
    MenuOnCell(form->Excel1, 5, 6);
    EXPECT_EQ(file1.Cells(5, 6).AsString(), u"7.2");
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(form->N_Undo->text(), U(kUndoAdopt));

    // Once the menu has closed the window is the active one again, where a person's key lands.
    ASSERT_TRUE(FocusWindow(*form));
    QTest::keyClick(form->Excel1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(file1.Cells(5, 6).AsString(), u"6.8 [7.2]");
}

TEST_F(PaneViewWindow, OnlyTheDifferenceRowsAreShownUntilTheItemIsChosenAgain) {
    TDezeDataGrid& file1 = form->Bench().Grid(Pane::File1);
    Compare();
    const std::vector<int> all = ShownRows(file1);
    form->Excel1->setFocus();
    popups.steps.push_back([&](QMenu* menu) { KeyToItem(menu, view->DifferenceRowsOnly[0]); });
    MenuKey(form->Excel1);
    EXPECT_TRUE(view->DifferenceRowsOnly[0]->isChecked());
    // The rows holding a cell in the differ or the no-partner colour, and no other data row.
    const TMarkColors colors = ReadMarkColors(form->Bench().SettingsGrid());
    std::vector<int> marked;
    for (int row = 1; row < file1.RowCount(); ++row) {
        for (int col = 1; col < file1.ColCount(); ++col) {
            const TColor c = file1.CellColor(col, row);
            if (file1.CellAt(col, row) && (c == colors.Differ || c == colors.NoPartner)) {
                marked.push_back(row);
                break;
            }
        }
    }
    ASSERT_LT(marked.size(), all.size());
    // The title row above the compared rows stays in sight too.
    ASSERT_EQ(form->Bench().Results().LastRun()->Setup().First1, 2);
    std::vector<int> shown = {1};
    shown.insert(shown.end(), marked.begin(), marked.end());
    EXPECT_EQ(ShownRows(file1), shown);
    // "下一处差异" still walks the marked cells, all of them in shown rows.
    file1.SetCurCell(1, 1);
    QTest::mouseClick(form->RunResults->NextButton, Qt::LeftButton);
    EXPECT_EQ(file1.Selection().CurRow, marked.front());
    EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(U("差异 1 / ")));

    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, view->DifferenceRowsOnly[0]); });
    MenuOnCell(form->Excel1, 5, 6);
    EXPECT_FALSE(view->DifferenceRowsOnly[0]->isChecked());
    EXPECT_EQ(ShownRows(file1), all);
}

TEST_F(PaneViewWindow, RecentFilesOpenInThePaneTheyAreChosenFromAndAMissingOneIsDropped) {
    QTemporaryDir files;
    const QString kept = files.filePath(U("一月.xls")), gone = files.filePath(U("二月.xls"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(DataFile("app/stock_begin.xls")), kept));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(DataFile("app/stock_end.xls")), gone));
    for (const QString& file : {gone, kept}) {
        DialogScript choose({file});
        QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
    }
    QMenu* recent = view->RecentFiles[1];
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), kept);
    EXPECT_EQ(QSettings().value(TPaneViewUi::kRecentFilesKey).toStringList(), (QStringList{kept, gone}));

    // From file 2's menu, through the submenu, into file 2.
    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, recent->menuAction()); });
    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, recent->actions()[1]); });
    MenuOnCell(form->Excel2, 1, 1);
    EXPECT_EQ(form->Edit_File_name2->text(), gone);
    EXPECT_EQ(form->filename2->text(), gone);
    EXPECT_EQ(recent->actions()[0]->text(), gone);

    ASSERT_TRUE(QFile::remove(gone));
    DialogScript script;
    QMenu* recent1 = view->RecentFiles[0];
    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, recent1->menuAction()); });
    popups.steps.push_back([&](QMenu* menu) { ClickItem(menu, recent1->actions()[0]); });
    MenuOnCell(form->Excel1, 1, 1);
    EXPECT_EQ(script.messages,
              std::vector<QString>{Utf8ToQString(RecentFileMissingMessage(ToUtf8(gone)).Chinese())});
    EXPECT_EQ(form->Edit_File_name1->text(), kept) << "the pane keeps its file";
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent1->actions().size(), 1);
    EXPECT_EQ(QSettings().value(TPaneViewUi::kRecentFilesKey).toStringList(), QStringList{kept});

    // The next start lists them again.
    form.reset();
    TForm1 again(dir.Path());
    ASSERT_TRUE(again.FormCreate());
    EXPECT_EQ(again.Bench().Panes().RecentFiles().Items(), std::vector<std::string>{ToUtf8(kept)});
}

#endif

}  // namespace
