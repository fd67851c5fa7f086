// Formulas compared on the real desktop (scripts/desktop): 比较公式 ticked in 比较选项, "比较", and F3
// to the cell whose formula changed while its value did not; its tooltip tells both formulas.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <string>

#include "app/qt/compare_options_ui.h"
#include "app/qt/main_window.h"
#include "app/qt/quick_setup_ui.h"
#include "app/workbook_files.h"
#include "platform/codepage.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 3000;

class DesktopFormulas : public DesktopPriceListTest {};

// The amount of a row as the workbook computes it: quantity times price.
TZcFormula AmountFormula(int row) {
    TZcFormula f;
    f.Text = u"=B" + Utf8ToUtf16(std::to_string(row)) + u"*C" + Utf8ToUtf16(std::to_string(row));
    return f;
}

// Two versions of an order list: file 2 has a row inserted above the items, which moved every formula
// a row down, and the amount of item "B-2" typed over its formula with the same value.
void MakeOrderLists(const std::string& file1, const std::string& file2) {
    TDezeDataGrid g1, g2;
    for (TDezeDataGrid* g : {&g1, &g2}) {
        g->SetColCount(5);
        g->SetRowCount(g == &g1 ? 5 : 6);
        g->Cells(1, 1).SetAsString(u"编号");
        g->Cells(2, 1).SetAsString(u"数量");
        g->Cells(3, 1).SetAsString(u"单价");
        g->Cells(4, 1).SetAsString(u"金额");
    }
    g2.Cells(1, 2).SetAsString(u"X-0");
    for (int i = 0; i < 2; ++i)
        g2.Cells(2 + i, 2).SetAsInteger(0);
    g2.Cells(4, 2).SetAsInteger(0);
    for (int i = 0; i < 3; ++i) {
        for (auto [g, row] : {std::pair{&g1, 2 + i}, std::pair{&g2, 3 + i}}) {
            g->Cells(1, row).SetAsString(
                Utf8ToUtf16(std::string(1, char('A' + i)) + "-" + std::to_string(i + 1)));
            g->Cells(2, row).SetAsInteger(i + 1);
            g->Cells(3, row).SetAsInteger(10);
            g->Cells(4, row).SetAsInteger((i + 1) * 10);
        }
    }
    SaveWorkbookFromPane(g1, file1, u"订单");
    SaveWorkbookFromPane(g2, file2, u"订单");
}

TEST_F(DesktopFormulas, ComparedWhenAskedAndReachedWithF3) {
    const std::string a = dir.File("订单一.xlsx"), b = dir.File("订单二.xlsx");
    MakeOrderLists(a, b);
    form->N_AddConfig->trigger();
    Wb().Panes().OpenFileInPane(Pane::File1, a);
    Wb().Panes().OpenFileInPane(Pane::File2, b);
    // The amounts as the workbooks compute them; file 2's B-2 (row 4) holds a typed number.
    TDezeDataGrid& pane1 = Wb().Grid(Pane::File1);
    TDezeDataGrid& pane2 = Wb().Grid(Pane::File2);
    for (int row = 2; row <= 4; ++row)
        pane1.SetCellFormula(4, row, AmountFormula(row));
    for (int row : {2, 3, 5})
        pane2.SetCellFormula(4, row, AmountFormula(row));
    form->StateChanged();
    {
        DialogScript script;
        script.clicks = {DialogScript::kEnter, U("文件1设置颜色")};
        QTest::mouseClick(form->QuickSetup->SuggestKey, Qt::LeftButton);
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
    }

    // 比较选项: tick 比较公式 and take it with 确定.
    TCompareOptionsUi* options = form->CompareOptions;
    QTest::mouseClick(options->Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return options->Dialog->isVisible(); }, kSettleMs));
    ASSERT_FALSE(options->Formulas->isChecked());
    QTest::mouseClick(options->Formulas, Qt::LeftButton);
    EXPECT_TRUE(options->Formulas->isChecked());
    QPushButton* ok = options->Dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !options->Dialog->isVisible(); }, kSettleMs));
    EXPECT_TRUE(Wb().Settings().CompareOptions().Formulas);

    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    const TRunRecord* run = Wb().Results().LastRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Summary().FormulasToConstants, 1);
    EXPECT_EQ(run->Summary().FormulasChanged, 0);
    EXPECT_EQ(run->Summary().DifferentCells, 1) << "the moved formulas are the same";

    ASSERT_TRUE(FocusWindow(*form));
    QTest::mouseClick(form->Excel1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form->Excel1->CellRect(1, 1).center());
    ASSERT_TRUE(form->Excel1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(std::pair(pane1.Selection().CurCol, pane1.Selection().CurRow), std::pair(4, 3));
    EXPECT_EQ(ColorToRGB(pane1.CellColor(4, 3)), ColorToRGB(kDefaultFormulaColor));

    const QRect cell = form->Excel1->CellRect(4, 3);
    QHelpEvent help(QEvent::ToolTip, cell.center(), form->Excel1->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(form->Excel1->viewport(), &help);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, kSettleMs));
    EXPECT_TRUE(QToolTip::text().contains(U("=B3*C3"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(U("（常量）"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

}  // namespace
