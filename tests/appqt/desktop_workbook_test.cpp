// "比较整个工作簿" on the real desktop: the run by a click on its button, a pair chosen in the list by a
// click, F3 from the last difference of one pair on to the next pair with differences, Ctrl+Z back to
// the sheets as opened, the report of every pair, the list's width, a sheet without a title row, and
// leftover sheets paired from the list's menu; each step checked by what the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "app/qt/run_results_ui.h"
#include "app/qt/settings_lines_ui.h"
#include "app/qt/workbook_ui.h"
#include "app/workbook_files.h"
#include "platform/colors.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 3000;

std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopWorkbooks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb")
            << "run through scripts/desktop";
        form = std::make_unique<TForm1>(dir.Path());
        {
            DialogScript script;
            ASSERT_TRUE(form->FormCreate());
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));
        OpenFiles("app/books_old.xlsx", "app/books_new.xlsx");
    }
    void OpenFiles(const char* file1, const char* file2) {
        Workbench& wb = form->Bench();
        wb.SetFileName(Pane::File1, DataFile(file1));
        wb.SetFileName(Pane::File2, DataFile(file2));
        ASSERT_TRUE(wb.Panes().LoadWorkbook(Pane::File1, wb.State().FileName1, 0));
        ASSERT_TRUE(wb.Panes().LoadWorkbook(Pane::File2, wb.State().FileName2, 0));
        form->StateChanged();
    }
    // A click on "比较整个工作簿"; true once the pair list is shown.
    bool RunWholeWorkbooks() {
        QTest::mouseClick(form->Workbooks->CompareWorkbooks, Qt::LeftButton);
        return QTest::qWaitFor([&] { return form->Workbooks->PairList->isVisible(); }, kSettleMs);
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::u16string Title(TDezeDataGrid& pane, int col) { return pane.Cells(col, 1).AsString(); }
    void ClickRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    ProgramDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(DesktopWorkbooks, RunChooseAPairWalkAcrossPairsAndUndo) {
    Workbench& wb = form->Bench();
    TDezeDataGrid& file1 = wb.Grid(Pane::File1);
    TDezeDataGrid& file2 = wb.Grid(Pane::File2);
    // As opened: 库存 of the old file, 销售 of the new one.
    ASSERT_EQ(Title(file2, 2), u"件数");
    TWorkbookUi* ui = form->Workbooks;
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->PairList->isVisible());

    DialogScript script;
    QTest::mouseClick(ui->CompareWorkbooks, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->PairList->isVisible(); }, kSettleMs));
    ASSERT_EQ(ui->PairList->count(), 6);
    EXPECT_TRUE(ui->PairList->item(0)->text().startsWith(U("库存 = 库存：")));
    EXPECT_EQ(ui->PairList->item(3)->text(), U("说明 = 说明：0 处"));
    EXPECT_EQ(ui->PairList->item(4)->text(), U("只在文件1中：旧表"));
    EXPECT_EQ(ui->PairList->item(5)->text(), U("只在文件2中：新表"));
    EXPECT_EQ(ui->PairList->currentRow(), 0);
    EXPECT_EQ(Title(file2, 1), u"名称") << "file 2's 库存, its columns reordered";
    EXPECT_TRUE(wb.Panes().PaneModified(Pane::File1)) << "the marks are not saved yet";
    EXPECT_NE(wb.Results().SummaryText().Chinese().find("只在文件1中的工作表：旧表"), std::string::npos)
        << wb.Results().SummaryText().Chinese();

    // 采购 chosen in the list: both panes show it with its marks.
    ClickRow(ui->PairList, 2);
    EXPECT_EQ(wb.Workbooks().ShownPair(), 2);
    EXPECT_EQ(Title(file1, 2), u"供应商");
    EXPECT_EQ(Title(file2, 2), u"供应商");
    const int stops = wb.Results().LastRun()->Summary().Stops();
    ASSERT_GT(stops, 0);

    // F3 through 采购's stops, then on past 说明 (no difference) to 库存's first.
    ASSERT_TRUE(FocusWindow(*form));
    form->Excel1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Excel1->hasFocus(); }, kSettleMs));
    for (int i = 1; i <= stops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_EQ(form->StatusPanels[2]->text(),
                  U("差异 ") + QString::number(i) + U(" / ") + QString::number(stops));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(wb.Workbooks().ShownPair(), 0);
    EXPECT_EQ(ui->PairList->currentRow(), 0);
    EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(U("差异 1 / ")))
        << form->StatusPanels[2]->text().toStdString();

    // Ctrl+Z takes the whole run back: the sheets as opened, no list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(ui->PairList->isVisible());
    EXPECT_EQ(Title(file2, 2), u"件数");
    EXPECT_EQ(wb.Results().LastRun(), nullptr);
    EXPECT_FALSE(form->N_Undo->isEnabled());
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File1));
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));
}

// After a comparison of one sheet pair, "另存整个工作簿" from file 1's pane menu (a right click on the
// pane, a click on the item) saves every sheet of the old workbook under its name, 采购 with its marks.
TEST_F(DesktopWorkbooks, OneSheetRunThenTheWholeWorkbookSavedFromThePaneMenu) {
    Workbench& wb = form->Bench();
    TQuickRequest request;
    request.File1 = wb.State().FileName1;
    request.File2 = wb.State().FileName2;
    request.SheetName1 = request.SheetName2 = "采购";
    request.Key = TQuickRequest::TKey::Auto;
    ASSERT_TRUE(wb.Quick().QuickSetup(request));
    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    ASSERT_GT(wb.Results().LastRun()->Summary().Stops(), 0);
    form->StateChanged();
    ASSERT_FALSE(wb.Workbooks().Active());

    QTemporaryDir out;
    const QString saved = out.filePath(U("整个.xlsx"));
    DialogScript script({saved});
    ASSERT_TRUE(FocusWindow(*form));
    QAction* item = form->PaneActions[0][static_cast<size_t>(PaneItem::SaveWorkbook)];
    ASSERT_EQ(item->text(), U("另存整个工作簿"));
    const QPoint at = form->Excel1->viewport()->mapTo(form.get(), form->Excel1->CellRect(2, 2).center());
    EXPECT_TRUE(ClickMenuItem(
        form->Menu_Excel1, item,
        [&] { QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier, at); }, kSettleMs));
    EXPECT_EQ(script.fileDialogs, 1);
    EXPECT_TRUE(script.messages.empty());
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File1));

    const std::vector<TWorkbookSheet> back = OpenWorkbookSheets(saved.toStdString());
    std::vector<std::u16string> names;
    for (const TWorkbookSheet& s : back)
        names.push_back(s.Name);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"库存", u"销售", u"采购", u"旧表", u"说明"}));
    ASSERT_EQ(back.size(), 5u);
    TDezeDataGrid& purchases = *back[2].Grid;
    ASSERT_EQ(purchases.RowCount(), wb.Grid(Pane::File1).RowCount());
    int marked = 0;
    for (int r = 1; r < purchases.RowCount(); ++r)
        for (int c = 1; c < wb.Grid(Pane::File1).ColCount(); ++c) {
            EXPECT_EQ(purchases.Cells(c, r).AsString(), wb.Grid(Pane::File1).Cells(c, r).AsString());
            EXPECT_EQ(ColorToRGB(purchases.CellColor(c, r)),
                      ColorToRGB(wb.Grid(Pane::File1).CellColor(c, r)));
            marked +=
                ColorToRGB(wb.Grid(Pane::File1).CellColor(c, r)) != ColorToRGB(wb.Grid(Pane::File1).Color())
                    ? 1
                    : 0;
        }
    EXPECT_GT(marked, 0);
}

// After a whole-workbook run, a click on "导出差异报告" writes the report of every pair and the sheets
// without a partner, whichever pair the panes show.
TEST_F(DesktopWorkbooks, TheExportedReportHoldsEveryPair) {
    {
        DialogScript run;
        ASSERT_TRUE(RunWholeWorkbooks());
    }
    ClickRow(form->Workbooks->PairList, 2);
    ASSERT_EQ(form->Bench().Workbooks().ShownPair(), 2);
    QTemporaryDir out;
    const QString report = out.filePath(U("报告.json"));
    DialogScript script({report});
    ASSERT_TRUE(FocusWindow(*form));
    QTest::mouseClick(form->RunResults->ExportButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.messages.empty(); }, kSettleMs));
    EXPECT_EQ(script.fileDialogs, 1);
    const nlohmann::json whole = nlohmann::json::parse(ReadFile(report));
    std::vector<std::string> pairs;
    for (const nlohmann::json& sheet : whole["sheets"])
        pairs.push_back(sheet["heading"]["sheet1"].get<std::string>() + "=" +
                        sheet["heading"]["sheet2"].get<std::string>());
    EXPECT_EQ(pairs, (std::vector<std::string>{"库存=库存", "销售=销售", "采购=采购", "说明=说明"}));
    EXPECT_EQ(whole["sheetsOnlyIn1"], nlohmann::json::array({"旧表"}));
    EXPECT_EQ(whole["sheetsOnlyIn2"], nlohmann::json::array({"新表"}));
    int differences = 0;
    for (const nlohmann::json& sheet : whole["sheets"])
        differences += static_cast<int>(sheet["differences"].size());
    EXPECT_GT(differences, static_cast<int>(whole["sheets"][2]["differences"].size()));
}

// The list opens wide enough for its lines; choosing pairs leaves file 2 as its file has it, so closing
// the window asks about file 1's marks only; Ctrl+Z brings back the sheets and the sheet numbers as
// opened.
TEST_F(DesktopWorkbooks, TheListFitsItsLinesAndChoosingPairsChangesNoFile) {
    Workbench& wb = form->Bench();
    QListWidget* list = form->Workbooks->PairList;
    DialogScript script;
    ASSERT_TRUE(RunWholeWorkbooks());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return list->viewport()->width() >= list->sizeHintForColumn(0); }, kSettleMs))
        << list->viewport()->width() << " < " << list->sizeHintForColumn(0);
    for (int row : {1, 2, 3, 0})
        ClickRow(list, row);
    EXPECT_EQ(wb.Workbooks().ShownPair(), 0);
    EXPECT_EQ(form->SheetEdit2->value(), 2) << "库存 of file 2";

    script.clicks = {U("不保存"), U("取消")};
    form->close();
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_TRUE(script.questions[0].startsWith(U("比较文件（文件1）"))) << script.questions[0].toStdString();
    for (const QString& q : script.questions)
        EXPECT_FALSE(q.startsWith(U("对照数据（文件2）"))) << q.toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));

    ClickRow(list, 2);
    ASSERT_EQ(wb.Workbooks().ShownPair(), 2);
    ASSERT_TRUE(FocusWindow(*form));
    form->Excel1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Excel1->hasFocus(); }, kSettleMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form->SheetEdit1->value(), 0);
    EXPECT_EQ(form->SheetEdit2->value(), 0);
    EXPECT_EQ(Title(wb.Grid(Pane::File1), 1), u"编号");
    EXPECT_EQ(Title(wb.Grid(Pane::File2), 2), u"件数") << "销售 of file 2, as opened";
}

// A sheet of numbers only has no title row: its pair is compared cell by cell, the change in row 1 is
// marked, and the summary says how the pair was compared.
TEST_F(DesktopWorkbooks, ATitlelessSheetsFirstRowChangeIsFound) {
    OpenFiles("app/titleless_1.xlsx", "app/titleless_2.xlsx");
    Workbench& wb = form->Bench();
    DialogScript script;
    ASSERT_TRUE(RunWholeWorkbooks());
    EXPECT_EQ(form->Workbooks->PairList->item(0)->text(), U("数量 = 数量：2 处"));
    const TColor differ = wb.SettingsGrid().Cells(kSetColFirst, kSetRowDifferColor).Color();
    EXPECT_EQ(wb.Grid(Pane::File1).CellColor(2, 1), differ);
    EXPECT_EQ(wb.Grid(Pane::File1).CellColor(3, 3), differ);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->RunResults->SummaryDialog->isVisible(); }, kSettleMs));
    EXPECT_TRUE(form->RunResults->SummaryLabel->text().contains(U("数量 = 数量：没有标题行")))
        << form->RunResults->SummaryLabel->text().toStdString();
    EXPECT_FALSE(form->RunResults->SummaryLabel->text().contains(U("清单 = 清单：没有标题行")));
}

// A sheet without a partner is paired from the list's context menu with one of the other file: the run
// compares the new pair, the list shows it, and the configuration keeps the pairing. The choice for
// rows without a partner is offered meanwhile.
TEST_F(DesktopWorkbooks, LeftoverSheetsPairedFromTheListsMenu) {
    Workbench& wb = form->Bench();
    QListWidget* list = form->Workbooks->PairList;
    DialogScript script;
    ASSERT_TRUE(RunWholeWorkbooks());
    EXPECT_TRUE(form->SettingsLines->UnmatchedChoice->isEnabled());
    ASSERT_EQ(list->item(4)->text(), U("只在文件1中：旧表"));

    const QPoint at = list->visualItemRect(list->item(4)).center();
    QMenu* menu = form->Workbooks->PairMenu;
    bool chosen = false;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (chosen || !menu->isVisible() || QApplication::activePopupWidget() != menu)
            return;
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* pair = menu->actions().front();
        EXPECT_EQ(pair->text(), U("与文件2的“新表”配对"));
        chosen = true;
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(pair).center());
    });
    timer.start();
    ASSERT_TRUE(FocusWindow(*form));
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      list->viewport()->mapTo(form.get(), at));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen && !menu->isVisible(); }, kSettleMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() == 5; }, kSettleMs));
    // In file 1's order of sheets, and shown.
    EXPECT_TRUE(list->item(3)->text().startsWith(U("旧表 = 新表："))) << list->item(3)->text().toStdString();
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(Title(wb.Grid(Pane::File1), 3), u"数量");
    ASSERT_TRUE(wb.Workbooks().Setup());
    EXPECT_EQ(wb.Workbooks().Setup()->sheetPairs,
              (std::vector<std::pair<std::string, std::string>>{{"旧表", "新表"}}));
}

}  // namespace
