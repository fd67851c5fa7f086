// The recent files: the files last opened into either pane, newest first, at most eight, and what
// choosing one does when it is there and when it is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

using Paths = std::vector<std::string>;

// Assign takes a stored list and Add a newly opened file. Items lists them newest first, without
// repeats or empty names, and with at most eight.
TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
    struct Case {
        const char* name;
        Paths stored;  // what Assign is given
        Paths added;   // then added, in order
        Paths listed;
    };
    const Case cases[] = {
        {"newest first", {}, {"/a", "/b", "/c"}, {"/c", "/b", "/a"}},
        {"a file opened again moves up", {"/c", "/b", "/a"}, {"/a"}, {"/a", "/c", "/b"}},
        {"the ninth pushes out the oldest",
         {},
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"},
         {"/9", "/8", "/7", "/6", "/5", "/4", "/3", "/2"}},
        {"a stored list without empties, repeats or more than eight",
         {"/a", "", "/b", "/a", "/c", "/d", "/e", "/f", "/g", "/h", "/i"},
         {},
         {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}},
        {"an empty name is never listed", {"/a"}, {""}, {"/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecentFiles recent;
        recent.Assign(c.stored);
        for (const std::string& path : c.added)
            recent.Add(path);
        EXPECT_EQ(recent.Items(), c.listed);
    }
}

class RecentFilesOfTheWorkbench : public ::testing::Test {
  protected:
    // The settings are reset in the constructor. ui is declared before wb, so the workbench is
    // given a ui that already exists.
    RecentFilesOfTheWorkbench() : wb(ui, TemplateDir()) { wb.Settings().ResetSettings(); }
    std::string Copy(const char* name) {
        const std::string to = dir.Path() + "/" + name;
        // Each copy of the same workbook gets its own name in the temporary directory, so the
        // tests can tell the entries apart or delete one.
        std::filesystem::copy_file(DataFile("app/stock_begin.xls"), to);
        return to;
    }

    ScriptedUi ui;
    Workbench wb;
    TempDir dir;
};

TEST_F(RecentFilesOfTheWorkbench, EveryFileThatOpensInAPaneIsListedAndAFailedOneIsNot) {
    const std::string begin = Copy("一月.xls"), end = DataFile("app/stock_end.xls");
    ui.FileAnswers = {begin};
    wb.Panes().OpenFile(Pane::File1);
    wb.Panes().OpenFileInPane(Pane::File2, end);  // as a drop does
    // The broken file raises one error and is not listed. The list stays end, begin: the drop is
    // newest, then the dialog's file.
    wb.Panes().LoadWorkbook(Pane::File1, DataFile("xls/bad.xls"), 0);
    EXPECT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(wb.Panes().RecentFiles().Items(), (Paths{end, begin}));
    // A configuration's relative file is listed as the program opened it, in the program directory.
    std::filesystem::copy_file(begin, TemplateDir() + "/二月.xls",
                               std::filesystem::copy_options::overwrite_existing);
    // The relative name is opened from the program directory and is listed with that directory in
    // front.
    wb.Panes().LoadWorkbook(Pane::File2, "二月.xls", 0);
    EXPECT_EQ(wb.Panes().RecentFiles().Items(), (Paths{TemplateDir() + "/二月.xls", end, begin}));
}

TEST_F(RecentFilesOfTheWorkbench, AChosenFileOpensInThePaneAndAMissingOneIsSaidAndDropped) {
    const std::string kept = Copy("kept.xls"), gone = Copy("gone.xls");
    // gone is opened first and kept second, so the list is kept then gone; then gone is deleted
    // from the disk.
    wb.Panes().OpenFileInPane(Pane::File1, gone);
    wb.Panes().OpenFileInPane(Pane::File1, kept);
    std::filesystem::remove(gone);

    wb.Panes().OpenRecentFile(Pane::File2, kept);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb.State().FileName2, kept);
    EXPECT_EQ(wb.State().Label2, kept);
    EXPECT_GT(wb.Grid(Pane::File2).RowCount(), 2);

    const std::u16string shown = wb.Grid(Pane::File1).Cells(1, 1).AsString();
    // Choosing the deleted file shows one message and removes it from the list. Pane 1 keeps its
    // earlier file and its cell text.
    wb.Panes().OpenRecentFile(Pane::File1, gone);
    EXPECT_EQ(ui.Messages, Paths{RecentFileMissingMessage(gone).Chinese()});
    EXPECT_EQ(wb.Panes().RecentFiles().Items(), Paths{kept});
    EXPECT_EQ(wb.State().FileName1, kept) << "the pane keeps its file";
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(1, 1).AsString(), shown);
}

}  // namespace
