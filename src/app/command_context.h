#pragma once
#include <ctime>
#include <string>

#include "app/command_guard.h"
#include "app/pane.h"
#include "app/window_state.h"
#include "grid/grid.h"
#include "platform/clock.h"

namespace pelsora {

class UiPort;
class TPaneCommands;
class TSettingsCommands;
class TConfigCommands;
class TQuickSetupCommands;
class TResultsCommands;
class TWorkbookSession;

// What one command group sees of its siblings: the other groups' public methods, and the commands of
// the workbench itself that a group runs (a comparison after "快速比较" or new options, the questions
// about unsaved work before a configuration is left).
class TCommandGroups {
  public:
    virtual TPaneCommands& Panes() = 0;
    virtual TSettingsCommands& Settings() = 0;
    virtual TConfigCommands& Configs() = 0;
    virtual TQuickSetupCommands& Quick() = 0;
    virtual TResultsCommands& Results() = 0;
    virtual TWorkbookSession& Workbooks() = 0;
    virtual const TPaneCommands& Panes() const = 0;
    virtual const TSettingsCommands& Settings() const = 0;
    virtual const TConfigCommands& Configs() const = 0;
    virtual const TResultsCommands& Results() const = 0;
    virtual const TWorkbookSession& Workbooks() const = 0;
    // "比较" (Workbench::Compare).
    virtual void Compare() = 0;
    // The questions about every piece of unsaved work (Workbench::ConfirmDiscard).
    virtual bool ConfirmDiscard() = 0;

  protected:
    ~TCommandGroups() = default;
};

// The clock that dates new configuration IDs and runs: the system clock unless a test sets one.
class TSwitchableClock : public Clock {
  public:
    std::tm Now() const override { return clock_ ? clock_->Now() : system_.Now(); }
    void Set(const Clock& clock) { clock_ = &clock; }

  private:
    SystemClock system_;
    const Clock* clock_ = nullptr;
};

// What the workbench hands each command group: the person (UiPort), the window state, the three grids,
// the guard every command runs in, the clock, the data folder and the sibling groups. Each group keeps
// the state only it uses itself.
struct TCommandContext {
    UiPort& Ui;
    TWindowState& State;
    TDezeDataGrid& Excel1;
    TDezeDataGrid& Excel2;
    TDezeDataGrid& Set;  // the settings sheet
    TCommandGuard& Guard;
    const Clock& Time;  // dates new configuration IDs and runs
    const std::string& DataDir;
    TCommandGroups& Groups;

    TDezeDataGrid& Grid(Pane p) const { return p == Pane::File1 ? Excel1 : Excel2; }
};

}  // namespace pelsora
