#pragma once
#include "grid/grid.h"

namespace pelsora {

// Builds the settings sheet's template layout in the grid: 13 rows x 4 columns with one fixed row and
// column, the labels, the initial whole numbers, row and cell styles, fonts, merged ranges, row
// heights and column widths. The grid's previous content goes. The build-time tool saves the result
// as "baseset.con"; the program itself resets the sheet by loading that file.
void BuildSettingsTemplate(TDezeDataGrid& grid);

}  // namespace pelsora
