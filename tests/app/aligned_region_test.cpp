// Region comparison with rows aligned, through the workbench: the run, its status, navigation to the
// rows without a partner, and its undo.
#include <gtest/gtest.h>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"
#include "support/same_grid.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

class AlignedRegion : public ::testing::Test {
  protected:
    AlignedRegion() : wb(ui, TemplateDir()) {
        wb.ResetSettings();
        wb.ConId = "20240101001";
        wb.FileName1 = "a.xls";
        wb.FileName2 = "b.xls";
        wb.Grid_set.CellTextEdited(2, 1, u"区域比较");
        wb.Grid_set.Cells(2, 2).SetAsString(u"颜色标示");
        wb.Grid_set.Cells(3, 6).SetAsInteger(3);
        wb.Grid_set.Cells(3, 7).SetAsInteger(3);
        // A schedule of four rows; file 2 has a row inserted at the top, the third row deleted and
        // one cell of the last row edited.
        Fill(wb.Excel1, {{u"周一", u"语文", u"张"},
                         {u"周二", u"数学", u"李"},
                         {u"周三", u"英语", u"王"},
                         {u"周四", u"体育", u"赵"}});
        Fill(wb.Excel2, {{u"周日", u"自习", u"钱"},
                         {u"周一", u"语文", u"张"},
                         {u"周二", u"数学", u"李"},
                         {u"周四", u"体育", u"孙"}});
        wb.Region1 = {1, 1, 3, 4};
        wb.Region2 = {1, 1, 3, 4};
    }

    static void Fill(TDezeDataGrid& g, const std::vector<std::vector<std::u16string>>& rows) {
        g.SetRowCount(static_cast<int>(rows.size()) + 1);
        g.SetColCount(4);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c)
                g.Cells(static_cast<int>(c) + 1, static_cast<int>(r) + 1).SetAsString(rows[r][c]);
        }
    }

    ScriptedUi ui;
    Workbench wb;
};

TEST_F(AlignedRegion, MarksTheEditedCellAndTheRowsWithoutAPartnerInTheirOwnPanes) {
    wb.AlignRows = true;
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    const TColor differ = wb.Grid_set.Cells(2, 8).Color(), noPartner = wb.Grid_set.Cells(2, 9).Color();
    ASSERT_NE(ColorToRGB(noPartner), kColorWhite);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(wb.Excel1.Cells(c, 3).Color(), noPartner) << c;  // 周三 was deleted
        EXPECT_EQ(wb.Excel2.Cells(c, 1).Color(), noPartner) << c;  // 周日 was inserted
        EXPECT_EQ(wb.Excel1.Cells(c, 1).Color(), kColorWindow) << c;
        EXPECT_EQ(wb.Excel1.Cells(c, 2).Color(), kColorWindow) << c;
    }
    EXPECT_EQ(wb.Excel1.Cells(3, 4).Color(), differ);
    EXPECT_EQ(wb.Excel1.Cells(1, 4).Color(), kColorWindow);
    EXPECT_EQ(wb.StatusText[1].rfind("差异单元格 1，无对应 1 / 1，", 0), 0u) << wb.StatusText[1];
}

TEST_F(AlignedRegion, NextDifferenceReachesTheRowsWithoutAPartner) {
    wb.AlignRows = true;
    wb.Compare();
    wb.Excel2.SetCurCell(3, 4);
    wb.NextDifference(Pane::File2);  // wraps to the inserted row
    EXPECT_EQ(wb.Excel2.Selection().CurRow, 1);
    EXPECT_EQ(wb.Excel2.Selection().CurCol, 1);
    EXPECT_EQ(wb.StatusText[2], "差异 1 / 3");
    wb.Excel1.SetCurCell(0, 0);
    wb.NextDifference(Pane::File1);
    EXPECT_EQ(wb.Excel1.Selection().CurRow, 3);
}

TEST_F(AlignedRegion, UndoReturnsBothPanes) {
    TDezeDataGrid before1, before2;
    before1.AssignContent(wb.Excel1);
    before2.AssignContent(wb.Excel2);
    wb.AlignRows = true;
    wb.Compare();
    ASSERT_NE(wb.Excel2.Cells(1, 1).Color(), kColorWindow);
    ASSERT_TRUE(wb.CanUndo());
    wb.Undo();
    pelsora::test::ExpectSameGrid(wb.Excel1, before1, "file 1");
    pelsora::test::ExpectSameGrid(wb.Excel2, before2, "file 2");
}

TEST_F(AlignedRegion, WithoutTheOptionRowsArePairedByPosition) {
    wb.Compare();
    const TColor differ = wb.Grid_set.Cells(2, 8).Color();
    EXPECT_EQ(wb.Excel1.Cells(1, 1).Color(), differ);  // 周一 against 周日
    EXPECT_EQ(wb.Excel2.Cells(1, 1).Color(), kColorWindow);
    EXPECT_EQ(wb.StatusText[1].find("无对应"), std::string::npos);
}

// File 2's region is taken at file 1's size: regions of other sizes are told before anything changes,
// and the run goes on only when the person says so. Aligned rows may differ in number.
TEST_F(AlignedRegion, RegionsOfDifferentSizesAskBeforeTheRun) {
    struct Case {
        const char* name;
        PaneRegion region2;
        bool align;
        std::vector<int> answers;
        std::string question;  // empty: none asked
        bool ran;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid before1;
        before1.AssignContent(wb.Excel1);
        wb.Region2 = c.region2;
        wb.AlignRows = c.align;
        ui.Questions.clear();
        ui.Answers.assign(c.answers.begin(), c.answers.end());
        wb.Compare();
        EXPECT_EQ(ui.Questions,
                  c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
        if (!c.question.empty())
            EXPECT_EQ(ui.QuestionAnswers.back(),
                      (std::vector<std::string>{kAnswerCompareAnyway, kAnswerCancel}));
        EXPECT_EQ(wb.CanUndo(), c.ran);
        EXPECT_TRUE(ui.Messages.empty());
        if (!c.ran)
            pelsora::test::ExpectSameGrid(wb.Excel1, before1, "file 1");
        if (wb.CanUndo())
            wb.Undo();
    }
}

}  // namespace
