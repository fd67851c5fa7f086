#pragma once
#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "app/pane.h"
#include "app/pane_history.h"
#include "app/quick_compare.h"
#include "app/recent_files.h"
#include "app/row_filter.h"
#include "app/run_partners.h"
#include "app/run_results.h"
#include "app/ui_port.h"
#include "app/workbook_files.h"
#include "app/workbook_session.h"
#include "compare/keyed_compare.h"
#include "config/config_menu.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "platform/clock.h"
#include "platform/file_error.h"

namespace pelsora {

class ConfigDatabase;

// Items of the pane context menus Menu_Excel1 and Menu_Excel2, in menu order.
enum class PaneItem {
    SetCompareColumn,    // "设为比较列"
    SelectRegion,        // "选定比较区域"
    SetFirstRow,         // "设为起始行"
    SetLastRow,          // "设为终止行"
    SetKey1,             // "设为关键字段列1"
    SetKey2,             // "设为关键字段列2"
    SaveFile,            // "另存文件"
    SaveWorkbook,        // "另存整个工作簿"
    RemoveMarkedRows,    // "去除有色行"
    RemoveUnmarkedRows,  // "去除无色行"
    Count
};

struct PaneRegion {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PaneRegion&) const = default;
};

// One configuration item of the configuration menu, as the window lists it after the fixed items.
struct ConfigMenuItem {
    std::string Caption;  // UTF-8
    std::string Id;       // the configuration ID (the item's tag)
    bool Checked = false;
};

// The state of the main window and one method per command. No window: TForm1 binds its widgets to
// these methods, pelsora-cli drives them directly, tests drive them with a scripted UiPort.
// Texts are UTF-8.
class Workbench {
  public:
    Workbench(UiPort& ui, std::string programDir);
    ~Workbench();

    // ---- the three grids ----
    TDezeDataGrid Excel1;
    TDezeDataGrid Excel2;
    TDezeDataGrid Grid_set;

    TDezeDataGrid& PaneGrid(Pane p) { return p == Pane::File1 ? Excel1 : Excel2; }

    // ---- main-window state ----
    std::string ProgramDir;
    std::string ConfigName;             // Edit_CON_NAME
    std::string FileName1, FileName2;   // Edit_File_name1, Edit_File_name2
    double SheetNo1 = 0, SheetNo2 = 0;  // SheetEdit1, SheetEdit2; rounded down when used
    std::string Label1, Label2;         // filename1, filename2
    std::string ConId;                  // the current configuration ID
    std::string ConIdLabel;             // the text of Label_Conid
    PaneRegion Region1, Region2;
    TZcRange SettingsSelection{0, 0, 0, 0};
    std::array<std::array<bool, static_cast<size_t>(PaneItem::Count)>, 2> PaneMenuEnabled{};
    bool ClearSettingsEnabled = false;      // "清除设置内容"
    std::array<std::string, 3> StatusText;  // the three text panels of the status bar
    int ProgressPosition = 0;
    int ProgressMax = 100;
    // A comparison ran to its end and is the one the window shows: the progress bar shows it finished
    // (the position itself is back at 0) until the next run, an undo or files that end the run.
    bool ProgressDone = false;
    // PopupMenu_dzwjcon. ConfigMenu mirrors its configuration items (those after the fixed ones) and is
    // rebuilt after every fill and choice.
    ConfigMenuModel PopupMenu_dzwjcon;
    std::vector<ConfigMenuItem> ConfigMenu;

    bool PaneItemEnabled(Pane p, PaneItem item) const {
        return PaneMenuEnabled[p == Pane::File1 ? 0 : 1][static_cast<size_t>(item)];
    }

    // ---- settings sheet ----
    // The constructor binds Grid_set's OnCellTextChanged, OnSelectionChange and OnDblClick to
    // SettingsCellTextChanged, SettingsSelectionChanged and SettingsDblClick.
    void ResetSettings();  // "初始化设置"
    void ApplyMode();      // after a change of row 1 or a configuration load
    void PreparePairRow(int row);
    void AddPairRow();     // "增加比较行": a row acting "文件1设置颜色"; not in region comparison
    void DeletePairRow();  // "删除比较行"
    void AppendPairRow();  // an empty pair row, as a load fills them
    void SettingsSelectionChanged(const TZcRange& range);
    void ClearSelectedSettings();                    // "清除设置内容"
    void SettingsCellTextChanged(int col, int row);  // a cell of Grid_set edited in place
    void SettingsDblClick();                         // a double click on Grid_set
    void PickColor(int row);  // "设置不同标示颜色" (8), "设置无对应记录颜色" (9)

    // ---- start-up ----
    // Opens ProgramDir/Pelsora.con, fills the configuration menu and resets the settings sheet. False
    // when the program must end: the database is missing (it is never created) or cannot be opened.
    bool StartUp();
    // Opens the configuration database at path (closing one that is open). On failure shows
    // "系统文件" + the file name + "存在错误！" and returns false.
    bool OpenDatabase(const std::string& path);
    ConfigDatabase* Database() { return db_.get(); }
    // The clock that dates new configuration IDs; the system clock unless a test injects one.
    void SetClock(const Clock& clock) { clock_ = &clock; }

    // ---- workbook panes ----
    // What a pane shows when its file cannot be read: what it showed before (a file the person chose
    // for the pane), or nothing, as at start-up (the files of a configuration or of a quick compare:
    // the last file's rows must not pass for the named file's).
    enum class TFailedOpen { KeepShown, Empty };
    // Fills a pane from a worksheet, read aside and shown once it has loaded; a failure shows
    // "打开文件错误！", the file name and why, and leaves the pane as onFailure says. A relative file
    // name is taken relative to the program directory. False on failure.
    bool LoadWorkbook(Pane p, const std::string& file, int sheet, TFailedOpen onFailure = TFailedOpen::Empty);
    // A path as the program opens it: relative paths (the demo configuration's) lie in ProgramDir.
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
    // OnSelectionChange of Excel1 and Excel2 (bound by the constructor): region capture.
    void PaneSelectionChanged(Pane p, const TZcRange& range);
    int SheetNumber(Pane p) const;  // the sheet number box, rounded down
    // The names of the worksheets of the workbook last opened in each pane (UTF-8), for the sheet
    // lists beside the sheet number boxes.
    std::array<std::vector<std::string>, 2> SheetNames;
    // An in-place edit of a pane cell (bound by the constructor).
    void PaneCellEdited(Pane p);

    // ---- comparison options ("比较选项") ----
    // The options of the settings sheet; all off after "初始化设置" and for settings of earlier versions.
    TCompareOptions CompareOptions();
    void SetCompareOptions(const TCompareOptions& options);
    // The own tolerance of pair row `row` (13 on); nullopt when it has none or is no pair row.
    std::optional<TTolerance> PairTolerance(int row);
    void SetPairTolerance(int row, const std::optional<TTolerance>& tolerance);
    // "行对齐" and "列对齐": how a region comparison pairs the rows and columns of both regions. Kept in
    // the settings sheet with the options; both off after "初始化设置" and for settings of earlier
    // versions.
    TRegionAlignment Alignment() const;
    void SetAlignment(const TRegionAlignment& alignment);
    // The settings sheet is in region comparison mode ("区域比较").
    bool RegionMode() const;
    // Rows without a partner in a keyed comparison: marked only (true), or marked and appended to the
    // other file as the colours and the first pair's action decide (false, the default and what the
    // settings of earlier versions do). Kept in the settings sheet with the options.
    bool UnmatchedMarkedOnly() const;
    void SetUnmatchedMarkedOnly(bool markedOnly);
    // What a keyed run of the settings sheet as it stands does with the rows without a partner, were
    // they marked only (markedOnly) or not.
    TUnmatchedHandling UnmatchedRows(bool markedOnly) const;

    // The texts compared at a differing cell of a pane after the last run, invisible characters made
    // visible; nullopt for a cell where the run found no difference.
    std::optional<TDifferenceTexts> DifferenceAt(Pane p, int col, int row) const {
        return results_.DifferenceAt(p, col, row);
    }

    // ---- settings files ----
    void SaveSettingsFile();                             // "保存设置"
    void LoadSettingsFile();                             // "加载设置"
    void LoadSettingsFileFrom(const std::string& file);  // a settings file named on the command line

    // ---- configurations ----
    void SaveConfig();  // "保存配置"
    void LoadConfig(const std::string& id);
    void FillConfigMenu();
    // A click on item index of PopupMenu_dzwjcon (fixed items included: configurations start at
    // ConfigMenuModel::kFixedItemCount).
    void ChooseConfig(size_t index);
    void AddConfig();        // "增加比较配置"
    void SaveAsNewConfig();  // "另存为新配置"

    // ---- a comparison set up in seconds ----
    // Opens both files of the request and sets the comparison up from their title rows (pairs by title,
    // the key given or 建议关键列), as a new configuration that is not saved yet (without a database:
    // one named "快速比较" that cannot be saved). Returns what it chose; nullopt when a message said why
    // not.
    std::optional<TQuickOutcome> QuickSetup(const TQuickRequest& request);
    // "按标题配对" (keyed comparison): fills the pair rows with the columns whose titles pair, the title
    // row being the row above each file's first row and key columns left out. Asks first for the action
    // of all the rows, saying so when it replaces existing pair rows; names the titles left over.
    void PairColumnsByTitles();
    // "建议关键列" (keyed comparison): shows the proposal with its figures and fills the key cells only
    // when it is taken.
    void SuggestKeyColumns();
    // "快速比较": asks for two files, sets them up as QuickSetup does with the suggested key, shows the
    // proposal in one question and compares when it is accepted.
    void QuickCompare();

    // ---- compare and pruning ----
    // "比较". When a comparison or a pruning has changed the panes since they were opened, asks first
    // whether to open both files again (the default), compare the panes as they are, or cancel.
    void Compare();
    void PruneRows(Pane p, bool removeMarked);  // "去除有色行", "去除无色行"
    // Undo of the last comparison or pruning, then of the one before, as far as the kept steps go: the
    // panes return to what they were before it, and the summary, the report, the status panels and the
    // stops of the navigator to those of the run before it (none before the first). Possible until a
    // pane is opened or edited again.
    bool CanUndo() const { return history_.CanUndo() || workbooks_.CanUndo(); }
    size_t UndoLevels() const { return history_.UndoLevels(); }
    // The bytes that the kept undo steps may take (TPaneHistory).
    void SetUndoBudget(size_t bytes) { history_.SetUndoBudget(bytes); }
    const std::string& UndoCaption() const {
        return workbooks_.CanUndo() ? workbooks_.UndoCaption() : history_.UndoCaption();
    }
    void Undo();
    // Off for a caller that never undoes (a script): comparisons and prunings then keep no copy of
    // the panes, which costs their memory once more and the time to copy them.
    void SetUndoKept(bool kept) { history_.SetUndoKept(kept); }

    // ---- unsaved work ----
    // True when a pane differs from the file it was opened from and has not been saved since.
    bool PaneModified(Pane p) const { return history_.Modified(p); }
    // True when a comparison or a pruning has changed the pane since it was opened.
    bool PaneChangedByRun(Pane p) const { return history_.ChangedByRun(p); }
    // True when the current configuration is new or differs from what was last loaded or saved.
    bool ConfigModified() const;
    // Asks about every piece of unsaved work (each changed pane, the configuration) whether to save
    // it, discard it or cancel. False when the person cancels or a save does not happen.
    bool ConfirmDiscard();
    // A locked settings cell was typed into: the status bar says why nothing happens.
    void LockedCellTyped(int col, int row);

    // ---- the last run: summary, navigation, report ----
    // The record of the last comparison that ran; null before the first. A command that stopped at
    // its checks keeps the record of the run before.
    const TRunRecord* LastRun() const { return results_.Last(); }
    // The summary of the last run as lines "caption: value" (UTF-8), empty before the first run. When
    // a run ends, UiPort::ShowSummary is told.
    std::string SummaryText() const {
        return workbooks_.Active() ? workbooks_.SummaryText() : results_.SummaryText();
    }
    // "下一处差异" / "上一处差异": goes to the next or previous stop of the last run
    // (TRunSummary::Stops: each differing cell, each row without a partner), in the order of its report,
    // from pane p's current cell (TRunResults::Move), wrapping at the ends; the current cell of each pane
    // where the stop has a place moves there. Stops follow the panes: a pruning moves or removes them,
    // opening a file (or loading a configuration, or 快速比较) ends the run, an undo brings back those of
    // the run before on the same files. The status shows "差异 k / n", n as the summary's "差异处数".
    void NextDifference(Pane p);
    void PreviousDifference(Pane p);
    // "查找" (Ctrl+F): moves the pane's current cell to the next cell after it, in row-major order and
    // wrapping at the end, whose shown text contains text; the status shows "查找 k / n", a text found
    // nowhere a message.
    void FindText(Pane p, const std::string& text);
    // "导出差异报告": asks for a file (suggested: beside file 1, named after it) and writes the last run's
    // report in the format of its extension (.html when none is given), then says where it wrote it.
    // Every report names the files, sheets, configuration, options and time of the run at its top.
    void ExportReport();
    void ExportReport(const std::string& file);

    // ---- whole workbooks ----
    // "比较整个工作簿", its pair list, its navigation and its save (TWorkbookSession).
    TWorkbookSession& Workbooks() { return workbooks_; }
    const TWorkbookSession& Workbooks() const { return workbooks_; }

    // ---- finding one's way in the panes ----
    // "采用对方的值": the current cell of the pane takes the value and the number format of the cell of
    // the other pane that the last run compared it with (TRunPartners), as a step that undo takes back.
    // Why the current cell cannot, empty when it can: no run yet, a cell outside the compared columns
    // or rows, a row without or with several partners, rows added or deleted since the run.
    std::string AdoptOtherValueBlocked(Pane p) const;
    void AdoptOtherValue(Pane p);
    // Ctrl+V: tab-separated lines (a spreadsheet's copy) written into the pane from its current cell on,
    // each field typed as a field of a delimited file, as a step that undo takes back.
    void PasteText(Pane p, const std::string& text);
    // "只显示差异行", in both panes at once: hides the shown rows below the title rows that hold no cell
    // in the last run's differ or no-partner colour and no stop of the run (so a marked row's partner
    // stays beside it), or shows them again. A view of the panes only: commands that add, delete, copy
    // or save rows see every row as it was, and the filter is laid again after them with the marks then.
    // Turning it on without a run says so; when neither pane has such a row it says so and stays off.
    // Opening another file turns it off.
    bool DifferenceRowsOnly(Pane p) const { return rowFilters_[Index(p)].On(); }
    void ShowDifferenceRowsOnly(Pane p, bool on);
    // The files last opened into either pane, newest first (every successful open adds its file).
    TRecentFiles RecentFiles;
    // A file of the recent files chosen for a pane: opens as a file chosen in the dialog does; a file
    // that is no longer there is said so and leaves the list.
    void OpenRecentFile(Pane p, const std::string& file);

    // ---- progress ----
    void SetProgressMax(int max);
    void SetProgressPosition(int position);
    // Shows the progress; repaints at most every 50 ms so long runs are not slowed by painting.
    void RepaintStatus();
    // How long a workbook may take to read before the progress bar turns into a busy bar and the
    // window is painted while the reading goes on.
    std::chrono::milliseconds BusyAfter{200};

    // Runs a command: a thrown error becomes a message box instead of ending the program. Every command
    // method runs inside it. A command called from inside another one runs plainly, so its error ends
    // the outer command and is shown once. A command that arrives while a running command lets the
    // window process its messages (RepaintStatus) is ignored.
    template <typename F>
    void Guard(F&& f);
    // SavePane with the source whose delimited-text format a save to the same kind of name keeps
    // (none: UTF-8 with a BOM).
    void SavePaneFrom(Pane p, const std::string& file, const TPaneSource* source);

    // True while RepaintStatus runs the window's pending messages.
    bool ProcessingMessages() const { return processingMessages_; }

  private:
    friend class TWorkbookSession;
    struct TSavedConfig {
        std::string Name, File1, File2;
        double Sheet1 = 0, Sheet2 = 0;
        std::optional<TWorkbookSetup> Workbook;  // a run of whole workbooks sets it up
        bool operator==(const TSavedConfig&) const = default;
    };
    static size_t Index(Pane p) { return PaneIndex(p); }
    TSavedConfig CurrentConfigFields() const;
    // What loading a configuration does after reading it: the name boxes and panes, then the settings
    // sheet, the mode and the regions.
    void OpenConfigFiles(const std::string& file1, int sheet1, const std::string& file2, int sheet2);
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
    bool ShowPaneRead(Pane p, const std::string& file, int sheet, TPaneRead& read, TFailedOpen onFailure);
    // The pane as at start-up after a failed open of file; names lists the sheets of a workbook that
    // was read but has no such sheet.
    void EmptyPane(Pane p, const std::string& file, const std::vector<std::u16string>& names);
    static int SheetNumberOf(double box);
    void ApplyConfigSettings(const TSettingsRecord& settings);
    void ConfigSaved();  // what is in the window now is the stored configuration
    bool SavePaneAs(Pane p);
    bool ConfirmDiscardPane(Pane p);
    bool LoadTemplate();
    void CommandFailed(const std::string& message);
    void RunPendingMessages();
    ConfigDatabase& Db();
    void SyncConfigMenu();
    void SetRegionCells(Pane p, int firstRow, int lastRow, int firstCol, int lastCol);
    // Compared rows that name no data row (a fresh sheet's 1 to 1) become the row below the title row to
    // the pane's last row: after 按标题配对 and 建议关键列, and in a new configuration when a pane opens.
    void DefaultUnsetRows();
    void DefaultRowsOfNewConfig(Pane p);
    void RunRecorded(std::unique_ptr<TRunRecord> record);
    void MoveToDifference(Pane p, bool forward);
    // The status panels of the last run's results as they are now (after a run, an undo, a pruning).
    void ShowResultsStatus();
    // Other files, another configuration: no run is shown, navigated or reported any more.
    void ForgetRun();
    std::string ShownSheetName(Pane p) const;
    // Shows the rows that "只显示差异行" hid in both panes for a command that adds, deletes, copies or
    // saves rows, and lays the filters again when it ends, with the panes' marks then.
    class TFiltersLifted {
      public:
        explicit TFiltersLifted(Workbench& wb);
        ~TFiltersLifted();
        TFiltersLifted(const TFiltersLifted&) = delete;
        TFiltersLifted& operator=(const TFiltersLifted&) = delete;

      private:
        Workbench& wb_;
    };
    bool LayRowFilter(Pane p);

    UiPort& ui_;
    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;
    std::unique_ptr<ConfigDatabase> db_;
    TPaneHistory history_{Excel1, Excel2, &results_};
    TRunResults results_;
    TRunPartners partners_;
    TWorkbookSession workbooks_{*this};
    std::array<TRowFilter, 2> rowFilters_;
    std::chrono::steady_clock::time_point lastRepaint_{};
    std::array<int, 2> loadedSheet_{-1, -1};
    std::array<std::string, 2> loadedFile_;
    std::array<TPaneSource, 2> paneSource_;
    std::array<std::pair<int32_t, int32_t>, 2> defaultedRows_{};  // the rows DefaultRowsOfNewConfig wrote
    bool settingsModified_ = false;
    bool configIsNew_ = false;
    TSavedConfig savedConfig_;
    int guardDepth_ = 0;
    bool processingMessages_ = false;
};

template <typename F>
void Workbench::Guard(F&& f) {
    if (processingMessages_)
        return;
    if (guardDepth_ > 0) {
        f();
        return;
    }
    ++guardDepth_;
    try {
        f();
        --guardDepth_;
    } catch (const std::exception& e) {
        --guardDepth_;
        CommandFailed(FailureMessage(e));
    } catch (...) {
        --guardDepth_;
        CommandFailed("操作因未知错误而中止！");
    }
}

}  // namespace pelsora
