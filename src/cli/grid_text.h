#pragma once
#include <ostream>
#include <string>

#include "grid/grid.h"

namespace pelsora {

// The data cells' AsString texts (with shown: the texts the panes show, under the cells' number
// formats) as CSV (UTF-8, ',' separated, '"' quoting only where a field holds
// a comma, a quote or a line feed, '\n' line ends): rows from 1 and columns from 1, up to the last
// row and the last column that hold a non-empty text. Nothing for a grid without texts. With formulas, a
// cell that has a formula gives its formula text ("=B2*C2") instead.
std::string GridToCsv(const TDezeDataGrid& grid, bool shown = false, bool formulas = false);
// The same text written to sink a row at a time, so that memory stays within one row whatever the
// size of the text; false when the sink failed (the writing stops there).
bool WriteGridCsv(const TDezeDataGrid& grid, bool shown, std::ostream& sink, bool formulas = false);

// {"rowCount":…,"colCount":…,"cells":[{"col":…,"row":…,"text":…,"type":…,"color":…},…]} with every
// cell that has a value or a background colour of its own, row by row (text as GridToCsv gives it);
// type is the value type's
// name, color the displayed background as 0x00BBGGRR with system colours turned into RGB. With formulas,
// a cell that has a formula is listed with it as "formula" besides its text.
std::string GridToJson(const TDezeDataGrid& grid, bool shown = false, bool formulas = false);
// The same text written to sink a row of the grid at a time; false when the sink failed.
bool WriteGridJson(const TDezeDataGrid& grid, bool shown, std::ostream& sink, bool formulas = false);

// The number of cells whose value is not empty.
int CountValueCells(const TDezeDataGrid& grid);

}  // namespace pelsora
