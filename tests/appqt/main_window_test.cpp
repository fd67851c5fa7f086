/*
 * Drives the main window TForm1 through Qt Test with real clicks, keys, drops and scripted
 * dialogs, and checks the widgets against the Workbench that form->Bench() returns. Most tests use
 * MainWindowTest, which builds the window in a ProgramDir and requires FormCreate to succeed
 * without showing a message; the other tests build their own window. Widgets write to the
 * workbench's state at once, but state set directly on the workbench reaches the widgets only
 * after form->StateChanged(), so tests that set state by hand call it before they read a widget.
 * Tests that compare the demo configuration are built only when PELSORA_MAKE_DEMO_DB is defined.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_convert.h"
#include "app/qt/translations.h"
#include "config/config_db.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "support/workbench_state.h"
#include "window_fixtures.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;

namespace {

// The captions of a menu in order, "-" for a separator.
std::vector<QString> Captions(const QMenu* menu) {
    // Collects every action's text in menu order. Separators become "-" so that one flat list of
    // strings can spell out a whole menu layout, grouping included.
    std::vector<QString> out;
    for (const QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? QString("-") : a->text());
    return out;
}

// Turns UTF-8 literals into QStrings through U, so expected captions compare directly with
// QAction::text().
std::vector<QString> List(std::initializer_list<const char*> items) {
    std::vector<QString> out;
    for (const char* s : items)
        out.push_back(U(s));
    return out;
}

// PaneActions holds one row of actions per pane: index 0 for File1 and 1 for any other pane.
// Within a row, the PaneItem's underlying value is the index, so SetCompareColumn and the other
// items pick the action shown in that pane's menu.
QAction* PaneAction(TForm1& form, Pane pane, PaneItem item) {
    return form.PaneActions[pane == Pane::File1 ? 0 : 1][static_cast<size_t>(item)];
}

// Each test gets a fresh program directory and a freshly created window, so no configuration,
// setting or pane content carries over from one test to the next.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(dir.Path());
        // The script is made before FormCreate so that it records any message the start-up shows.
        // The assertion then requires a silent start.
        DialogScript script;
        ASSERT_TRUE(form->FormCreate());
        ASSERT_TRUE(script.messages.empty());
    }
    // The form goes first. Delivering the posted DeferredDelete events then deletes the widgets it
    // scheduled with deleteLater before the next test starts, instead of leaving them to the next
    // test's event loop.
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Chooses a mode in (2,1) of the settings sheet through its drop-down list.
    void ChooseMode(const char* mode) {
        // The mode lives in cell (2,1) of the settings sheet. The cell is made current on the
        // model first because BeginEdit opens the editor of the current cell.
        form->Bench().SettingsGrid().SetCurCell(2, 1);
        ASSERT_TRUE(form->Grid_set->BeginEdit());
        auto* list = qobject_cast<QComboBox*>(form->Grid_set->Editor());
        ASSERT_NE(list, nullptr);
        int index = list->findText(U(mode));
        ASSERT_GE(index, 0);
        // setCurrentIndex alone does not emit QComboBox::activated, so the signal is emitted by
        // hand. That runs the same path as a user's choice, and the window applies the mode from
        // that path.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void Drag(TZcGridView* view, QPoint from, QPoint to) { DragMouse(view, from, to); }

    // The default ProgramDir is used. SetUp requires that FormCreate succeed with it.
    ProgramDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, WindowFacts) {
    EXPECT_EQ(form->windowTitle(), "PelsoraV2.0.0");
    EXPECT_EQ(form->size(), QSize(950, 575));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(form->font().family(), "Tahoma");
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->Panel_Top->height(), 51);
    EXPECT_EQ(form->AdvPanel1->height(), 156);
    EXPECT_EQ(form->Panel_con->width(), 340);
    EXPECT_EQ(form->AdvSplitter1->handleWidth(), 7);
    EXPECT_EQ(form->RzSplitter1->handleWidth(), 10);
    EXPECT_EQ(form->RzSplitter1->orientation(), Qt::Vertical);
    // geometry().right() is the last pixel column, so adding 1 gives the button's right edge. That
    // edge must sit 5 pixels inside Panel_con's width.
    EXPECT_EQ(form->btn_pzwj->geometry().right() + 1,
              form->Panel_con->width() - 5);  // kept at the settings panel's right edge

    EXPECT_EQ(form->AdvRepeatButton1->text(), U("比较配置"));
    EXPECT_EQ(form->btn_SaveSetMsg->text(), U("保存配置"));
    EXPECT_EQ(form->btn_OpenFile->text(), U("打开比较文件"));
    EXPECT_EQ(form->Label3->text(), "3");
    EXPECT_EQ(form->AdvRepeatButton2->text(), U("比较"));
    EXPECT_EQ(form->Edit_CON_NAME->placeholderText(), U("配置名称"));
    EXPECT_EQ(form->Edit_File_name1->placeholderText(), U("比较文件名，双击进行选择"));
    EXPECT_EQ(form->Edit_File_name2->placeholderText(), U("对比文件名，双击进行选择"));
    EXPECT_EQ(form->Excel1->Watermark(), U("文件1 比较文件"));
    EXPECT_EQ(form->Excel2->Watermark(), U("文件2 对照数据"));
    // Only an empty data pane shows its watermark. The settings grid shows none.
    EXPECT_TRUE(form->Excel1->WatermarkShown());
    EXPECT_FALSE(form->Grid_set->WatermarkShown());
}

TEST_F(MainWindowTest, StatusBarPanels) {
    // FormCreate has already put the configuration file's label into the first panel. The two
    // other panels are empty here, so the first one takes most of the width.
    EXPECT_TRUE(form->StatusPanels[0]->text().startsWith(U("配置文件：")));  // after the start-up
    // With nothing else to say, the configuration file has the room.
    EXPECT_GT(form->StatusPanels[0]->width(),
              form->StatusPanels[1]->width() + form->StatusPanels[2]->width());
    // The progress bar starts at 0 on a 0..100 range, the range that SetProgressPosition values
    // are read against in BoxesAndWorkbenchStateMeet.
    EXPECT_EQ(form->ProgressBar1->width(), 50);
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(MainWindowTest, MenusListTheirItemsInOrder) {
    // Both pane menus carry this same list, so one vector serves the two cases below.
    const auto pane = List({"设为比较列",
                            "选定比较区域",
                            "-",
                            "设为起始行",
                            "设为终止行",
                            "-",
                            "设为关键字段列1",
                            "设为关键字段列2",
                            "-",
                            "另存文件",
                            "另存整个工作簿",
                            "最近打开的文件",
                            "-",
                            "去除有色行",
                            "去除无色行",
                            "-",
                            "采用对方的值",
                            "只显示差异行",
                            "-",
                            "撤销",
                            "-",
                            "下一处差异",
                            "上一处差异",
                            "导出差异报告"});
    struct Case {
        const char* name;
        const QMenu* menu;
        std::vector<QString> items;
    };
    // With no stored configuration, the configuration menu holds only its two commands and a
    // separator. Stored configurations are appended after the separator, as
    // ConfigurationMenuFollowsTheWorkbench shows.
    const Case cases[] = {
        {"settings menu", form->Menu_set,
         List({"初始化设置", "-", "增加比较行", "删除比较行", "-", "加载设置", "保存设置", "-",
               "设置不同标示颜色", "设置无对应记录颜色", "-", "清除设置内容", "-", "行对齐", "列对齐"})},
        {"file 1 pane menu", form->Menu_Excel1, pane},
        {"file 2 pane menu", form->Menu_Excel2, pane},
        {"configuration menu before any configuration", form->PopupMenu_dzwjcon,
         List({"增加比较配置", "另存为新配置", "-"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Captions(c.menu), c.items);
    }
    // Each view opens its own menu on a right click, and btn_pzwj and AdvRepeatButton1 show the
    // settings menu and the configuration menu as their drop-downs.
    EXPECT_EQ(form->Excel1->PopupMenu(), form->Menu_Excel1);
    EXPECT_EQ(form->Excel2->PopupMenu(), form->Menu_Excel2);
    EXPECT_EQ(form->Grid_set->PopupMenu(), form->Menu_set);
    EXPECT_EQ(form->btn_pzwj->menu(), form->Menu_set);
    EXPECT_EQ(form->AdvRepeatButton1->menu(), form->PopupMenu_dzwjcon);
}

TEST_F(MainWindowTest, RowAndColumnAlignmentAreCheckedSettingsMenuItems) {
    struct Case {
        const char* name;
        QAction* item;
        // A pointer to a data member, so one loop can check whichever TRegionAlignment flag the
        // case's action toggles.
        bool TRegionAlignment::*field;
    };
    const Case cases[] = {{"行对齐", form->N_AlignRows, &TRegionAlignment::Rows},
                          {"列对齐", form->N_AlignColumns, &TRegionAlignment::Columns}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.item->isChecked());
        // Triggering the checkable action writes the flag into the workbench's settings, and the
        // check mark follows it.
        c.item->trigger();
        EXPECT_TRUE(form->Bench().Settings().Alignment().*c.field);
        EXPECT_TRUE(c.item->isChecked());
        // Clearing the alignment on the workbench does not by itself touch the action. The check
        // mark is cleared only once StateChanged pushes the state to the menu, which shows that
        // the mark is read from the settings.
        form->Bench().Settings().SetAlignment({});
        form->StateChanged();
        EXPECT_FALSE(c.item->isChecked());
    }
    // The two flags are independent: triggering both items leaves both set.
    form->N_AlignRows->trigger();
    form->N_AlignColumns->trigger();
    EXPECT_EQ(form->Bench().Settings().Alignment(), (TRegionAlignment{true, true}));
}

TEST_F(MainWindowTest, ConfigurationMenuFollowsTheWorkbench) {
    // The menu is the configuration commands' own: two stored configurations, the second one current.
    Workbench& wb = form->Bench();
    // The records go straight into the configuration database, not through the window, so only
    // FillConfigMenu can make them appear in the menu.
    for (const auto& [id, name] : {std::pair{"0001", "甲"}, std::pair{"0002", "乙"}}) {
        ConfigRecord record;
        record.Name = name;
        wb.Configs().Db().SaveConfig(id, record);
    }
    // The current configuration id is set to the second record's. FillConfigMenu rebuilds the
    // items from the database, and StateChanged sets the check marks from ConId.
    test::WritableState(wb).ConId = "0002";
    wb.Configs().FillConfigMenu();
    form->StateChanged();
    auto captions = Captions(form->PopupMenu_dzwjcon);
    // There are 3 fixed entries plus 2 records. Only the first three and the last two are
    // compared, so the test holds whatever else might sit between them.
    ASSERT_GE(captions.size(), 5u);
    EXPECT_EQ(std::vector<QString>(captions.begin(), captions.begin() + 3),
              List({"增加比较配置", "另存为新配置", "-"}));
    EXPECT_EQ(std::vector<QString>(captions.end() - 2, captions.end()), List({"甲[0001]", "乙[0002]"}));
    // Configuration items read "name[id]", carry the id as their data, and the item of the current
    // configuration is the checked one.
    const QAction* second = form->PopupMenu_dzwjcon->actions().back();
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(second->data().toString(), "0002");
}

TEST_F(MainWindowTest, SaveAsNewConfigurationAsksForTheName) {
    // A configuration is added first so that there is something to save as a new one. The name
    // prompt is then answered from textAnswers.
    form->N_AddConfig->trigger();
    DialogScript script;
    script.textAnswers = {U("月末库存")};
    form->N_SaveConfigAs->trigger();
    EXPECT_EQ(script.textPrompts, std::vector<QString>{U(kAskConfigName)});
    EXPECT_EQ(script.messages, std::vector<QString>{U("配置信息顺利保存")});
    // The new item's id is read from the workbench after the save, so the test needs only that the
    // saved configuration became the current one, whatever id it was given.
    EXPECT_EQ(Captions(form->PopupMenu_dzwjcon).back(),
              U("月末库存[") + QString::fromStdString(form->Bench().State().ConId) + "]");
    EXPECT_EQ(form->Edit_CON_NAME->text(), U("月末库存"));
}

TEST_F(MainWindowTest, ChoosingTheModeInTheSheetAppliesIt) {
    TDezeDataGrid& set = form->Bench().SettingsGrid();
    // Region mode rewrites the sheet: row 2 shows, row 11 hides and (1,6) gets a new label. In
    // file 1's pane menu, only region selection stays enabled, while file 2's first-row item stays
    // enabled.
    ChooseMode("区域比较");
    EXPECT_EQ(set.Cells(2, 1).AsString(), u"区域比较");
    EXPECT_TRUE(set.Rows(2).Visible());
    EXPECT_FALSE(set.Rows(11).Visible());
    EXPECT_EQ(set.Cells(1, 6).AsString(), u"文件1比较列");
    const auto& file1 = form->PaneActions[0];
    EXPECT_TRUE(file1[static_cast<size_t>(PaneItem::SelectRegion)]->isEnabled());
    EXPECT_FALSE(file1[static_cast<size_t>(PaneItem::SetCompareColumn)]->isEnabled());
    EXPECT_FALSE(file1[static_cast<size_t>(PaneItem::SetFirstRow)]->isEnabled());
    EXPECT_TRUE(form->PaneActions[1][static_cast<size_t>(PaneItem::SetFirstRow)]->isEnabled());
}

TEST_F(MainWindowTest, SettingsSheetIsProtected) {
    // The added pair row is row 13, which the last two cases need.
    form->N_AddPairRow->trigger();
    struct Case {
        const char* name;
        int col, row;
        bool editable;
    };
    // CanEdit decides per cell: the mode list, typed row numbers and the cells of a pair row can
    // be edited, while labels, colour cells and key columns filled from the pane menus cannot.
    const Case cases[] = {
        {"the mode list", 2, 1, true},
        {"a label", 1, 4, false},
        {"a row number: typed, or written by the pane menus", 2, 4, true},
        {"a key column written by the pane menus", 2, 6, false},
        {"a colour cell", 2, 8, false},
        {"a column pair row", 1, 13, true},
        {"the action of a column pair row", 3, 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(form->Grid_set->CanEdit(c.col, c.row), c.editable);
    }
}

TEST_F(MainWindowTest, SettingsSelectionEnablesClearThroughTheView) {
    TZcGridView* view = form->Grid_set;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CellRect(2, 4).center());
    // A shift-click extends the selection from the first click. The workbench stores it as the
    // range (2,4)-(3,7), and only with that range is N_ClearSettings enabled.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, view->CellRect(3, 7).center());
    EXPECT_EQ(form->Bench().State().SettingsSelection, (TZcRange{2, 4, 3, 7}));
    EXPECT_TRUE(form->N_ClearSettings->isEnabled());
    // Stretching the same selection down to row 11 disables the clear command again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, view->CellRect(3, 11).center());
    EXPECT_FALSE(form->N_ClearSettings->isEnabled());
}

TEST_F(MainWindowTest, BoxesAndWorkbenchStateMeet) {
    Workbench& wb = form->Bench();
    // In the box-to-state direction the binding is immediate: typed text and a spin-box value
    // reach the workbench state without StateChanged.
    QTest::keyClicks(form->Edit_File_name1, "a.xls");
    EXPECT_EQ(wb.State().FileName1, "a.xls");
    form->SheetEdit2->setValue(3);
    EXPECT_EQ(wb.State().SheetNo2, 3);

    // In the other direction, state written on the workbench reaches the boxes, labels, status
    // panel and progress bar only at the StateChanged call below.
    wb.SetFileName(Pane::File2, "对照.xls");
    test::WritableState(wb).Label1 = "比较.xls";
    test::WritableState(wb).ConIdLabel = "配置信息ID:202401010001";
    test::WritableState(wb).StatusText[1] = "完成";
    wb.SetProgressPosition(40);
    form->StateChanged();
    EXPECT_EQ(form->Edit_File_name2->text(), U("对照.xls"));
    EXPECT_EQ(form->filename1->text(), U("比较.xls"));
    EXPECT_EQ(form->Label_Conid->text(), U("配置信息ID:202401010001"));
    EXPECT_EQ(form->StatusPanels[1]->text(), U("完成"));
    EXPECT_EQ(form->ProgressBar1->value(), 40);
}

TEST_F(MainWindowTest, CompareWithoutAConfigurationSaysSo) {
    // No configuration has been added or chosen in this fixture, so the compare button only shows
    // its message.
    DialogScript script;
    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], U("没有定义比较配置信息，请先增加或选择一个配置信息！"));
}

TEST_F(MainWindowTest, InputWaitsOutALongRun) {
    // A 5 by 5 pane with the cursor at (1,1), so a Down key has a row to move to.
    TDezeDataGrid& pane = form->Bench().Grid(Pane::File1);
    pane.SetColCount(5);
    pane.SetRowCount(5);
    pane.SetCurCell(1, 1);
    // ProcessMessages stands for the event pumping during a run. The key event posted before it is
    // swallowed there, so the cursor stays on row 1.
    QCoreApplication::postEvent(form->Excel1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    form->ProcessMessages();
    EXPECT_EQ(pane.Selection().CurRow, 1) << "key presses during a run are dropped";
    // The same key, delivered by an ordinary processEvents, moves the cursor to row 2. The drop
    // only happens inside ProcessMessages.
    QCoreApplication::postEvent(form->Excel1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.Selection().CurRow, 2);
}

// Windows filters are "description|patterns" pairs. For example, "表格|*.xls;*.xlt|所有文件|*.*" becomes
// two Qt filters joined by ";;", with the ';' between patterns turned into spaces. The default
// suffix is the first pattern's extension, "xls", and it is empty for "*.*" or an empty filter.
TEST(FileFilter, WindowsFiltersBecomeQtFilters) {
    struct Case {
        const char* filter;
        const char* qt;
        const char* suffix;
    };
    const Case cases[] = {
        {"Excle文件|*.xls", "Excle文件 (*.xls)", "xls"},
        {"比较配置文件|*.cong", "比较配置文件 (*.cong)", "cong"},
        {"表格|*.xls;*.xlt|所有文件|*.*", "表格 (*.xls *.xlt);;所有文件 (*.*)", "xls"},
        {"所有文件|*.*", "所有文件 (*.*)", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(ToQtFilter(c.filter), U(c.qt));
        EXPECT_EQ(DefaultSuffix(c.filter), U(c.suffix));
    }
    // The dialog filters add an all-files "(*)" entry after the converted ones. A filter that
    // already is the all-files one is listed only once.
    EXPECT_EQ(DialogNameFilters("Excle文件|*.xls"), (QStringList{U("Excle文件 (*.xls)"), U("所有文件 (*)")}));
    EXPECT_EQ(DialogNameFilters("所有文件|*.*"), QStringList{U("所有文件 (*.*)")}) << "offered once";
}

}  // namespace

namespace {

TEST(MainWindowStartUp, NeedsPelsoraConInTheProgramDirectory) {
    struct Case {
        const char* name;
        bool database;
        bool goesOn;
        std::vector<QString> messages;
    };
    const Case cases[] = {
        {"no database: a message, the program ends, no file is made",
         false,
         false,
         {U("系统文件Pelsora.con不存在！")}},
        {"a database in a directory with a space and CJK characters", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, with or without the database file, so the first case
        // can also check that no Pelsora.con appears.
        ProgramDir dir(c.database);
        if (c.database) {
            // A stored record, so that the menu check further down sees a configuration read from
            // the database at start-up.
            ConfigRecord r;
            r.Name = "月报";
            ConfigDatabase(dir.File("Pelsora.con")).SaveConfig("000007", r);
        }
        TForm1 form(dir.Path());
        DialogScript script;
        EXPECT_EQ(form.FormCreate(), c.goesOn);
        EXPECT_EQ(script.messages, c.messages);
        // Without a database, FormCreate must neither go on nor create the file; with one, the
        // file is still there afterwards.
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(dir.File("Pelsora.con"))), c.database);
        if (!c.goesOn) {
            // On the failed start the first status panel keeps its bare caption, without the path.
            EXPECT_EQ(form.StatusPanels[0]->text(), U("配置文件"));
            continue;
        }
        EXPECT_EQ(form.StatusPanels[0]->text(),
                  U("配置文件：") + QString::fromStdString(dir.File("Pelsora.con")));
        EXPECT_EQ(Captions(form.PopupMenu_dzwjcon),
                  List({"增加比较配置", "另存为新配置", "-", "月报[000007]"}));
        TDezeDataGrid& set = form.Bench().SettingsGrid();
        // The settings sheet starts from its template: rows 0 and 2 hidden, the mode label in
        // (1,1), and this colour value in (2,10). The screenshot test and the demo compare expect
        // the same value.
        EXPECT_FALSE(set.Rows(0).Visible());
        EXPECT_FALSE(set.Rows(2).Visible());
        EXPECT_EQ(set.Cells(1, 1).AsString(), u"处理方式");
        EXPECT_EQ(set.Cells(2, 10).Color(), 0x0098F887u);
        EXPECT_EQ(form.ProgressBar1->value(), 0);
    }
}

TEST_F(MainWindowTest, DoubleClickOnANameBoxOpensTheWorkbook) {
    const QString file = QString::fromStdString(DataFile("app/stock_begin.xls"));
    {
        // The script answers the first file dialog with no file, which cancels it. It also records
        // the dialog's name filters: the workbook filter plus the all-files entry that
        // DialogNameFilters adds.
        DialogScript cancel({std::nullopt});
        QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
        EXPECT_EQ(cancel.fileDialogs, 1);
        EXPECT_EQ(cancel.nameFilters,
                  (std::vector<QStringList>{{ToQtFilter(WorkbookOpenFilter()), U("所有文件 (*)")}}));
    }
    EXPECT_TRUE(form->Edit_File_name1->text().isEmpty()) << "a cancelled dialog changes nothing";
    EXPECT_TRUE(form->filename1->text().isEmpty());
    EXPECT_TRUE(form->Excel1->WatermarkShown());
    {
        // This time the dialog returns the data workbook. The edit box and the filename1 label
        // both take the chosen path.
        DialogScript choose({file});
        QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
        EXPECT_TRUE(choose.messages.empty());
    }
    EXPECT_EQ(form->Edit_File_name1->text(), file);
    EXPECT_EQ(form->filename1->text(), file);
    EXPECT_FALSE(form->Excel1->WatermarkShown());
    // More than two rows means the workbook's data reached pane 1. Pane 2, which nothing was asked
    // of, keeps its watermark.
    EXPECT_GT(form->Bench().Grid(Pane::File1).RowCount(), 2);
    EXPECT_TRUE(form->Excel2->WatermarkShown());
}

TEST_F(MainWindowTest, PaneMenuCommandsWriteTheSettingsSheet) {
    Workbench& wb = form->Bench();
    for (TDezeDataGrid* pane : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
        // Both panes get 30 columns and 20 rows so that every pane cell the cases click exists,
        // column 28 included.
        pane->SetColCount(30);
        pane->SetRowCount(20);
    }
    form->N_AddPairRow->trigger();
    // One added pair row gives 14 rows, with the pair row at 13. Compare-column commands write
    // into the settings sheet's current row when that row is a pair row.
    ASSERT_EQ(wb.SettingsGrid().RowCount(), 14);
    struct Case {
        const char* name;
        Pane pane;
        PaneItem item;
        int paneCol, paneRow;
        int settingsRow;  // the settings sheet's current row
        int col, row;     // the settings cell checked
        const char16_t* text;
        const char* says = nullptr;  // the message shown
    };
    // Worked values: file 1's column 3 is written as "3-C", and file 2's column 28 as "28-AB" (Z
    // is 26, AA is 27). Row commands write the clicked pane row into rows 4 and 5, and key
    // commands write the pane column into rows 6 and 7. File 1's values go in column 2 and file
    // 2's in column 3. With row 12 current, the label stays and kMsgChoosePairRow is shown.
    const Case cases[] = {
        {"compare column of file 1", Pane::File1, PaneItem::SetCompareColumn, 3, 5, 13, 1, 13, u"3-C"},
        {"compare column 28 of file 2", Pane::File2, PaneItem::SetCompareColumn, 28, 2, 13, 2, 13, u"28-AB"},
        {"compare column with the settings row at 12 writes nothing and says why", Pane::File1,
         PaneItem::SetCompareColumn, 7, 5, 12, 1, 12, u"比较文件字段", kMsgChoosePairRow},
        {"first row of file 1", Pane::File1, PaneItem::SetFirstRow, 4, 7, 13, 2, 4, u"7"},
        {"last row of file 2", Pane::File2, PaneItem::SetLastRow, 4, 9, 13, 3, 5, u"9"},
        {"key column 1 of file 1", Pane::File1, PaneItem::SetKey1, 6, 2, 13, 2, 6, u"6"},
        {"key column 2 of file 2", Pane::File2, PaneItem::SetKey2, 8, 2, 13, 3, 7, u"8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcGridView* view = c.pane == Pane::File1 ? form->Excel1 : form->Excel2;
        wb.SettingsGrid().SetCurCell(1, c.settingsRow);
        // The cell is scrolled into view first so that CellRect lies in the viewport and the click
        // lands there. The click makes it the current pane cell that the command reads.
        view->ScrollToCell(c.paneCol, c.paneRow);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->CellRect(c.paneCol, c.paneRow).center());
        // Made after the click, so the script records only what the command shows.
        DialogScript script;
        PaneAction(*form, c.pane, c.item)->trigger();
        EXPECT_EQ(wb.SettingsGrid().Cells(c.col, c.row).AsString(), c.text);
        EXPECT_EQ(script.messages, c.says ? std::vector<QString>{U(c.says)} : std::vector<QString>{});
    }
}

TEST_F(MainWindowTest, RegionCaptureTakesTheSelectionOfItsOwnPane) {
    Workbench& wb = form->Bench();
    for (TDezeDataGrid* pane : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
        pane->SetColCount(10);
        pane->SetRowCount(20);
    }
    ChooseMode("区域比较");
    TDezeDataGrid& set = wb.SettingsGrid();
    // Region mode's settings cells for file 1: its row bounds in (2,4)/(3,4) and its column bounds
    // in (2,6)/(3,6).
    auto file1Cells = [&] {
        return std::vector<std::u16string>{set.Cells(2, 4).AsString(), set.Cells(3, 4).AsString(),
                                           set.Cells(2, 6).AsString(), set.Cells(3, 6).AsString()};
    };
    const auto before = file1Cells();
    QTest::mouseClick(form->Excel1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->Excel1->CellRect(2, 2).center());
    // A click selects a single cell, and a 1-by-1 selection is not taken as a region.
    EXPECT_EQ(file1Cells(), before) << "a 1-by-1 selection changes nothing";

    // Dragging over file 2 from (2,3) to (4,4) writes its rows 3..4 into row 5 and its columns
    // 2..4 into row 7, with the first bound in column 2 and the last in column 3. The same bounds
    // come back as PaneRegion {2,3,4,4}.
    Drag(form->Excel2, form->Excel2->CellRect(2, 3).center(), form->Excel2->CellRect(4, 4).center());
    EXPECT_EQ(set.Cells(2, 5).AsInteger(), 3);
    EXPECT_EQ(set.Cells(3, 5).AsInteger(), 4);
    EXPECT_EQ(set.Cells(2, 7).AsInteger(), 2);
    EXPECT_EQ(set.Cells(3, 7).AsInteger(), 4);
    EXPECT_EQ(wb.Settings().Region(Pane::File2), (PaneRegion{2, 3, 4, 4}));
    EXPECT_EQ(file1Cells(), before) << "file 1's single cell stays out of it";
}

TEST_F(MainWindowTest, SavePaneAddsTheExtension) {
    Workbench& wb = form->Bench();
    wb.Grid(Pane::File2).SetColCount(3);
    wb.Grid(Pane::File2).SetRowCount(3);
    wb.Grid(Pane::File2).Cells(1, 1).SetAsString(u"值");
    // Sheet number 2 is set before the save, and the saved workbook's sheet name is checked below.
    form->SheetEdit2->setValue(2);
    // The dialog is answered with a name without an extension, and the file must appear as
    // "变更.xls".
    DialogScript script({QString::fromStdString(dir.File("变更"))});
    PaneAction(*form, Pane::File2, PaneItem::SaveFile)->trigger();
    EXPECT_EQ(script.fileDialogs, 1);
    EXPECT_TRUE(script.messages.empty());
    const std::string saved = dir.File("变更.xls");
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
    TDezeDataGrid back;
    std::vector<std::u16string> sheets;
    // The saved file is read back as sheet 0, with the names of all its sheets collected: exactly
    // one sheet, holding the cell that was written.
    OpenSheetAsPane(back, saved, 0, &sheets);
    EXPECT_EQ(sheets, std::vector<std::u16string>{u"文件变更2"});
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"值");
}

#ifdef PELSORA_MAKE_DEMO_DB
TEST(MainWindowCompare, DemoConfigurationFromTheMenuThenTheCompareButton) {
    // No database from ProgramDir: MakeDemoDatabase writes one in its place before the window
    // starts.
    ProgramDir dir(false);
    ASSERT_TRUE(MakeDemoDatabase(dir.File("Pelsora.con")));
    TForm1 form(dir.Path());
    DialogScript script;
    ASSERT_TRUE(form.FormCreate());
    // The action is looked up again on each call instead of being kept, so each check reads
    // whatever item the menu holds at that moment.
    auto demoItem = [&form] { return ConfigMenuAction(form, "000001"); };
    ASSERT_NE(demoItem(), nullptr);
    EXPECT_FALSE(demoItem()->isChecked());
    demoItem()->trigger();
    ASSERT_NE(demoItem(), nullptr);
    EXPECT_TRUE(demoItem()->isChecked());
    // Loading the demo configuration fills both file names, opens both workbooks and shows the
    // configuration id.
    EXPECT_EQ(form.Edit_File_name1->text().toStdString(), DataFile("app/stock_begin.xls"));
    EXPECT_TRUE(form.Label_Conid->text().contains("000001"));
    EXPECT_FALSE(form.Excel1->WatermarkShown());
    EXPECT_FALSE(form.Excel2->WatermarkShown());

    QTest::mouseClick(form.AdvRepeatButton2, Qt::LeftButton);
    EXPECT_TRUE(script.messages.empty()) << script.messages.front().toStdString();
    TDezeDataGrid& file1 = form.Bench().Grid(Pane::File1);
    // After the compare, a differing cell of file 1 shows a second value in brackets and takes the
    // mark colour checked on the next line.
    EXPECT_EQ(file1.Cells(5, 6).AsString(), u"6.8 [7.2]");
    EXPECT_EQ(file1.Cells(5, 6).Color(), 0x0092FFFFu);  // the differ colour
    EXPECT_EQ(file1.Cells(2, 2).Color(), 0x0098F887u);  // the same colour
}
#endif

}  // namespace

namespace {

// ---------------------------------------------------------------- the window as a first-time user meets it

// The centre of a settings cell, away from its drop-down arrow.
QPoint TextPart(TZcGridView* view, int col, int row) {
    // Clicks land 8 pixels in from the cell's left edge at mid height, on the text rather than on
    // the drop-down button.
    QRect r = view->CellRect(col, row);
    return QPoint(r.left() + 8, r.center().y());
}

TEST_F(MainWindowTest, ListCellsOpenTheirListByMouseAndKeys) {
    TZcGridView* view = form->Grid_set;
    TDezeDataGrid& set = form->Bench().SettingsGrid();
    // Adds pair row 13, whose action cell (3,13) is the second list cell under test.
    form->N_AddPairRow->trigger();
    struct Case {
        const char* name;
        int col, row;
        std::function<void()> open;
    };
    // Each lambda captures view by reference and opens the list in its own way: the arrow, F2,
    // Enter, Alt+Down or a double click on the text.
    const Case cases[] = {
        {"a click on the mode's arrow", 2, 1,
         [&] {
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                               view->DropDownButton(2, 1).center());
         }},
        {"F2 on the mode", 2, 1, [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"Enter on the mode", 2, 1, [&] { QTest::keyClick(view, Qt::Key_Return); }},
        {"Alt+Down on the mode", 2, 1, [&] { QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier); }},
        {"a double click on the mode", 2, 1,
         [&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, 2, 1)); }},
        {"a click on a pair action's arrow", 3, 13,
         [&] {
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                               view->DropDownButton(3, 13).center());
         }},
        {"a double click on a pair action", 3, 13,
         [&] {
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, 3, 13));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text that is none of the list's items stays when the list closes without a choice.
        set.Cells(c.col, c.row).SetAsString(u"自定义");
        // A single click on the text only makes the cell current. The assertion that no editor
        // opens keeps each gesture's effect apart from the click's.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, c.col, c.row));
        ASSERT_EQ(view->Editor(), nullptr);
        c.open();
        auto* list = qobject_cast<QComboBox*>(view->Editor());
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->count(), 2);
        // A click on the label cell (1,4) closes the list without a choice, and the custom text
        // has to survive that.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, 1, 4));
        EXPECT_EQ(view->Editor(), nullptr);
        EXPECT_EQ(set.Cells(c.col, c.row).AsString(), u"自定义");
    }
    // Choosing with the keyboard in the open list sets the mode and applies it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, 2, 1));
    // F2 opens the list on the mode cell, which still holds the custom text left by the loop.
    QTest::keyClick(view, Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(view->Editor());
    ASSERT_NE(list, nullptr);
    const int keyed = list->findText(U("列式比较"));
    ASSERT_GE(keyed, 0);
    // With its popup hidden, the combo box itself takes the Down key below, which chooses an item.
    // A choice closes the editor and applies the mode, so row 2 becomes visible.
    list->hidePopup();
    (void)keyed;
    QTest::keyClick(list, Qt::Key_Down);  // the first item: a choice closes the list
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(set.Cells(2, 1).AsString(), u"区域比较");
    EXPECT_TRUE(set.Rows(2).Visible()) << "the mode is applied";
}

TEST_F(MainWindowTest, ColourRowsKeepTheirDoubleClick) {
    TZcGridView* view = form->Grid_set;
    DialogScript script;
    int picked = 0;
    // Closed once it is up, however long the machine takes to show it.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Counts the dialogs seen, so exactly 1 proves that one dialog opened and that the
            // double click did not also open an in-cell editor.
            ++picked;
            dialog->reject();
        }
    });
    closer.start();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, TextPart(view, 2, 8));
    EXPECT_EQ(picked, 1) << "the colour dialog opened";
    EXPECT_EQ(view->Editor(), nullptr);
}

TEST_F(MainWindowTest, TypingIntoALockedSettingsCellSaysWhyInTheStatusBar) {
    TZcGridView* view = form->Grid_set;
    // (2,6) is a key-column cell filled by the pane menus and locked (see
    // SettingsSheetIsProtected). A typed digit must neither open an editor nor change its text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CellRect(2, 6).center());
    const std::u16string before = form->Bench().SettingsGrid().Cells(2, 6).AsString();
    QTest::keyClick(view, Qt::Key_5);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(form->Bench().SettingsGrid().Cells(2, 6).AsString(), before);
    EXPECT_EQ(form->StatusPanels[1]->text(), U(kStatusLockedCell));
}

// The look of the settings sheet: list cells carry an arrow, locked cells look like labels while the
// cells one can type into stay white, and the mark colours show as they are.
TEST_F(MainWindowTest, ScreenshotShowsTheArrowAndTheLockedLook) {
    form->N_AddPairRow->trigger();
    // A larger window, with the layout settled by processEvents and a repaint before the grab, so
    // the checked cells are laid out and painted on screen.
    form->resize(1100, 700);
    QCoreApplication::processEvents();
    TZcGridView* view = form->Grid_set;
    view->viewport()->repaint();
    QImage shot = view->viewport()->grab().toImage();
    // Both images are written under PELSORA_TEST_OUTPUT to be looked at. The assertions use only
    // the viewport grab held in memory.
    const QString out = QString::fromStdString(std::string(PELSORA_TEST_OUTPUT) + "/settings_sheet.png");
    shot.save(out);
    form->grab().save(QString::fromStdString(std::string(PELSORA_TEST_OUTPUT) + "/window.png"));
    auto colourAt = [&](QPoint at) { return QColor(shot.pixel(at)); };
    // Scans a rectangle for any pixel whose grey value is below 100, the test's mark of a drawn
    // arrow.
    auto darkIn = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    for (auto [col, row] : {std::pair{2, 1}, std::pair{3, 13}}) {
        SCOPED_TRACE(row);
        QRect button = view->DropDownButton(col, row);
        // The button rectangle is shrunk by 2 pixels on each side so that the cell borders do not
        // count as dark.
        EXPECT_TRUE(darkIn(button.adjusted(2, 2, -2, -2))) << "an arrow is drawn";
    }
    // DropDownButtonRect gives where a button would sit in the plain cell (2,3). No dark pixel may
    // be found there.
    EXPECT_FALSE(
        darkIn(DropDownButtonRect(view->CellRect(2, 3), view->viewport()->rect()).adjusted(2, 2, -2, -2)))
        << "a plain cell has no arrow";
    // Locked cells without a colour of their own (the template colours most labels) look like labels.
    const QColor label(240, 240, 240);
    TDezeDataGrid& set = form->Bench().SettingsGrid();
    bool seen = false;
    for (int row = 3; row <= 10; ++row) {
        for (int col = 1; col <= 3; ++col) {
            // The compared rows are typed into: they stay white.
            const bool typed = col >= 2 && (row == 4 || row == 5);
            // Skipped: typed cells, cells coloured by the template (their colour differs from the
            // sheet's own), merged cells and hidden ones, whose rectangle is empty. seen ensures
            // at least one cell was checked.
            if (typed || set.CellColor(col, row) != set.Color() || set.MergedAreaAt(col, row) ||
                view->CellRect(col, row).isEmpty())
                continue;
            seen = true;
            // The pixel 2 in from the top-left corner lies inside the cell, past its grid line.
            EXPECT_EQ(colourAt(view->CellRect(col, row).topLeft() + QPoint(2, 2)), label)
                << col << "," << row;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(colourAt(view->CellRect(1, 13).topLeft() + QPoint(2, 2)), QColor(Qt::white))
        << "a pair cell one can type into";
    EXPECT_EQ(colourAt(view->CellRect(2, 10).topLeft() + QPoint(2, 2)), ToQColor(0x0098F887))
        << "the same colour shows as it is";
}

TEST_F(MainWindowTest, PaneKeysFollowSpreadsheetConventions) {
    TDezeDataGrid& pane = form->Bench().Grid(Pane::File1);
    pane.SetColCount(4);
    pane.SetRowCount(6);
    TZcGridView* view = form->Excel1;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CellRect(2, 2).center());
    // A printable key on a current cell opens the editor and keeps the key: typing "a" and then
    // "b" gives "ab".
    QTest::keyClick(view, Qt::Key_A);
    ASSERT_NE(view->Editor(), nullptr);
    QTest::keyClicks(view->Editor(), "b");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    EXPECT_EQ(pane.Cells(2, 2).AsString(), u"ab");
    EXPECT_EQ(pane.Selection().CurRow, 3) << "Enter after an edit moves down";
    // Typing "x" opens an editor on (2,3), and Escape discards it, leaving the cell empty and the
    // cursor on (2,3).
    QTest::keyClicks(view, "x");
    QTest::keyClick(view->Editor(), Qt::Key_Escape);
    EXPECT_EQ(pane.Cells(2, 3).AsString(), u"");
    EXPECT_EQ(pane.Selection().CurRow, 3) << "Escape cancels without moving";
    EXPECT_EQ(pane.Selection().CurCol, 2);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(pane.Selection().CurCol, 3);
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_EQ(pane.Selection().CurCol, 2);
    // Tab inside an editor commits "c" into (2,3) and moves one column right, like Tab outside an
    // editor.
    QTest::keyClicks(view, "c");
    QTest::keyClick(view->Editor(), Qt::Key_Tab);
    EXPECT_EQ(pane.Cells(2, 3).AsString(), u"c");
    EXPECT_EQ(pane.Selection().CurCol, 3);
    // Focus is given back to the view, since the following Tab must start in the grid.
    form->activateWindow();
    view->setFocus();
    // With 4 columns the data columns are 1..3, so column 3 is the last. Tab there keeps the
    // cursor on it and hands the focus to the next widget.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(pane.Selection().CurCol, 3) << "the last column";
    EXPECT_FALSE(view->hasFocus()) << "Tab at the end leaves the grid";
}

TEST_F(MainWindowTest, ClosingAsksBeforeAnEditedPaneIsLost) {
    TDezeDataGrid& pane = form->Bench().Grid(Pane::File1);
    pane.SetColCount(4);
    pane.SetRowCount(6);
    TZcGridView* view = form->Excel1;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CellRect(1, 1).center());
    // Typing "9" into (1,1) and committing it with Enter makes pane 1 edited, which is what makes
    // closing ask.
    QTest::keyClicks(view, "9");
    QTest::keyClick(view->Editor(), Qt::Key_Return);
    {
        DialogScript script;
        // Cancel refuses the close: close() returns false, and the window stays visible after
        // exactly one question.
        script.clicks = {U("取消")};
        EXPECT_FALSE(form->close());
        EXPECT_EQ(script.questions, std::vector<QString>{U(kAskSavePane1)});
        EXPECT_TRUE(form->isVisible());
    }
    {
        DialogScript script;
        // Answering "不保存" lets the close go through after one question, without saving.
        script.clicks = {U("不保存")};
        EXPECT_TRUE(form->close());
        EXPECT_EQ(script.questions.size(), 1u);
    }
}

TEST_F(MainWindowTest, SheetNamesAreOfferedAndChoosingOneReopensThePane) {
    const QString file = QString::fromStdString(DataFile("xls/lo_values.xls"));
    {
        DialogScript choose({file});
        QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
    }
    std::vector<std::u16string> names;
    TDezeDataGrid second;
    // Sheet 1 is read on its own to get every sheet name and the second sheet's first cell, both
    // independently of the window.
    OpenSheetAsPane(second, file.toStdString(), 1, &names);
    ASSERT_EQ(form->SheetList1->count(), static_cast<int>(names.size()));
    EXPECT_EQ(form->SheetList1->itemText(1), ToQString(names[1]));
    // The list offers every sheet with sheet 0 chosen. Pane 2 has no workbook yet, so its list is
    // disabled.
    EXPECT_EQ(form->SheetList1->currentIndex(), 0);
    EXPECT_FALSE(form->SheetList2->isEnabled()) << "no workbook in pane 2 yet";
    // Down on the closed list chooses sheet 1. The sheet number follows, and the pane is reopened
    // on that sheet of the same file.
    QTest::keyClick(form->SheetList1, Qt::Key_Down);
    EXPECT_EQ(form->SheetEdit1->value(), 1);
    EXPECT_EQ(form->Bench().Grid(Pane::File1).Cells(1, 1).AsString(), second.Cells(1, 1).AsString());
    EXPECT_EQ(form->filename1->text(), file);
}

// A file that cannot be read leaves the pane as it was: the workbook it showed, under its own name.
TEST_F(MainWindowTest, FailedOpenShowsAnErrorWithWhyAndKeepsWhatThePaneShowed) {
    const QString good = QString::fromStdString(DataFile("app/stock_begin.xls"));
    const QString bad = QString::fromStdString(DataFile("xls/encrypted.xls"));
    {
        DialogScript choose({good});
        QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
    }
    // What pane 1 shows after the good open: the name and the first cell, both compared after the
    // failed open.
    const QString shownName = form->filename1->text();
    const std::u16string firstCell = form->Bench().Grid(Pane::File1).Cells(1, 1).AsString();
    ASSERT_FALSE(form->Excel1->WatermarkShown());
    DialogScript choose({bad});
    QTest::mouseDClick(form->Edit_File_name1, Qt::LeftButton);
    // The encrypted workbook gives exactly one critical message whose text mentions the
    // encryption. The name, the data and the hidden watermark of the earlier workbook all stay.
    ASSERT_EQ(choose.messages.size(), 1u);
    EXPECT_EQ(choose.icons[0], QMessageBox::Critical);
    EXPECT_TRUE(choose.messages[0].contains("加密"));
    EXPECT_EQ(form->filename1->text(), shownName);
    EXPECT_FALSE(form->filename1->text().contains("encrypted"));
    EXPECT_FALSE(form->Excel1->WatermarkShown());
    EXPECT_FALSE(firstCell.empty());
    EXPECT_EQ(form->Bench().Grid(Pane::File1).Cells(1, 1).AsString(), firstCell);
}

// A drag from a file manager: the drag enters the pane's viewport, then drops there.
bool DropOn(TZcGridView* view, const QList<QUrl>& urls) {
    // The mime data lives on the stack; sendEvent delivers the events synchronously, so the data
    // outlives their use.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = view->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    // The drop is sent only if the enter event was accepted. A refused drag therefore counts as a
    // refused drop, and the pane never sees the drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted();
}

TEST_F(MainWindowTest, AWorkbookDroppedOnAPaneOpensThere) {
    const QString file = QString::fromStdString(DataFile("app/stock_begin.xls"));
    const QString other = QString::fromStdString(DataFile("app/stock_end.xls"));
    struct Case {
        const char* what;
        QList<QUrl> urls;
    };
    // Two files at once and a URL that is not a local file are both refused at the enter step.
    const Case refused[] = {
        {"two files at once", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(other)}},
        {"a web address", {QUrl("https://example.com/stock.xls")}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DropOn(form->Excel2, c.urls));
        // After each refusal, pane 2 still has no file name and still shows its watermark.
        EXPECT_TRUE(form->filename2->text().isEmpty());
        EXPECT_TRUE(form->Excel2->WatermarkShown());
    }
    {
        DialogScript none;
        // A single local workbook is accepted and opened without a message, and the name boxes
        // take its path exactly as in the dialog case.
        EXPECT_TRUE(DropOn(form->Excel2, {QUrl::fromLocalFile(file)}));
        EXPECT_TRUE(none.messages.empty());
    }
    EXPECT_EQ(form->Edit_File_name2->text(), file);
    EXPECT_EQ(form->filename2->text(), file);
    EXPECT_FALSE(form->Excel2->WatermarkShown());
    EXPECT_GT(form->Bench().Grid(Pane::File2).RowCount(), 2);
    EXPECT_TRUE(form->Excel1->WatermarkShown()) << "the other pane stays as it was";
}

TEST_F(MainWindowTest, EveryButtonHasATooltipAndTheHintsShowWhole) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->AdvRepeatButton1, form->btn_SaveSetMsg, form->btn_OpenFile,
                                         form->AdvRepeatButton2, form->btn_pzwj}) {
        // The trace names the widget and its text property, so a failure points at the button that
        // lacks a tooltip.
        SCOPED_TRACE(w->objectName().toStdString() + ToUtf8(w->property("text").toString()));
        EXPECT_FALSE(w->toolTip().isEmpty());
    }
    for (QLineEdit* edit : {form->Edit_File_name1, form->Edit_File_name2}) {
        // Each file-name box must fit its placeholder's text width plus 12 pixels, so the hint
        // shows in full.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 12;
        EXPECT_GE(edit->width(), needed) << ToUtf8(edit->placeholderText());
    }
}

TEST(MainWindowLanguage, StandardDialogsSpeakChinese) {
    // Checks Qt's own dialog strings through QCoreApplication::translate, with the same contexts
    // the standard dialogs use.
    EXPECT_TRUE(InstallChineseTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), U("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), U("查找范围："));
}

TEST(MainWindowGeometry, EqualPanesFirstThenWhatTheLastRunLeft) {
    // QSettings is cleared at the start and at the end, so the stored geometry comes from this
    // test only and leaves nothing behind.
    QSettings().clear();
    ProgramDir dir;
    {
        // The first window lives in its own scope, so it is closed and destroyed before the second
        // one reads the stored geometry.
        TForm1 form(dir.Path());
        DialogScript script;
        ASSERT_TRUE(form.FormCreate());
        // On a desktop the window manager maps the window at the size it was shown with a moment
        // later; a resize before that would be undone by it, as no person could resize so soon.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QList<int> sizes = form.RzSplitter1->sizes();
        // Both splitter panes get the same height on a first start, within 2 pixels.
        EXPECT_LE(std::abs(sizes[0] - sizes[1]), 2) << "equal room on a first start";
        form.resize(1020, 640);
        // The new size is waited for, so the close below saves 1020 by 640 and not a size the
        // window manager had not applied yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.size() == QSize(1020, 640); }));
        // Panes of 100 and 400 pixels. The second window checks only their proportion, since its
        // splitter may spread the total height differently.
        form.RzSplitter1->setSizes({100, 400});
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.close());
    }
    TForm1 again(dir.Path());
    DialogScript script;
    ASSERT_TRUE(again.FormCreate());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.size(), QSize(1020, 640));
    QList<int> sizes = again.RzSplitter1->sizes();
    // The restored top pane must be less than half the bottom one, which holds for the saved
    // 100/400 split and not for equal halves.
    EXPECT_LT(sizes[0], sizes[1] / 2);
    QSettings().clear();
}

}  // namespace

#ifdef PELSORA_MAKE_DEMO_DB
namespace {

// A snapshot of every data cell's text and colour, from row and column 1, so whole panes can be
// compared before and after a run.
std::vector<std::tuple<int, int, std::u16string, TColor>> PaneCells(TDezeDataGrid& g) {
    std::vector<std::tuple<int, int, std::u16string, TColor>> out;
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            out.emplace_back(c, r, g.Cells(c, r).AsString(), g.Cells(c, r).Color());
    return out;
}

TEST(MainWindowCompare, CompareTwiceWithReopenGivesOneRunsPanesAndCtrlZUndoes) {
    ProgramDir dir(false);
    ASSERT_TRUE(MakeDemoDatabase(dir.File("Pelsora.con")));
    TForm1 form(dir.Path());
    DialogScript script;
    ASSERT_TRUE(form.FormCreate());
    QAction* demo = ConfigMenuAction(form, "000001");
    ASSERT_NE(demo, nullptr);
    demo->trigger();
    Workbench& wb = form.Bench();
    // The panes as the configuration opened them, before any compare, with nothing to undo yet.
    const auto opened1 = PaneCells(wb.Grid(Pane::File1)), opened2 = PaneCells(wb.Grid(Pane::File2));
    EXPECT_FALSE(form.N_Undo->isEnabled());

    QTest::mouseClick(form.AdvRepeatButton2, Qt::LeftButton);
    ASSERT_TRUE(script.messages.empty());
    EXPECT_TRUE(script.questions.empty());
    // The panes after one compare. The undo item becomes enabled and is named after the compare.
    const auto once1 = PaneCells(wb.Grid(Pane::File1)), once2 = PaneCells(wb.Grid(Pane::File2));
    EXPECT_TRUE(form.N_Undo->isEnabled());
    EXPECT_EQ(form.N_Undo->text(), U(kUndoCompare));

    // A second compare asks kAskCompareAgain, which is answered to reopen the files and compare.
    // The panes must then equal the single run's, not a second run on top of the first.
    script.clicks = {U(kAnswerReopenAndCompare)};
    QTest::mouseClick(form.AdvRepeatButton2, Qt::LeftButton);
    EXPECT_EQ(script.questions, std::vector<QString>{U(kAskCompareAgain)});
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(PaneCells(wb.Grid(Pane::File1)), once1);
    EXPECT_EQ(PaneCells(wb.Grid(Pane::File2)), once2);

    // The window is focused first so that Ctrl+Z, sent to file 1's pane, takes effect.
    ASSERT_TRUE(FocusWindow(form));
    form.Excel1->setFocus();
    QTest::keyClick(form.Excel1, Qt::Key_Z, Qt::ControlModifier);
    // One undo brings both panes back to the opened snapshot and disables the undo, so the
    // reopen-and-compare left one undo step.
    EXPECT_EQ(PaneCells(wb.Grid(Pane::File1)), opened1);
    EXPECT_EQ(PaneCells(wb.Grid(Pane::File2)), opened2);
    EXPECT_FALSE(form.N_Undo->isEnabled());
    // Nothing unsaved is left after the undo but the configuration as loaded: closing asks nothing.
    EXPECT_TRUE(form.close());
    // The only question is still the compare-again one: closing after the undo asks nothing.
    EXPECT_EQ(script.questions.size(), 1u);
}

}  // namespace
#endif
