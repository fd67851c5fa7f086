/*
 * Hides one pane's unmarked data rows and can show exactly those again. Lay first shows the rows
 * it hid before, then flags marked rows by number and hides the visible unflagged ones. It records
 * each of those rows in hidden_ for ShowHidden.
 */
#include "app/row_filter.h"

#include <algorithm>

#include "grid/bulk_update.h"

namespace pelsora {

bool TRowFilter::Lay(TDezeDataGrid& pane, const TMarkList& marks, int firstData) {
    ShowHidden(pane);
    std::vector<bool> marked(static_cast<size_t>(pane.RowCount()), false);
    bool anyShown = false;
    for (const auto& [row, col] : marks) {
        if (row > 0 && row < pane.RowCount()) {
            marked[static_cast<size_t>(row)] = true;
            // The filter turns on only when at least one marked row is visible now. Marks out of
            // range, or only on hidden rows, leave it off.
            anyShown = anyShown || pane.Rows(row).Visible();
        }
    }
    on_ = anyShown;
    if (!on_)
        return false;
    TBulkUpdate bulk(pane);
    // Row 0 is never hidden, even when firstData is 0 or below.
    for (int row = std::max(firstData, 1); row < pane.RowCount(); ++row) {
        if (!marked[static_cast<size_t>(row)] && pane.Rows(row).Visible()) {
            pane.Rows(row).SetVisible(false);
            hidden_.push_back(row);
        }
    }
    return true;
}

void TRowFilter::ShowHidden(TDezeDataGrid& pane) {
    if (hidden_.empty())
        return;
    TBulkUpdate bulk(pane);
    for (int row : hidden_) {
        if (row < pane.RowCount())
            pane.Rows(row).SetVisible(true);
    }
    hidden_.clear();
}

}  // namespace pelsora
