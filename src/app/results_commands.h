#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/command_context.h"
#include "app/pane.h"
#include "app/pane_history.h"
#include "app/row_filter.h"
#include "app/run_partners.h"
#include "app/run_results.h"
#include "app/window_state.h"
#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// After a comparison: the summary of the last run, the way through its differences, finding a text,
// the report, taking the other file's value, showing only the rows with differences, and undo. Texts
// are UTF-8.
class TResultsCommands {
  public:
    explicit TResultsCommands(const TCommandContext& context);
    TResultsCommands(const TResultsCommands&) = delete;
    TResultsCommands& operator=(const TResultsCommands&) = delete;

    // The record of the last comparison that ran; null before the first. A command that stopped at
    // its checks keeps the record of the run before.
    const TRunRecord* LastRun() const;
    // The summary of the last run as lines "caption: value", empty before the first run. When a run
    // ends, UiPort::ShowSummary is told.
    TText SummaryText() const;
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
    // Every report names the files, sheets, configuration, options and time of the run at its top. After
    // "比较整个工作簿" it is the report of the whole run: every pair and the sheets without a partner.
    void ExportReport();
    void ExportReport(const std::string& file);
    // "采用对方的值": the current cell of the pane takes the value and the number format of the cell of
    // the other pane that the last run compared it with (TRunPartners), as a step that undo takes back.
    // Why the current cell cannot, empty when it can: no run yet, a cell outside the compared columns
    // or rows, a row without or with several partners, rows added or deleted since the run.
    TText AdoptOtherValueBlocked(Pane p) const;
    void AdoptOtherValue(Pane p);
    // "只显示差异行", in both panes at once: hides the shown rows below the title rows that hold no cell
    // in the last run's differ or no-partner colour and no stop of the run (so a marked row's partner
    // stays beside it), or shows them again. A view of the panes only: commands that add, delete, copy
    // or save rows see every row as it was, and the filter is laid again after them with the marks then.
    // Turning it on without a run says so; when neither pane has such a row it says so and stays off.
    // Opening another file turns it off.
    bool DifferenceRowsOnly(Pane p) const;
    void ShowDifferenceRowsOnly(Pane p, bool on);
    // The texts compared at a differing cell of a pane after the last run, invisible characters made
    // visible; nullopt for a cell where the run found no difference.
    std::optional<TDifferenceTexts> DifferenceAt(Pane p, int col, int row) const;

    // ---- undo ----
    // Undo of the last comparison or pruning, then of the one before, as far as the kept steps go: the
    // panes return to what they were before it, and the summary, the report, the status panels and the
    // stops of the navigator to those of the run before it (none before the first). Possible until a
    // pane is opened or edited again.
    bool CanUndo() const;
    size_t UndoLevels() const;
    // The bytes that the kept undo steps may take (TPaneHistory).
    void SetUndoBudget(size_t bytes);
    TText UndoCaption() const;
    void Undo();
    // Off for a caller that never undoes (a script): comparisons and prunings then keep no copy of
    // the panes, which costs their memory once more and the time to copy them.
    void SetUndoKept(bool kept);

    // ---- for the other command groups and the workbook run ----
    void RunRecorded(std::unique_ptr<TRunRecord> record);
    void MoveToDifference(Pane p, bool forward);
    // The status panels of the last run's results as they are now (after a run, an undo, a pruning).
    void ShowResultsStatus();
    // Other files, another configuration: no run is shown, navigated or reported any more.
    void ForgetRun();
    // Lays the row filter of "只显示差异行" on the pane with the marks it has now.
    bool LayRowFilter(Pane p);
    // The pane holds other rows now (another file, or emptied): its row filter no longer applies.
    void ForgetRowFilter(Pane p);
    // What happened to the panes since they were opened, and the undo steps: every comparison and
    // pruning runs through it.
    TPaneHistory& History() { return history_; }
    const TPaneHistory& History() const { return history_; }
    // The last run's results as the panes show them, and the pairing of its rows.
    TRunResults& Runs() { return results_; }
    const TRunResults& Runs() const { return results_; }
    TRunPartners& Partners() { return partners_; }
    // Shows the rows that "只显示差异行" hid in both panes for a command that adds, deletes, copies or
    // saves rows, and lays the filters again when it ends, with the panes' marks then.
    class TFiltersLifted {
      public:
        explicit TFiltersLifted(TResultsCommands& results);
        ~TFiltersLifted();
        TFiltersLifted(const TFiltersLifted&) = delete;
        TFiltersLifted& operator=(const TFiltersLifted&) = delete;

      private:
        TResultsCommands& results_;
    };

  private:
    std::string ShownSheetName(Pane p) const;

    const TCommandContext context_;
    UiPort& ui_;
    TWindowState& state_;
    TCommandGuard& guard_;
    TCommandGroups& groups_;
    TRunResults results_;
    TRunPartners partners_;
    TPaneHistory history_{context_.Excel1, context_.Excel2, &results_};
    std::array<TRowFilter, 2> rowFilters_;
};

}  // namespace pelsora
