/*
 * Finds a pane's cells that are marked by colour or contain a text, as (row, col) lists in
 * row-major order, and steps through such a list from a position. DifferenceMarks and
 * CellsContaining build the lists; FindDifferenceMark depends on that order for its binary
 * searches.
 */
#include "app/difference_marks.h"

#include <algorithm>

#include "grid/shown_text.h"

namespace pelsora {

TMarkList DifferenceMarks(const TDezeDataGrid& pane, const TMarkColors& colors) {
    // Holds at most the three mark colours, converted to RGB so they compare with cell colours
    // converted the same way.
    TColor marks[3];
    int markCount = 0;
    for (TColor c : {colors.Differ, colors.NoPartner, colors.Formula}) {
        const TColor rgb = ColorToRGB(c);
        if (rgb != kColorWhite)
            marks[markCount++] = rgb;
    }
    // The comparisons colour cells they hold, so cells that do not exist are not marked.
    TMarkList found;
    // With no non-white colour the loop never runs and the list stays empty; row 0 and column 0
    // are not searched.
    for (int r = 1; markCount > 0 && r < pane.RowCount(); ++r) {
        const int span = std::min(pane.RowCellSpan(r), pane.ColCount());
        for (int c = 1; c < span; ++c) {
            if (!pane.CellAt(c, r))
                continue;
            const TColor rgb = ColorToRGB(pane.CellColor(c, r));
            if (std::find(marks, marks + markCount, rgb) != marks + markCount)
                found.emplace_back(r, c);
        }
    }
    return found;
}

TMarkList CellsContaining(const TDezeDataGrid& pane, std::u16string_view text) {
    TMarkList found;
    if (text.empty())
        return found;
    std::u16string shown;
    TColor color = 0;
    for (int r = 1; r < pane.RowCount(); ++r) {
        if (!pane.Rows(r).Visible())
            continue;
        const int span = std::min(pane.RowCellSpan(r), pane.ColCount());
        for (int c = 1; c < span; ++c) {
            const TZcCell* cell = pane.CellAt(c, r);
            if (!cell)
                continue;
            shown.clear();
            CellShownText(*cell, pane.CellStyle(c, r), pane.Date1904(), shown, color);
            if (shown.find(text) != std::u16string::npos)
                found.emplace_back(r, c);
        }
    }
    return found;
}

TMarkFound FindDifferenceMark(const TMarkList& marks, int col, int row, bool forward) {
    TMarkFound result;
    result.Count = static_cast<int>(marks.size());
    if (marks.empty())
        return result;
    const std::pair<int, int> here{row, col};
    size_t i;
    if (forward) {
        // upper_bound gives the first mark strictly after here: marks (2,3),(5,1) from (5,1) give
        // index 2, which wraps to 0, so (2,3).
        i = static_cast<size_t>(std::upper_bound(marks.begin(), marks.end(), here) - marks.begin());
        if (i == marks.size())
            i = 0;
    } else {
        i = static_cast<size_t>(std::lower_bound(marks.begin(), marks.end(), here) - marks.begin());
        // The mark one before the first mark not below here is the last one before it; at 0 it
        // wraps to the last mark.
        i = i == 0 ? marks.size() - 1 : i - 1;
    }
    result.Row = marks[i].first;
    result.Col = marks[i].second;
    result.Index = static_cast<int>(i) + 1;
    return result;
}

}  // namespace pelsora
