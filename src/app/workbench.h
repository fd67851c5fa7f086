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

#include "app/config_commands.h"
#include "app/messages.h"
#include "app/pane.h"
#include "app/pane_commands.h"
#include "app/pane_history.h"
#include "app/quick_setup_commands.h"
#include "app/recent_files.h"
#include "app/results_commands.h"
#include "app/row_filter.h"
#include "app/run_partners.h"
#include "app/run_results.h"
#include "app/settings_commands.h"
#include "app/ui_port.h"
#include "app/window_state.h"
#include "app/workbook_files.h"
#include "app/workbook_session.h"
#include "config/config_menu.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "platform/clock.h"
#include "platform/file_error.h"

namespace pelsora {

class ConfigDatabase;

// The main window without a window: the three grids, the window state, and the commands in groups
// (panes, settings sheet, configurations, quick set-up, results, whole workbooks). TForm1 binds its
// widgets to the groups' methods and redraws from State() after UiPort::StateChanged; pelsora-cli drives
// them directly, tests drive them with a scripted UiPort. The workbench owns everything the groups work
// on; the groups reach each other through it. Texts are UTF-8.
class Workbench {
  public:
    // dataDir: the data folder (DataFolders), which holds Pelsora.con and baseset.con and in which
    // relative file names lie.
    Workbench(UiPort& ui, std::string dataDir);
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // ---- the three grids ----
    TDezeDataGrid& Grid(Pane p) { return p == Pane::File1 ? excel1_ : excel2_; }
    const TDezeDataGrid& Grid(Pane p) const { return p == Pane::File1 ? excel1_ : excel2_; }
    // The settings sheet. The constructor binds its OnCellTextChanged, OnSelectionChange and OnDblClick
    // to the settings commands, the panes' selection and edits to the pane commands.
    TDezeDataGrid& SettingsGrid() { return gridSet_; }
    const TDezeDataGrid& SettingsGrid() const { return gridSet_; }

    // ---- main-window state ----
    // What the window shows besides the grids; only the commands change it.
    const TWindowState& State() const { return state_; }
    // What the person types into the name boxes, the sheet number boxes and the configuration name box.
    void SetFileName(Pane p, std::string file);
    void SetSheetNumber(Pane p, double sheet);
    void SetConfigName(std::string name);
    const std::string& DataDir() const { return dataDir_; }

    // ---- the command groups ----
    TPaneCommands& Panes() { return paneCommands_; }
    const TPaneCommands& Panes() const { return paneCommands_; }
    TSettingsCommands& Settings() { return settingsCommands_; }
    const TSettingsCommands& Settings() const { return settingsCommands_; }
    TConfigCommands& Configs() { return configCommands_; }
    const TConfigCommands& Configs() const { return configCommands_; }
    TQuickSetupCommands& Quick() { return quickCommands_; }
    TResultsCommands& Results() { return resultsCommands_; }
    const TResultsCommands& Results() const { return resultsCommands_; }
    // "比较整个工作簿", its pair list, its navigation and its save.
    TWorkbookSession& Workbooks() { return workbooks_; }
    const TWorkbookSession& Workbooks() const { return workbooks_; }

    // ---- start-up ----
    // Opens DataDir/Pelsora.con, fills the configuration menu and resets the settings sheet. False
    // when the program must end: the database is missing (it is never created) or cannot be opened.
    bool StartUp();
    // The clock that dates new configuration IDs and runs; the system clock unless a test injects one.
    void SetClock(const Clock& clock) { clock_ = &clock; }

    // ---- compare ----
    // "比较". When a comparison or a pruning has changed the panes since they were opened, asks first
    // whether to open both files again (the default), compare the panes as they are, or cancel. A pane
    // that shows a workbook while its name box is empty gives the box its file and sheet first.
    void Compare();
    // Asks about every piece of unsaved work (each changed pane, the configuration) whether to save
    // it, discard it or cancel. False when the person cancels or a save does not happen.
    bool ConfirmDiscard();
    // Before the window closes: ConfirmDiscard, then, for settings edited into the settings sheet without
    // a configuration ("增加比较配置"), whether to keep them as a new configuration (its name asked), drop
    // them or cancel. False when the person cancels or a save does not happen.
    bool ConfirmClose();

    // ---- progress ----
    void SetProgressMax(int max);
    void SetProgressPosition(int position);
    // Shows the progress; repaints at most every 50 ms so long runs are not slowed by painting.
    void RepaintStatus();
    // How long a workbook may take to read before the progress bar turns into a busy bar and the
    // window is painted while the reading goes on.
    void SetBusyAfter(std::chrono::milliseconds wait) { busyAfter_ = wait; }
    // True while RepaintStatus runs the window's pending messages.
    bool ProcessingMessages() const { return processingMessages_; }

    // Runs a command: a thrown error becomes a message box instead of ending the program. Every command
    // method runs inside it. A command called from inside another one runs plainly, so its error ends
    // the outer command and is shown once. A command that arrives while a running command lets the
    // window process its messages (RepaintStatus) is ignored.
    template <typename F>
    void Guard(F&& f);

  private:
    friend class TPaneCommands;
    friend class TSettingsCommands;
    friend class TConfigCommands;
    friend class TQuickSetupCommands;
    friend class TResultsCommands;
    friend class TWorkbookSession;
    friend struct TWorkbenchTestAccess;  // tests set up state that no command writes on its own
    // What a configuration holds besides the settings sheet, as last loaded or saved.
    struct TSavedConfig {
        std::string Name, File1, File2;
        double Sheet1 = 0, Sheet2 = 0;
        std::optional<TWorkbookSetup> Workbook;  // a run of whole workbooks sets it up
        bool operator==(const TSavedConfig&) const = default;
    };
    static size_t Index(Pane p) { return PaneIndex(p); }
    TSavedConfig CurrentConfigFields() const;
    void NameShownFiles();
    void CommandFailed(const TText& message);
    void RunPendingMessages();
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

    UiPort& ui_;
    std::string dataDir_;
    TDezeDataGrid excel1_;
    TDezeDataGrid excel2_;
    TDezeDataGrid gridSet_;
    TWindowState state_;
    std::chrono::milliseconds busyAfter_{200};
    ConfigMenuModel configMenu_;  // PopupMenu_dzwjcon
    TRecentFiles recentFiles_;
    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;
    std::unique_ptr<ConfigDatabase> db_;
    TPaneHistory history_{excel1_, excel2_, &results_};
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
    TPaneCommands paneCommands_{*this};
    TSettingsCommands settingsCommands_{*this};
    TConfigCommands configCommands_{*this};
    TQuickSetupCommands quickCommands_{*this};
    TResultsCommands resultsCommands_{*this};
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
        CommandFailed(FailureMessageText(e));
    } catch (...) {
        --guardDepth_;
        CommandFailed(TR_FORM("Engine", "操作因未知错误而中止！"));
    }
}

}  // namespace pelsora
