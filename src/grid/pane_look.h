#pragma once
#include "grid/grid.h"

namespace pelsora {

// What a workbook pane is, whatever format its sheet comes from.

// Empties a workbook pane before a sheet is loaded into it: RowCount 1 and every row and column
// property reset, no frozen panes, the view at the first non-fixed cell.
void ClearPane(TDezeDataGrid& grid);

// What a workbook pane does after a sheet was loaded into it, whatever the file's format: the grid's
// font takes the point size of cell (1, 1)'s font and its background becomes white.
void ApplyPaneLook(TDezeDataGrid& grid);

}  // namespace pelsora
