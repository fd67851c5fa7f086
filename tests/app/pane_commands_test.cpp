#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "app/workbench.h"
#include "app_env.h"
#include "platform/codepage.h"
#include "scripted_ui.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

using SheetTexts = std::map<std::pair<int, int>, std::u16string>;

class PaneCommands : public ::testing::Test {
  protected:
    PaneCommands() : wb(ui, TemplateDir()) {
        wb.ResetSettings();
        for (TDezeDataGrid* pane : {&wb.Excel1, &wb.Excel2}) {
            pane->SetRowCount(40);
            pane->SetColCount(40);
        }
    }
    TZcCellRef Set(int col, int row) { return wb.Grid_set.Cells(col, row); }
    void ChooseMode(std::u16string_view mode) { wb.Grid_set.CellTextEdited(2, 1, mode); }
    // The texts of every settings cell, columns 1 to 3.
    SheetTexts Texts() {
        SheetTexts out;
        for (int row = 1; row < wb.Grid_set.RowCount(); ++row)
            for (int col = 1; col <= 3; ++col)
                out[{col, row}] = Set(col, row).AsString();
        return out;
    }

    ScriptedUi ui;
    Workbench wb;
};

TEST_F(PaneCommands, PaneMenuItemsWriteTheSettingsSheet) {
    struct Write {
        int col, row;
        std::u16string text;
    };
    struct Case {
        const char* name;
        Pane pane;
        PaneItem item;
        int curCol, curRow;
        int settingsRow;  // the settings sheet's current row
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"compare column of file 1 as 3-C",
         Pane::File1,
         PaneItem::SetCompareColumn,
         3,
         5,
         13,
         {{1, 13, u"3-C"}}},
        {"compare column 28 is AB", Pane::File1, PaneItem::SetCompareColumn, 28, 5, 14, {{1, 14, u"28-AB"}}},
        {"compare column of file 2 goes to column 2",
         Pane::File2,
         PaneItem::SetCompareColumn,
         1,
         5,
         13,
         {{2, 13, u"1-A"}}},
        {"compare column with the settings row at 12 writes nothing",
         Pane::File1,
         PaneItem::SetCompareColumn,
         3,
         5,
         12,
         {}},
        {"first row of file 1", Pane::File1, PaneItem::SetFirstRow, 3, 7, 4, {{2, 4, u"7"}}},
        {"last row of file 2", Pane::File2, PaneItem::SetLastRow, 3, 30, 4, {{3, 5, u"30"}}},
        {"key 1 of file 1", Pane::File1, PaneItem::SetKey1, 4, 2, 4, {{2, 6, u"4"}}},
        {"key 2 of file 2", Pane::File2, PaneItem::SetKey2, 9, 2, 4, {{3, 7, u"9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.ResetSettings();
        ChooseMode(u"列式比较");
        wb.AddPairRow();
        wb.AddPairRow();
        wb.Grid_set.SetCurCell(1, c.settingsRow);
        wb.PaneGrid(c.pane).SetCurCell(c.curCol, c.curRow);
        SheetTexts expected = Texts();
        for (const Write& w : c.writes)
            expected[{w.col, w.row}] = w.text;
        wb.RunPaneItem(c.pane, c.item);
        EXPECT_EQ(Texts(), expected);
        EXPECT_TRUE(ui.Messages.empty());
    }
}

TEST_F(PaneCommands, SelectRegionWritesTheLastTwoCurrentCellsButNotThePaneRegion) {
    ChooseMode(u"区域比较");
    wb.Excel2.SetCurCell(2, 3);
    wb.Excel2.SetCurCell(5, 9);
    wb.RunPaneItem(Pane::File2, PaneItem::SelectRegion);
    EXPECT_EQ(Set(2, 5).AsInteger(), 3);
    EXPECT_EQ(Set(3, 5).AsInteger(), 9);
    EXPECT_EQ(Set(2, 7).AsInteger(), 2);
    EXPECT_EQ(Set(3, 7).AsInteger(), 5);
    EXPECT_EQ(Set(2, 4).AsInteger(), 1);  // file 1's cells keep the template's values
    EXPECT_EQ(wb.Region2, PaneRegion{});
}

TEST_F(PaneCommands, RegionCaptureFollowsTheSelectedPaneOnlyInRegionComparison) {
    ChooseMode(u"区域比较");
    wb.Excel1.SetCurCell(4, 4);
    wb.Excel2.SelectRange(2, 3, 4, 4);  // 3 columns x 2 rows
    EXPECT_EQ(Set(2, 5).AsInteger(), 3);
    EXPECT_EQ(Set(3, 5).AsInteger(), 4);
    EXPECT_EQ(Set(2, 7).AsInteger(), 2);
    EXPECT_EQ(Set(3, 7).AsInteger(), 4);
    EXPECT_EQ(wb.Region2, (PaneRegion{2, 3, 4, 4}));
    EXPECT_EQ(Set(2, 4).AsInteger(), 1);
    EXPECT_EQ(Set(3, 6).AsString(), u"");
    EXPECT_EQ(wb.Region1, PaneRegion{});

    // A single cell, or any range in keyed comparison, changes nothing.
    SheetTexts before = Texts();
    wb.Excel1.SelectRange(6, 6, 6, 6);
    EXPECT_EQ(Texts(), before);
    ChooseMode(u"列式比较");
    before = Texts();
    wb.Excel1.SelectRange(1, 1, 5, 20);
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(wb.Region1, PaneRegion{});
}

TEST_F(PaneCommands, OpenFileLoadsThePaneOrLeavesEverythingOnCancel) {
    wb.FileName1 = "keep.xls";
    wb.Label1 = "keep";
    wb.Excel1.Cells(1, 1).SetAsString(u"before");
    ui.FileAnswers.push_back(std::nullopt);
    wb.OpenFile(Pane::File1);
    EXPECT_EQ(wb.FileName1, "keep.xls");
    EXPECT_EQ(wb.Label1, "keep");
    EXPECT_EQ(wb.Excel1.Cells(1, 1).AsString(), u"before");

    const std::string file = DataFile("app/stock_end.xls");
    ui.FileAnswers.push_back(file);
    wb.OpenFile(Pane::File1);
    EXPECT_EQ(wb.FileName1, file);
    EXPECT_EQ(wb.Label1, file);
    EXPECT_EQ(wb.Excel1.Cells(1, 2).AsString(), u"BG-1001");
    EXPECT_EQ(wb.Excel1.RowCount(), 33);
    EXPECT_EQ(wb.Excel1.Color(), kColorWhite);
    EXPECT_TRUE(ui.Messages.empty());

    // A file that cannot be read: the message names it, the label still follows the box.
    const std::string bad = DataFile("xls/bad.xls");
    ui.FileAnswers.push_back(bad);
    wb.OpenFile(Pane::File2);
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"打开文件错误！" + bad});
    EXPECT_EQ(wb.Label2, bad);
}

TEST_F(PaneCommands, OpenBothNeedsBothNameBoxes) {
    const std::string file1 = DataFile("app/stock_begin.xls");
    const std::string file2 = DataFile("app/stock_end.xls");
    struct Case {
        const char* name;
        std::string box1, box2;
        std::vector<std::string> messages;
        int rows1, rows2;  // RowCount of the panes afterwards
    };
    const Case cases[] = {
        {"file 1 missing: nothing opens", "", file2, {"比较文件没有设置，请先设置比较文件！"}, 40, 40},
        {"file 2 missing: file 1 opens", file1, "", {"比较文件没有设置，请先设置比较文件！"}, 32, 40},
        {"both set", file1, file2, {}, 32, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi person;
        Workbench bench(person, TemplateDir());
        bench.Excel1.SetRowCount(40);
        bench.Excel2.SetRowCount(40);
        bench.FileName1 = c.box1;
        bench.FileName2 = c.box2;
        bench.OpenBoth();
        EXPECT_EQ(person.Messages, c.messages);
        EXPECT_EQ(bench.Excel1.RowCount(), c.rows1);
        EXPECT_EQ(bench.Excel2.RowCount(), c.rows2);
        EXPECT_EQ(bench.Label1, "");
        EXPECT_EQ(bench.Label2, "");
    }
}

TEST_F(PaneCommands, SaveFileNamesTheSheetAfterThePaneSheetNumberAndAddsTheExtension) {
    TempDir dir;
    wb.Excel2.Cells(1, 1).SetAsString(u"对照");
    wb.Excel2.Cells(2, 1).SetAsInteger(42);
    wb.SheetNo2 = 2.7;  // rounded down
    ui.FileAnswers.push_back(std::nullopt);
    wb.RunPaneItem(Pane::File2, PaneItem::SaveFile);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    ui.FileAnswers.push_back(dir.File("结果"));
    wb.RunPaneItem(Pane::File2, PaneItem::SaveFile);
    ASSERT_TRUE(Exists(dir.File("结果.xls")));
    TDezeDataGrid back;
    std::vector<std::u16string> sheets;
    OpenSheetAsPane(back, dir.File("结果.xls"), 0, &sheets);
    EXPECT_EQ(sheets, std::vector<std::u16string>{u"文件变更2"});
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"对照");
    EXPECT_EQ(back.Cells(2, 1).AsInteger(), 42);

    // A name with an extension of its own keeps it.
    ui.FileAnswers.push_back(dir.File("copy.dat"));
    wb.RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_TRUE(Exists(dir.File("copy.dat")));
    EXPECT_TRUE(ui.Messages.empty());
}

}  // namespace
