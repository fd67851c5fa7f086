#pragma once
#include <string>
#include <vector>

#include "grid/grid.h"
#include "platform/file_error.h"

namespace pelsora {

// The one door through which panes and the command-line tool open and save workbooks. Opening tells
// the format by the file's first bytes (a compound file is .xls, a zip archive .xlsx/.xlsm), whatever
// its name; saving by the name's extension (".xlsx" writes .xlsx, anything else .xls). Failures raise
// EFileError with a message for the user.

// Opens worksheet sheetIndex (0-based, chart sheets not counted) as a workbook pane shows it:
// RowCount 1 (whatever follows), the sheet loaded, then the pane's look. sheetNames, when given,
// receives the names of the workbook's worksheets.
void OpenWorkbookAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames = nullptr);

// Saves the grid's non-fixed area as a one-sheet workbook. A grid larger than an .xls sheet (65 536
// rows, 256 columns) saved under a name that is not .xlsx fails with a message that suggests .xlsx.
void SaveWorkbookFromPane(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                          const std::u16string& sheetName);

// True when the name ends in ".xlsx" (any letter case).
bool IsXlsxFileName(const std::string& fileNameUtf8);

}  // namespace pelsora
