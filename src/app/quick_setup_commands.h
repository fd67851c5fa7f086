#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/command_context.h"
#include "app/pane.h"
#include "app/quick_compare.h"
#include "app/window_state.h"
#include "grid/grid.h"

namespace pelsora {

// A comparison set up in seconds: both files opened, pairs by title and a key, as a new configuration.
// Texts are UTF-8.
class TQuickSetupCommands {
  public:
    explicit TQuickSetupCommands(const TCommandContext& context);
    TQuickSetupCommands(const TQuickSetupCommands&) = delete;
    TQuickSetupCommands& operator=(const TQuickSetupCommands&) = delete;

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

    // ---- for the other command groups ----
    // In a new configuration, compared rows that name no data row (a fresh sheet's 1 to 1), or that
    // follow the file the pane showed before, become the row below the title row to the pane's last row
    // when a pane opens.
    void DefaultRowsOfNewConfig(Pane p);
    // A new configuration starts: no compared rows were filled in from a pane yet.
    void ForgetDefaultedRows() { defaultedRows_ = {}; }

  private:
    // Compared rows that name no data row become the row below the title row to the pane's last row:
    // after 按标题配对 and 建议关键列.
    void DefaultUnsetRows();

    const TCommandContext context_;
    UiPort& ui_;
    TWindowState& state_;
    TDezeDataGrid& set_;  // the settings sheet
    TCommandGuard& guard_;
    TCommandGroups& groups_;
    std::array<std::pair<int32_t, int32_t>, 2> defaultedRows_{};  // the rows DefaultRowsOfNewConfig wrote
};

}  // namespace pelsora
