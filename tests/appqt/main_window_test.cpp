#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"

using namespace pelsora;

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The captions of a menu in order, "-" for a separator.
std::vector<QString> Captions(const QMenu* menu) {
    std::vector<QString> out;
    for (const QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? QString("-") : a->text());
    return out;
}

std::vector<QString> List(std::initializer_list<const char*> items) {
    std::vector<QString> out;
    for (const char* s : items)
        out.push_back(U(s));
    return out;
}

// Closes the message boxes that open while it lives and keeps their texts.
class MessageBoxCatcher {
  public:
    MessageBoxCatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<QString> texts;

  private:
    QTimer timer_;
};

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm1>(QDir(dir.path()).absolutePath().toStdString());
        ASSERT_TRUE(form->FormCreate());
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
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
    EXPECT_TRUE(form->Excel1->WatermarkShown());
    EXPECT_FALSE(form->Grid_set->WatermarkShown());
}

TEST_F(MainWindowTest, StatusBarPanels) {
    const int widths[3] = {272, 264, 236};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->StatusPanels[static_cast<size_t>(i)]->width(), widths[i]);
    EXPECT_EQ(form->StatusPanels[0]->text(), U("配置文件"));
    EXPECT_EQ(form->ProgressBar1->width(), 50);
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
}

TEST_F(MainWindowTest, MenusListTheirItemsInOrder) {
    const auto pane =
        List({"设为比较列", "选定比较区域", "-", "设为起始行", "设为终止行", "-", "设为关键字段列1",
              "设为关键字段列2", "-", "另存文件", "-", "去除有色行", "去除无色行"});
    struct Case {
        const char* name;
        const QMenu* menu;
        std::vector<QString> items;
    };
    const Case cases[] = {
        {"settings menu", form->Menu_set,
         List({"初始化设置", "-", "增加比较行", "删除比较行", "-", "加载设置", "保存设置", "-",
               "设置不同标示颜色", "设置无对应记录颜色", "-", "清除设置内容"})},
        {"file 1 pane menu", form->Menu_Excel1, pane},
        {"file 2 pane menu", form->Menu_Excel2, pane},
        {"configuration menu before any configuration", form->PopupMenu_dzwjcon,
         List({"增加比较配置", "另存为新配置", "-"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Captions(c.menu), c.items);
    }
    EXPECT_EQ(form->Excel1->PopupMenu(), form->Menu_Excel1);
    EXPECT_EQ(form->Excel2->PopupMenu(), form->Menu_Excel2);
    EXPECT_EQ(form->Grid_set->PopupMenu(), form->Menu_set);
    EXPECT_EQ(form->btn_pzwj->menu(), form->Menu_set);
    EXPECT_EQ(form->AdvRepeatButton1->menu(), form->PopupMenu_dzwjcon);
}

TEST_F(MainWindowTest, ConfigurationMenuFollowsTheWorkbench) {
    form->Bench().ConfigMenu = {{"甲", "0001", false}, {"乙", "0002", true}};
    form->StateChanged();
    auto captions = Captions(form->PopupMenu_dzwjcon);
    EXPECT_EQ(captions, List({"增加比较配置", "另存为新配置", "-", "甲", "乙"}));
    const QAction* second = form->PopupMenu_dzwjcon->actions().back();
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(second->data().toString(), "0002");
}

TEST_F(MainWindowTest, StartUpLeavesTheSettingsSheetReset) {
    TDezeDataGrid& set = form->Bench().Grid_set;
    EXPECT_FALSE(set.Rows(0).Visible());
    EXPECT_FALSE(set.Rows(2).Visible());
    EXPECT_EQ(set.Cells(2, 10).Color(), 0x0098F887u);
    EXPECT_EQ(set.Cells(1, 1).AsString(), u"处理方式");
}

TEST_F(MainWindowTest, ChoosingTheModeInTheSheetAppliesIt) {
    TDezeDataGrid& set = form->Bench().Grid_set;
    set.SetCurCell(2, 1);
    ASSERT_TRUE(form->Grid_set->BeginEdit());
    auto* list = qobject_cast<QComboBox*>(form->Grid_set->Editor());
    ASSERT_NE(list, nullptr);
    int region = list->findText(U("区域比较"));
    ASSERT_GE(region, 0);
    list->setCurrentIndex(region);
    emit list->activated(region);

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

TEST_F(MainWindowTest, SettingsSelectionEnablesClearThroughTheView) {
    TZcGridView* view = form->Grid_set;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->CellRect(2, 4).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, view->CellRect(3, 7).center());
    EXPECT_EQ(form->Bench().SettingsSelection, (TZcRange{2, 4, 3, 7}));
    EXPECT_TRUE(form->N_ClearSettings->isEnabled());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, view->CellRect(3, 11).center());
    EXPECT_FALSE(form->N_ClearSettings->isEnabled());
}

TEST_F(MainWindowTest, BoxesAndWorkbenchStateMeet) {
    Workbench& wb = form->Bench();
    QTest::keyClicks(form->Edit_File_name1, "a.xls");
    EXPECT_EQ(wb.FileName1, "a.xls");
    form->SheetEdit2->setValue(3);
    EXPECT_EQ(wb.SheetNo2, 3);

    wb.FileName2 = "对照.xls";
    wb.Label1 = "比较.xls";
    wb.ConId = "202401010001";
    wb.StatusText[1] = "完成";
    wb.SetProgressPosition(40);
    form->StateChanged();
    EXPECT_EQ(form->Edit_File_name2->text(), U("对照.xls"));
    EXPECT_EQ(form->filename1->text(), U("比较.xls"));
    EXPECT_EQ(form->Label_Conid->text(), "202401010001");
    EXPECT_EQ(form->StatusPanels[1]->text(), U("完成"));
    EXPECT_EQ(form->ProgressBar1->value(), 40);
}

TEST_F(MainWindowTest, CompareButtonRunsTheCompareCommand) {
    MessageBoxCatcher boxes;
    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], U("没有定义比较配置信息，请先增加或选择一个配置信息！"));
}

TEST_F(MainWindowTest, InputWaitsOutALongRun) {
    TDezeDataGrid& pane = form->Bench().Excel1;
    pane.SetColCount(5);
    pane.SetRowCount(5);
    pane.SetCurCell(1, 1);
    QCoreApplication::postEvent(form->Excel1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    form->ProcessMessages();
    EXPECT_EQ(pane.Selection().CurRow, 1) << "key presses during a run are dropped";
    QCoreApplication::postEvent(form->Excel1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.Selection().CurRow, 2);
}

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
}

}  // namespace
