#include "app/pane_history.h"

namespace pelsora {

void TPaneHistory::Opened(Pane p) {
    modified_[PaneIndex(p)] = false;
    changedByRun_[PaneIndex(p)] = false;
    ++revision_[PaneIndex(p)];
    DropUndo();
}

void TPaneHistory::Edited(Pane p) {
    modified_[PaneIndex(p)] = true;
    ++revision_[PaneIndex(p)];
    DropUndo();
}

// The whole pane is kept: a comparison touches cells anywhere in its row ranges and appends rows, and a
// pruning deletes rows anywhere, so a copy is the one record of "what it changed" that stays simple and
// exact. It costs the memory of the panes once more until the next open or edit.
void TPaneHistory::Keep(std::initializer_list<Pane> panes, const char* caption) {
    for (Pane p : panes)
        ++revision_[PaneIndex(p)];
    if (!undoKept_) {
        DropUndo();
        return;
    }
    TUndo undo;
    undo.Active = true;
    undo.Caption = caption;
    undo.Modified = modified_;
    undo.ChangedByRun = changedByRun_;
    for (Pane p : panes) {
        auto copy = std::make_unique<TDezeDataGrid>();
        copy->AssignContent(*panes_[PaneIndex(p)]);
        undo.Panes[PaneIndex(p)] = std::move(copy);
    }
    undo_ = std::move(undo);
}

void TPaneHistory::ChangedBy(std::initializer_list<Pane> panes) {
    for (Pane p : panes) {
        changedByRun_[PaneIndex(p)] = true;
        modified_[PaneIndex(p)] = true;
    }
}

bool TPaneHistory::Undo() {
    if (!undo_.Active)
        return false;
    for (size_t i = 0; i < 2; ++i) {
        if (undo_.Panes[i]) {
            panes_[i]->AssignContent(*undo_.Panes[i]);
            ++revision_[i];
        }
    }
    modified_ = undo_.Modified;
    changedByRun_ = undo_.ChangedByRun;
    DropUndo();
    return true;
}

}  // namespace pelsora
