#pragma once
#include <set>
#include <utility>

#include "grid/grid.h"
#include "platform/colors.h"

namespace pelsora::test {

// The cells (col, row) of the grid whose background is the colour, once system colours are RGB.
inline std::set<std::pair<int, int>> CellsColored(const TDezeDataGrid& g, TColor color) {
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            if (ColorToRGB(g.CellColor(c, r)) == ColorToRGB(color))
                out.insert({c, r});
        }
    }
    return out;
}

}  // namespace pelsora::test
