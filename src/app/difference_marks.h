#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "compare/settings_cells.h"
#include "grid/grid.h"

namespace pelsora {

// A marked cell found by FindDifferenceMark: its position and its place (1-based) among the Count
// marked cells of the pane.
struct TMarkFound {
    int Col = 0, Row = 0;
    int Index = 0, Count = 0;
};

// Positions (row, col) of a pane's marked cells in row-major order.
using TMarkList = std::vector<std::pair<int, int>>;

// The data cells of the pane whose background, in RGB, is the differ, the no-partner or the formula colour (a
// white mark colour marks nothing), in row-major order. One pass over the pane's cells.
TMarkList DifferenceMarks(const TDezeDataGrid& pane, const TMarkColors& colors);

// The data cells of the pane whose shown text contains text (not empty), in row-major order. Rows that
// are hidden are left out: a cell found there could not be seen.
TMarkList CellsContaining(const TDezeDataGrid& pane, std::u16string_view text);

// The first mark after (col, row) when forward, else the last one before it, wrapping around at the
// ends. Count is 0 and no position is given when there is no mark.
TMarkFound FindDifferenceMark(const TMarkList& marks, int col, int row, bool forward);

}  // namespace pelsora
