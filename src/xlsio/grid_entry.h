#pragma once
#include <functional>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/pane_look.h"
#include "platform/message_text.h"

namespace pelsora {

// The grid's workbook entry points. File names are file-system paths, which are UTF-8 on this
// platform. Failures raise EFileError; neither catches.

// Shows one worksheet (0-based among the worksheets, chart sheets not counted) of an .xls file in
// the grid: the workbook is read, then the grid cleared and the sheet imported with its A1 on the
// grid's first non-fixed cell. A file that cannot be read leaves the grid untouched; a sheet index
// outside the workbook fails after the grid was cleared.
void LoadFromXls(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex);

// Writes the grid's non-fixed area as the only worksheet, named sheetName, of a new .xls file. An
// existing file of that name is replaced once the new one is complete. An area larger than an .xls
// sheet (65 536 rows, 256 columns) is cut to it when what lies beyond holds no value (rows and columns
// only formatted, as other programs leave them up to the last row of their sheets), and formula cells
// (read without a result) are saved as their formula texts: the result is then the one line that says
// so, naming those cells, else empty. A value beyond fails the save (TooLarge) with a message that
// suggests .xlsx, and nothing is written.
TText SaveToXls(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName);

// The rows and columns of an .xls sheet.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxCols = 256;

// Writes the grids' non-fixed areas, in their order and under their names, as the worksheets of a
// new .xls file, each as SaveToXls writes its one sheet. The result names each sheet whose save left
// something out, with its note ("名称：…", joined by "；"); empty when none did. A sheet with a value
// beyond what .xls holds fails the save before anything is written.
TText SaveSheetsToXls(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                      const std::string& fileNameUtf8);

// Reads an .xls file once and hands each of its worksheets, in order, to `sheet` as opening it in a
// pane shows it (OpenSheetAsPane), in a grid made by `grid` for its number; names receives the
// worksheets' names first; otherSheets, when given, the names of the sheets that are no worksheets
// (chart, macro and dialog sheets, VBA modules).
void OpenAllSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                          const std::function<TDezeDataGrid&(int sheet)>& grid,
                          std::vector<std::u16string>* otherSheets = nullptr);

// What opening a sheet in a workbook pane does: ClearPane, LoadFromXls, then ApplyPaneLook. When
// sheetNames is given it receives the names of the workbook's worksheets (read in the same pass).
void OpenSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                     std::vector<std::u16string>* sheetNames = nullptr);

}  // namespace pelsora
