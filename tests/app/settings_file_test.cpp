/*
 * Tests that the settings sheet survives a save to a file and a load back through the workbench's
 * configuration side, with each file dialog answered from ScriptedUi.FileAnswers. Every test
 * starts from the template sheet, since the fixture resets the settings on construction.
 * KeyedSheet switches to keyed comparison, changes rows, keys and a colour, and adds two pair
 * rows, giving 15 rows. A load resets the sheet before it reads, so anything not in the file is
 * lost. The load also takes both sheet numbers from row 11 and reports text there as a message.
 */
#include <gtest/gtest.h>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The six actions each pair row's dropdown must offer after a load, in this order.
const std::vector<std::u16string> kActions = {u"更新文件1",           u"更新文件2",
                                              u"文件1设置颜色",       u"文件2设置颜色",
                                              u"文件1比对并设置颜色", u"文件2比对并设置颜色"};

class SettingsFiles : public ::testing::Test {
  protected:
    // ResetSettings gives each test the 13-row template sheet to start from.
    SettingsFiles() : wb(ui, TemplateDir()) { wb.Settings().ResetSettings(); }
    TZcCellRef Set(int col, int row) { return wb.SettingsGrid().Cells(col, row); }

    // Keyed comparison with two pair rows and changed rows, keys and colours.
    void KeyedSheet() {
        wb.SettingsGrid().CellTextEdited(2, 1, u"列式比较");
        Set(2, 4).SetAsInteger(2);
        Set(3, 4).SetAsInteger(31);
        Set(2, 6).SetAsInteger(1);
        Set(3, 6).SetAsInteger(3);
        Set(2, 8).SetColor(0x000000FF);
        // These two pair rows become rows 13 and 14, after the 13 template rows.
        AddPair(wb, u"5-E", u"5-E", u"文件1比对并设置颜色");
        AddPair(wb, u"6-F", u"7-G", u"更新文件2");
    }

    TempDir dir;
    ScriptedUi ui;
    // Declared after ui because the constructor passes ui to it, and members are built in
    // declaration order.
    Workbench wb;
};

TEST_F(SettingsFiles, CancelledDialogsChangeNothing) {
    KeyedSheet();
    wb.SetSheetNumber(Pane::File1, 3);
    // Both the save and the load dialog are cancelled, so nothing may be written to dir and the
    // 15-row sheet and sheet number 3 must stay.
    ui.FileAnswers = {std::nullopt, std::nullopt};
    wb.Configs().SaveSettingsFile();
    wb.Configs().LoadSettingsFile();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_EQ(wb.SettingsGrid().RowCount(), 15);
    EXPECT_EQ(Set(3, 13).AsString(), u"文件1比对并设置颜色");
    EXPECT_EQ(wb.State().SheetNo1, 3);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(SettingsFiles, AKeyedSheetComesBackWithItsPairRowsAndTheirActions) {
    KeyedSheet();
    // The name is given without an extension, so the check below proves ".cong" was appended.
    ui.FileAnswers.push_back(dir.File("列式"));  // ".cong" is added
    wb.Configs().SaveSettingsFile();
    ASSERT_TRUE(Exists(dir.File("列式.cong")));

    // The reset, region mode and other sheet numbers before the load make every following check
    // show what came from the file.
    wb.Settings().ResetSettings();
    // Region comparison's menu states stay as they are: a load applies no mode.
    wb.SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    wb.SetSheetNumber(Pane::File1, 4);
    wb.SetSheetNumber(Pane::File2, 5);
    ui.FileAnswers.push_back(dir.File("列式.cong"));
    wb.Configs().LoadSettingsFile();

    EXPECT_TRUE(ui.Messages.empty());
    TDezeDataGrid& g = wb.SettingsGrid();
    ASSERT_EQ(g.RowCount(), 15);
    EXPECT_EQ(Set(2, 1).AsString(), u"列式比较");
    EXPECT_EQ(g.Items(2, 1), (std::vector<std::u16string>{u"区域比较", u"列式比较"}));
    EXPECT_EQ(Set(3, 4).AsInteger(), 31);
    EXPECT_EQ(Set(3, 6).AsInteger(), 3);
    EXPECT_EQ(Set(2, 8).Color(), 0x000000FFu);
    EXPECT_EQ(Set(1, 6).AsString(), u"文件1关键字段列");
    EXPECT_TRUE(g.Rows(11).Visible());
    EXPECT_FALSE(g.Rows(2).Visible());
    EXPECT_EQ(Set(2, 14).AsString(), u"7-G");
    for (int row : {13, 14}) {
        EXPECT_EQ(Set(3, row).CellType(), cellDropDownList) << row;
        EXPECT_EQ(g.Items(3, row), kActions) << row;
    }
    EXPECT_EQ(Set(3, 14).AsString(), u"更新文件2");
    // After the load the cursor is on the last pair row, 14.
    EXPECT_EQ(g.Selection().CurRow, 14);
    // The template leaves (2,11) and (3,11) empty: both sheet numbers become 0.
    EXPECT_EQ(wb.State().SheetNo1, 0);
    EXPECT_EQ(wb.State().SheetNo2, 0);
    EXPECT_TRUE(wb.State().PaneItemEnabled(Pane::File1, PaneItem::SelectRegion));
    EXPECT_FALSE(wb.State().PaneItemEnabled(Pane::File1, PaneItem::SetCompareColumn));
}

TEST_F(SettingsFiles, SheetNumbersComeFromRow11) {
    struct Case {
        const char* name;
        std::u16string col2, col3;
        double sheet1, sheet2;
        std::vector<std::string> messages;
    };
    // Text that is not a whole number loads as sheet number 0, and the message quotes the text
    // that was found.
    const Case cases[] = {
        {"whole numbers", u"2", u"1", 2, 1, {}},
        {"text reads 0 and is reported", u"x", u"3", 0, 3, {"文件1的Sheet编号“x”不是整数"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Messages.clear();
        // Each case resets first, so the row-11 values of an earlier case cannot carry over into
        // the saved file.
        wb.Settings().ResetSettings();
        Set(2, 11).SetAsString(c.col2);
        Set(3, 11).SetAsString(c.col3);
        ui.FileAnswers.push_back(dir.File("sheets.cong"));
        wb.Configs().SaveSettingsFile();
        ui.FileAnswers.push_back(dir.File("sheets.cong"));
        wb.Configs().LoadSettingsFile();
        EXPECT_EQ(wb.State().SheetNo1, c.sheet1);
        EXPECT_EQ(wb.State().SheetNo2, c.sheet2);
        EXPECT_EQ(ui.Messages, c.messages);
    }
}

TEST_F(SettingsFiles, AFileThatCannotBeOpenedIsReportedAfterTheReset) {
    KeyedSheet();
    const std::string missing = dir.File("none.cong");
    ui.FileAnswers.push_back(missing);
    wb.Configs().LoadSettingsFile();
    // The 13 rows show that the sheet was reset to the template before the open failed, dropping
    // KeyedSheet's two pair rows.
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"无法打开文件 \"" + missing + "\""});
    EXPECT_EQ(wb.SettingsGrid().RowCount(), 13);
}

}  // namespace
