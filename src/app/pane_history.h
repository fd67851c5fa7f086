#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/pane.h"
#include "grid/grid.h"

namespace pelsora {

// True when b holds what a holds as far as a person sees it or a save writes it: cells (values, styles,
// fonts), rows, columns, sizes and merged areas; the selection and the scroll position do not count.
bool SamePaneContent(const TDezeDataGrid& a, const TDezeDataGrid& b);

// What happened to the two panes since they were opened: whether each differs from its file and has
// not been saved (modified), whether a comparison or a pruning changed it (changed by a run), and the
// one step that undo takes back. Comparisons and prunings run through Run, so every one of them keeps
// the same undo copy and sets the same flags.
class TPaneHistory {
  public:
    TPaneHistory(TDezeDataGrid& excel1, TDezeDataGrid& excel2) : panes_{&excel1, &excel2} {}

    bool Modified(Pane p) const { return modified_[PaneIndex(p)]; }
    bool ChangedByRun(Pane p) const { return changedByRun_[PaneIndex(p)]; }
    bool AnyChangedByRun() const { return changedByRun_[0] || changedByRun_[1]; }
    bool CanUndo() const { return undo_.Active; }
    const std::string& UndoCaption() const { return undo_.Caption; }
    // Off for a caller that never undoes (a script): runs then keep no copy of the panes, which costs
    // their memory once more and the time to copy them.
    void SetUndoKept(bool kept) { undoKept_ = kept; }
    // Changes whenever the workbench may have changed the pane's cells (an open, an edit, a run, an
    // undo), so that what was found in the pane can be kept until then.
    uint64_t Revision(Pane p) const { return revision_[PaneIndex(p)]; }

    // The pane was opened again (or emptied by a failed open): nothing of the last file is left to
    // save or to undo.
    void Opened(Pane p);
    // A cell of the pane was edited in place: the pane differs from its file, and the kept copy no
    // longer leads back to what the person sees.
    void Edited(Pane p);
    // The pane was saved, or its changes were discarded: nothing is asked about it again.
    void Saved(Pane p) { modified_[PaneIndex(p)] = false; }

    // Runs a comparison or a pruning that may change `panes`; `run` returns the message of checks that
    // stopped it before anything changed, empty when it ran. A run that ran, or stopped half way by
    // throwing, changed those of its panes whose content differs from before (all of them when undo is
    // not kept) and can be undone (caption: the undo item's text); one stopped by its checks, or one that
    // changed no pane, leaves no undo step.
    template <typename F>
    std::string Run(std::initializer_list<Pane> panes, const char* caption, F&& run);

    // The panes return to what they were before the last run, with their flags. False when there is
    // nothing to undo.
    bool Undo();

  private:
    struct TUndo {
        bool Active = false;
        std::string Caption;
        std::array<std::unique_ptr<TDezeDataGrid>, 2> Panes;  // null: the run left that pane alone
        std::array<bool, 2> Modified{}, ChangedByRun{};
    };
    void Keep(std::initializer_list<Pane> panes, const char* caption);
    void ChangedBy(std::initializer_list<Pane> panes);
    void DropUndo() { undo_ = TUndo{}; }

    std::array<TDezeDataGrid*, 2> panes_;
    TUndo undo_;
    bool undoKept_ = true;
    std::array<bool, 2> modified_{}, changedByRun_{};
    std::array<uint64_t, 2> revision_{};
};

template <typename F>
std::string TPaneHistory::Run(std::initializer_list<Pane> panes, const char* caption, F&& run) {
    Keep(panes, caption);
    std::string message;
    try {
        message = run();
    } catch (...) {
        ChangedBy(panes);
        throw;
    }
    if (message.empty())
        ChangedBy(panes);
    else
        DropUndo();
    return message;
}

}  // namespace pelsora
