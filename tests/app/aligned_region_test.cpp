// Region comparison with rows aligned and columns paired by title, through the workbench: the run, its
// status and summary, navigation to the rows without a partner, its undo, and the comparison options in
// the alignment's row equality.
#include <gtest/gtest.h>

#include <set>

#include "app/row_shift.h"
#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"
#include "support/colored_cells.h"
#include "support/fill_pane.h"
#include "support/same_grid.h"
#include "support/workbench_state.h"

using namespace pelsora;
using namespace pelsora::testing;
using pelsora::test::FillPane;

namespace {

class AlignedRegion : public ::testing::Test {
  protected:
    AlignedRegion() : wb(ui, TemplateDir()) {
        wb.Settings().ResetSettings();
        test::WritableState(wb).ConId = "20240101001";
        wb.SetFileName(Pane::File1, "a.xls");
        wb.SetFileName(Pane::File2, "b.xls");
        wb.SettingsGrid().CellTextEdited(2, 1, u"区域比较");
        wb.SettingsGrid().Cells(2, 2).SetAsString(u"颜色标示");
        wb.SettingsGrid().Cells(3, 6).SetAsInteger(3);
        wb.SettingsGrid().Cells(3, 7).SetAsInteger(3);
        // A schedule of four rows; file 2 has a row inserted at the top, the third row deleted and
        // one cell of the last row edited.
        FillPane(wb.Grid(Pane::File1), {{u"周一", u"语文", u"张"},
                                        {u"周二", u"数学", u"李"},
                                        {u"周三", u"英语", u"王"},
                                        {u"周四", u"体育", u"赵"}});
        FillPane(wb.Grid(Pane::File2), {{u"周日", u"自习", u"钱"},
                                        {u"周一", u"语文", u"张"},
                                        {u"周二", u"数学", u"李"},
                                        {u"周四", u"体育", u"孙"}});
        test::SetRegion(wb, Pane::File1, PaneRegion{1, 1, 3, 4});
        test::SetRegion(wb, Pane::File2, PaneRegion{1, 1, 3, 4});
    }

    ScriptedUi ui;
    Workbench wb;
};

TEST_F(AlignedRegion, MarksTheEditedCellAndTheRowsWithoutAPartnerInTheirOwnPanes) {
    wb.Settings().SetAlignment({.Rows = true});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    const TColor differ = wb.SettingsGrid().Cells(2, 8).Color(),
                 noPartner = wb.SettingsGrid().Cells(2, 9).Color();
    ASSERT_NE(ColorToRGB(noPartner), kColorWhite);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(c, 3).Color(), noPartner) << c;  // 周三 was deleted
        EXPECT_EQ(wb.Grid(Pane::File2).Cells(c, 1).Color(), noPartner) << c;  // 周日 was inserted
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(c, 1).Color(), kColorWindow) << c;
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(c, 2).Color(), kColorWindow) << c;
    }
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(3, 4).Color(), differ);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 4).Color(), kColorWindow);
    EXPECT_EQ(wb.State().StatusText[1].Chinese().rfind("差异单元格 1，无对应 1 / 1，", 0), 0u)
        << wb.State().StatusText[1].Chinese();
}

TEST_F(AlignedRegion, NextDifferenceReachesTheRowsWithoutAPartner) {
    wb.Settings().SetAlignment({.Rows = true});
    wb.Compare();
    wb.Grid(Pane::File2).SetCurCell(3, 4);
    wb.Results().NextDifference(Pane::File2);  // wraps to the inserted row
    EXPECT_EQ(wb.Grid(Pane::File2).Selection().CurRow, 1);
    EXPECT_EQ(wb.Grid(Pane::File2).Selection().CurCol, 1);
    EXPECT_EQ(wb.State().StatusText[2].Chinese(), "差异 1 / 3");
    wb.Grid(Pane::File1).SetCurCell(0, 0);
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(wb.Grid(Pane::File1).Selection().CurRow, 3);
}

TEST_F(AlignedRegion, UndoReturnsBothPanes) {
    TDezeDataGrid before1, before2;
    before1.AssignContent(wb.Grid(Pane::File1));
    before2.AssignContent(wb.Grid(Pane::File2));
    wb.Settings().SetAlignment({.Rows = true});
    wb.Compare();
    ASSERT_NE(wb.Grid(Pane::File2).Cells(1, 1).Color(), kColorWindow);
    ASSERT_TRUE(wb.Results().CanUndo());
    wb.Results().Undo();
    pelsora::test::ExpectSameGrid(wb.Grid(Pane::File1), before1, "file 1");
    pelsora::test::ExpectSameGrid(wb.Grid(Pane::File2), before2, "file 2");
}

TEST_F(AlignedRegion, WithoutTheOptionRowsArePairedByPosition) {
    wb.Compare();
    const TColor differ = wb.SettingsGrid().Cells(2, 8).Color();
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).Color(), differ);  // 周一 against 周日
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(1, 1).Color(), kColorWindow);
    EXPECT_EQ(wb.State().StatusText[1].Chinese().find("无对应"), std::string::npos);
}

// A price list; file 2 has the 数量 column moved to the end, a column 产地 inserted, the quantity of 桃
// changed and, when asked, a row 杏 inserted after 苹果.
class AlignedColumns : public AlignedRegion {
  protected:
    void FillLists(bool insertRow) {
        FillPane(wb.Grid(Pane::File1), {{u"名称", u"数量", u"单位"},
                                        {u"苹果", u"1", u"个"},
                                        {u"梨", u"2", u"个"},
                                        {u"桃", u"3", u"个"}});
        std::vector<std::vector<std::u16string>> file2 = {{u"名称", u"产地", u"单位", u"数量"},
                                                          {u"苹果", u"山东", u"个", u"1"},
                                                          {u"梨", u"河北", u"个", u"2"},
                                                          {u"桃", u"浙江", u"个", u"5"}};
        if (insertRow)
            file2.insert(file2.begin() + 2, {u"杏", u"新疆", u"个", u"7"});
        FillPane(wb.Grid(Pane::File2), file2);
        wb.SettingsGrid().Cells(3, 7).SetAsInteger(4);
        test::SetRegion(wb, Pane::File1, PaneRegion{1, 1, 3, 4});
        test::SetRegion(wb, Pane::File2, PaneRegion{1, 1, 4, wb.Grid(Pane::File2).RowCount() - 1});
    }
    TColor Differ() { return wb.SettingsGrid().Cells(2, 8).Color(); }
    TColor NoPartner() { return wb.SettingsGrid().Cells(2, 9).Color(); }
};

TEST_F(AlignedColumns, AMovedAndAnInsertedColumnShiftNothing) {
    FillLists(false);
    wb.Settings().SetAlignment({.Columns = true});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(pelsora::test::CellsColored(wb.Grid(Pane::File1), Differ()),
              (std::set<std::pair<int, int>>{{2, 4}}));
    EXPECT_TRUE(pelsora::test::CellsColored(wb.Grid(Pane::File2), Differ()).empty());
    const std::string summary = wb.Results().SummaryText().Chinese();
    EXPECT_NE(summary.find("比较方式：区域比较（列对齐）\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("文件1中无对应的列：无\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("文件2中无对应的列：产地(B)\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  数量(B) / 数量(D)：1\n"), std::string::npos) << summary;
    EXPECT_EQ(wb.State().StatusText[1].Chinese().rfind("差异单元格 1，无对应列 0 / 1，", 0), 0u)
        << wb.State().StatusText[1].Chinese();
}

TEST_F(AlignedColumns, WithRowsAlignedTooTheInsertedRowHasNoPartner) {
    FillLists(true);
    wb.Settings().SetAlignment({.Rows = true, .Columns = true});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(pelsora::test::CellsColored(wb.Grid(Pane::File1), Differ()),
              (std::set<std::pair<int, int>>{{2, 4}}));
    EXPECT_TRUE(pelsora::test::CellsColored(wb.Grid(Pane::File1), NoPartner()).empty());
    EXPECT_EQ(pelsora::test::CellsColored(wb.Grid(Pane::File2), NoPartner()),
              (std::set<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(wb.State().StatusText[1].Chinese().rfind("差异单元格 1，无对应 0 / 1，无对应列 0 / 1，", 0), 0u)
        << wb.State().StatusText[1].Chinese();
    wb.Results().Undo();
    EXPECT_TRUE(pelsora::test::CellsColored(wb.Grid(Pane::File2), NoPartner()).empty());
}

TEST_F(AlignedColumns, WithoutTheOptionColumnsArePairedByPosition) {
    FillLists(false);
    ui.Answers.push_back(0);  // compare the regions of different widths anyway
    wb.Compare();
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{AskRegionSizesMessage(4, 3, 4, 4)}));
    // 数量 against 产地, 单位 against 单位: every 数量 and the title differ.
    EXPECT_EQ(pelsora::test::CellsColored(wb.Grid(Pane::File1), Differ()),
              (std::set<std::pair<int, int>>{{2, 1}, {2, 2}, {2, 3}, {2, 4}}));
    EXPECT_EQ(wb.Results().SummaryText().Chinese().find("无对应的列"), std::string::npos);
}

// Rows whose cells differ only by noise that the comparison options ignore: full-width letters, case,
// blanks at the ends, numbers written with separators and trailing zeros. The alignment must take the
// options as the cell comparison does, or such rows are left without a partner.
TEST_F(AlignedRegion, TheComparisonOptionsDecideWhichRowsAlign) {
    FillPane(
        wb.Grid(Pane::File1),
        {{u"甲", u"Apple", u"1234.5", u"20"}, {u"乙", u"Pear", u"7", u"8"}, {u"丙", u"Peach", u"3", u"4.5"}});
    FillPane(wb.Grid(Pane::File2), {{u"甲", u" APPLE", u"1,234.50", u"20.0"},
                                    {u"乙", u"ｐｅａｒ", u"7.00", u"8"},
                                    {u"丙", u"Peach ", u"3", u"4.50"}});
    wb.SettingsGrid().Cells(3, 6).SetAsInteger(4);
    wb.SettingsGrid().Cells(3, 7).SetAsInteger(4);
    test::SetRegion(wb, Pane::File1, PaneRegion{1, 1, 4, 3});
    test::SetRegion(wb, Pane::File2, PaneRegion{1, 1, 4, 3});
    wb.Settings().SetAlignment({.Rows = true});
    TCompareOptions noise;
    noise.IgnoreWidth = noise.IgnoreCase = noise.Trim = noise.ByValue = true;
    struct Case {
        const char* name;
        TCompareOptions options;
        bool differences;
    };
    for (const Case& c : {Case{"options on: every row aligns, nothing differs", noise, false},
                          Case{"options off: the noise differs", TCompareOptions{}, true}}) {
        SCOPED_TRACE(c.name);
        wb.Settings().SetCompareOptions(c.options);
        wb.Compare();
        ui.Answers.push_back(1);  // the next run compares the panes as they are
        ASSERT_TRUE(wb.Results().LastRun());
        const TRunSummary& s = wb.Results().LastRun()->Summary();
        EXPECT_EQ(s.HasDifferences(), c.differences) << wb.Results().SummaryText().Chinese();
        EXPECT_EQ(s.MatchedRows1 == 3, !c.differences) << wb.Results().SummaryText().Chinese();
        wb.Results().Undo();
    }
}

// File 2's region is taken at file 1's size: regions given in full of other sizes are told before
// anything changes, and the run goes on only when the person says so. Aligned rows may differ in
// number; an end of file 2's region that is not given is file 1's.
TEST_F(AlignedRegion, RegionsOfDifferentSizesAskBeforeTheRun) {
    struct Case {
        const char* name;
        PaneRegion region2;
        bool align;
        std::vector<int> answers;
        std::string question;  // empty: none asked
        bool ran;
        bool titled = false;  // columns paired by title
    };
    const Case cases[] = {
        {"the same size asks nothing", {1, 1, 3, 4}, false, {}, "", true},
        {"file 2 a row longer, cancelled",
         {1, 1, 3, 5},
         false,
         {1},
         AskRegionSizesMessage(4, 3, 5, 3),
         false},
        {"file 2 a row longer, compared anyway",
         {1, 1, 3, 5},
         false,
         {0},
         AskRegionSizesMessage(4, 3, 5, 3),
         true},
        {"file 2 a column narrower", {2, 1, 3, 4}, false, {1}, AskRegionSizesMessage(4, 3, 4, 2), false},
        {"the box closed: cancelled", {1, 1, 3, 2}, false, {}, AskRegionSizesMessage(4, 3, 2, 3), false},
        {"aligned rows differ in number: nothing asked", {1, 1, 3, 2}, true, {}, "", true},
        {"aligned columns differ", {1, 1, 4, 4}, true, {1}, AskAlignedRegionColumnsMessage(3, 4), false},
        {"columns paired by title differ in number: nothing asked", {1, 1, 4, 4}, false, {}, "", true, true},
        {"columns paired by title, rows by position: a row longer is asked",
         {1, 1, 4, 5},
         false,
         {1},
         RegionSizesQuestion(4, 3, 5, 4, true).Question.Chinese(),
         false,
         true},
        {"rows and columns aligned: nothing asked", {1, 1, 4, 2}, true, {}, "", true, true},
        // A stored configuration may give only file 2's top-left cell: its size is file 1's.
        {"file 2's last column not given: nothing asked", {2, 1, 0, 4}, false, {}, "", true},
        {"file 2's last column 0 from column 1: not measured as 0 columns",
         {1, 1, 0, 4},
         false,
         {},
         "",
         true},
        {"file 2's last row before its first: nothing asked", {1, 2, 3, 1}, false, {}, "", true},
        {"file 2's last column not given but a row longer: asked at file 1's width",
         {2, 1, 0, 5},
         false,
         {1},
         AskRegionSizesMessage(4, 3, 5, 3),
         false},
        {"aligned rows, file 2's last column not given: nothing asked", {1, 1, 0, 2}, true, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid before1;
        before1.AssignContent(wb.Grid(Pane::File1));
        test::SetRegion(wb, Pane::File2, c.region2);
        wb.Settings().SetAlignment({.Rows = c.align, .Columns = c.titled});
        ui.Questions.clear();
        ui.Answers.assign(c.answers.begin(), c.answers.end());
        wb.Compare();
        EXPECT_EQ(ui.Questions,
                  c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
        if (!c.question.empty()) {
            EXPECT_EQ(ui.QuestionAnswers.back(),
                      (std::vector<std::string>{kAnswerCompareAnyway, kAnswerCancel}));
        }
        EXPECT_EQ(wb.Results().CanUndo(), c.ran);
        EXPECT_TRUE(ui.Messages.empty());
        if (!c.ran) {
            pelsora::test::ExpectSameGrid(wb.Grid(Pane::File1), before1, "file 1");
        }
        if (wb.Results().CanUndo())
            wb.Results().Undo();
    }
}

// The question before regions of different sizes names the alignment that pairs inserted or deleted
// rows or columns, unless it is on; the command-line note says the same sentences.
TEST(RegionSizesQuestion, NamesTheAlignmentThatPairsWhatWasInserted) {
    struct Case {
        const char* name;
        TRegionSizesQuestion q;
        bool rows, columns;  // the remedy of each named
    } const cases[] = {
        {"a row longer", RegionSizesQuestion(4, 3, 5, 3), true, false},
        {"a column narrower", RegionSizesQuestion(4, 3, 4, 2), false, true},
        {"both", RegionSizesQuestion(4, 3, 5, 4), true, true},
        {"both, columns paired by title", RegionSizesQuestion(4, 3, 5, 4, true), true, false},
        {"rows aligned, a column more", AlignedRegionColumnsQuestion(3, 4), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string question = c.q.Question.Chinese();
        for (const std::string& text : {question, c.q.Note}) {
            EXPECT_EQ(text.find(kRegionRowsRemedy) != std::string::npos, c.rows) << text;
            EXPECT_EQ(text.find(kRegionColumnsRemedy) != std::string::npos, c.columns) << text;
        }
        std::string joined;
        for (const TText& sentence : c.q.NoteSentences)
            joined += sentence.Chinese();
        EXPECT_EQ(joined, c.q.Note);
        EXPECT_EQ(question.substr(question.size() - std::string("\n是否继续比较？").size()),
                  "\n是否继续比较？");
    }
}

// Rows paired by position (columns by title or by position) where file 2 has rows inserted: the rows
// after them differ only because they stand apart, and the summary says to try 行对齐. Rows that differ
// for real, rows that repeat nearby, and a run of aligned rows are told nothing.
TEST_F(AlignedColumns, ShiftedRowsAreToldToTryRowAlignment) {
    const std::vector<std::vector<std::u16string>> list = {
        {u"名称", u"数量", u"单位"}, {u"苹果", u"1", u"个"}, {u"梨", u"2", u"个"}, {u"桃", u"3", u"个"},
        {u"李", u"4", u"斤"},        {u"杏", u"5", u"斤"},   {u"枣", u"6", u"斤"}};
    auto inserted = [](std::vector<std::vector<std::u16string>> rows, size_t at,
                       std::vector<std::u16string> row) {
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
        return rows;
    };
    auto changed = list;
    for (size_t r = 1; r < changed.size(); ++r)
        changed[r][1] = u"9" + changed[r][1];
    // A list of flags: every row repeats a row a few rows away.
    const std::vector<std::vector<std::u16string>> flags = {{u"标记"}, {u"是"}, {u"否"}, {u"是"},
                                                            {u"否"},   {u"是"}, {u"否"}};
    struct Case {
        const char* name;
        std::vector<std::vector<std::u16string>> file1, file2;
        TRegionAlignment alignment;
        bool hint;
    } const cases[] = {
        {"a row inserted after the titles, columns by title",
         list,
         inserted(list, 1, {u"柿", u"8", u"个"}),
         {.Columns = true},
         true},
        {"two rows inserted, by position",
         list,
         inserted(inserted(list, 2, {u"柿", u"8", u"个"}), 4, {u"柚", u"7", u"个"}),
         {},
         true},
        {"the rows aligned",
         list,
         inserted(list, 1, {u"柿", u"8", u"个"}),
         {.Rows = true, .Columns = true},
         false},
        {"every quantity changed", list, changed, {.Columns = true}, false},
        {"flags shifted by one", flags, inserted(flags, 1, {u"否"}), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillPane(wb.Grid(Pane::File1), c.file1);
        FillPane(wb.Grid(Pane::File2), c.file2);
        const int cols = static_cast<int>(c.file1[0].size());
        wb.SettingsGrid().Cells(3, 6).SetAsInteger(cols);
        wb.SettingsGrid().Cells(3, 7).SetAsInteger(cols);
        test::SetRegion(wb, Pane::File1, PaneRegion{1, 1, cols, wb.Grid(Pane::File1).RowCount() - 1});
        test::SetRegion(wb, Pane::File2, PaneRegion{1, 1, cols, wb.Grid(Pane::File1).RowCount() - 1});
        wb.Settings().SetAlignment(c.alignment);
        wb.Compare();
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
        ASSERT_NE(wb.Results().LastRun(), nullptr);
        const std::string summary = wb.Results().SummaryText().Chinese();
        EXPECT_EQ(summary.find(kMsgRowShiftHint) != std::string::npos, c.hint) << summary;
        wb.Results().Undo();
    }
}

}  // namespace
