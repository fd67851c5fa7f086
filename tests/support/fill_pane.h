#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "grid/grid.h"

namespace pelsora::test {

// Fills a pane from rows of texts: rows[0] is grid row 1, texts from column 1; ColCount is the widest
// row plus the fixed column.
inline void FillPane(TDezeDataGrid& g, const std::vector<std::vector<std::u16string>>& rows) {
    size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    g.SetRowCount(static_cast<int>(rows.size()) + 1);
    g.SetColCount(static_cast<int>(cols) + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c)
            g.Cells(static_cast<int>(c) + 1, static_cast<int>(r) + 1).SetAsString(rows[r][c]);
    }
}

}  // namespace pelsora::test
