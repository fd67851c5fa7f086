#pragma once
#include "grid/grid.h"

namespace pelsora {

// Whether row `row` of the grid reads as a row of titles: it holds a text that names something (one with
// a letter or a CJK character, not a number, date or amount written as text), and its texts are not all
// found again below it in their own columns (titles repeated as data). A sheet of numbers only, or one
// whose first row is a data row like the others, has no title row there. False for a row out of the
// grid.
bool IsTitleRow(const TDezeDataGrid& g, int row);

// Whether row `row` holds any cell that is not empty.
bool RowHasCells(const TDezeDataGrid& g, int row);

}  // namespace pelsora
