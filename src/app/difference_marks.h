#pragma once
#include <optional>

#include "compare/settings_cells.h"
#include "grid/grid.h"

namespace pelsora {

// A marked cell found by FindDifferenceMark: its position and its place (1-based) among the Count
// marked cells of the pane.
struct TMarkFound {
    int Col = 0, Row = 0;
    int Index = 0, Count = 0;
};

// The data cells of the pane whose background, in RGB, is the differ or the no-partner colour (a
// white mark colour marks nothing), in row-major order: the first one after (col, row) when forward,
// else the last one before it, wrapping around at the ends. Count is 0 and no position is given when
// the pane has no marked cell. The pane is read as it is now, so edits, pruning and reloads are seen.
TMarkFound FindDifferenceMark(const TDezeDataGrid& pane, const TMarkColors& colors, int col, int row,
                              bool forward);

}  // namespace pelsora
