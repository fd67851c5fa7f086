// The window as people use it: on a real X server with a window manager (ctest runs these through
// scripts/desktop), where popups take the focus, windows are activated by the manager and keys reach
// the focused widget. Offscreen, none of that happens, and faults of it stay hidden.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/messages.h"
#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_convert.h"
#include "app/qt/run_results_ui.h"
#include "config/config_db.h"
#include "config/config_menu.h"
#include "grid/settings_layout.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

// Long enough for the window manager and the X server to answer a map or a focus change, also on a
// machine busy with other work: every wait ends as soon as its condition holds.
constexpr int kSettleMs = 10000;

class DesktopWindow : public DemoWindowTest {
  protected:
    void SetUp() override {
        ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb")
            << "run through scripts/desktop";
        ASSERT_NO_FATAL_FAILURE(DemoWindowTest::SetUp());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));
    }
    TDezeDataGrid& Set() { return form->Bench().SettingsGrid(); }
    // The centre of a settings cell, away from its drop-down arrow.
    QPoint TextPart(int col, int row) {
        QRect r = form->Grid_set->CellRect(col, row);
        return QPoint(r.left() + 8, r.center().y());
    }
    void Click(TZcGridView* view, QPoint at) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The list editor once its popup shows, or nullptr when none opens.
    QComboBox* OpenedList(TZcGridView* view) {
        auto shown = [view] {
            auto* list = qobject_cast<QComboBox*>(view->Editor());
            return list && list->view()->isVisible() ? list : nullptr;
        };
        // Mapped by the X server: a popup that closes again right after it opened (the click that
        // opened it taken as a click outside) has closed by the time its window is exposed.
        auto mapped = [&] {
            QWidget* popup = QApplication::activePopupWidget();
            return shown() && popup && popup->windowHandle() && popup->windowHandle()->isExposed();
        };
        if (!QTest::qWaitFor(mapped, kSettleMs))
            return nullptr;
        QCoreApplication::processEvents();
        return shown();
    }
    // Picks the item with the keys of the open list: arrows to it, then Enter.
    void Pick(QComboBox* list, const QString& item) {
        const int target = list->findText(item);
        ASSERT_GE(target, 0) << item.toStdString();
        QAbstractItemView* items = list->view();
        int at = items->currentIndex().isValid() ? items->currentIndex().row() : -1;
        if (at < 0) {
            QTest::keyClick(items, Qt::Key_Home);
            at = 0;
        }
        for (; at < target; ++at)
            QTest::keyClick(items, Qt::Key_Down);
        for (; at > target; --at)
            QTest::keyClick(items, Qt::Key_Up);
        QTest::keyClick(items, Qt::Key_Return);
    }
    // Types a text into a widget: ASCII by keys, other characters as an input method commits them.
    static void Type(QWidget* widget, const QString& text) {
        for (qsizetype i = 0; i < text.size();) {
            if (text[i].unicode() < 128) {
                QTest::keyClick(widget, text[i].toLatin1());
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && text[end].unicode() >= 128)
                ++end;
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(i, end - i));
            QApplication::sendEvent(widget, &commit);
            i = end;
        }
    }
    // Runs open, which shows the menu, and clicks the item once the menu is up, as the mouse does.
    void ChooseFromMenu(QMenu* menu, QAction* item, const std::function<void()>& open) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(ClickMenuItem(menu, item, open, kSettleMs))
            << item->text().toStdString() << ": not chosen from its menu";
    }
    // The settings menu opened with a right click on a settings cell.
    void SettingsMenuItem(QAction* item, int col, int row) {
        // Through the window, as the X server delivers it: Qt makes the context menu event from it.
        const QPoint at = form->Grid_set->viewport()->mapTo(form.get(), TextPart(col, row));
        ChooseFromMenu(form->Menu_set, item,
                       [&] { QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier, at); });
    }
    void ConfigMenuItem(QAction* item) {
        ChooseFromMenu(form->PopupMenu_dzwjcon, item,
                       [&] { QTest::mouseClick(form->AdvRepeatButton1, Qt::LeftButton); });
    }
    // A double click on a file name box opens the file dialog; the file's path is typed into the
    // dialog's name box and Enter pressed, as a person does.
    void OpenThroughDialog(QLineEdit* nameBox, const QString& path) {
        bool typed = false;
        QString title;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (typed || !dialog || QApplication::activeWindow() != dialog || !box ||
                !dialog->isAncestorOf(box))
                return;
            typed = true;
            title = dialog->windowTitle();
            Type(box, path);
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
        QTest::mouseDClick(nameBox, Qt::LeftButton);
        ASSERT_TRUE(typed) << "no file dialog took the name";
        EXPECT_EQ(title, U("打开文件"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closed the dialog";
    }
    void LoadDemoConfiguration() {
        QAction* demo = ConfigMenuAction(*form, "000001");
        ASSERT_NE(demo, nullptr) << "no demo configuration in the menu";
        demo->trigger();
    }
};

// Every way of opening the settings sheet's lists shows the list, and the item picked from it is
// what the cell then says; alike in a fresh window and after a configuration was loaded.
TEST_F(DesktopWindow, SettingsListsOpenByMouseAndKeysAndTakeTheChoice) {
    TZcGridView* view = form->Grid_set;
    struct Case {
        const char* name;
        int col, row;
        std::function<void()> open;
    };
    auto arrow = [&](int col, int row) {
        return [=, this] { Click(form->Grid_set, form->Grid_set->DropDownButton(col, row).center()); };
    };
    auto doubleClick = [&](int col, int row) {
        return [=, this] {
            QTest::mouseDClick(form->Grid_set->viewport(), Qt::LeftButton, Qt::NoModifier,
                               TextPart(col, row));
        };
    };
    // The pair rows come first: in the region mode that a mode choice may give they are hidden.
    const Case cases[] = {
        {"a click on a pair action's arrow", kPairColAction, kSetFirstPairRow,
         arrow(kPairColAction, kSetFirstPairRow)},
        {"a double click on a pair action", kPairColAction, kSetFirstPairRow,
         doubleClick(kPairColAction, kSetFirstPairRow)},
        {"F2 on a pair action", kPairColAction, kSetFirstPairRow, [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"a click on the mode's arrow", kSetColFirst, kSetRowMode, arrow(kSetColFirst, kSetRowMode)},
        {"a double click on the mode", kSetColFirst, kSetRowMode, doubleClick(kSetColFirst, kSetRowMode)},
        {"F2 on the mode", kSetColFirst, kSetRowMode, [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"Enter on the mode", kSetColFirst, kSetRowMode, [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"Alt+Down on the mode", kSetColFirst, kSetRowMode,
         [&] { QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier); }},
    };
    for (const char* when : {"in a fresh window", "after a configuration was loaded"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "after a configuration was loaded")
            LoadDemoConfiguration();
        else
            form->N_AddPairRow->trigger();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Click(view, TextPart(c.col, c.row));
            ASSERT_EQ(view->Editor(), nullptr);
            c.open();
            QComboBox* list = OpenedList(view);
            ASSERT_NE(list, nullptr) << "the list shows";
            // Another item than the cell's text, so the choice shows in the cell.
            const QString now = ToQString(Set().Cells(c.col, c.row).AsString());
            QString other;
            for (int i = 0; i < list->count() && other.isEmpty(); ++i) {
                if (list->itemText(i) != now)
                    other = list->itemText(i);
            }
            Pick(list, other);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->Editor() == nullptr; }, kSettleMs));
            EXPECT_EQ(ToQString(Set().Cells(c.col, c.row).AsString()), other);
            EXPECT_TRUE(view->hasFocus()) << "the focus stays on the sheet, not on a toolbar button";
        }
    }
}

// Keys go to whatever has the focus, as the X server sends them: typing opens the cell's editor and
// the keys after that reach the editor.
TEST_F(DesktopWindow, PaneKeysAsInASpreadsheet) {
    TDezeDataGrid& pane = form->Bench().Grid(Pane::File1);
    pane.SetColCount(4);
    pane.SetRowCount(6);
    TZcGridView* view = form->Excel1;
    auto type = [](const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    struct Case {
        const char* name;
        int col, row;  // the cell clicked first
        const char* typed;
        Qt::Key key;
        const char16_t* text;  // what the clicked cell then holds
        int toCol, toRow;      // the current cell after the key
        bool gridFocused;
    };
    const Case cases[] = {
        {"Enter after an edit moves down only", 2, 2, "ab", Qt::Key_Return, u"ab", 2, 3, true},
        {"Escape cancels the edit and stays", 2, 3, "x", Qt::Key_Escape, u"", 2, 3, true},
        {"Tab after an edit moves right", 2, 4, "c", Qt::Key_Tab, u"c", 3, 4, true},
        {"Enter without an edit moves down, as in a spreadsheet", 1, 4, "", Qt::Key_Return, u"", 1, 5, true},
        {"Tab on the last column leaves the grid", 3, 1, "", Qt::Key_Tab, u"", 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->CancelEdit();
        Click(view, view->CellRect(c.col, c.row).center());
        ASSERT_TRUE(view->hasFocus());
        type(c.typed);
        key(c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(pane.Cells(c.col, c.row).AsString(), c.text);
        EXPECT_EQ(pane.Selection().CurCol, c.toCol);
        EXPECT_EQ(pane.Selection().CurRow, c.toRow);
        EXPECT_EQ(view->hasFocus(), c.gridFocused);
    }
}

#ifdef PELSORA_MAKE_DEMO_DB
// A day's comparison by clicks and keys: the demo configuration chosen from its menu, "比较" clicked,
// F3 to the first difference, Ctrl+F to a text, Ctrl+Z back to the files as opened; each step checked
// by what the window shows.
TEST_F(DesktopWindow, CompareNavigateFindAndUndoByClicksAndKeys) {
    DialogScript script;
    script.textAnswers = {U("BG-1002")};
    LoadDemoConfiguration();
    TDezeDataGrid& file1 = form->Bench().Grid(Pane::File1);
    ASSERT_EQ(file1.Cells(5, 6).AsString(), u"6.8");
    EXPECT_FALSE(form->filename1->text().isEmpty());

    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    // The summary opens with the focus; Escape closes it and the window has the keys again.
    QDialog* summary = form->RunResults->SummaryDialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == summary->windowHandle(); },
                                kSettleMs));
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !summary->isVisible(); }, kSettleMs));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));
    EXPECT_EQ(file1.Cells(5, 6).AsString(), u"6.8 [7.2]");
    EXPECT_TRUE(form->StatusPanels[1]->text().startsWith(U("差异单元格 7，")))
        << form->StatusPanels[1]->text().toStdString();

    Click(form->Excel1, form->Excel1->CellRect(1, 1).center());
    ASSERT_TRUE(form->Excel1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(U("差异 1 / ")))
        << form->StatusPanels[2]->text().toStdString();
    EXPECT_NE(std::pair(file1.Selection().CurCol, file1.Selection().CurRow), std::pair(1, 1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.textPrompts.size() == 1; }, kSettleMs));
    EXPECT_EQ(script.textPrompts.front(), U(kAskFindText));
    const TZcSelection& sel = file1.Selection();
    EXPECT_EQ(file1.Cells(sel.CurCol, sel.CurRow).AsString(), u"BG-1002");
    EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(U("查找 1 / ")));
    EXPECT_TRUE(form->Excel1->viewport()->rect().intersects(form->Excel1->CellRect(sel.CurCol, sel.CurRow)));

    // The find box was shown and answered: the window takes the keys again once it is the focus window.
    ASSERT_TRUE(FocusWindow(*form, kSettleMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(file1.Cells(5, 6).AsString(), u"6.8");
    EXPECT_FALSE(form->N_Undo->isEnabled());
    EXPECT_TRUE(script.messages.empty()) << script.messages.front().toStdString();
}
#endif

}  // namespace

namespace {

// The files of a comparison chosen in their dialogs by typed names, a pair row added and one deleted
// through the settings menu, the configuration saved under a typed name and, after a fresh
// configuration cleared the window, loaded back from the configuration menu; each step checked by the
// boxes, labels, panes and settings cells the window then shows.
TEST_F(DesktopWindow, OpenTwoFilesEditPairRowsSaveAndReloadTheConfiguration) {
    const QString file1 = QString::fromStdString(DataFile("app/stock_begin.xls"));
    const QString file2 = QString::fromStdString(DataFile("app/stock_end.xls"));
    const QString name = U("月末库存 对比");

    ConfigMenuItem(form->N_AddConfig);
    ASSERT_TRUE(form->Edit_CON_NAME->hasFocus()) << "a new configuration asks for its name first";
    EXPECT_EQ(form->Edit_CON_NAME->text(), U(kNameNewConfig));
    const QString id = form->Label_Conid->text().mid(U(kLabelConidNew).indexOf(QStringLiteral("%1")));
    ASSERT_FALSE(id.isEmpty()) << form->Label_Conid->text().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    Type(QApplication::focusWidget(), name);

    OpenThroughDialog(form->Edit_File_name1, file1);
    OpenThroughDialog(form->Edit_File_name2, file2);
    for (auto [box, label, view, file] :
         {std::tuple{form->Edit_File_name1, form->filename1, form->Excel1, file1},
          std::tuple{form->Edit_File_name2, form->filename2, form->Excel2, file2}}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(box->text(), file);
        EXPECT_EQ(label->text(), file);
        EXPECT_FALSE(view->WatermarkShown()) << "the pane shows the sheet";
    }

    TZcGridView* sheet = form->Grid_set;
    ASSERT_EQ(Set().RowCount(), kSetFirstPairRow) << "a new configuration has no pair rows";
    SettingsMenuItem(form->N_AddPairRow, kSetColLabel, kSetRowFile1Rows);
    SettingsMenuItem(form->N_AddPairRow, kSetColLabel, kSetRowFile1Rows);
    ASSERT_EQ(Set().RowCount(), kSetFirstPairRow + 2);
    for (int row : {kSetFirstPairRow, kSetFirstPairRow + 1}) {
        EXPECT_FALSE(sheet->CellRect(kPairColAction, row).isEmpty()) << "pair row " << row << " shows";
        EXPECT_EQ(Set().Cells(kPairColAction, row).AsString(), u"文件1设置颜色");
    }
    Set().Cells(kPairColFile1, kSetFirstPairRow).SetAsString(u"2-B");
    SettingsMenuItem(form->N_DeletePairRow, kPairColFile2, kSetFirstPairRow + 1);
    ASSERT_EQ(Set().RowCount(), kSetFirstPairRow + 1) << "the row right-clicked is deleted";
    EXPECT_EQ(Set().Cells(kPairColFile1, kSetFirstPairRow).AsString(), u"2-B") << "the other stays";

    {
        DialogScript script;
        QTest::mouseClick(form->btn_SaveSetMsg, Qt::LeftButton);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(script.messages.front(), U(kMsgConfigSaved));
    }
    ASSERT_NE(ConfigMenuAction(*form, id.toUtf8().constData()), nullptr)
        << "the menu lists the configuration";
    EXPECT_TRUE(ConfigMenuAction(*form, id.toUtf8().constData())->text().contains(name));

    ConfigMenuItem(form->N_AddConfig);
    ASSERT_EQ(form->Edit_File_name1->text(), QString()) << "a fresh configuration cleared the window";
    ASSERT_EQ(Set().RowCount(), kSetFirstPairRow);

    {
        // Leaving the fresh configuration unsaved is asked about first.
        DialogScript script;
        script.clicks = {U(kAnswerDiscard)};
        ConfigMenuItem(ConfigMenuAction(*form, id.toUtf8().constData()));
        EXPECT_EQ(script.questions, std::vector{U(kAskSaveConfig)});
    }
    EXPECT_EQ(form->Edit_CON_NAME->text(), name);
    EXPECT_TRUE(form->Label_Conid->text().endsWith(id)) << form->Label_Conid->text().toStdString();
    EXPECT_EQ(form->Edit_File_name1->text(), file1);
    EXPECT_EQ(form->Edit_File_name2->text(), file2);
    EXPECT_FALSE(form->Excel1->WatermarkShown());
    EXPECT_FALSE(form->Excel2->WatermarkShown());
    ASSERT_EQ(Set().RowCount(), kSetFirstPairRow + 1);
    EXPECT_FALSE(sheet->CellRect(kPairColAction, kSetFirstPairRow).isEmpty());
    EXPECT_EQ(Set().Cells(kPairColFile1, kSetFirstPairRow).AsString(), u"2-B");
    EXPECT_EQ(Set().Cells(kPairColAction, kSetFirstPairRow).AsString(), u"文件1设置颜色");
    EXPECT_EQ(Set().Cells(kSetColFirst, kSetRowMode).AsString(), u"列式比较");
}

}  // namespace
