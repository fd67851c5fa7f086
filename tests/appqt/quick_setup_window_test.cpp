// "按标题配对", "建议关键列" and "快速比较" in the window: real clicks on the buttons, the proposals
// answered in their message boxes (Enter takes the proposed answer).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/qt/main_window.h"
#include "app/qt/quick_setup_ui.h"
#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "support/price_list_pair.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

// The price-list files are written before the form is built, so each test can open them in its
// panes.
class QuickSetupWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        test::MakePriceListPair(file1, file2);
        form = std::make_unique<TForm1>(dir.Path());
        ASSERT_TRUE(form->FormCreate());
        ui = form->QuickSetup;
        ASSERT_NE(ui, nullptr);
        form->show();
        // The window must be shown and exposed before real mouse clicks on its buttons can reach
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void OpenKeyed() {
        ASSERT_TRUE(test::OpenPriceListsKeyed(form->Bench(), file1, file2));
        // StateChanged brings the window up to date with the files just opened in the workbench.
        form->StateChanged();
    }
    std::string Cell(int col, int row) {
        // Settings cells hold UTF-16 text; converting to UTF-8 lets the tests compare them with
        // plain string literals.
        return Utf16ToUtf8(form->Bench().SettingsGrid().Cells(col, row).AsString());
    }

    ProgramDir dir;
    // These paths use dir, so dir has to be declared above them to be built first.
    std::string file1 = dir.File("价目一.xls"), file2 = dir.File("价目二.xlsx");
    std::unique_ptr<TForm1> form;
    TQuickSetupUi* ui = nullptr;
};

TEST_F(QuickSetupWindow, SuggestKeyFillsTheKeyCellsWhenTheProposalIsTaken) {
    OpenKeyed();
    DialogScript script;
    // The answers are used in order: the first SuggestKey click is answered with 取消, which leaves
    // the template's key; the second takes the proposal with Enter.
    script.clicks = {U("取消"), DialogScript::kEnter};
    QTest::mouseClick(ui->SuggestKey, Qt::LeftButton);
    EXPECT_EQ(Cell(kSetColFirst, kSetRowFile1Cols), "1") << "the template's, unchanged";
    QTest::mouseClick(ui->SuggestKey, Qt::LeftButton);
    ASSERT_EQ(script.questions.size(), 2u);
    EXPECT_EQ(script.questions[1], U("建议关键列 文件1 B 编号 = 文件2 A 编号：匹配 55 行，相同单元格 "
                                     "201，无对应 9 行。\r采用这个关键列吗？"));
    // The accepted proposal pairs file 1's column B (2) with file 2's column A (1), as the
    // question text says.
    EXPECT_EQ(Cell(kSetColFirst, kSetRowFile1Cols), "2");
    EXPECT_EQ(Cell(kSetColFirst, kSetRowFile2Cols), "1");
}

TEST_F(QuickSetupWindow, PairByTitlesFillsThePairRowsWithTheChosenAction) {
    OpenKeyed();
    // Setting the key column to B first means pairing leaves that column out.
    form->Bench().SettingsGrid().Cells(kSetColFirst, kSetRowFile1Cols).SetAsInteger(2);
    DialogScript script;
    script.clicks = {U("文件2设置颜色")};
    QTest::mouseClick(ui->PairByTitles, Qt::LeftButton);
    const TDezeDataGrid& set = form->Bench().SettingsGrid();
    // Four pair rows are expected, one for each title pair other than the key columns.
    ASSERT_EQ(set.RowCount(), kSetFirstPairRow + 4) << "every title pair but the key columns";
    EXPECT_EQ(Cell(kPairColFile1, kSetFirstPairRow), "1-A");
    EXPECT_EQ(Cell(kPairColFile2, kSetFirstPairRow), "4-D");
    EXPECT_EQ(Cell(kPairColAction, kSetFirstPairRow + 3), "文件2设置颜色");
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_TRUE(script.messages[0].startsWith(U("以下标题没有唯一对应的标题，未配对：")));
}

TEST_F(QuickSetupWindow, QuickCompareOpensTwoFilesAndRunsWhenEnterAcceptsTheProposal) {
    // The two paths answer the two file dialogs in order, file 1 first.
    DialogScript script({QString::fromStdString(file1), QString::fromStdString(file2)});
    script.clicks = {DialogScript::kEnter};
    QTest::mouseClick(ui->QuickCompare, Qt::LeftButton);
    EXPECT_EQ(script.fileDialogs, 2);
    ASSERT_EQ(script.questions.size(), 1u);
    EXPECT_TRUE(script.questions[0].endsWith(U("现在比较吗？")));
    const Workbench& wb = form->Bench();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    EXPECT_EQ(wb.Results().LastRun()->Summary().DifferentCells, 74);
    EXPECT_EQ(wb.State().ConfigName, "快速比较");
    // A quick compare makes a new configuration and leaves it unsaved.
    EXPECT_TRUE(wb.Configs().ConfigModified()) << "a new configuration, not saved";
    EXPECT_FALSE(wb.State().ConId.empty());
}

}  // namespace
