// The window a reconciler works in, on a real X server with a window manager (scripts/desktop): a
// comparison set up by hand from two fresh files, the hint at differences that are only a way of
// writing, pane columns widened by dragging, a run that goes with its files, and the keys of a
// spreadsheet.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <string>

#include "app/messages.h"
#include "app/qt/compare_options_ui.h"
#include "app/qt/main_window.h"
#include "app/qt/pane_zoom.h"
#include "app/qt/quick_setup_ui.h"
#include "app/qt/run_results_ui.h"
#include "app/workbook_files.h"
#include "compare/settings_cells.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "support/price_list_pair.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 3000;

class DesktopReconciler : public DesktopPriceListTest {
  protected:
    // Both files opened in their panes, as the file dialogs or a drop open them.
    void OpenBothFiles(const std::string& a, const std::string& b) {
        Wb().Panes().OpenFileInPane(Pane::File1, a);
        Wb().Panes().OpenFileInPane(Pane::File2, b);
        form->StateChanged();
    }
    void ClickCompare() { QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton); }
    void ClickCell(TZcGridView* view, int col, int row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->CellRect(col, row).center());
    }
    // A new configuration on both files, keyed by 建议关键列 and paired by 按标题配对.
    void SetUpByHand() {
        form->N_AddConfig->trigger();
        OpenBothFiles(file1, file2);
        DialogScript script;
        script.clicks = {DialogScript::kEnter, U("文件1设置颜色")};
        QTest::mouseClick(form->QuickSetup->SuggestKey, Qt::LeftButton);
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
    }
    // A key as the keyboard gives it: to the window that has the focus, and there to its focus widget.
    void TypeToFocusWindow(Qt::Key key) {
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    }
    // A key to the widget that has the focus once the window is the focus window again.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(FocusWindow(*form));
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

// A new configuration, two fresh files, 建议关键列 and 按标题配对 taken with Enter and a click, then
// "比较": the rows need no typing, and the run finds what 快速比较 finds.
TEST_F(DesktopReconciler, AHandMadeSetUpGivesTheQuickComparesKeyedResult) {
    form->N_AddConfig->trigger();
    OpenBothFiles(file1, file2);
    {
        DialogScript script;
        script.clicks = {DialogScript::kEnter, U("文件1设置颜色")};
        QTest::mouseClick(form->QuickSetup->SuggestKey, Qt::LeftButton);
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
        ASSERT_EQ(script.questions.size(), 2u);
        ASSERT_EQ(script.messages.size(), 1u);
        EXPECT_TRUE(script.messages[0].contains(U("关键列不参与配对"))) << script.messages[0].toStdString();
    }
    const TDezeDataGrid& set = Wb().SettingsGrid();
    EXPECT_EQ(const_cast<TDezeDataGrid&>(set).Cells(kSetColLast, kSetRowFile1Rows).AsInteger(), kLastUsedRow);
    ClickCompare();
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    const TRunSummary byHand = Wb().Results().LastRun()->Summary();
    EXPECT_EQ(byHand.DifferentCells, 74);
    EXPECT_EQ(byHand.OnlyIn1, 5);
    EXPECT_EQ(byHand.OnlyIn2, 4);
    EXPECT_TRUE(form->RunResults->SummaryDialog->isVisible());
    EXPECT_TRUE(form->RunResults->SummaryLabel->text().contains(U("文件1：价目一.xls（价目）")));

    // The same two files through 快速比较.
    DialogScript script({QString::fromStdString(file1), QString::fromStdString(file2)});
    script.clicks = {U("不保存"), U("不保存"), DialogScript::kEnter};
    QTest::mouseClick(form->QuickSetup->QuickCompare, Qt::LeftButton);
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    const TRunSummary& quick = Wb().Results().LastRun()->Summary();
    EXPECT_EQ(quick.DifferentCells, byHand.DifferentCells);
    EXPECT_EQ(quick.RowsWithDifferences, byHand.RowsWithDifferences);
    EXPECT_EQ(quick.OnlyIn1, byHand.OnlyIn1);
    EXPECT_EQ(quick.OnlyIn2, byHand.OnlyIn2);
}

// The compared rows are typed into the settings sheet as numbers.
TEST_F(DesktopReconciler, TheRowCellsTakeTypedNumbers) {
    form->N_AddConfig->trigger();
    TZcGridView* sheet = form->Grid_set;
    ClickCell(sheet, kSetColLast, kSetRowFile1Rows);
    ASSERT_TRUE(sheet->hasFocus());
    for (Qt::Key k : {Qt::Key_3, Qt::Key_0})
        QTest::keyClick(QApplication::focusWidget(), k);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    TZcCellRef cell = Wb().SettingsGrid().Cells(kSetColLast, kSetRowFile1Rows);
    EXPECT_EQ(cell.ValueType(), zvtInteger) << "kept as the number the pane menus write";
    EXPECT_EQ(cell.AsInteger(), 30);
    EXPECT_NE(form->StatusPanels[1]->text(), U(kStatusLockedCell));
}

// A run compared two files; the person opens another file into pane 1: the status bar, the summary
// and the navigation have nothing left of it, and undoing the next run leaves no run at all.
TEST_F(DesktopReconciler, UndoAfterOpeningOtherFilesLeavesNoRun) {
    form->N_AddConfig->trigger();
    OpenBothFiles(file1, file2);
    {
        DialogScript script;
        script.clicks = {DialogScript::kEnter, U("文件1设置颜色")};
        QTest::mouseClick(form->QuickSetup->SuggestKey, Qt::LeftButton);
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
    }
    ClickCompare();
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    ASSERT_FALSE(form->StatusPanels[1]->text().isEmpty());
    {
        DialogScript script;
        script.clicks = {U("不保存")};
        Wb().Panes().OpenFileInPane(Pane::File1, file1);
        form->StateChanged();
    }
    EXPECT_EQ(Wb().Results().LastRun(), nullptr);
    EXPECT_EQ(form->StatusPanels[1]->text(), QString());
    EXPECT_FALSE(form->RunResults->SummaryDialog->isVisible());
    EXPECT_FALSE(form->RunResults->NextDifference->isEnabled());

    ClickCompare();
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    ClickCell(form->Excel1, 1, 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Wb().Results().LastRun(), nullptr) << "the run before was on other files";
    EXPECT_EQ(form->StatusPanels[1]->text(), QString());
    EXPECT_FALSE(form->RunResults->ExportReport->isEnabled());
}

// A column border of a pane dragged to the right widens the column; a double click on it fits the
// column to its widest text; a reload of the pane brings the file's widths back.
TEST_F(DesktopReconciler, APaneColumnWidensByDraggingItsBorder) {
    OpenBothFiles(file1, file2);
    TZcGridView* view = form->Excel1;
    TDezeDataGrid& pane = Wb().Grid(Pane::File1);
    const int before = pane.ColWidth(2);
    const QRect header = view->CellRect(2, 0);
    const QPoint border(header.right(), header.center().y());
    ASSERT_EQ(view->ColumnBorderAt(border), 2);
    DragMouse(view, border, border + QPoint(60, 0));
    EXPECT_GE(pane.ColWidth(2), before + 50);
    EXPECT_EQ(pane.Selection().Left, pane.Selection().Right) << "no column was selected by the drag";

    const QRect widened = view->CellRect(2, 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(widened.right(), widened.center().y()));
    EXPECT_LT(pane.ColWidth(2), before + 50) << "fitted to 'SP1001' and its title";
    EXPECT_GT(pane.ColWidth(2), 20);

    DragMouse(view, QPoint(view->CellRect(2, 0).right(), header.center().y()),
              QPoint(view->CellRect(2, 0).right() + 80, header.center().y()));
    const int dragged = pane.ColWidth(2);
    Wb().Panes().LoadWorkbook(Pane::File1, file1, 0);
    form->StateChanged();
    EXPECT_NE(pane.ColWidth(2), dragged) << "a reload shows the file's widths";
    EXPECT_EQ(pane.ColWidth(2), before);
}

// Enter goes down, Ctrl+V pastes what a spreadsheet copied (and Ctrl+Z takes it back), Ctrl++ and
// Ctrl+- zoom both panes.
TEST_F(DesktopReconciler, EnterPasteAndZoomKeysAsInASpreadsheet) {
    OpenBothFiles(file1, file2);
    TZcGridView* view = form->Excel1;
    TDezeDataGrid& pane = Wb().Grid(Pane::File1);
    ClickCell(view, 3, 4);
    ASSERT_TRUE(view->hasFocus());
    Key(Qt::Key_Return);
    EXPECT_EQ(pane.Selection().CurRow, 5);
    EXPECT_EQ(view->Editor(), nullptr) << "Enter opens no editor";
    Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(pane.Selection().CurRow, 4);
    Key(Qt::Key_F2);
    ASSERT_NE(view->Editor(), nullptr) << "F2 edits";
    QTest::keyClick(view->Editor(), Qt::Key_Escape);

    const std::u16string was = pane.Cells(3, 4).AsString();
    QGuiApplication::clipboard()->setText(U("甲\t12.5\r\n乙\t=1+1\r\n"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pane.Cells(3, 4).AsString(), u"甲");
    EXPECT_EQ(pane.Cells(4, 4).AsFloat(), 12.5);
    EXPECT_EQ(pane.Cells(3, 5).AsString(), u"乙");
    EXPECT_EQ(pane.Cells(4, 5).AsString(), u"=1+1");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane.Cells(3, 4).AsString(), was) << "the paste is one undo step";

    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(form->PaneZoom->Percent(), 110);
    EXPECT_EQ(form->Excel2->Zoom(), 110);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(form->PaneZoom->Percent(), 90);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(form->PaneZoom->Percent(), 100);
}

// Amounts written as text with thousands separators against numbers, and names with a trailing
// space: the summary says how many differing cells an option would take out and opens 比较选项.
TEST_F(DesktopReconciler, TheSummaryPointsOutDifferencesThatAreOnlyAWayOfWriting) {
    const std::string bank = dir.File("银行.xlsx"), ledger = dir.File("账簿.xlsx");
    {
        TDezeDataGrid g1, g2;
        for (TDezeDataGrid* g : {&g1, &g2}) {
            g->SetColCount(4);
            g->SetRowCount(12);
            g->Cells(1, 1).SetAsString(u"编号");
            g->Cells(2, 1).SetAsString(u"金额");
            g->Cells(3, 1).SetAsString(u"户名");
        }
        for (int r = 2; r < 12; ++r) {
            const std::u16string id = Utf8ToUtf16("T" + std::to_string(r));
            g1.Cells(1, r).SetAsString(id);
            g2.Cells(1, r).SetAsString(id);
            g1.Cells(2, r).SetAsString(Utf8ToUtf16(std::to_string(r) + ",075.72"));
            g2.Cells(2, r).SetAsFloat(r * 1000 + 75.72);
            g1.Cells(3, r).SetAsString(r % 2 ? u"中性笔 " : u"中性笔");
            g2.Cells(3, r).SetAsString(r == 11 ? u"圆珠笔" : u"中性笔");
        }
        SaveWorkbookFromPane(g1, bank, u"明细");
        SaveWorkbookFromPane(g2, ledger, u"明细");
    }
    DialogScript script({QString::fromStdString(bank), QString::fromStdString(ledger)});
    script.clicks = {DialogScript::kEnter};
    QTest::mouseClick(form->QuickSetup->QuickCompare, Qt::LeftButton);
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    const QString summary = form->RunResults->SummaryLabel->text();
    EXPECT_TRUE(summary.contains(U("个只是写法不同"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(U("按数值比较：10 个"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(U("忽略首尾空白：4 个"))) << summary.toStdString();
    ASSERT_TRUE(form->RunResults->OptionsButton->isVisible());
    QTest::mouseClick(form->RunResults->OptionsButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->CompareOptions->Dialog->isVisible(); }, kSettleMs));
    form->CompareOptions->Dialog->reject();
}

// A pair action cut off by its column shows whole in a tooltip; a text that fits has none.
TEST_F(DesktopReconciler, ACutOffTextShowsWholeInATooltip) {
    form->N_AddConfig->trigger();
    Wb().Settings().AddPairRow();
    Wb().SettingsGrid().Cells(kPairColAction, kSetFirstPairRow).SetAsString(u"文件1比对并设置颜色");
    Wb().SettingsGrid().SetColWidth(kPairColAction, 40);
    form->StateChanged();
    TZcGridView* sheet = form->Grid_set;
    const QRect cell = sheet->CellRect(kPairColAction, kSetFirstPairRow);
    ASSERT_FALSE(cell.isEmpty());
    QHelpEvent help(QEvent::ToolTip, cell.center(), sheet->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(sheet->viewport(), &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, kSettleMs));
    EXPECT_EQ(QToolTip::text(), U("文件1比对并设置颜色"));
    QToolTip::hideText();
}

// 订单核对 stored with rows 2 to 21 of both price lists, whose data go down to rows 61 and further: chosen
// from the configuration menu and run with a click on 比较.
class DesktopStoredRows : public DesktopReconciler {
  protected:
    void SetUp() override {
        ConfigRecord r;
        r.Name = "订单核对";
        r.File1.Name = file1;
        r.File2.Name = file2;
        r.Mode = kModeKeyed;
        r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(2);
        r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(21);
        r.File1.Key1 = TSetupNumber::Of(2);  // 编号
        r.File2.Key1 = TSetupNumber::Of(1);
        r.Colors.Differ = 0x000000FF;
        r.Colors.NoPartner = 0x00FF0000;
        r.Colors.Same = kColorWhite;
        r.Pairs = {
            {TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"3-C"), std::u16string(kActionColor1)}};  // 名称
        ConfigDatabase(dir.File("Pelsora.con")).SaveConfig("000001", r);
        DesktopReconciler::SetUp();
    }
};

// A stored short range on longer files asks before the run: only the rows set, then, asked again, all.
TEST_F(DesktopStoredRows, AStoredShortRangeOnALongerFileAsks) {
    QAction* stored = ConfigMenuAction(*form, "000001");
    ASSERT_NE(stored, nullptr);
    stored->trigger();
    const int data1 = Wb().Grid(Pane::File1).RowCount() - 1;
    {
        DialogScript script;
        script.clicks = {U("只比较到第 21 行")};
        ClickCompare();
        ASSERT_EQ(script.questions.size(), 1u);
        EXPECT_TRUE(script.questions[0].startsWith(U("文件1的数据到第 ") + QString::number(data1) +
                                                   U(" 行，设置只比较到第 21 行。")))
            << script.questions[0].toStdString();
    }
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    EXPECT_EQ(Wb().Results().LastRun()->Summary().Rows1, 20);
    {
        DialogScript script;
        script.clicks = {U("重新打开并比较"), U("全部比较")};
        ClickCompare();
        ASSERT_EQ(script.questions.size(), 2u);
    }
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    EXPECT_EQ(Wb().Results().LastRun()->Summary().Rows1, data1 - 1);
    EXPECT_EQ(Wb().SettingsGrid().Cells(kSetColLast, kSetRowFile1Rows).Text(), u"最后一行");
}

// After a run the summary comes forward with the keyboard focus: the keys that walk the differences
// work there, and Escape closes it.
TEST_F(DesktopReconciler, TheSummaryHasTheFocusAfterARunAndEscapeClosesIt) {
    SetUpByHand();
    ClickCompare();
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    QDialog* summary = form->RunResults->SummaryDialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == summary->windowHandle(); },
                                kSettleMs));
    TypeToFocusWindow(Qt::Key_F3);
    EXPECT_TRUE(form->StatusPanels[2]->text().startsWith(U("差异 1 / ")))
        << form->StatusPanels[2]->text().toStdString();
    TypeToFocusWindow(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !summary->isVisible(); }, kSettleMs));
}

// Column widths the person dragged stay when "重新打开并比较" opens the same sheets anew to compare
// them again (another file, or the same one opened by hand, shows its own widths).
TEST_F(DesktopReconciler, ReopenAndCompareKeepsTheDraggedColumnWidths) {
    SetUpByHand();
    ClickCompare();
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    form->RunResults->SummaryDialog->hide();
    TZcGridView* view = form->Excel1;
    TDezeDataGrid& pane = Wb().Grid(Pane::File1);
    const int before = pane.ColWidth(2);
    view->ScrollToCell(2, 1);
    const QRect header = view->CellRect(2, 0);
    DragMouse(view, QPoint(header.right(), header.center().y()),
              QPoint(header.right() + 80, header.center().y()));
    const int dragged = pane.ColWidth(2);
    ASSERT_GE(dragged, before + 70);
    {
        DialogScript script;
        script.clicks = {U(kAnswerReopenAndCompare)};
        ClickCompare();
        EXPECT_EQ(script.questions, std::vector<QString>{U(kAskCompareAgain)});
    }
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    EXPECT_EQ(pane.ColWidth(2), dragged);
}

}  // namespace
