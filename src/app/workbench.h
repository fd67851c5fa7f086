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

#include "app/command_context.h"
#include "app/command_guard.h"
#include "app/config_commands.h"
#include "app/messages.h"
#include "app/pane.h"
#include "app/pane_commands.h"
#include "app/quick_setup_commands.h"
#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "app/ui_port.h"
#include "app/window_state.h"
#include "app/workbook_session.h"
#include "grid/grid.h"
#include "platform/clock.h"
#include "setup/compare_options.h"

namespace pelsora {

// The main window without a window: the three grids, the window state, and the commands in groups
// (panes, settings sheet, configurations, quick set-up, results, whole workbooks). TForm1 binds its
// widgets to the groups' methods and redraws from State() after UiPort::StateChanged; pelsora-cli drives
// them directly, tests drive them with a scripted UiPort. The workbench owns the grids, the window state
// and the guard, and hands each group a TCommandContext: each group keeps the state only it uses and
// reaches its siblings through TCommandGroups. Texts are UTF-8.
class Workbench final : private TCommandGroups {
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
    // For tests only: window state that no command writes on its own (a configuration ID without a
    // database, a label before any open, status texts), set up directly.
    TWindowState& StateForTests() { return state_; }

    // ---- the command groups ----
    TPaneCommands& Panes() override { return paneCommands_; }
    const TPaneCommands& Panes() const override { return paneCommands_; }
    TSettingsCommands& Settings() override { return settingsCommands_; }
    const TSettingsCommands& Settings() const override { return settingsCommands_; }
    TConfigCommands& Configs() override { return configCommands_; }
    const TConfigCommands& Configs() const override { return configCommands_; }
    TQuickSetupCommands& Quick() override { return quickCommands_; }
    TResultsCommands& Results() override { return resultsCommands_; }
    const TResultsCommands& Results() const override { return resultsCommands_; }
    // "比较整个工作簿", its pair list, its navigation and its save.
    TWorkbookSession& Workbooks() override { return workbooks_; }
    const TWorkbookSession& Workbooks() const override { return workbooks_; }

    // ---- start-up ----
    // Opens DataDir/Pelsora.con, fills the configuration menu and resets the settings sheet. False
    // when the program must end: the database is missing (it is never created) or cannot be opened.
    bool StartUp();
    // The clock that dates new configuration IDs and runs; the system clock unless a test injects one.
    void SetClock(const Clock& clock) { clock_.Set(clock); }

    // ---- compare ----
    // "比较". When a comparison or a pruning has changed the panes since they were opened, asks first
    // whether to open both files again (the default), compare the panes as they are, or cancel. A pane
    // that shows a workbook while its name box is empty gives the box its file and sheet first.
    void Compare() override;
    // Asks about every piece of unsaved work (each changed pane, the configuration) whether to save
    // it, discard it or cancel. False when the person cancels or a save does not happen.
    bool ConfirmDiscard() override;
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
    void SetBusyAfter(std::chrono::milliseconds wait);
    // True while RepaintStatus runs the window's pending messages.
    bool ProcessingMessages() const { return guard_.ProcessingMessages(); }

    // Runs a command: a thrown error becomes a message box instead of ending the program. Every command
    // method runs inside it (TCommandGuard).
    template <typename F>
    void Guard(F&& f) {
        guard_.Run(std::forward<F>(f));
    }

  private:
    void NameShownFiles();

    UiPort& ui_;
    std::string dataDir_;
    TDezeDataGrid excel1_;
    TDezeDataGrid excel2_;
    TDezeDataGrid gridSet_;
    TWindowState state_;
    TSwitchableClock clock_;
    TCommandGuard guard_{ui_};
    std::chrono::steady_clock::time_point lastRepaint_{};
    TCommandContext context_{ui_, state_, excel1_, excel2_, gridSet_, guard_, clock_, dataDir_, *this};
    TResultsCommands resultsCommands_{context_};
    TPaneCommands paneCommands_{context_};
    TSettingsCommands settingsCommands_{context_};
    TConfigCommands configCommands_{context_};
    TQuickSetupCommands quickCommands_{context_};
    TWorkbookSession workbooks_{context_};
};

}  // namespace pelsora
