#pragma once
#include <string>
#include <vector>

#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "setup/compare_setup.h"

namespace pelsora {

// A cell is marked when its background in RGB is not white and equals one of the three mark colours
// in RGB; a row is marked when one of its cells from column 1 to ColCount - 1 is.
bool IsRowMarked(const TDezeDataGrid& pane, int row, const TMarkColors& colors);

// Deletes the marked rows (removeMarked) or the unmarked rows of firstRow .. lastRow; rows below move
// up. Nothing when firstRow > lastRow; the fixed row is never deleted. Returns the number of rows
// deleted; deleted, when given, receives them in ascending order. One pass: the result is that of
// deleting row by row from the bottom up.
int PruneRows(TDezeDataGrid& pane, int firstRow, int lastRow, const TMarkColors& colors, bool removeMarked,
              std::vector<int>* deleted = nullptr);

// The pane menu commands "去除有色行" and "去除无色行": the row range is the first and last row the set-up
// gives file 1 (file1) or file 2, the marks its colours. Returns the message to show, empty when the
// rows were pruned; a row number that is no whole number stops the command before anything changes.
// deleted, when given, receives the rows deleted in ascending order.
TText PruneRowsCommand(TDezeDataGrid& pane, const TCompareSetup& setup, bool file1, bool removeMarked,
                       std::vector<int>* deleted = nullptr);

}  // namespace pelsora
