#pragma once
#include <span>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "platform/message_text.h"

namespace pelsora {

// The grid's .xlsx entry points, beside LoadFromXls/SaveToXls. File names are UTF-8 paths. Failures
// raise EFileError with a message for the user.

// Shows one worksheet (0-based among the worksheets, chart sheets not counted) of an .xlsx or .xlsm
// file in the grid, as LoadFromXls does for .xls: the package, workbook, styles and shared strings
// are read first (a file that fails there leaves the grid untouched), then the grid is cleared and
// the sheet streamed in. sheetNames, when given, receives the worksheet names.
void LoadFromXlsx(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                  std::vector<std::u16string>* sheetNames = nullptr);

// What opening a worksheet of an .xlsx file in a workbook pane does: ClearPane, LoadFromXlsx, then
// ApplyPaneLook.
void OpenXlsxSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                         std::vector<std::u16string>* sheetNames = nullptr);

// Writes the grid's non-fixed area as the only worksheet, named sheetName, of a new .xlsx file: values,
// number formats, fonts, fills, borders, alignment, column widths, row heights, hidden rows and
// columns, merged ranges, frozen panes and the formulas the cells keep, each with its result. An existing
// file of that name is replaced once the new one is complete. Returns what the save says of formulas
// it could not keep (LostXlsxFormulasNote), empty when it kept them all.
TText SaveToXlsx(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName);

// A worksheet of a workbook being saved: the grid's non-fixed area under its name.
struct TXlsxSheetToSave {
    const TDezeDataGrid* Grid = nullptr;
    std::u16string Name;
};

// Writes the sheets, in their order and under their names, as a new .xlsx file, each as SaveToXlsx
// writes its one sheet; the workbook takes the date system of the first sheet's grid.
TText SaveSheetsToXlsx(std::span<const TXlsxSheetToSave> sheets, const std::string& fileNameUtf8);

// True when the file is a compound file holding an "EncryptedPackage" stream: an .xlsx protected by a
// password to open.
bool IsEncryptedPackage(const std::string& fileNameUtf8);

}  // namespace pelsora
