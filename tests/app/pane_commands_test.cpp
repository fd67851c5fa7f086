/*
 * Tests the pane commands of a Workbench that is driven through a ScriptedUi, which hands out
 * queued answers (FileAnswers, Answers) and records what the program says (Messages, Errors,
 * Questions, SavePresets). The commands covered are menu items and selections that write the
 * settings sheet, opening files (cancelled, failed, slow, relative, per sheet), find, and saving.
 * Most tests use the fixture's own workbench, whose settings start reset and whose two panes start
 * at 40 rows and 40 columns. Expectations are read back from the settings grid cells, the panes
 * and the workbench State.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "app/messages.h"
#include "app/workbench.h"
#include "app_env.h"
#include "compare/settings_record.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "scripted_ui.h"
#include "support/unprivileged.h"
#include "support/workbench_state.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

using SheetTexts = std::map<std::pair<int, int>, std::u16string>;

// Gives each test a fresh ScriptedUi and Workbench built on the template directory, plus helpers
// to read and drive the settings sheet by cell coordinates.
class PaneCommands : public ::testing::Test {
  protected:
    // Both panes get 40 columns and 40 rows so that the cursor positions used below, such as
    // column 28 or row 30, exist before any file is loaded.
    PaneCommands() : wb(ui, TemplateDir()) {
        wb.Settings().ResetSettings();
        for (TDezeDataGrid* pane : {&wb.Grid(Pane::File1), &wb.Grid(Pane::File2)}) {
            pane->SetRowCount(40);
            pane->SetColCount(40);
        }
    }
    // Column comes first, then row, the same order Cells takes, so Set(2, 5) is column 2 of
    // settings row 5.
    TZcCellRef Set(int col, int row) { return wb.SettingsGrid().Cells(col, row); }
    // Edits settings cell (2, 1) as if typed. The tests use 列式比较 for keyed comparison and 区域比较 for
    // region comparison, and the mode decides how pane commands and selections write the sheet.
    void ChooseMode(std::u16string_view mode) { wb.SettingsGrid().CellTextEdited(2, 1, mode); }
    // The texts of every settings cell, columns 1 to 3.
    SheetTexts Texts() {
        // Starts at row 1, so row 0 is left out. Comparing the whole map before and after a
        // command shows exactly which cells it changed and that nothing else moved.
        SheetTexts out;
        for (int row = 1; row < wb.SettingsGrid().RowCount(); ++row)
            for (int col = 1; col <= 3; ++col)
                out[{col, row}] = Set(col, row).AsString();
        return out;
    }

    // Declared before wb because members are built in declaration order and wb's constructor takes
    // ui, so ui must already exist.
    ScriptedUi ui;
    Workbench wb;
};

// Each case names the cell it expects the menu item to write. Every other settings cell must keep
// its text, and a case that writes nothing must produce exactly the pair-row message.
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
    // The compare column is written as number, dash and column letters (28 gives 28-AB): column 1
    // of the current settings row for file 1, column 2 for file 2. Row and key items use fixed
    // cells whatever the settings row is, for example file 2's last row goes to (3, 5).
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
        {"compare column with the settings row at 12 writes nothing and says why",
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
        // Resetting for each case keeps one case's write from showing up in the next case's
        // expected sheet.
        wb.Settings().ResetSettings();
        ChooseMode(u"列式比较");
        // The two added pair rows give the sheet the rows that the cases at 13 and 14 write into.
        // Row 12 is the case that must be refused.
        wb.Settings().AddPairRow();
        wb.Settings().AddPairRow();
        wb.SettingsGrid().SetCurCell(1, c.settingsRow);
        wb.Grid(c.pane).SetCurCell(c.curCol, c.curRow);
        // Snapshotted after setup and before the command, so the expected map differs from the
        // real one only by the command's own writes.
        SheetTexts expected = Texts();
        for (const Write& w : c.writes)
            expected[{w.col, w.row}] = w.text;
        // Cleared here so the checks below see only the messages of this one command.
        ui.Messages.clear();
        wb.Panes().RunPaneItem(c.pane, c.item);
        EXPECT_EQ(Texts(), expected);
        // A command that writes nothing says why.
        if (c.writes.empty())
            EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgChoosePairRow});
        else
            EXPECT_TRUE(ui.Messages.empty());
    }
}

// In region mode, file 2's first and last row go to columns 2 and 3 of settings row 5, and its
// first and last column to row 7. The range is put in order whichever corner the drag began at.
TEST_F(PaneCommands, SelectRegionWritesTheSelectedRange) {
    struct Case {
        const char* name;
        std::function<void(TDezeDataGrid&)> select;
        int firstRow, lastRow, firstCol, lastCol;
    };
    // SelectRange takes column, row, column, row. So (2, 3, 5, 9) and (5, 9, 2, 3) both give rows
    // 3 to 9 and columns 2 to 5, and the second click of two leaves only (5, 9).
    const Case cases[] = {
        {"a range dragged from its top left", [](TDezeDataGrid& g) { g.SelectRange(2, 3, 5, 9); }, 3, 9, 2,
         5},
        {"a range dragged from its bottom right", [](TDezeDataGrid& g) { g.SelectRange(5, 9, 2, 3); }, 3, 9,
         2, 5},
        {"one cell clicked after another is that cell alone",
         [](TDezeDataGrid& g) {
             g.SetCurCell(2, 3);
             g.SetCurCell(5, 9);
         },
         9, 9, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.Settings().ResetSettings();
        ChooseMode(u"区域比较");
        c.select(wb.Grid(Pane::File2));
        wb.Panes().RunPaneItem(Pane::File2, PaneItem::SelectRegion);
        EXPECT_EQ(Set(2, 5).AsInteger(), c.firstRow);
        EXPECT_EQ(Set(3, 5).AsInteger(), c.lastRow);
        EXPECT_EQ(Set(2, 7).AsInteger(), c.firstCol);
        EXPECT_EQ(Set(3, 7).AsInteger(), c.lastCol);
        EXPECT_EQ(Set(2, 4).AsInteger(), 1);  // file 1's cells keep the template's values
    }
}

// A selection alone, with no menu item, updates the settings sheet and the stored Region, but only
// for a range of more than one cell in region mode.
TEST_F(PaneCommands, RegionCaptureFollowsTheSelectedPaneOnlyInRegionComparison) {
    ChooseMode(u"区域比较");
    // Taken before any selection, so the last check proves that file 1's region never moved.
    const PaneRegion region1 = wb.Settings().Region(Pane::File1);
    // A single cell on file 1 is not a range, so it must not touch file 1's cells.
    wb.Grid(Pane::File1).SetCurCell(4, 4);
    // Columns 2 to 4 and rows 3 to 4, so first row 3, last row 4, first column 2, last column 4
    // are expected below.
    wb.Grid(Pane::File2).SelectRange(2, 3, 4, 4);  // 3 columns x 2 rows
    EXPECT_EQ(Set(2, 5).AsInteger(), 3);
    EXPECT_EQ(Set(3, 5).AsInteger(), 4);
    EXPECT_EQ(Set(2, 7).AsInteger(), 2);
    EXPECT_EQ(Set(3, 7).AsInteger(), 4);
    EXPECT_EQ(wb.Settings().Region(Pane::File2), (PaneRegion{2, 3, 4, 4}));
    EXPECT_EQ(Set(2, 4).AsInteger(), 1);
    EXPECT_EQ(Set(3, 6).AsString(), u"");
    EXPECT_EQ(wb.Settings().Region(Pane::File1), region1);

    // A single cell, or any range in keyed comparison, changes nothing.
    SheetTexts before = Texts();
    // A one-cell range is treated like a plain cursor move even in region mode.
    wb.Grid(Pane::File1).SelectRange(6, 6, 6, 6);
    EXPECT_EQ(Texts(), before);
    ChooseMode(u"列式比较");
    before = Texts();
    // A large range in keyed mode must leave both the sheet and file 1's Region as they were.
    wb.Grid(Pane::File1).SelectRange(1, 1, 5, 20);
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(wb.Settings().Region(Pane::File1), region1);
}

// Cancelling the file dialog keeps the file name, label and pane contents. A good file replaces
// all three, and an unreadable file reports its path and reason in one error while leaving the
// label alone.
TEST_F(PaneCommands, OpenFileLoadsThePaneOrLeavesEverythingOnCancel) {
    wb.SetFileName(Pane::File1, "keep.xls");
    test::WritableState(wb).Label1 = "keep";
    wb.Grid(Pane::File1).Cells(1, 1).SetAsString(u"before");
    // A queued nullopt stands for the dialog being cancelled, and the next OpenFile takes it from
    // the queue.
    ui.FileAnswers.push_back(std::nullopt);
    wb.Panes().OpenFile(Pane::File1);
    EXPECT_EQ(wb.State().FileName1, "keep.xls");
    EXPECT_EQ(wb.State().Label1, "keep");
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), u"before");

    const std::string file = DataFile("app/stock_end.xls");
    ui.FileAnswers.push_back(file);
    wb.Panes().OpenFile(Pane::File1);
    EXPECT_EQ(wb.State().FileName1, file);
    EXPECT_EQ(wb.State().Label1, file);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 2).AsString(), u"BG-1001");
    // The loaded workbook sets the pane's row count. The 40 from the fixture is replaced.
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), 33);
    EXPECT_EQ(wb.Grid(Pane::File1).Color(), kColorWhite);
    EXPECT_TRUE(ui.Messages.empty());

    // A file that cannot be read: the message names it and says why; the pane and its label stay.
    const std::string bad = DataFile("xls/bad.xls");
    // Set to a distinct value so the last check proves the failed open did not overwrite pane 2's
    // label.
    test::WritableState(wb).Label2 = "stale";
    ui.FileAnswers.push_back(bad);
    wb.Panes().OpenFile(Pane::File2);
    EXPECT_EQ(ui.Errors, std::vector<std::string>{"打开文件错误！" + bad + "\n这个文件不是 Excel 工作簿。"});
    EXPECT_EQ(wb.State().Label2, "stale");
}

// A workbook that takes a while to read is read on a worker: meanwhile the window is painted with a
// busy bar and a command that arrives is ignored; afterwards the bar is as it was.
TEST_F(PaneCommands, ALongOpenKeepsTheWindowPaintedWithABusyBar) {
    // Builds a 30000-row by 10-column workbook by saving pane 2, because the columns run 1 to 10
    // (col < 11) and the rows run 1 to 30000. Each cell holds row times 0.5 plus column.
    TempDir dir;
    const std::string file = dir.File("large.xls");
    wb.Grid(Pane::File2).SetRowCount(30001);
    wb.Grid(Pane::File2).SetColCount(11);
    for (int row = 1; row < wb.Grid(Pane::File2).RowCount(); ++row)
        for (int col = 1; col < wb.Grid(Pane::File2).ColCount(); ++col)
            wb.Grid(Pane::File2).Cells(col, row).SetAsFloat(row * 0.5 + col);
    wb.Panes().SavePane(Pane::File2, file);
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();

    // A zero delay makes the busy state begin at once, so the hook below is sure to run during the
    // open.
    wb.SetBusyAfter(std::chrono::milliseconds(0));
    const int settingsRows = wb.SettingsGrid().RowCount();
    std::vector<int> barMaxima;
    // Runs while the worker reads. It records the progress maximum, which must be 0 on every call,
    // and tries to add a pair row, which must be ignored: the settings row count stays the same.
    ui.DuringProcessMessages = [&] {
        barMaxima.push_back(wb.State().ProgressMax);
        wb.Settings().AddPairRow();
    };
    ui.FileAnswers.push_back(file);
    wb.Panes().OpenFile(Pane::File1);
    // Cleared so that no later message pumping calls a lambda that refers to this test's local
    // variables.
    ui.DuringProcessMessages = nullptr;

    ASSERT_FALSE(barMaxima.empty());
    EXPECT_EQ(barMaxima, std::vector<int>(barMaxima.size(), 0));
    EXPECT_EQ(wb.SettingsGrid().RowCount(), settingsRows);
    EXPECT_EQ(wb.State().ProgressMax, 100);
    EXPECT_EQ(wb.State().Label1, file);
    // Checks the last cell: column 10 of row 30000 holds 30000 × 0.5 + 10 = 15010. Pane 1 gets the
    // same 30001 row count the saved pane had.
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), 30001);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(10, 30000).AsString(), u"15010");
}

TEST_F(PaneCommands, AFailedOpenSaysWhyAndLeavesTheLabelAndThePaneAsTheyWere) {
    TempDir dir;
    // Writes the given bytes under a name in the temp dir and returns the full path. The name can
    // claim a format the bytes do not have.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
        return dir.File(name);
    };
    std::string cut = ReadAll(DataFile("app/stock_end.xls"));
    // Keeps the first third of a good .xls, so the file begins as a workbook but breaks part way.
    // It is used after the loop.
    cut.resize(cut.size() / 3);
    std::filesystem::create_directory(dir.File("folder.xls"));
    // Each case pairs a file with the reason that must follow the fixed head line. An empty
    // reason, used by the zip bomb, means only the safety-limit prefix is checked.
    struct Case {
        const char* name;
        std::string file;
        std::string why;
    };
    std::vector<Case> cases = {
        {"a file that is no text", write("notes.xls", std::string("编号") + '\0' + "名称\n1,甲\n"),
         "这个文件不是 Excel 工作簿。"},
        {"an empty file", write("empty.xls", ""), "文件是空的，不是工作簿。"},
        {"an empty file under a text name", write("empty.csv", ""), "文件是空的，不是工作簿。"},
        {"an OpenDocument spreadsheet without its content", DataFile("ods/faults/no_content.ods"),
         "文件已损坏，无法读取：OpenDocument 电子表格缺少 content.xml 部件: \"" +
             DataFile("ods/faults/no_content.ods") + "\""},
        {"a damaged zip under any name",
         write("book.xlsx", std::string("PK\x03\x04", 4) + std::string(60, '\0')),
         "文件已损坏，无法读取：文件不是有效的 .xlsx 工作簿 (压缩包无法读取): \"" + dir.File("book.xlsx") +
             "\""},
        {"a missing file", dir.File("nowhere.xls"), "文件不存在。"},
        {"a folder", dir.File("folder.xls"), "这是一个文件夹，不是文件。"},
        {"an Excel 4.0 workbook (BIFF4W)", DataFile("xls/biff4_workbook.xls"),
         std::string("这个工作簿的格式不能打开，只能打开 Excel 97-2003 (.xls) 和 .xlsx 工作簿，请先用 Excel "
                     "另存为其中一种格式：") +
             "不支持的文件格式(Excel 4.0 工作簿), 请先用 Excel 另存为 Excel 97-2003 工作簿"},
        {"an .xlsb workbook whose workbook part lists no sheet", DataFile("xlsx/hostile/binary.xlsb"),
         "工作簿中没有这个 Sheet 编号的工作表。"},
        {"a sheet number past the last sheet of an .xls", DataFile("app/stock_end.xls"),
         "工作簿中没有这个 Sheet 编号的工作表。"},
        {"a sheet number past the last sheet of an .xlsx", DataFile("xlsx/lo_features.xlsx"),
         "工作簿中没有这个 Sheet 编号的工作表。"},
        {"a zip bomb", DataFile("xlsx/hostile/zip_bomb.xlsx"), ""},
    };
    const std::string locked = write("locked.xls", "x");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Added after the list because the file's permissions must be cleared first.
    cases.push_back({"a file without read permission", locked, "没有读取这个文件的权限。"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Messages.clear();
        ui.Errors.clear();
        // Before every case the pane gets a label, text, a hidden column, a wide column and a
        // larger font, so the checks at the end can prove that a failed open changes none of them.
        test::WritableState(wb).Label1 = "stale";
        wb.Grid(Pane::File1).Cells(1, 1).SetAsString(u"before");
        wb.Grid(Pane::File1).Columns(3).SetVisible(false);
        wb.Grid(Pane::File1).SetColWidth(2, 150);
        TZcFont big = wb.Grid(Pane::File1).Font();
        big.Height = -20;
        wb.Grid(Pane::File1).SetFont(big);
        ui.FileAnswers.push_back(c.file);
        {
            // Built only for the locked file and destroyed at the end of this block, so whatever
            // it sets up lasts for that single open.
            std::optional<test::TUnprivileged> user;
            if (c.file == locked)
                user.emplace(std::vector<std::string>{dir.Path()});
            wb.Panes().OpenFile(Pane::File1);
        }
        // A new file opens at its first sheet: a sheet past the last is one chosen in the sheet box.
        if (std::string(c.name).find("sheet number") != std::string::npos) {
            ASSERT_TRUE(ui.Messages.empty());
            wb.Panes().ChooseSheet(Pane::File1, 9);
        }
        const std::string head = "打开文件错误！" + c.file + "\n";
        if (c.why.empty()) {
            ASSERT_EQ(ui.Errors.size(), 1u);
            // rfind with position 0 only matches at the start, so this is a starts-with test for
            // the safety-limit message.
            EXPECT_EQ(ui.Errors[0].rfind(head + "文件超出了程序的安全限制，拒绝读取：", 0), 0u)
                << ui.Errors[0];
        } else {
            EXPECT_EQ(ui.Errors, std::vector<std::string>{head + c.why});
        }
        // Every error must also show up among the messages, and nothing else may.
        EXPECT_EQ(ui.Messages, ui.Errors);
        // A sheet past the last keeps the workbook opened at its first sheet.
        if (std::string(c.name).find("sheet number") != std::string::npos) {
            // The workbook opened before the bad sheet choice stays shown, and the sheet number
            // stays 0, so the pane checks below are skipped.
            EXPECT_EQ(wb.State().Label1, c.file);
            EXPECT_EQ(wb.State().SheetNo1, 0);
            continue;
        }
        EXPECT_EQ(wb.State().Label1, "stale");
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), u"before") << "the pane keeps what it showed";
        EXPECT_FALSE(wb.Grid(Pane::File1).Columns(3).Visible());
        EXPECT_EQ(wb.Grid(Pane::File1).ColWidth(2), 150);
        EXPECT_EQ(wb.Grid(Pane::File1).Font(), big);
    }
    // A cut compound file is damaged: the reason carries the reading layer's own words.
    ui.Errors.clear();
    wb.SetSheetNumber(Pane::File1, 0);
    // The cut file from above, saved with an .xls name. Only the "damaged" part of the reason is
    // fixed; the rest comes from the reader.
    ui.FileAnswers.push_back(write("cut.xls", cut));
    wb.Panes().OpenFile(Pane::File1);
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_NE(ui.Errors[0].find("文件已损坏，无法读取："), std::string::npos) << ui.Errors[0];
}

TEST_F(PaneCommands, ARelativeFileNameLiesInTheProgramDirectory) {
    // A directory name with a space and Chinese characters, which also becomes the program
    // directory of the second workbench.
    TempDir dir("pelsora 程序");
    std::filesystem::create_directory(dir.File("examples"));
    std::filesystem::copy_file(DataFile("app/stock_end.xls"), dir.File("examples/end.xls"));
    ScriptedUi ui2;
    Workbench other(ui2, dir.Path());
    // A relative name is joined to the directory the workbench was built with. An absolute name
    // comes back unchanged, and an empty name stays empty.
    EXPECT_EQ(other.Panes().ResolvePath("examples/end.xls"), dir.File("examples/end.xls"));
    EXPECT_EQ(other.Panes().ResolvePath("/abs/end.xls"), "/abs/end.xls");
    EXPECT_EQ(other.Panes().ResolvePath(""), "");
    other.SetFileName(Pane::File1, "examples/end.xls");
    other.SetFileName(Pane::File2, "examples/end.xls");
    other.Panes().OpenBoth();
    EXPECT_TRUE(ui2.Messages.empty());
    EXPECT_EQ(other.Grid(Pane::File1).Cells(1, 2).AsString(), u"BG-1001");
    // Only the open uses the resolved path. The stored name keeps the relative form.
    EXPECT_EQ(other.State().FileName1, "examples/end.xls") << "the box keeps the name as stored";
}

TEST_F(PaneCommands, SheetNamesComeWithTheWorkbookAndAnotherSheetReopensThePane) {
    const std::string file = DataFile("xls/lo_values.xls");
    std::vector<std::u16string> names;
    TDezeDataGrid probe;
    // Opens the second sheet (index 1) straight into a spare grid. This gives the sheet names and
    // the first cell that the pane should match after ChooseSheet.
    OpenSheetAsPane(probe, file, 1, &names);
    ASSERT_GE(names.size(), 2u);
    const std::u16string second = probe.Cells(1, 1).AsString();

    ui.FileAnswers.push_back(file);
    wb.Panes().OpenFile(Pane::File2);
    // SheetNames is indexed by pane, 1 for file 2, and holds the names as UTF-8. Pane 1's list
    // stays empty because nothing was opened there.
    ASSERT_EQ(wb.State().SheetNames[1].size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(wb.State().SheetNames[1][i], Utf16ToUtf8(names[i]));
    EXPECT_TRUE(wb.State().SheetNames[0].empty());

    wb.Panes().ChooseSheet(Pane::File2, 1);
    EXPECT_EQ(wb.State().SheetNo2, 1);
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(1, 1).AsString(), second);
    EXPECT_EQ(wb.State().Label2, file);
    EXPECT_TRUE(ui.Messages.empty());

    // A pane that shows no workbook keeps the number for its next open.
    wb.Grid(Pane::File1).Cells(1, 1).SetAsString(u"typed");
    wb.SetFileName(Pane::File1, file);
    // Pane 1 has a name in its box but shows no opened workbook, so choosing a sheet only stores
    // the number and keeps the typed cell.
    wb.Panes().ChooseSheet(Pane::File1, 1);
    EXPECT_EQ(wb.State().SheetNo1, 1);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), u"typed");
}

// A new file opens at the sheet of the same name as the one the pane showed, else at its first sheet,
// whatever the sheet box said; the sheet box follows.
TEST_F(PaneCommands, ANewFileOpensAtTheSheetOfTheSameNameOrAtItsFirst) {
    struct Case {
        const char* name;
        const char* file;
        double sheet;  // the sheet box before
        double opened;
        const char* sheetName;
    };
    // gnm_chart.xls: Data, After (its chart sheet does not count); lo_chart.xls: Data, Chart, After;
    // gnm_formulas.xls: Calc, 2019, Summary.
    const Case cases[] = {
        {"the first file opens at its first sheet, not at the box's number", "xls/gnm_formulas.xls", 2, 0,
         "Calc"},
        {"no sheet of that name: the first", "xls/gnm_chart.xls", 0, 0, "Data"},
        {"a sheet of that name further on", "xls/lo_chart.xls", 0, 0, "Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.SetSheetNumber(Pane::File1, c.sheet);
        ui.FileAnswers.push_back(DataFile(c.file));
        wb.Panes().OpenFile(Pane::File1);
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
        EXPECT_EQ(wb.State().SheetNo1, c.opened);
        // SheetNo1 is a number stored as a double, so it is converted to an index before looking
        // up the opened sheet's name.
        EXPECT_EQ(wb.State().SheetNames[0][static_cast<size_t>(wb.State().SheetNo1)], c.sheetName);
    }
    // Shows After in lo_chart.xls (index 2). Reopening gnm_chart.xls must then find After at index
    // 1, and the reference grid opened at index 1 gives the cell to compare.
    wb.Panes().ChooseSheet(Pane::File1, 2);
    ASSERT_EQ(wb.State().SheetNames[0][2], "After");
    TDezeDataGrid after;
    OpenSheetAsPane(after, DataFile("xls/gnm_chart.xls"), 1);
    ui.FileAnswers.push_back(DataFile("xls/gnm_chart.xls"));
    wb.Panes().OpenFile(Pane::File1);
    EXPECT_EQ(wb.State().SheetNo1, 1) << "After is the second worksheet of gnm_chart.xls";
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), after.Cells(1, 1).AsString());
    EXPECT_EQ(wb.State().Label1, DataFile("xls/gnm_chart.xls"));
    EXPECT_TRUE(ui.Messages.empty());
}

// Find goes from the current cell to the next cell whose shown text holds the text, row by row, and
// wraps; numbers are found as they show.
TEST_F(PaneCommands, FindMovesToTheNextCellShowingTheTextAndWraps) {
    // Matches on file 2: (2, 1) 苹果汁, (1, 3) 青苹果, (3, 7) 苹果. The 0.5 at (4, 3) shows as 50% through
    // its 0% format. The search starts at (3, 1).
    TDezeDataGrid& pane = wb.Grid(Pane::File2);
    pane.Cells(2, 1).SetAsString(u"苹果汁");
    pane.Cells(1, 3).SetAsString(u"青苹果");
    pane.Cells(4, 3).SetAsFloat(0.5);
    TZcStyle percent;
    percent.FormatString = u"0%";
    pane.Cells(4, 3).SetStyle(percent);
    pane.Cells(3, 7).SetAsString(u"苹果");
    pane.SetCurCell(3, 1);
    struct Step {
        const char* text;
        int col, row;
        std::string status;
    };
    // Searching row by row from (3, 1), (2, 1) lies behind the cursor, so (1, 3) comes first. The
    // status shows its place among the 3 matches in reading order: 2 / 3, then 3 / 3, then a wrap
    // to 1 / 3.
    const Step steps[] = {
        {"苹果", 1, 3, "查找 2 / 3"},
        {"苹果", 3, 7, "查找 3 / 3"},
        {"苹果", 2, 1, "查找 1 / 3"},  // wrapped
        {"50%", 4, 3, "查找 1 / 1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        wb.Results().FindText(Pane::File2, s.text);
        EXPECT_EQ(std::pair(pane.Selection().CurCol, pane.Selection().CurRow), std::pair(s.col, s.row));
        EXPECT_EQ(wb.State().StatusText[2].Chinese(), s.status);
    }
    EXPECT_TRUE(ui.Messages.empty());
    // With no match, one not-found message is shown, the cursor stays at (4, 3), and pane 1's
    // cursor stays on row 1.
    wb.Results().FindText(Pane::File2, "香蕉");
    EXPECT_EQ(ui.Messages, std::vector<std::string>{NotFoundMessage("香蕉")});
    EXPECT_EQ(std::pair(pane.Selection().CurCol, pane.Selection().CurRow), std::pair(4, 3)) << "stays";
    EXPECT_EQ(wb.Grid(Pane::File1).Selection().CurRow, 1) << "the other pane is left alone";
}

TEST_F(PaneCommands, OpeningAFileResetsEveryRowAndColumnOfThePane) {
    TempDir dir;
    // A sheet with column D and row 3 hidden, column B wide.
    TDezeDataGrid source;
    // A 5 × 5 source whose cells hold row × 10 + column, with column 4 and row 3 hidden and column
    // 2 at width 150, saved as sheet S.
    source.SetColCount(6);
    source.SetRowCount(6);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            source.Cells(c, r).SetAsInteger(r * 10 + c);
    source.Columns(4).SetVisible(false);
    source.Rows(3).SetVisible(false);
    source.SetColWidth(2, 150);
    SaveToXls(source, dir.File("hidden.xls"), u"S");

    ui.FileAnswers.push_back(dir.File("hidden.xls"));
    wb.Panes().OpenFile(Pane::File1);
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_FALSE(wb.Grid(Pane::File1).Columns(4).Visible());
    EXPECT_FALSE(wb.Grid(Pane::File1).Rows(3).Visible()) << "hidden rows are read as hidden";

    // The hidden row stays hidden in "另存文件", as hidden columns do.
    wb.Panes().SavePane(Pane::File1, dir.File("again.xls"));
    TDezeDataGrid back;
    OpenSheetAsPane(back, dir.File("again.xls"), 0);
    EXPECT_FALSE(back.Rows(3).Visible());
    EXPECT_FALSE(back.Columns(4).Visible());
    EXPECT_TRUE(back.Rows(2).Visible());

    // The next file in the same pane starts afresh.
    ui.FileAnswers.push_back(DataFile("app/stock_end.xls"));
    // The next file in the same pane must clear the hidden marks and the width. Saving it proves
    // no hidden column is carried into the written file.
    wb.Panes().OpenFile(Pane::File1);
    EXPECT_TRUE(wb.Grid(Pane::File1).Columns(4).Visible());
    EXPECT_TRUE(wb.Grid(Pane::File1).Rows(3).Visible());
    EXPECT_NE(wb.Grid(Pane::File1).ColWidth(2), 150);
    wb.Panes().SavePane(Pane::File1, dir.File("next.xls"));
    TDezeDataGrid saved;
    OpenSheetAsPane(saved, dir.File("next.xls"), 0);
    EXPECT_TRUE(saved.Columns(4).Visible()) << "nothing of the last file is written hidden";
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
    // A fresh workbench per case keeps one case's opened file from deciding the next case's row
    // counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi person;
        Workbench bench(person, TemplateDir());
        bench.Grid(Pane::File1).SetRowCount(40);
        bench.Grid(Pane::File2).SetRowCount(40);
        bench.SetFileName(Pane::File1, c.box1);
        bench.SetFileName(Pane::File2, c.box2);
        // With box 1 empty nothing opens and both panes stay at 40 rows. With only box 2 empty,
        // file 1 opens to 32 rows before the message. Labels stay empty in every case.
        bench.Panes().OpenBoth();
        EXPECT_EQ(person.Messages, c.messages);
        EXPECT_EQ(bench.Grid(Pane::File1).RowCount(), c.rows1);
        EXPECT_EQ(bench.Grid(Pane::File2).RowCount(), c.rows2);
        EXPECT_EQ(bench.State().Label1, "");
        EXPECT_EQ(bench.State().Label2, "");
    }
}

TEST_F(PaneCommands, SaveFileNamesTheSheetAfterThePaneSheetNumberAndAddsTheExtension) {
    TempDir dir;
    wb.Grid(Pane::File2).Cells(1, 1).SetAsString(u"对照");
    wb.Grid(Pane::File2).Cells(2, 1).SetAsInteger(42);
    // 2.7 is rounded down, so the saved sheet is named 文件变更2.
    wb.SetSheetNumber(Pane::File2, 2.7);  // rounded down
    ui.FileAnswers.push_back(std::nullopt);
    wb.Panes().RunPaneItem(Pane::File2, PaneItem::SaveFile);
    // A cancelled save dialog leaves the temp dir empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    // A name without an extension gets .xls added. copy.dat below keeps its own extension.
    ui.FileAnswers.push_back(dir.File("结果"));
    wb.Panes().RunPaneItem(Pane::File2, PaneItem::SaveFile);
    ASSERT_TRUE(Exists(dir.File("结果.xls")));
    TDezeDataGrid back;
    std::vector<std::u16string> sheets;
    OpenSheetAsPane(back, dir.File("结果.xls"), 0, &sheets);
    EXPECT_EQ(sheets, std::vector<std::u16string>{u"文件变更2"});
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"对照");
    EXPECT_EQ(back.Cells(2, 1).AsInteger(), 42);

    // A name with an extension of its own keeps it.
    ui.FileAnswers.push_back(dir.File("copy.dat"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_TRUE(Exists(dir.File("copy.dat")));
    EXPECT_TRUE(ui.Messages.empty());
}

// A save is said in the status bar with the file's name until the pane holds another file; the dialog
// proposes the pane's own file. Text keeps no colours: a pane with difference marks asks first.
TEST_F(PaneCommands, ASaveIsSaidUntilThePaneHoldsAnotherFileAndMarksAreNotDroppedUnasked) {
    TempDir dir;
    const std::string file = DataFile("app/stock_end.xls");
    ui.FileAnswers.push_back(file);
    wb.Panes().OpenFile(Pane::File1);
    ASSERT_TRUE(ui.Errors.empty());
    // The difference colour is read from the settings sheet, so the marked cell uses the colour
    // the workbench takes as a difference mark.
    const TColor differ = ReadMarkColors(wb.SettingsGrid()).Differ;
    wb.Grid(Pane::File1).Cells(2, 3).SetColor(differ);

    // A CSV: asked; cancelled, nothing is written and nothing said.
    ui.FileAnswers.push_back(dir.File("库存.csv"));
    // The dialog is preset to the pane's own file. A CSV cannot keep colours, so the two-choice
    // question is asked first; on this attempt nothing is written and the status stays empty.
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_EQ(ui.SavePresets, std::vector<std::string>{file});
    ASSERT_EQ(ui.Questions, std::vector<std::string>{kAskTextDropsMarks});
    EXPECT_EQ(ui.QuestionAnswers[0], (std::vector<std::string>{kAnswerSaveWithoutMarks, kAnswerCancel}));
    EXPECT_FALSE(Exists(dir.File("库存.csv")));
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), "");
    // Saved without the marks when the person says so.
    ui.Answers.push_back(0);
    ui.FileAnswers.push_back(dir.File("库存.csv"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_TRUE(Exists(dir.File("库存.csv")));
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), "已保存：库存.csv");
    // A workbook keeps the marks: nothing asked.
    ui.FileAnswers.push_back(dir.File("库存.xlsx"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    // An .xlsx keeps the marks, so the count of questions stays at the two asked for the CSV
    // saves.
    EXPECT_EQ(ui.Questions.size(), 2u);
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), "已保存：库存.xlsx");
    EXPECT_TRUE(ui.Messages.empty());

    // The other pane's file leaves the note; this pane's next file takes it away.
    ui.FileAnswers.push_back(file);
    // Opening a file in pane 2 leaves pane 1's save note. Opening a new file in pane 1 clears it.
    wb.Panes().OpenFile(Pane::File2);
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), "已保存：库存.xlsx");
    ui.FileAnswers.push_back(dir.File("库存.xlsx"));
    wb.Panes().OpenFile(Pane::File1);
    EXPECT_EQ(wb.State().StatusText[1].Chinese(), "");
}

}  // namespace
