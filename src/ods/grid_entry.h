#pragma once
#include <functional>
#include <string>
#include <vector>

#include "grid/grid.h"

namespace pelsora {

// The grid's OpenDocument entry points, beside LoadFromXlsx: .ods (and .ots) packages and flat .fods
// documents, told apart by their content. File names are UTF-8 paths. Failures raise EFileError with a
// message for the user. Cells keep their values and number formats (formula cells their cached
// results); spanned cells become merged ranges.

// Shows one table (0-based) of the document in the grid, as LoadFromXlsx does: the grid is cleared
// when the table's content begins; sheetNames, when given, receives every table's name.
void LoadFromOds(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                 std::vector<std::u16string>* sheetNames = nullptr);

// What opening a table in a workbook pane does: ClearPane, LoadFromOds, then ApplyPaneLook.
void OpenOdsSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames = nullptr);

// Reads the document once and shows each of its tables, in order, as OpenOdsSheetAsPane does, in a grid
// made by `grid` for its number; names receives the tables' names.
void OpenOdsSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                          const std::function<TDezeDataGrid&(int sheet)>& grid);

}  // namespace pelsora
