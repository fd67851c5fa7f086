// The one door for workbooks: panes and pelsora-cli open a file by its first bytes and save by the
// name's extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "app_env.h"
#include "platform/file_error.h"
#include "scripted_ui.h"
#include "support/required.h"
#include "support/run_program.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Each source is copied under a name whose extension matches, contradicts or is missing. Every
// copy must open with its source's first cell, "编号" for the .xls and "kind" for the .xlsx, and
// with a white grid colour.
TEST(WorkbookFiles, TheContentNotTheNameTellsTheFormat) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string source;
        const char* copyName;
        std::u16string a1;
    };
    const Case cases[] = {
        {".xls named .xls", DataFile("app/stock_end.xls"), "a.xls", u"编号"},
        {".xls named .xlsx", DataFile("app/stock_end.xls"), "b.xlsx", u"编号"},
        {".xlsx named .xls", DataFile("xlsx/xw_features.xlsx"), "c.xls", u"kind"},
        {".xlsx without extension", DataFile("xlsx/xw_features.xlsx"), "d", u"kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(c.source, dir.File(c.copyName));
        TDezeDataGrid grid;
        // The third argument is the 0-based sheet index:
        // SheetsThatAreNoWorksheetsAreListedAsNotComparable opens index 2 and gets the third name
        // in the list.
        OpenWorkbookAsPane(grid, dir.File(c.copyName), 0);
        EXPECT_EQ(grid.Cells(1, 1).AsString(), c.a1);
        EXPECT_EQ(grid.Color(), kColorWhite);
    }
}

// The .xls format holds at most 65536 rows and 256 columns. A grid over either limit must be
// refused with a message pointing to .xlsx and must leave no file, while .xlsx takes 65537 rows.
TEST(WorkbookFiles, SavingChoosesTheFormatByExtensionAndRefusesTooLargeXls) {
    TempDir dir;
    struct Case {
        const char* name;
        int rows, cols;  // data rows and columns of the grid
        const char* file;
        bool saved;
    };
    const Case cases[] = {
        {"small grid as .xls", 10, 5, "small.xls", true},
        {"small grid as .XLSX", 10, 5, "small.XLSX", true},
        {"65 536 rows still fit .xls", 65536, 2, "full.xls", true},
        {"65 537 rows do not", 65537, 2, "rows.xls", false},
        {"257 columns do not", 3, 257, "cols.xls", false},
        {"65 537 rows as .xlsx", 65537, 2, "rows.xlsx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid grid;
        // One row and one column more than the data, so data sits at 1..rows and 1..cols. The
        // first cell and the last data cell are both filled, so the saved extent reaches both
        // corners.
        grid.SetRowCount(c.rows + 1);
        grid.SetColCount(c.cols + 1);
        grid.Cells(1, 1).SetAsString(u"first");
        grid.Cells(c.cols, c.rows).SetAsFloat(42);
        std::string path = dir.File(c.file);
        if (!c.saved) {
            try {
                SaveWorkbookFromPane(grid, path, u"文件变更0");
                // Reaching this line means the save did not throw.
                ADD_FAILURE() << "saved";
            } catch (const EFileError& e) {
                EXPECT_NE(std::string(e.what()).find("请另存为 .xlsx 文件"), std::string::npos) << e.what();
            }
            // A refused save must not leave a file behind.
            EXPECT_FALSE(Exists(path));
            continue;
        }
        SaveWorkbookFromPane(grid, path, u"文件变更0");
        TDezeDataGrid back;
        std::vector<std::u16string> sheets;
        // The sheet name passed to the save comes back as the only sheet.
        OpenWorkbookAsPane(back, path, 0, &sheets);
        EXPECT_EQ(sheets, std::vector<std::u16string>{u"文件变更0"});
        EXPECT_EQ(back.Cells(1, 1).AsString(), u"first");
        EXPECT_EQ(back.Cells(c.cols, c.rows).AsString(), u"42");
        EXPECT_EQ(back.RowCount(), c.rows + 1);
        // .xlsx files are zip packages and begin with "PK". The check ties the written format to
        // what IsXlsxFileName says of the name.
        EXPECT_EQ(IsXlsxFileName(c.file), ReadAll(path).rfind("PK", 0) == 0);
    }
}

// The error shown in the pane must start with "打开文件错误！", the path and a newline, and must then
// give the cause reported by the reader.
TEST(WorkbookFiles, PanesShowTheCauseOfAnXlsxFailure) {
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    wb.Settings().ResetSettings();
    const std::string xlsb = DataFile("xlsx/hostile/binary.xlsb");
    // FileAnswers answers the next file dialog, so OpenFile opens this path without anyone
    // choosing it.
    ui.FileAnswers.push_back(xlsb);
    wb.Panes().OpenFile(Pane::File1);
    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0].rfind("打开文件错误！" + xlsb + "\n", 0), 0u) << ui.Errors[0];
    // An .xlsb is read; this one's workbook part lists no sheet.
    EXPECT_NE(ui.Errors[0].find("工作簿中没有这个 Sheet 编号的工作表"), std::string::npos);

    // After the failure the same workbench still opens a good .xlsx into the other pane with no
    // error.
    ui.Errors.clear();
    const std::string xlsx = DataFile("xlsx/lo_features.xlsx");
    ui.FileAnswers.push_back(xlsx);
    wb.Panes().OpenFile(Pane::File2);
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(2, 3).AsString(), u"1");
}

// The pane's save picks .xlsx from the name given in the dialog. The text, the float 2.5 and the
// merged area must survive the round trip through LoadFromXlsx.
TEST(WorkbookFiles, ThePaneSavesAsXlsxWhenTheNameSaysSo) {
    TempDir dir;
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    wb.Settings().ResetSettings();
    wb.Grid(Pane::File1).SetRowCount(3);
    wb.Grid(Pane::File1).SetColCount(3);
    wb.Grid(Pane::File1).Cells(1, 1).SetAsString(u"对照");
    wb.Grid(Pane::File1).Cells(2, 2).SetAsFloat(2.5);
    wb.Grid(Pane::File1).MergeCells(1, 2, 2, 2);
    ui.FileAnswers.push_back(dir.File("结果.xlsx"));
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    EXPECT_TRUE(ui.Messages.empty());
    TDezeDataGrid back;
    LoadFromXlsx(back, dir.File("结果.xlsx"), 0);
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"对照");
    EXPECT_EQ(back.Cells(2, 2).AsFloat(), 2.5);
    EXPECT_EQ(back.MergedAreas(), (std::vector<TZcRange>{{1, 2, 2, 2}}));
}

// Each case copies a file under a misleading name. OpenDocument content opens as a four-sheet
// workbook marked ReadOnlyFormat, whatever the extension. XML that is no OpenDocument fails as
// NotAWorkbook under .fods but opens as one sheet of text under .txt, and its first cell is then
// the XML declaration line.
TEST(WorkbookFiles, OpenDocumentIsToldByItsContentAndXmlUnderItsNameIsNeverText) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string source;
        const char* copyName;
        std::optional<TFileErrorKind> failure;
    };
    const Case cases[] = {
        {"flat OpenDocument named .csv", DataFile("ods/lo_features.fods"), "a.csv", std::nullopt},
        {"flat OpenDocument without extension", DataFile("ods/lo_features.fods"), "b", std::nullopt},
        {"OpenDocument package named .xlsx", DataFile("ods/lo_features.ods"), "c.xlsx", std::nullopt},
        {"other XML named .fods", DataFile("ods/faults/not_ods.fods"), "d.fods",
         TFileErrorKind::NotAWorkbook},
        {"that XML named .txt is text", DataFile("ods/faults/not_ods.fods"), "e.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(c.source, dir.File(c.copyName));
        TDezeDataGrid grid;
        std::vector<std::u16string> names;
        TPaneSource source;
        try {
            OpenWorkbookAsPane(grid, dir.File(c.copyName), 0, &names, &source);
            // A case that expects a failure fails here if the open succeeded.
            EXPECT_FALSE(c.failure) << "opened";
        } catch (const EFileError& e) {
            ASSERT_TRUE(c.failure) << e.what();
            EXPECT_EQ(e.Kind(), *c.failure) << e.what();
            continue;
        }
        const bool text = std::string(c.copyName).ends_with(".txt");
        EXPECT_EQ(grid.Cells(1, 1).AsString(), text ? u"<?xml version=\"1.0\"?>" : u"kind");
        EXPECT_EQ(names.size(), text ? 1u : 4u);
        EXPECT_EQ(source.ReadOnlyFormat, !text);
    }
}

// An OpenDocument source sets ReadOnlyFormat. SaveWorkbookSheets then refuses both OpenDocument
// names with SaveFailed before any file is written, while .xlsx is accepted and keeps all four
// sheets.
TEST(WorkbookFiles, AWorkbookFromAFormatThatIsOnlyReadIsSavedAsAnotherFormatNeverUnderItsName) {
    TempDir dir;
    TPaneSource source;
    const std::vector<TWorkbookSheet> sheets = OpenWorkbookSheets(DataFile("ods/lo_features.ods"), &source);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[1].Name, u"Layout");
    EXPECT_TRUE(source.ReadOnlyFormat);
    // The list borrows the grids owned by sheets, so sheets must outlive every save below.
    std::vector<std::pair<const TDezeDataGrid*, std::u16string>> list;
    for (const TWorkbookSheet& s : sheets)
        list.emplace_back(s.Grid.get(), s.Name);
    for (const char* name : {"same.ods", "flat.FODS"}) {
        SCOPED_TRACE(name);
        try {
            SaveWorkbookSheets(list, dir.File(name), &source);
            ADD_FAILURE() << "saved";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), TFileErrorKind::SaveFailed);
            EXPECT_NE(std::string(e.what()).find(".xlsx、.xls 或 CSV"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dir.File(name)));
    }
    SaveWorkbookSheets(list, dir.File("all.xlsx"), &source);
    EXPECT_EQ(OpenWorkbookSheets(dir.File("all.xlsx")).size(), 4u);
    // For a read-only source the suggested extension is .xlsx and the save filter lists *.xlsx
    // first; without a source, *.xls comes first.
    EXPECT_EQ(SaveExtension(&source), ".xlsx");
    EXPECT_EQ(WorkbookSaveFilter(&source), "Excel文件|*.xlsx;*.xls;*.csv;*.tsv;*.txt");
    EXPECT_EQ(WorkbookSaveFilter(nullptr), "Excel文件|*.xls;*.xlsx;*.csv;*.tsv;*.txt");
}

// Opening the .ods through the pane records its read-only format. The save dialog is then preset
// to the same name with .xlsx, and its filter starts with *.xlsx.
TEST(WorkbookFiles, SavingAnOpenDocumentPaneOffersXlsxUnderTheSameName) {
    TempDir dir;
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    wb.Settings().ResetSettings();
    const std::string ods = dir.File("库存.ods");
    std::filesystem::copy_file(DataFile("ods/lo_features.ods"), ods);
    ui.FileAnswers.push_back(ods);
    wb.Panes().OpenFile(Pane::File1);
    ASSERT_TRUE(ui.Errors.empty()) << ui.Errors.front();
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 2).AsString(), u"42");

    // A name typed without an extension gets .xlsx.
    ui.FileAnswers.push_back(dir.File("副本"));
    // The first save answers the dialog with 副本, which is written as 副本.xlsx.
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    ASSERT_EQ(ui.SavePresets.size(), 1u);
    EXPECT_EQ(ui.SavePresets[0], dir.File("库存.xlsx"));
    EXPECT_EQ(ui.SaveFilters[0].rfind("Excel文件|*.xlsx;", 0), 0u) << ui.SaveFilters[0];
    EXPECT_TRUE(ui.Messages.empty());
    TDezeDataGrid back;
    LoadFromXlsx(back, dir.File("副本.xlsx"), 0);
    EXPECT_EQ(back.Cells(2, 2).AsString(), u"42");

    // The original's own name is refused in words, and the file stays as it was.
    const auto before = std::filesystem::file_size(ods);
    ui.FileAnswers.push_back(ods);
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveFile);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].find("请另存为 .xlsx、.xls 或 CSV 文件"), std::string::npos) << ui.Messages[0];
    // The same size before and after shows that the refused save left the .ods untouched.
    EXPECT_EQ(std::filesystem::file_size(ods), before);
}

// Writes an .xlsx whose sheet hides its gridlines (openpyxl, as another program saves one), then
// prints "shown"/"hidden" for the sheet of each file named: openpyxl for .xlsx, xlrd for .xls.
constexpr const char* kGridLines = R"(
import sys, openpyxl, xlrd
wb = openpyxl.Workbook()
wb.active['A1'] = 'x'
wb.active.sheet_view.showGridLines = False
wb.save(sys.argv[1])
for path in sys.argv[2:]:
    if path.endswith('.xlsx'):
        shown = openpyxl.load_workbook(path).worksheets[0].sheet_view.showGridLines is not False
    else:
        shown = bool(xlrd.open_workbook(path, formatting_info=True).sheet_by_index(0).show_grid_lines)
    print('shown' if shown else 'hidden')
)";

// A sheet that hides its gridlines keeps them hidden through a save to .xlsx and to .xls; one that
// shows them keeps showing them.
TEST(WorkbookFiles, HiddenGridlinesStayHiddenThroughASave) {
    // The script first runs with only made.xlsx, so it writes the workbook with hidden gridlines
    // and prints nothing.
    TempDir dir;
    const std::string made = dir.File("made.xlsx");
    auto check = test::RunProgram({"/usr/bin/python3", "-c", kGridLines, made});
    // This fails only when python3 exits non-zero with ModuleNotFoundError in its error output,
    // which is the case of the named packages missing. Any other failure reaches the ASSERT below.
    PELSORA_REQUIRE(check.exitCode == 0 || check.err.find("ModuleNotFoundError") == std::string::npos,
                    "python3-openpyxl and python3-xlrd");
    ASSERT_EQ(check.exitCode, 0) << check.err;
    TDezeDataGrid hidden;
    OpenWorkbookAsPane(hidden, made, 0);
    // The gridline flag is read from the file into the grid: hidden for made.xlsx, shown for
    // stock_end.xls.
    EXPECT_FALSE(hidden.GridLinesShown());
    TDezeDataGrid shown;
    OpenWorkbookAsPane(shown, DataFile("app/stock_end.xls"), 0);
    EXPECT_TRUE(shown.GridLinesShown());

    // argv[1] of the script is a throwaway workbook it writes first. The copies pushed below
    // follow in the order hidden.xlsx, hidden.xls, shown.xlsx, shown.xls, which gives the expected
    // output.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kGridLines, dir.File("unused.xlsx")};
    for (const auto& [grid, name] : {std::pair{&hidden, "hidden"}, std::pair{&shown, "shown"}}) {
        for (const char* ext : {".xlsx", ".xls"}) {
            const std::string copy = dir.File(std::string(name) + ext);
            SaveWorkbookFromPane(*grid, copy, u"Sheet1", nullptr);
            TDezeDataGrid back;
            OpenWorkbookAsPane(back, copy, 0);
            // Each copy is read back here first, then by openpyxl and xlrd below, so every reader
            // must agree on the flag.
            EXPECT_EQ(back.GridLinesShown(), grid == &shown) << copy;
            args.push_back(copy);
        }
    }
    check = test::RunProgram(args);
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "hidden\nhidden\nshown\nshown\n");
}

}  // namespace
