// A comparison set up by hand from two fresh files: rows that cover the data without being typed, a run
// over no data row that says so, pair rows that are added rather than overwritten, and a run whose
// results go with the files it compared.
#include <gtest/gtest.h>

#include <memory>

#include "app/workbench.h"
#include "app_env.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "scripted_ui.h"
#include "support/price_list_pair.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

class HandSetup : public ::testing::Test {
  protected:
    HandSetup() {
        test::MakePriceListPair(file1, file2);
        WriteTemplate(dir.Path());
        ConfigDatabase::Create(dir.File("Pelsora.con")).PutCounter("pzid", "1", "", 6, "");
        EXPECT_TRUE(wb.StartUp());
    }
    std::string Set(int col, int row) { return Utf16ToUtf8(wb.SettingsGrid().Cells(col, row).AsString()); }
    // A new configuration, both files opened into their panes, 建议关键列 taken and 按标题配对 with
    // "文件1设置颜色", as a person sets one up.
    void SetUpByHand() {
        wb.Configs().AddConfig();
        wb.Panes().OpenFileInPane(Pane::File1, file1);
        wb.Panes().OpenFileInPane(Pane::File2, file2);
        ui.Answers = {0, 2};  // "采用", then "文件1设置颜色"
        wb.Quick().SuggestKeyColumns();
        wb.Quick().PairColumnsByTitles();
    }

    TempDir dir;
    std::string file1 = dir.File("价目一.xls"), file2 = dir.File("价目二.xlsx");
    ScriptedUi ui;
    Workbench wb{ui, dir.Path()};
};

TEST_F(HandSetup, ANewConfigurationComparesTheDataRowsAsTheQuickCompareDoes) {
    SetUpByHand();
    // To the last used row of each file, however long next month's files are.
    EXPECT_EQ(Set(2, kSetRowFile1Rows) + "-" + Set(3, kSetRowFile1Rows), "2-" + std::to_string(kLastUsedRow));
    EXPECT_EQ(Set(2, kSetRowFile2Rows) + "-" + Set(3, kSetRowFile2Rows), "2-" + std::to_string(kLastUsedRow));
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0],
              "以下标题没有唯一对应的标题，未配对：\r文件1：“单价”、“备注”\r文件2：“价格”、“产地”\r关键列不参"
              "与配对："
              "\r文件1：“编号”\r文件2：“编号”");
    ui.Messages.clear();
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages[0];
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    const TRunSummary byHand = wb.Results().LastRun()->Summary();

    ScriptedUi quickUi;
    Workbench quick(quickUi, TemplateDir());
    quickUi.FileAnswers = {file1, file2};
    quickUi.Answers = {0};  // "比较"
    quick.Quick().QuickCompare();
    ASSERT_NE(quick.Results().LastRun(), nullptr);
    const TRunSummary& q = quick.Results().LastRun()->Summary();
    EXPECT_EQ(byHand.Rows1, q.Rows1);
    EXPECT_EQ(byHand.Rows2, q.Rows2);
    EXPECT_EQ(byHand.DifferentCells, q.DifferentCells);
    EXPECT_EQ(byHand.RowsWithDifferences, q.RowsWithDifferences);
    EXPECT_EQ(byHand.OnlyIn1, q.OnlyIn1);
    EXPECT_EQ(byHand.OnlyIn2, q.OnlyIn2);
    EXPECT_EQ(byHand.DifferentCells, 74);
    EXPECT_EQ(wb.Results().SummaryText().Chinese().find("注意"), std::string::npos);
}

// Rows filled in from the file a pane showed follow the file that replaces it; rows the person set stay.
TEST_F(HandSetup, FilledInRowsFollowTheFileOpenedButTypedRowsStay) {
    wb.Configs().AddConfig();
    EXPECT_EQ(Set(2, kSetRowFile1Rows) + "-" + Set(3, kSetRowFile1Rows), "1-1") << "a fresh sheet";
    wb.Panes().OpenFileInPane(Pane::File1, file2);
    EXPECT_EQ(Set(3, kSetRowFile1Rows), std::to_string(kLastUsedRow));
    wb.Panes().OpenFileInPane(Pane::File1, file1);
    EXPECT_EQ(Set(2, kSetRowFile1Rows) + "-" + Set(3, kSetRowFile1Rows), "2-" + std::to_string(kLastUsedRow));

    // Typed into the sheet: the number is kept as a number, and an open leaves it alone.
    EXPECT_FALSE(wb.SettingsGrid().CellStyle(kSetColLast, kSetRowFile1Rows).Options & gcoLocked);
    wb.SettingsGrid().CellTextEdited(kSetColLast, kSetRowFile1Rows, u"30");
    EXPECT_EQ(wb.SettingsGrid().Cells(kSetColLast, kSetRowFile1Rows).AsInteger(), 30);
    wb.Panes().OpenFileInPane(Pane::File1, file2);
    EXPECT_EQ(Set(3, kSetRowFile1Rows), "30");
}

TEST_F(HandSetup, ARunOverTheTitleRowAloneSaysSo) {
    wb.Configs().AddConfig();
    wb.SetFileName(Pane::File1, file1);
    wb.SetFileName(Pane::File2, file2);
    wb.Panes().OpenBoth();
    // Rows as a stored configuration may hold them: the title row alone.
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile1Rows).SetAsInteger(1);
    wb.SettingsGrid().Cells(kSetColLast, kSetRowFile1Rows).SetAsInteger(1);
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile2Rows).SetAsInteger(1);
    wb.SettingsGrid().Cells(kSetColLast, kSetRowFile2Rows).SetAsInteger(1);
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile1Cols).SetAsInteger(2);
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile2Cols).SetAsInteger(1);
    AddPair(wb, u"3-C", u"3-C", u"文件1设置颜色");
    ui.Answers = {1};  // asked whether to compare the rows below: only up to row 1
    wb.Compare();
    ASSERT_EQ(ui.Questions.size(), 1u);
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    EXPECT_EQ(
        wb.Results().SummaryText().Chinese().rfind("注意：文件1只比较了 1 行，文件2只比较了 1 行。请检查", 0),
        0u)
        << wb.Results().SummaryText().Chinese();
}

TEST_F(HandSetup, SetCompareColumnOnAFilledPairRowStartsANewOne) {
    wb.Configs().AddConfig();
    wb.Panes().OpenFileInPane(Pane::File1, file1);
    wb.Panes().OpenFileInPane(Pane::File2, file2);
    auto setColumn = [&](Pane p, int col) {
        wb.Grid(p).SetCurCell(col, 2);
        wb.Panes().RunPaneItem(p, PaneItem::SetCompareColumn);
    };
    wb.Settings().AddPairRow();
    wb.SettingsGrid().Cells(kPairColAction, kSetFirstPairRow).SetAsString(u"更新文件1");
    setColumn(Pane::File1, 3);
    setColumn(Pane::File2, 3);
    setColumn(Pane::File1, 3);  // a filled row: one more
    setColumn(Pane::File2, 4);
    ASSERT_EQ(wb.SettingsGrid().RowCount(), kSetFirstPairRow + 2);
    EXPECT_EQ(Set(1, 13) + " " + Set(2, 13) + " " + Set(3, 13), "3-C 3-C 更新文件1");
    EXPECT_EQ(Set(1, 14) + " " + Set(2, 14) + " " + Set(3, 14), "3-C 4-D 更新文件1");
}

// ---------------------------------------------------------------- a run belongs to its files

TEST_F(HandSetup, OpeningOtherFilesEndsTheRunAndItsUndoLeavesNoRun) {
    SetUpByHand();
    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    const std::string summary = wb.Results().SummaryText().Chinese();
    EXPECT_NE(summary.find("\n文件1：价目一.xls（价目）\n文件2：价目二.xlsx（价目）\n"), std::string::npos)
        << summary;

    ui.Answers = {1};  // file 1 changed by the run: "不保存"
    wb.Panes().OpenFileInPane(Pane::File1, file1);
    EXPECT_EQ(wb.Results().LastRun(), nullptr);
    EXPECT_EQ(wb.Results().SummaryText().Chinese(), "");
    EXPECT_EQ(wb.State().StatusText[1].Chinese() + wb.State().StatusText[2].Chinese(), "");
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(ui.Messages.back(), kMsgNoRun);

    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    wb.Results().Undo();
    EXPECT_EQ(wb.Results().LastRun(), nullptr) << "the first run on these files: none before it";
    EXPECT_EQ(wb.State().StatusText[1].Chinese() + wb.State().StatusText[2].Chinese(), "");
    ui.Messages.clear();
    wb.Results().ExportReport();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgNoRun});
}

}  // namespace
