/*
 * Tests the settings sheet grid the workbench keeps, driven by grid events (cell edits, range
 * selection, cursor moves, double clicks) and by calls on Settings(), with results read from the
 * grid and from wb.State(). A reset restores the 13-row template, locking every cell except the
 * mode and compare-row cells. Choosing a mode in cell (2,1) switches the visible rows, the labels
 * of rows 6 and 7, and which pane menu items are enabled. Pair rows can only be added in keyed
 * mode, and switching to region mode removes them. Clear works only on a stored selection within
 * rows 4 to 10, and colours are picked for (2,8) to (2,10).
 */
#include <gtest/gtest.h>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The colour that cell (2,10) must read right after a reset.
constexpr TColor kResetSame = 0x0098F887;

class SettingsSheet : public ::testing::Test {
  protected:
    SettingsSheet() : wb(ui, TemplateDir()) { wb.Settings().ResetSettings(); }
    TZcCellRef Cell(int col, int row) { return wb.SettingsGrid().Cells(col, row); }
    // Edits the mode cell as if text were typed into it, which is what triggers the layout switch.
    void ChooseMode(std::u16string_view mode) { wb.SettingsGrid().CellTextEdited(2, 1, mode); }
    bool Enabled(Pane p, PaneItem item) { return wb.State().PaneItemEnabled(p, item); }

    ScriptedUi ui;
    Workbench wb;
};

TEST_F(SettingsSheet, ResetLoadsTheTemplateAndPreparesIt) {
    // The added pair rows and the changed (2,4) must all be undone by the reset: 13 rows, with
    // (2,4) back to 1.
    wb.Settings().AddPairRow();
    wb.Settings().AddPairRow();
    Cell(2, 4).SetAsInteger(40);
    wb.Settings().ResetSettings();
    TDezeDataGrid& g = wb.SettingsGrid();
    EXPECT_EQ(g.RowCount(), 13);
    EXPECT_EQ(g.ColCount(), 4);
    EXPECT_FALSE(g.Rows(0).Visible());
    EXPECT_EQ(Cell(1, 1).AsString(), u"处理方式");
    EXPECT_EQ(Cell(2, 4).AsInteger(), 1);
    EXPECT_EQ(Cell(3, 6).AsString(), u"");
    EXPECT_EQ(Cell(2, 1).CellType(), cellDropDownList);
    EXPECT_EQ(g.Items(2, 1), (std::vector<std::u16string>{u"区域比较", u"列式比较"}));
    // Over rows 3 to 12 and columns 1 to 3, only columns 2 and 3 of rows 4 and 5 stay unlocked,
    // and (2,2) is checked on its own.
    for (int row = 3; row <= 12; ++row) {
        for (int col = 1; col <= 3; ++col) {
            // The compared rows are typed as well as picked from a pane.
            const bool typed = col >= 2 && (row == 4 || row == 5);
            EXPECT_EQ(static_cast<bool>(g.CellStyle(col, row).Options & gcoLocked), !typed)
                << col << "," << row;
        }
    }
    EXPECT_FALSE(g.CellStyle(2, 2).Options & gcoLocked);
    // Locking keeps the row backgrounds: the colour cells read the template's colours.
    EXPECT_EQ(Cell(2, 8).Color(), 0x0092FFFFu);
    EXPECT_EQ(Cell(2, 9).Color(), 0x00FFCC99u);
    EXPECT_EQ(Cell(2, 10).Color(), kResetSame);
    EXPECT_EQ(Cell(1, 3).Color(), 0x00C8FFC8u);
}

TEST_F(SettingsSheet, ModeSwitchSetsRowsLabelsAndPaneMenus) {
    ChooseMode(u"列式比较");
    TDezeDataGrid& g = wb.SettingsGrid();
    EXPECT_TRUE(g.Rows(11).Visible());
    EXPECT_TRUE(g.Rows(12).Visible());
    EXPECT_FALSE(g.Rows(2).Visible());
    EXPECT_EQ(Cell(1, 6).AsString(), u"文件1关键字段列");
    EXPECT_EQ(Cell(1, 7).AsString(), u"文件2关键字段列");
    // Row 2 is hidden through its row style; region mode sets that style back to 0.
    EXPECT_EQ(g.Rows(2).Style().Options, gcoHidden);

    // The expected enabled state of each pane menu item in either mode: file 2's first row, last
    // row and key 1, and key 2 of both panes, stay enabled in both modes, while the rest swap.
    struct MenuCase {
        Pane pane;
        PaneItem item;
        bool keyed, region;
    } menus[] = {
        {Pane::File1, PaneItem::SetCompareColumn, true, false},
        {Pane::File2, PaneItem::SetCompareColumn, true, false},
        {Pane::File1, PaneItem::SelectRegion, false, true},
        {Pane::File2, PaneItem::SelectRegion, false, true},
        {Pane::File1, PaneItem::SetFirstRow, true, false},
        {Pane::File1, PaneItem::SetLastRow, true, false},
        {Pane::File1, PaneItem::SetKey1, true, false},
        {Pane::File2, PaneItem::SetFirstRow, true, true},
        {Pane::File2, PaneItem::SetLastRow, true, true},
        {Pane::File2, PaneItem::SetKey1, true, true},
        {Pane::File1, PaneItem::SetKey2, true, true},
        {Pane::File2, PaneItem::SetKey2, true, true},
    };
    for (const MenuCase& m : menus)
        EXPECT_EQ(Enabled(m.pane, m.item), m.keyed) << static_cast<int>(m.item);

    // With 15 rows, the switch to region mode must drop both pair rows.
    wb.Settings().AddPairRow();
    wb.Settings().AddPairRow();
    ASSERT_EQ(g.RowCount(), 15);
    ChooseMode(u"区域比较");
    EXPECT_EQ(g.RowCount(), 13);  // every column pair row goes
    EXPECT_FALSE(g.Rows(11).Visible());
    EXPECT_FALSE(g.Rows(12).Visible());
    EXPECT_TRUE(g.Rows(2).Visible());
    EXPECT_EQ(g.Rows(2).Style().Options, 0);
    EXPECT_EQ(Cell(1, 6).AsString(), u"文件1比较列");
    EXPECT_EQ(Cell(1, 7).AsString(), u"文件2比较列");
    EXPECT_EQ(Cell(2, 2).CellType(), cellDropDownList);
    EXPECT_EQ(g.Items(2, 2),
              (std::vector<std::u16string>{u"颜色标示", u"直接更改", u"更改并标色", u"比对并标色"}));
    for (const MenuCase& m : menus)
        EXPECT_EQ(Enabled(m.pane, m.item), m.region) << static_cast<int>(m.item);

    ChooseMode(u"列式比较");
    EXPECT_EQ(g.RowCount(), 13);  // switching back restores no pair row
}

TEST_F(SettingsSheet, AnotherModeTextChangesNothing) {
    ChooseMode(u"列式比较");
    const auto menus = wb.State().PaneMenuEnabled;
    const std::u16string label = Cell(1, 6).AsString();
    // This text is not one of the dropdown items, so the menus, the row-6 label and the row
    // visibility must all stay as keyed mode left them.
    ChooseMode(u"列式");
    EXPECT_EQ(wb.State().PaneMenuEnabled, menus);
    EXPECT_EQ(Cell(1, 6).AsString(), label);
    EXPECT_TRUE(wb.SettingsGrid().Rows(11).Visible());
    EXPECT_FALSE(wb.SettingsGrid().Rows(2).Visible());
}

TEST_F(SettingsSheet, AddPreparesThePairRowAndDeleteActsOnlyOnPairRows) {
    wb.Settings().AddPairRow();
    TDezeDataGrid& g = wb.SettingsGrid();
    ASSERT_EQ(g.RowCount(), 14);
    EXPECT_EQ(g.Selection().CurRow, 13);
    EXPECT_EQ(Cell(3, 13).CellType(), cellDropDownList);
    EXPECT_EQ(g.Items(3, 13),
              (std::vector<std::u16string>{u"更新文件1", u"更新文件2", u"文件1设置颜色", u"文件2设置颜色",
                                           u"文件1比对并设置颜色", u"文件2比对并设置颜色"}));
    // With the cursor on any row from 1 to 12, DeletePairRow must leave all 14 rows in place.
    for (int row = 1; row <= 12; ++row) {
        g.SetCurCell(1, row);
        wb.Settings().DeletePairRow();
        EXPECT_EQ(g.RowCount(), 14) << row;
    }
    wb.Settings().AddPairRow();
    Cell(1, 13).SetAsString(u"first");
    Cell(1, 14).SetAsString(u"second");
    // The cursor can be in any column of a pair row; deleting row 13 moves "second" up into it.
    g.SetCurCell(2, 13);
    wb.Settings().DeletePairRow();
    ASSERT_EQ(g.RowCount(), 14);
    EXPECT_EQ(Cell(1, 13).AsString(), u"second");
}

TEST_F(SettingsSheet, AddedPairRowsColourFile1AndRegionComparisonSaysItHasNone) {
    ChooseMode(u"列式比较");
    wb.Settings().AddPairRow();
    // In keyed mode a new pair row starts with the action that colours file 1.
    EXPECT_EQ(Cell(3, 13).AsString(), u"文件1设置颜色");
    EXPECT_TRUE(ui.Messages.empty());
    ChooseMode(u"区域比较");
    // In region mode no row is added, not even a hidden one, and the user is told why.
    wb.Settings().AddPairRow();
    EXPECT_EQ(wb.SettingsGrid().RowCount(), 13) << "no hidden row is added";
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgPairRowsKeyedOnly});
}

TEST_F(SettingsSheet, SelectionWithinRows4To10EnablesClear) {
    struct Case {
        TZcRange range;
        bool enabled;
    } cases[] = {
        {{1, 4, 3, 10}, true},
        {{1, 3, 3, 10}, false},  // reaches row 3
        {{2, 4, 3, 11}, false},  // reaches row 11
        {{2, 8, 2, 8}, true},
    };
    for (const Case& c : cases) {
        wb.SettingsGrid().SelectRange(c.range.Left, c.range.Top, c.range.Right, c.range.Bottom);
        EXPECT_EQ(wb.State().ClearSettingsEnabled, c.enabled);
    }
    EXPECT_EQ(wb.State().SettingsSelection, (TZcRange{2, 8, 2, 8}));  // the rejected ranges were not stored
}

TEST_F(SettingsSheet, ClearZeroesNumbersAndWhitensColours) {
    // A text value here shows that clearing turns every cell into the integer 0, whatever its type
    // was.
    Cell(3, 6).SetAsString(u"2");
    wb.SettingsGrid().SelectRange(1, 4, 3, 10);
    wb.Settings().ClearSelectedSettings();
    for (int row = 4; row <= 7; ++row) {
        for (int col = 2; col <= 3; ++col) {
            EXPECT_EQ(Cell(col, row).ValueType(), zvtInteger);
            EXPECT_EQ(Cell(col, row).AsInteger(), 0);
        }
    }
    // Column 1 keeps both its label and its colour: only columns 2 and 3 are cleared.
    EXPECT_EQ(Cell(1, 4).AsString(), u"比较文件比较行");
    for (int row = 8; row <= 10; ++row)
        EXPECT_EQ(Cell(2, row).Color(), kColorWhite);
    EXPECT_EQ(Cell(1, 8).Color(), 0x0092FFFFu);
    // The stored selection is emptied after a clear, which is why the second clear below changes
    // nothing.
    EXPECT_EQ(wb.State().SettingsSelection.Top, 0);

    // A second clear without a new selection does nothing.
    Cell(2, 4).SetAsInteger(5);
    wb.Settings().ClearSelectedSettings();
    EXPECT_EQ(Cell(2, 4).AsInteger(), 5);
}

TEST_F(SettingsSheet, PickColourOnDoubleClickAndFromTheMenu) {
    // Double click on row 9, column 1 edits (2,9).
    ui.ColorAnswers = {0x00123456};
    wb.SettingsGrid().SetCurCell(1, 9);
    wb.SettingsGrid().DblClick();
    EXPECT_EQ(ui.ColorPresets, (std::vector<TColor>{0x00FFCC99}));
    EXPECT_EQ(Cell(2, 9).Color(), 0x00123456u);

    // Rows other than 8 to 10 open no dialog.
    wb.SettingsGrid().SetCurCell(2, 7);
    wb.SettingsGrid().DblClick();
    EXPECT_EQ(ui.ColorPresets.size(), 1u);

    // A cancelled dialog changes nothing.
    ui.ColorAnswers = {std::nullopt};
    // PickColor(8) is the menu's path to the same dialog the double click opens.
    wb.Settings().PickColor(8);
    EXPECT_EQ(ui.ColorPresets.back(), 0x0092FFFFu);
    EXPECT_EQ(Cell(2, 8).Color(), 0x0092FFFFu);
    // A cancelled dialog puts no background on the cell, so the colour read is still the one its
    // row supplies.
    EXPECT_FALSE(Cell(2, 8).Style().HasBackground());

    ui.ColorAnswers = {0x00000080};
    wb.Settings().PickColor(8);
    EXPECT_EQ(Cell(2, 8).Color(), 0x00000080u);
}

}  // namespace
