#pragma once
#include <functional>
#include <string>
#include <vector>

#include "grid/grid.h"

namespace pelsora {

// The grid's .xlsb entry points, beside those of .xlsx (xlsx/grid_entry.h). File names are UTF-8 paths.
// Failures raise EFileError with a message for the user.

// What opening a worksheet (0-based among the worksheets) of an .xlsb file in a workbook pane does:
// the package, workbook, styles and shared strings are read first (a file that fails there leaves the
// grid untouched), then ClearPane, the sheet, ApplyPaneLook. sheetNames, when given, receives the
// worksheet names.
void OpenXlsbSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                         std::vector<std::u16string>* sheetNames = nullptr);

// Reads an .xlsb file once and shows each of its worksheets, in order, as OpenXlsbSheetAsPane does, in
// a grid made by `grid` for its number; names receives the worksheets' names first.
void OpenAllXlsbSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                              const std::function<TDezeDataGrid&(int sheet)>& grid);

}  // namespace pelsora
