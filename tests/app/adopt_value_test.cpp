// "采用对方的值": a cell of a compared pair takes the other file's value and number format, found by the
// run's own pairing of rows and columns, as a step that undo takes back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"
#include "support/workbench_state.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Each test gets a fresh workbench driven by a scripted UI, with configuration already started.
// Messages and Questions record what the workbench showed, and Answers scripts the replies to its
// questions.
class AdoptValue : public ::testing::Test {
  protected:
    AdoptValue() : wb(ui, TemplateDir()) { StartConfiguration(wb); }
    TZcCellRef Set(int col, int row) { return wb.SettingsGrid().Cells(col, row); }
    // The counts are one more than the data: the loops below fill rows from 1 to rows and columns
    // from 1 to cols.
    static void Fill(TDezeDataGrid& g, int rows, int cols) {
        g.SetRowCount(rows + 1);
        g.SetColCount(cols + 1);
    }

    // Keyed on column 1, column 2 compared and coloured in file 1. File 2 holds the rows in another
    // order, key 4 twice and key 5 alone; key 3 is only in file 1. Column 3 is not compared.
    void KeyedRun() {
        wb.SettingsGrid().CellTextEdited(2, 1, u"列式比较");
        AddPair(wb, u"2-B", u"2-B", u"文件1设置颜色");
        Set(2, 4).SetAsInteger(1);
        Set(3, 4).SetAsInteger(4);
        Set(2, 5).SetAsInteger(1);
        Set(3, 5).SetAsInteger(5);
        Set(2, 6).SetAsInteger(1);
        Set(2, 7).SetAsInteger(1);
        Fill(wb.Grid(Pane::File1), 4, 3);
        Fill(wb.Grid(Pane::File2), 5, 3);
        const char16_t* file1[] = {u"a", u"b", u"c", u"d"};
        for (int r = 1; r <= 4; ++r) {
            wb.Grid(Pane::File1).Cells(1, r).SetAsInteger(r);
            wb.Grid(Pane::File1).Cells(2, r).SetAsString(file1[r - 1]);
            wb.Grid(Pane::File1).Cells(3, r).SetAsString(u"not compared");
        }
        // Row r of file 2 has key keys2[r-1]. File 1's keys are simply 1 to 4 in row order, so key
        // 2 ("b") pairs file 2's row 1, key 1 ("a") pairs row 2 and matches, and key 4 ("d") meets
        // rows 3 and 4.
        const int keys2[] = {2, 1, 4, 4, 5};
        // nullptr leaves row 1's column 2 unset here: it is given a number just below.
        const char16_t* file2[] = {nullptr, u"a", u"x", u"y", u"e"};
        for (int r = 1; r <= 5; ++r) {
            wb.Grid(Pane::File2).Cells(1, r).SetAsInteger(keys2[r - 1]);
            if (file2[r - 1])
                wb.Grid(Pane::File2).Cells(2, r).SetAsString(file2[r - 1]);
        }
        // Key 2's value in file 2 is a number shown with thousands and two decimals.
        wb.Grid(Pane::File2).Cells(2, 1).SetAsFloat(1234.5);
        // The style is read, changed and set back so that only the number format differs from the
        // cell's default.
        TZcStyle style = wb.Grid(Pane::File2).Cells(2, 1).Style();
        style.FormatString = u"#,##0.00";
        wb.Grid(Pane::File2).Cells(2, 1).SetStyle(style);
        wb.Compare();
        // Streaming the first message makes a failed run show why it failed.
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    }

    ScriptedUi ui;
    Workbench wb;
};

TEST_F(AdoptValue, TheCellTakesThePartnersValueAndNumberFormatAndUndoTakesItBack) {
    KeyedRun();
    // The colour that marks a difference in file 1, taken from settings cell (2,8). The assert
    // checks that cell (2,2), "b" against 1234.5, wears it.
    const TColor differ = Set(2, 8).Color();
    wb.Grid(Pane::File1).SetCurCell(2, 2);
    ASSERT_EQ(wb.Grid(Pane::File1).Cells(2, 2).Color(), differ);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File1).Chinese(), "");
    // The status line before adopting. The undo must bring it back verbatim.
    const std::string counted = wb.State().StatusText[1].Chinese();
    const int cells = wb.Results().LastRun()->Summary().DifferentCells;
    // File 1's row 2 has key 2, so its partner is file 2's row 1. The cell takes 1234.5 and the
    // "#,##0.00" format, so it shows "1,234.50".
    wb.Results().AdoptOtherValue(Pane::File1);
    EXPECT_TRUE(ui.Messages.empty());
    TZcCellRef cell = wb.Grid(Pane::File1).Cells(2, 2);
    EXPECT_EQ(cell.ValueType(), zvtNumber);
    EXPECT_EQ(cell.AsFloat(), 1234.5);
    EXPECT_EQ(cell.Text(), u"1,234.50");
    EXPECT_NE(cell.Color(), differ) << "the difference is settled: its mark goes";
    // rfind at position 0 checks that the status starts with the count less one: one adopted cell
    // is one difference fewer.
    EXPECT_EQ(wb.State().StatusText[1].Chinese().rfind("差异单元格 " + std::to_string(cells - 1) + "，", 0),
              0u)
        << wb.State().StatusText[1].Chinese() << " after " << counted;
    // The matching neighbour in row 1 is left alone.
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 1).AsString(), u"a");

    ASSERT_TRUE(wb.Results().CanUndo());
    EXPECT_EQ(wb.Results().UndoCaption().Chinese(), kUndoAdopt);
    // Undo restores the text "b", the empty format and the difference mark together.
    wb.Results().Undo();
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 2).AsString(), u"b");
    EXPECT_EQ(wb.Grid(Pane::File1).CellStyle(2, 2).FormatString, u"");
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 2).Color(), differ);
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), counted) << "the undo counts the difference again";
}

TEST_F(AdoptValue, AFile2CellTakesFile1sValueAndThePaneIsAskedAboutBeforeItIsLost) {
    KeyedRun();
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2)) << "the run only marked file 1";
    // File 2's row 3 has key 4 and "x". From this side its single partner is file 1's row 4, "d",
    // even though file 1's key 4 meets two rows.
    wb.Grid(Pane::File2).SetCurCell(2, 3);
    wb.Results().AdoptOtherValue(Pane::File2);
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(2, 3).AsString(), u"d");
    // The other key-4 row of file 2 keeps "y": only the current cell changes.
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(2, 4).AsString(), u"y");
    EXPECT_TRUE(wb.Panes().PaneModified(Pane::File2));
    // Three scripted answers of 1, so every question met while discarding is answered the same
    // way.
    ui.Answers = {1, 1, 1};  // 不保存
    EXPECT_TRUE(wb.ConfirmDiscard());
    // The second question concerns pane 2, which the adoption modified.
    ASSERT_GE(ui.Questions.size(), 2u);
    EXPECT_EQ(ui.Questions[1], kAskSavePane2);
}

TEST_F(AdoptValue, ACellWithoutOnePartnerSaysWhyAndStaysAsItIs) {
    // With no comparison run yet, nothing can be adopted.
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File1).Chinese(), kMsgNoRun);
    KeyedRun();
    struct Case {
        const char* name;
        Pane pane;
        int col, row;
        const char* why;
    };
    const Case cases[] = {
        {"a key column is no compared column", Pane::File1, 1, 2, kMsgNotACompareColumn},
        {"a column outside the pairs", Pane::File1, 3, 2, kMsgNotACompareColumn},
        {"a row only in file 1", Pane::File1, 2, 3, kMsgNoPartnerRow},
        {"a row only in file 2", Pane::File2, 2, 5, kMsgNoPartnerRow},
        {"a file 1 row whose key file 2 has twice", Pane::File1, 2, 4, kMsgSeveralPartners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid& pane = wb.Grid(c.pane);
        pane.SetCurCell(c.col, c.row);
        const std::u16string before = pane.Cells(c.col, c.row).AsString();
        // The blocked reason is checked before acting. The same text must then be the only message
        // AdoptOtherValue shows.
        EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(c.pane).Chinese(), c.why);
        // Cleared so each case's message is compared on its own.
        ui.Messages.clear();
        wb.Results().AdoptOtherValue(c.pane);
        EXPECT_EQ(ui.Messages, std::vector<std::string>{c.why});
        // A refused adoption leaves the cell's text unchanged.
        EXPECT_EQ(pane.Cells(c.col, c.row).AsString(), before);
    }
}

TEST_F(AdoptValue, RowsPrunedAfterTheRunHideThePartnersUntilTheUndoAndAnOpenForgetsThem) {
    KeyedRun();
    wb.Grid(Pane::File2).SetCurCell(2, 3);
    // Answer 0 confirms the deletion. Row 3 is current, but the removal works on the unmarked
    // rows.
    ui.Answers = {0};  // 删除
    wb.Panes().RunPaneItem(Pane::File2, PaneItem::RemoveUnmarkedRows);
    // Fill gave file 2 six rows counting index 0, so fewer means rows were removed after the run.
    ASSERT_LT(wb.Grid(Pane::File2).RowCount(), 6);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File2).Chinese(), kMsgPartnerRowsMoved);
    // Undoing the pruning restores the row positions the run paired, and the block lifts.
    wb.Results().Undo();
    ASSERT_EQ(wb.Grid(Pane::File2).RowCount(), 6);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File2).Chinese(), "");

    // Opening another workbook in either pane discards the run, so even pane 2 reports that there
    // is no run.
    wb.Panes().LoadWorkbook(Pane::File1, DataFile("app/stock_begin.xls"), 0);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File2).Chinese(), kMsgNoRun);
}

// Region runs pair the cell at the same offset in the other region.
TEST_F(AdoptValue, InARegionRunThePartnerIsTheSameOffsetInTheOtherRegion) {
    wb.SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    Set(2, 2).SetAsString(u"颜色标示");
    Fill(wb.Grid(Pane::File1), 6, 4);
    Fill(wb.Grid(Pane::File2), 6, 4);
    // File 1 holds "one" everywhere. Each file 2 cell names its own row and column, so the adopted
    // text shows which cell was the partner.
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 4; ++c) {
            wb.Grid(Pane::File1).Cells(c, r).SetAsString(u"one");
            wb.Grid(Pane::File2)
                .Cells(c, r)
                .SetAsString(u"r" + Utf8ToUtf16(std::to_string(r)) + u"c" + Utf8ToUtf16(std::to_string(c)));
        }
    }
    // File 1's region is B2:C3, file 2's C5:D6.
    test::SetRegion(wb, Pane::File1, PaneRegion{2, 2, 3, 3});
    test::SetRegion(wb, Pane::File2, PaneRegion{3, 5, 4, 6});
    // Settings rows 4 to 7 receive the bounds of the two regions set above, as first and last
    // values.
    for (auto [row, first, last] :
         {std::tuple{4, 2, 3}, std::tuple{5, 5, 6}, std::tuple{6, 2, 3}, std::tuple{7, 3, 4}}) {
        Set(2, row).SetAsInteger(first);
        Set(3, row).SetAsInteger(last);
    }
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    // C3 sits at offset (1,1) in B2:C3. The same offset in C5:D6 is D6, column 4 and row 6, hence
    // "r6c4".
    wb.Grid(Pane::File1).SetCurCell(3, 3);
    wb.Results().AdoptOtherValue(Pane::File1);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(3, 3).AsString(), u"r6c4");
    // C5 is the first cell of file 2's region, so its partner is B2 in file 1, which holds "one".
    wb.Grid(Pane::File2).SetCurCell(3, 5);
    wb.Results().AdoptOtherValue(Pane::File2);
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(3, 5).AsString(), u"one");
    EXPECT_TRUE(ui.Messages.empty());
    // B4 lies in a region column but below the region's rows.
    wb.Grid(Pane::File1).SetCurCell(2, 4);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File1).Chinese(), kMsgNoPartnerRow);
    // D2 lies in a region row but right of the region's columns.
    wb.Grid(Pane::File1).SetCurCell(4, 2);
    EXPECT_EQ(wb.Results().AdoptOtherValueBlocked(Pane::File1).Chinese(), kMsgNotACompareColumn);
}

}  // namespace
