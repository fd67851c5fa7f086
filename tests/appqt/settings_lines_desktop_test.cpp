// The settings sheet says what it will do, on a real X server with a window manager
// (scripts/desktop): what happens to rows without a partner and the choice of it, the texts of a
// differing cell with its invisible characters shown, a sheet that scrolls back after a list, region
// alignment beside the sheet, and a run's end that stays seen in the progress box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <string>

#include "app/qt/main_window.h"
#include "app/qt/quick_setup_ui.h"
#include "app/qt/run_results_ui.h"
#include "app/qt/settings_lines_ui.h"
#include "app/workbook_files.h"
#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "support/price_list_pair.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 10000;

class DesktopSettingsLines : public DesktopPriceListTest {
  protected:
    TSettingsLinesUi& Lines() { return *form->SettingsLines; }
    // A new configuration over the price lists: the key suggested, the columns paired by title with
    // the action chosen.
    void HandMadeSetUp(const char* action) {
        form->N_AddConfig->trigger();
        Wb().Panes().OpenFileInPane(Pane::File1, file1);
        Wb().Panes().OpenFileInPane(Pane::File2, file2);
        form->StateChanged();
        DialogScript script;
        script.clicks = {DialogScript::kEnter, U(action)};
        QTest::mouseClick(form->QuickSetup->SuggestKey, Qt::LeftButton);
        QTest::mouseClick(form->QuickSetup->PairByTitles, Qt::LeftButton);
    }
    // The popup of a combo box once the X server has mapped it.
    static QAbstractItemView* OpenedPopup(QComboBox* box) {
        auto mapped = [box] {
            QWidget* popup = QApplication::activePopupWidget();
            return box->view()->isVisible() && popup && popup->windowHandle() &&
                   popup->windowHandle()->isExposed();
        };
        return QTest::qWaitFor(mapped, kSettleMs) ? box->view() : nullptr;
    }
};

// Before the first run the line under the sheet says that file 2's rows without a partner will be
// appended to file 1; the person picks "只标色" from its list, and the run appends nothing but marks
// the rows of both files where they are. The progress box, empty before, then says the run has finished.
TEST_F(DesktopSettingsLines, RowsWithoutAPartnerAreSaidInWordsAndMarkedOnlyWhenChosen) {
    HandMadeSetUp("文件1设置颜色");
    QComboBox* choice = Lines().UnmatchedChoice;
    ASSERT_TRUE(Lines().UnmatchedLine->isVisible());
    EXPECT_EQ(choice->currentText(), U("标色，并追加到文件1"));
    EXPECT_TRUE(choice->isEnabled());

    QTest::mouseClick(choice, Qt::LeftButton);
    QAbstractItemView* popup = OpenedPopup(choice);
    ASSERT_NE(popup, nullptr) << "the list shows";
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !choice->view()->isVisible(); }, kSettleMs));
    EXPECT_TRUE(Wb().Settings().UnmatchedMarkedOnly());
    EXPECT_EQ(choice->currentText(), U("只标色"));

    const int rows1 = Wb().Grid(Pane::File1).RowCount(), rows2 = Wb().Grid(Pane::File2).RowCount();
    EXPECT_EQ(form->ProgressBar1->text(), QString()) << "no run going: the box is empty, not 0%";
    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    const TRunSummary& s = Wb().Results().LastRun()->Summary();
    EXPECT_EQ(s.OnlyIn1, 5);
    EXPECT_EQ(s.OnlyIn2, 4);
    EXPECT_EQ(s.AppendedTo1 + s.AppendedTo2, 0);
    EXPECT_EQ(Wb().Grid(Pane::File1).RowCount(), rows1);
    EXPECT_EQ(Wb().Grid(Pane::File2).RowCount(), rows2);
    const TColor noPartner = Wb().SettingsGrid().Cells(kSetColFirst, kSetRowNoPartnerColor).Color();
    int marked2 = 0;
    for (int r = 2; r < rows2; ++r)
        marked2 += Wb().Grid(Pane::File2).Cells(3, r).Color() == noPartner;
    EXPECT_EQ(marked2, 4) << "file 2's rows without a partner are marked in file 2";
    EXPECT_EQ(form->ProgressBar1->text(), U("完成"));
    EXPECT_EQ(form->ProgressBar1->value(), form->ProgressBar1->maximum());
    EXPECT_EQ(Wb().State().ProgressPosition, 0);

    // A white no-partner colour marks nothing, and the line says so.
    Wb().SettingsGrid().Cells(kSetColFirst, kSetRowNoPartnerColor).SetColor(kColorWhite);
    form->StateChanged();
    EXPECT_EQ(choice->currentText(), U("不标示"));
    EXPECT_FALSE(choice->isEnabled());
}

// Hovering a marked cell tells both texts compared; a trailing space and a full-width space, which the
// cells show as nothing, are shown as ␣ and by their code. The cells keep their texts.
TEST_F(DesktopSettingsLines, HoveringADifferingCellShowsBothTextsWithInvisiblesShown) {
    const std::string a = dir.File("甲.xlsx"), b = dir.File("乙.xlsx");
    {
        TDezeDataGrid g1, g2;
        for (TDezeDataGrid* g : {&g1, &g2}) {
            g->SetColCount(3);
            g->SetRowCount(5);
            g->Cells(1, 1).SetAsString(u"编号");
            g->Cells(2, 1).SetAsString(u"品名");
            for (int r = 2; r < 5; ++r)
                g->Cells(1, r).SetAsString(Utf8ToUtf16("T" + std::to_string(r)));
        }
        for (int r = 2; r < 5; ++r) {
            g1.Cells(2, r).SetAsString(u"中性笔");
            g2.Cells(2, r).SetAsString(r == 3 ? u"中性笔 " : r == 4 ? u"中性笔\u3000" : u"中性笔");
        }
        SaveWorkbookFromPane(g1, a, u"明细");
        SaveWorkbookFromPane(g2, b, u"明细");
    }
    DialogScript script({QString::fromStdString(a), QString::fromStdString(b)});
    script.clicks = {DialogScript::kEnter};
    QTest::mouseClick(form->QuickSetup->QuickCompare, Qt::LeftButton);
    ASSERT_NE(Wb().Results().LastRun(), nullptr);
    ASSERT_EQ(Wb().Results().LastRun()->Summary().DifferentCells, 2);
    form->RunResults->SummaryDialog->close();
    ASSERT_TRUE(FocusWindow(*form));

    struct Case {
        TZcGridView* view;
        int row;
        const char* tip;
    };
    const Case cases[] = {
        {form->Excel1, 3, "文件1：“中性笔”\n文件2：“中性笔␣”"},
        {form->Excel2, 4, "文件1：“中性笔”\n文件2：“中性笔⟨U+3000⟩”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QPoint at = c.view->CellRect(2, c.row).center();
        QTest::mouseMove(c.view->viewport(), at);
        // What Qt sends once the mouse has rested there (the wait itself is no part of the test).
        QHelpEvent help(QEvent::ToolTip, at, c.view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(c.view->viewport(), &help);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == U(c.tip); }, kSettleMs))
            << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
    EXPECT_EQ(Wb().Grid(Pane::File2).Cells(2, 3).AsString(), u"中性笔 ") << "the cell keeps its text";
}

// At 1024 x 700 the settings sheet is narrower than its columns: a list of the pair action scrolls it
// sideways to show the cell, and once a choice closes the list the labels and file 1's column are seen
// again.
TEST_F(DesktopSettingsLines, TheSheetScrollsBackAfterAListCloses) {
    form->resize(1024, 700);
    form->N_AddConfig->trigger();
    form->N_AddPairRow->trigger();
    TZcGridView* sheet = form->Grid_set;
    Wb().SettingsGrid().SetColWidth(kPairColAction, 260);
    form->StateChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->horizontalScrollBar()->maximum() > 0; }, kSettleMs))
        << "the sheet is wider than its view";
    sheet->horizontalScrollBar()->setValue(0);
    const int scrolled = sheet->horizontalScrollBar()->value();
    // The arrow of the pair action, which the view cuts at its right edge.
    QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sheet->DropDownButton(kPairColAction, kSetFirstPairRow).center());
    auto* list = qobject_cast<QComboBox*>(sheet->Editor());
    ASSERT_NE(list, nullptr) << "the arrow opened the list";
    QAbstractItemView* popup = OpenedPopup(list);
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(sheet->horizontalScrollBar()->value(), scrolled) << "the list's cell was scrolled into view";
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->Editor() == nullptr; }, kSettleMs));
    EXPECT_EQ(sheet->horizontalScrollBar()->value(), scrolled);
    EXPECT_GE(sheet->CellRect(kSetColLabel, kSetRowFile1Rows).left(), 0) << "the labels are seen";
    EXPECT_FALSE(sheet->CellRect(kSetColFirst, kSetRowFile1Rows).isEmpty());
}

// In region comparison 行对齐 and 列对齐 sit under the sheet with a line on what they do; a click on
// one sets it, and the items of the settings menu follow (and the other way round).
TEST_F(DesktopSettingsLines, RegionAlignmentIsSetBesideTheSheet) {
    form->N_AddConfig->trigger();
    ASSERT_FALSE(Lines().AlignmentLine->isVisible()) << "keyed comparison shows the rows without a partner";
    Wb().SettingsGrid().CellTextEdited(kSetColFirst, kSetRowMode, std::u16string(kModeRegion));
    form->StateChanged();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().AlignmentLine->isVisible(); }, kSettleMs));
    EXPECT_FALSE(Lines().UnmatchedLine->isVisible());
    EXPECT_FALSE(Lines().AlignmentHint->text().isEmpty());

    QTest::mouseClick(Lines().AlignRows, Qt::LeftButton);
    EXPECT_EQ(Wb().Settings().Alignment(), (TRegionAlignment{true, false}));
    EXPECT_TRUE(form->N_AlignRows->isChecked());
    form->N_AlignColumns->trigger();
    EXPECT_TRUE(Lines().AlignColumns->isChecked());
    QTest::mouseClick(Lines().AlignRows, Qt::LeftButton);
    EXPECT_EQ(Wb().Settings().Alignment(), (TRegionAlignment{false, true}));
    EXPECT_FALSE(form->N_AlignRows->isChecked());
}

}  // namespace
