#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/pane.h"
#include "app/run_results.h"
#include "grid/grid.h"

namespace pelsora {

// True when b holds what a holds as far as a person sees it or a save writes it: cells (values, styles,
// fonts), rows, columns, sizes and merged areas; the selection and the scroll position do not count.
bool SamePaneContent(const TDezeDataGrid& a, const TDezeDataGrid& b);

// The memory a kept copy of the pane takes, estimated from its cells and rows (bytes): about 40 bytes a
// cell and 32 a row, as grid_memory measures panes of short texts and numbers.
size_t PaneCopyBytes(const TDezeDataGrid& pane);

// What happened to the two panes since they were opened: whether each differs from its file and has
// not been saved (modified), whether a comparison or a pruning changed it (changed by a run), and the
// steps that undo takes back, newest first. Comparisons and prunings run through Run, so every one of
// them keeps the same undo copy and sets the same flags. A step also keeps the last run's results as
// they were before it, so that undo brings back the summary, the report and the stops that go with the
// panes it brings back.
//
// Steps are kept within a budget of bytes (PaneCopyBytes of the copies a step holds, 1 GiB unless set)
// and at most kMaxUndoSteps: the oldest steps go first, and the newest is always kept, whatever it
// costs. Two panes of 65 536 rows x 20 columns cost about 100 MB a comparison, about ten steps; two
// full sheets of a million rows, one.
class TPaneHistory {
  public:
    static constexpr size_t kMaxUndoSteps = 20;
    static constexpr size_t kDefaultUndoBudget = size_t{1} << 30;

    TPaneHistory(TDezeDataGrid& excel1, TDezeDataGrid& excel2, TRunResults* results = nullptr)
        : panes_{&excel1, &excel2}, results_(results) {}

    bool Modified(Pane p) const { return modified_[PaneIndex(p)]; }
    bool ChangedByRun(Pane p) const { return changedByRun_[PaneIndex(p)]; }
    bool AnyChangedByRun() const { return changedByRun_[0] || changedByRun_[1]; }
    bool CanUndo() const { return !steps_.empty(); }
    // How many steps undo can take back now.
    size_t UndoLevels() const { return steps_.size(); }
    // The caption of the step the next undo takes back; empty when there is none.
    TText UndoCaption() const;
    // Off for a caller that never undoes (a script): runs then keep no copy of the panes, which costs
    // their memory once more and the time to copy them.
    void SetUndoKept(bool kept) { undoKept_ = kept; }
    // The bytes that the kept steps may take together (the newest step is kept beyond it).
    void SetUndoBudget(size_t bytes) { budget_ = bytes; }
    // Changes whenever the workbench may have changed the pane's cells (an open, an edit, a run, an
    // undo), so that what was found in the pane can be kept until then.
    uint64_t Revision(Pane p) const { return revision_[PaneIndex(p)]; }

    // The pane was opened again (or emptied by a failed open): nothing of the last file is left to
    // save or to undo.
    void Opened(Pane p);
    // A cell of the pane was edited in place: the pane differs from its file, and the kept copies no
    // longer lead back to what the person sees.
    void Edited(Pane p);
    // The pane shows other content of the same files (another sheet pair of a workbook run): the kept
    // copies no longer lead back to what the person sees; whether it differs from its file stays.
    void Replaced(Pane p);
    // The pane was saved, or its changes were discarded: nothing is asked about it again.
    void Saved(Pane p) { modified_[PaneIndex(p)] = false; }

    // Runs a comparison or a pruning that may change `panes`; `run` returns the message of checks that
    // stopped it before anything changed, empty when it ran. A run that ran, or stopped half way by
    // throwing, changed those of its panes whose content differs from before (all of them when undo is
    // not kept) and can be undone (caption: the undo item's text); one stopped by its checks, or one that
    // changed no pane, leaves no undo step.
    template <typename F>
    auto Run(std::initializer_list<Pane> panes, const char* caption, F&& run);

    // The panes return to what they were before the newest step, with their flags and the results of
    // then. False when there is nothing to undo.
    bool Undo();

  private:
    struct TUndo {
        const char* Caption = "";                             // a marked form
        std::array<std::unique_ptr<TDezeDataGrid>, 2> Panes;  // null: the run left that pane alone
        std::array<bool, 2> Modified{}, ChangedByRun{};
        TRunResults::TState Results;
        size_t Bytes = 0;
    };
    void Keep(std::initializer_list<Pane> panes, const char* caption);
    void ChangedBy(std::initializer_list<Pane> panes);
    // The run under way stopped before it changed anything: the step it kept goes.
    void Stopped() {
        if (keptNow_)
            steps_.pop_back();
        keptNow_ = false;
    }
    void KeepWithinBudget();
    static bool NoMessage(const std::string& message) { return message.empty(); }
    static bool NoMessage(const TText& message) { return message.Empty(); }

    std::array<TDezeDataGrid*, 2> panes_;
    TRunResults* results_;
    std::deque<TUndo> steps_;  // oldest first
    bool undoKept_ = true;
    bool keptNow_ = false;  // the run under way kept a step
    size_t budget_ = kDefaultUndoBudget;
    std::array<bool, 2> modified_{}, changedByRun_{};
    std::array<uint64_t, 2> revision_{};
};

template <typename F>
auto TPaneHistory::Run(std::initializer_list<Pane> panes, const char* caption, F&& run) {
    Keep(panes, caption);
    decltype(run()) message{};
    try {
        message = run();
    } catch (...) {
        ChangedBy(panes);
        throw;
    }
    if (NoMessage(message))
        ChangedBy(panes);
    else
        Stopped();
    return message;
}

}  // namespace pelsora
