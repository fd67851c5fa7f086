#include "app/difference_marks.h"

#include <algorithm>
#include <vector>

namespace pelsora {

TMarkFound FindDifferenceMark(const TDezeDataGrid& pane, const TMarkColors& colors, int col, int row,
                              bool forward) {
    TColor marks[2];
    int markCount = 0;
    for (TColor c : {colors.Differ, colors.NoPartner}) {
        const TColor rgb = ColorToRGB(c);
        if (rgb != kColorWhite)
            marks[markCount++] = rgb;
    }
    // Row-major positions of the marked cells; the comparisons colour cells they hold, so cells that
    // do not exist are not marked.
    std::vector<std::pair<int, int>> found;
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
    TMarkFound result;
    result.Count = static_cast<int>(found.size());
    if (found.empty())
        return result;
    const std::pair<int, int> here{row, col};
    size_t i;
    if (forward) {
        i = static_cast<size_t>(std::upper_bound(found.begin(), found.end(), here) - found.begin());
        if (i == found.size())
            i = 0;
    } else {
        i = static_cast<size_t>(std::lower_bound(found.begin(), found.end(), here) - found.begin());
        i = i == 0 ? found.size() - 1 : i - 1;
    }
    result.Row = found[i].first;
    result.Col = found[i].second;
    result.Index = static_cast<int>(i) + 1;
    return result;
}

}  // namespace pelsora
