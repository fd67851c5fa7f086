#include "app/pane_history.h"

namespace pelsora {
namespace {

bool SameCell(const TDezeDataGrid& a, const TZcCell& x, const TDezeDataGrid& b, const TZcCell& y) {
    if (TZcRowCells::Column(x) != TZcRowCells::Column(y) || x.ValueType() != y.ValueType() ||
        x.CellType() != y.CellType())
        return false;
    if (x.ValueType() == zvtString || x.ValueType() == zvtFormula) {
        if (x.TextView() != y.TextView())
            return false;
    } else if (!(x.Value() == y.Value())) {
        return false;
    }
    if (x.FormulaText() != y.FormulaText())
        return false;
    if (a.StyleById(x.StyleId()) != b.StyleById(y.StyleId()) ||
        a.FontById(x.FontId()) != b.FontById(y.FontId()))
        return false;
    const TZcCellExtra* ex = x.Extra();
    const TZcCellExtra* ey = y.Extra();
    return (!ex || ex->Empty()) == (!ey || ey->Empty()) && (!ex || !ey || ex->Items == ey->Items);
}

}  // namespace

// What a run may change, compared by value (a run interns styles and fonts of its own, so ids of equal
// styles need not match): cells with their values, styles and fonts, rows and columns with their
// styles, sizes and visibility, merged areas. One pass over both panes, as long as the copy took.
bool SamePaneContent(const TDezeDataGrid& a, const TDezeDataGrid& b) {
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount() || a.MergedAreas() != b.MergedAreas())
        return false;
    for (int col = 0; col < a.ColCount(); ++col) {
        const TZcColumnView x = a.Columns(col), y = b.Columns(col);
        if (a.ColWidth(col) != b.ColWidth(col) || x.Visible() != y.Visible() ||
            a.StyleById(x.StyleId()) != b.StyleById(y.StyleId()) ||
            a.FontById(x.FontId()) != b.FontById(y.FontId()))
            return false;
    }
    for (int row = 0; row < a.RowCount(); ++row) {
        const TZcRowView x = a.Rows(row), y = b.Rows(row);
        if (a.RowHeight(row) != b.RowHeight(row) || x.Visible() != y.Visible() ||
            a.StyleById(x.StyleId()) != b.StyleById(y.StyleId()) ||
            a.FontById(x.FontId()) != b.FontById(y.FontId()))
            return false;
        const TZcRowCells& cx = a.RowCells(row);
        const TZcRowCells& cy = b.RowCells(row);
        if (cx.Size() != cy.Size())
            return false;
        for (auto i = cx.begin(), j = cy.begin(); i != cx.end(); ++i, ++j) {
            if (!SameCell(a, *i, b, *j))
                return false;
        }
    }
    return true;
}

size_t PaneCopyBytes(const TDezeDataGrid& pane) {
    size_t cells = 0;
    for (int row = 0; row < pane.RowCount(); ++row)
        cells += static_cast<size_t>(pane.RowCells(row).Size());
    return cells * 40 + static_cast<size_t>(pane.RowCount()) * 32;
}

TText TPaneHistory::UndoCaption() const {
    return steps_.empty() ? TText() : TText(steps_.back().Caption);
}

void TPaneHistory::Opened(Pane p) {
    modified_[PaneIndex(p)] = false;
    changedByRun_[PaneIndex(p)] = false;
    ++revision_[PaneIndex(p)];
    steps_.clear();
}

void TPaneHistory::Edited(Pane p) {
    modified_[PaneIndex(p)] = true;
    ++revision_[PaneIndex(p)];
    steps_.clear();
}

void TPaneHistory::Replaced(Pane p) {
    ++revision_[PaneIndex(p)];
    steps_.clear();
}

// The whole pane is kept: a comparison touches cells anywhere in its row ranges and appends rows, and a
// pruning deletes rows anywhere, so a copy is the one record of "what it changed" that stays simple and
// exact.
void TPaneHistory::Keep(std::initializer_list<Pane> panes, const char* caption) {
    keptNow_ = false;
    for (Pane p : panes)
        ++revision_[PaneIndex(p)];
    if (!undoKept_) {
        steps_.clear();
        return;
    }
    TUndo undo;
    undo.Caption = caption;
    undo.Modified = modified_;
    undo.ChangedByRun = changedByRun_;
    if (results_)
        undo.Results = results_->State();
    for (Pane p : panes) {
        auto copy = std::make_unique<TDezeDataGrid>();
        copy->AssignContent(*panes_[PaneIndex(p)]);
        undo.Bytes += PaneCopyBytes(*copy);
        undo.Panes[PaneIndex(p)] = std::move(copy);
    }
    undo.Bytes += undo.Results.Stops.size() * sizeof(TRunStop);
    steps_.push_back(std::move(undo));
    keptNow_ = true;
}

// Without a copy (undo not kept) every pane the run took counts as changed.
void TPaneHistory::ChangedBy(std::initializer_list<Pane> panes) {
    bool any = false;
    for (Pane p : panes) {
        const size_t i = PaneIndex(p);
        TUndo* step = keptNow_ ? &steps_.back() : nullptr;
        if (step && step->Panes[i] && SamePaneContent(*panes_[i], *step->Panes[i])) {
            step->Bytes -= PaneCopyBytes(*step->Panes[i]);
            step->Panes[i].reset();
            continue;
        }
        changedByRun_[i] = true;
        modified_[i] = true;
        any = true;
    }
    if (!any) {
        Stopped();
    } else if (keptNow_) {
        keptNow_ = false;
        KeepWithinBudget();
    }
}

void TPaneHistory::KeepWithinBudget() {
    size_t total = 0;
    for (const TUndo& step : steps_)
        total += step.Bytes;
    while (steps_.size() > 1 && (total > budget_ || steps_.size() > kMaxUndoSteps)) {
        total -= steps_.front().Bytes;
        steps_.pop_front();
    }
}

bool TPaneHistory::Undo() {
    if (steps_.empty())
        return false;
    TUndo& step = steps_.back();
    for (size_t i = 0; i < 2; ++i) {
        if (step.Panes[i]) {
            panes_[i]->AssignContent(*step.Panes[i]);
            ++revision_[i];
        }
    }
    modified_ = step.Modified;
    changedByRun_ = step.ChangedByRun;
    if (results_)
        results_->Restore(std::move(step.Results));
    steps_.pop_back();
    return true;
}

}  // namespace pelsora
