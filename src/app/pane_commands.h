#pragma once
#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/command_context.h"
#include "app/pane.h"
#include "app/recent_files.h"
#include "app/window_state.h"
#include "app/workbook_files.h"
#include "grid/grid.h"

namespace pelsora {

// The workbook panes: opening a file into a pane, choosing its sheet, saving it, the items of the pane
// context menus, region capture from a pane selection, edits and pastes, and the recent files. Texts
// are UTF-8.
class TPaneCommands {
  public:
    explicit TPaneCommands(const TCommandContext& context);
    TPaneCommands(const TPaneCommands&) = delete;
    TPaneCommands& operator=(const TPaneCommands&) = delete;

    // What a pane shows when its file cannot be read: what it showed before (a file the person chose
    // for the pane), or nothing, as at start-up (the files of a configuration or of a quick compare:
    // the last file's rows must not pass for the named file's).
    enum class TFailedOpen { KeepShown, Empty };
    // Fills a pane from a worksheet, read aside and shown once it has loaded; a failure shows
    // "打开文件错误！", the file name and why, and leaves the pane as onFailure says. A relative file
    // name is taken relative to the data folder. False on failure.
    // keepView: the same sheet of the same file is opened again only to compare anew (重新打开并比较):
    // what the window keeps for the pane's view (dragged column widths) stays.
    bool LoadWorkbook(Pane p, const std::string& file, int sheet, TFailedOpen onFailure = TFailedOpen::Empty,
                      bool keepView = false);
    // A path as the program opens it: relative paths (the demo configuration's) lie in the data folder
    // (DataFolders: the program's own folder when it runs from one, else the per-user folder).
    std::string ResolvePath(const std::string& path) const;
    // Another sheet chosen for a pane (the sheet list or the sheet number box): a pane that shows a
    // workbook opens the file of its name box again with that sheet; otherwise the number waits for
    // the next open.
    void ChooseSheet(Pane p, int sheet);
    void OpenFile(Pane p);  // a double click on Edit_File_name1 or Edit_File_name2
    // A file chosen for a pane (the open dialog, a file dropped onto the pane): after asking about the
    // pane's unsaved changes it becomes the pane's file and opens at the sheet of the same name as the
    // one the pane showed, or else at its first sheet.
    void OpenFileInPane(Pane p, const std::string& file);
    void OpenBoth();  // "打开比较文件"
    // An item of Menu_Excel1 (File1) or Menu_Excel2 (File2).
    void RunPaneItem(Pane p, PaneItem item);
    // "另存文件" without the dialog: the pane as the only worksheet, named "文件变更" and the pane's
    // sheet number.
    void SavePane(Pane p, const std::string& file);
    // SavePane with the source whose delimited-text format a save to the same kind of name keeps
    // (none: UTF-8 with a BOM).
    void SavePaneFrom(Pane p, const std::string& file, const TPaneSource* source);
    // OnSelectionChange of Excel1 and Excel2 (bound by the workbench): region capture.
    void PaneSelectionChanged(Pane p, const TZcRange& range);
    int SheetNumber(Pane p) const;  // the sheet number box, rounded down
    // An in-place edit of a pane cell (bound by the workbench).
    void PaneCellEdited(Pane p);
    // Ctrl+V: tab-separated lines (a spreadsheet's copy) written into the pane from its current cell on,
    // each field typed as a field of a delimited file, as a step that undo takes back.
    void PasteText(Pane p, const std::string& text);
    void PruneRows(Pane p, bool removeMarked);  // "去除有色行", "去除无色行"
    // The files last opened into either pane, newest first (every successful open adds its file).
    TRecentFiles& RecentFiles();
    const TRecentFiles& RecentFiles() const;
    // A file of the recent files chosen for a pane: opens as a file chosen in the dialog does; a file
    // that is no longer there is said so and leaves the list.
    void OpenRecentFile(Pane p, const std::string& file);
    // True when a pane differs from the file it was opened from and has not been saved since.
    bool PaneModified(Pane p) const;
    // True when a comparison or a pruning has changed the pane since it was opened.
    bool PaneChangedByRun(Pane p) const;

    // ---- for the other command groups ----
    // Asks about the pane's unsaved changes: false when the person cancels or the save does not happen.
    bool ConfirmDiscardPane(Pane p);
    // Says in the status bar that the pane was saved to file (or what the save left out); the note goes
    // once the pane holds another file.
    void SaidSaved(Pane p, const std::string& file, const TText& leftOut);
    // What loading a configuration does after reading it: the name boxes and panes.
    void OpenConfigFiles(const std::string& file1, int sheet1, const std::string& file2, int sheet2);
    // A workbook for a pane at its sheet, or at the sheet of SheetName when one is given.
    struct TPaneFile {
        std::string File;
        int Sheet = 0;
        std::string SheetName;
    };
    // The two workbooks of a new set-up (快速比较, pelsora-cli's one-line compare), read aside first:
    // when either cannot be read or has no sheet of the name, what went wrong is said (once for each
    // file) and nothing changes, neither the panes nor their name boxes nor their sheet lists. Then
    // beforeShowing runs (the questions about unsaved work; false from it changes nothing either), and
    // each pane shows its workbook under its name. False when the panes do not show both.
    bool OpenPairAside(const TPaneFile& file1, const TPaneFile& file2,
                       const std::function<bool()>& beforeShowing);
    // The file and sheet the pane shows as last opened (empty and -1 when it shows none; a file that was
    // read but has no such sheet keeps its name with -1), and the source its delimited-text format and
    // numbers came from.
    const std::string& LoadedFile(Pane p) const { return loadedFile_[PaneIndex(p)]; }
    int LoadedSheet(Pane p) const { return loadedSheet_[PaneIndex(p)]; }
    const TPaneSource& Source(Pane p) const { return paneSource_[PaneIndex(p)]; }
    // How long a workbook may take to read before the progress bar turns into a busy bar.
    void SetBusyAfter(std::chrono::milliseconds wait) { busyAfter_ = wait; }

  private:
    // A workbook read aside for a pane. The reading touches nothing of the workbench, so it may run on
    // another thread; ShowPaneRead then does what LoadWorkbook does with it.
    struct TPaneRead {
        TDezeDataGrid Grid;
        TPaneSource Source;
        std::vector<std::u16string> Names;
        std::exception_ptr Error;
    };
    static void ReadPane(TPaneRead& read, const std::string& path, int sheet);
    // ReadPane on a worker thread while this one keeps the window painted (the busy bar; commands that
    // arrive meanwhile are ignored, as during a run).
    void ReadPaneShowingProgress(TPaneRead& read, const std::string& path, int sheet);
    bool ShowPaneRead(Pane p, const std::string& file, int sheet, TPaneRead& read, TFailedOpen onFailure,
                      bool keepView = false);
    // The pane as at start-up after a failed open of file; names lists the sheets of a workbook that
    // was read but has no such sheet.
    void EmptyPane(Pane p, const std::string& file, const std::vector<std::u16string>& names);
    // "打开文件错误！", the file and why, for an error of reading it.
    void SayOpenFailed(const std::string& path, const std::exception_ptr& error);
    static int SheetNumberOf(double box);
    bool SavePaneAs(Pane p);
    void SetRegionCells(Pane p, int firstRow, int lastRow, int firstCol, int lastCol);
    // The pane holds another file: its save note leaves the status bar (unless something else was said
    // there since).
    void ForgetSaveNote(Pane p);

    const TCommandContext context_;
    UiPort& ui_;
    TWindowState& state_;
    TDezeDataGrid& set_;  // the settings sheet
    TCommandGuard& guard_;
    TCommandGroups& groups_;
    std::chrono::milliseconds busyAfter_{200};
    TRecentFiles recentFiles_;
    std::array<int, 2> loadedSheet_{-1, -1};
    std::array<std::string, 2> loadedFile_;
    std::array<TPaneSource, 2> paneSource_;
    std::array<TText, 2> saveNotes_;  // what SaidSaved put into the status bar, per pane
};

// Appends ext (".xls") when the chosen file name has no extension of its own.
std::string WithExtension(const std::string& path, const char* ext);

}  // namespace pelsora
