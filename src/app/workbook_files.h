#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csv/csv_format.h"
#include "grid/grid.h"
#include "platform/file_error.h"

namespace pelsora {

// The one door through which panes, the whole-workbook run and the command-line tool open and save
// workbooks. One table in workbook_files.cpp says which reader opens a file and which writer a name gets:
// a file is opened by its content first (a compound file is .xls, a zip archive .xlsx/.xlsm, any other
// file that is not empty delimited text when it decodes), by its name only where the content leaves the
// choice open; a save goes by the name's extension (".xlsx" writes .xlsx, ".csv", ".tsv" and ".txt"
// delimited text, a format that is only read is refused, anything else .xls). Failures raise EFileError
// with a message for the user.

// What a pane was opened from, so that saving it back to the same kind of name writes delimited text
// as it came.
struct TPaneSource {
    std::string FileName;           // UTF-8; empty when the pane shows no file
    std::optional<TCsvFormat> Csv;  // set when the file was delimited text
    bool ReadOnlyFormat = false;    // the file's format is read, not written: saves offer .xlsx
};

// Opens worksheet sheetIndex (0-based, chart sheets not counted) as a workbook pane shows it:
// RowCount 1 (whatever follows), the sheet loaded, then the pane's look. sheetNames, when given,
// receives the names of the workbook's worksheets; delimited text has one sheet, named after the file.
// source, when given, receives what the pane was opened from.
void OpenWorkbookAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames = nullptr, TPaneSource* source = nullptr);

// Saves the grid's non-fixed area as a one-sheet workbook. A grid larger than an .xls sheet (65 536
// rows, 256 columns) saved under a name that is not .xlsx is cut to the sheet when only empty rows
// and columns lie beyond, else fails with a message that suggests .xlsx (SaveToXls). Delimited text is
// written in CsvFormatForSave's format; a pane opened from delimited text writes each number as it
// shows, where that reads back as the same number (the text the file had). The result is the one line that
// tells what the save left out, else empty.
TText SaveWorkbookFromPane(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                           const std::u16string& sheetName, const TPaneSource* source = nullptr);

// A sheet of a workbook read whole: its name and the grid a pane would show of it. NotComparable says
// (UTF-8) why a sheet holds nothing to compare, empty for a worksheet that was read: a chart, macro or
// dialog sheet, or a worksheet whose part the workbook lacks; such a sheet has an empty grid and is
// left out of a save.
struct TWorkbookSheet {
    std::u16string Name;
    std::unique_ptr<TDezeDataGrid> Grid;
    TText NotComparable;
};

// Every worksheet of the workbook, in order, each as OpenWorkbookAsPane shows it (so a worksheet's
// number is its pane sheet number), then the sheets that are no worksheets, from one reading of the
// file (delimited text: its one sheet, named after the file). source as OpenWorkbookAsPane's.
std::vector<TWorkbookSheet> OpenWorkbookSheets(const std::string& fileNameUtf8,
                                               TPaneSource* source = nullptr);

// Saves the sheets, in their order and under their names, as one workbook: .xlsx by the name, else
// .xls, each sheet as SaveWorkbookFromPane saves a pane (SaveSheetsToXls); returns what the .xls save
// left out, by sheet, empty when nothing. Delimited text holds one sheet: a name of that kind takes a
// single sheet only.
TText SaveWorkbookSheets(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                         const std::string& fileNameUtf8, const TPaneSource* source = nullptr);

// True when the name ends in ".csv", ".tsv" or ".txt" (any letter case).
bool IsDelimitedTextFileName(const std::string& fileNameUtf8);

// The format delimited text is saved in: the source's own when the pane was opened from delimited text
// and the name has the same extension as the source's (any letter case); otherwise UTF-8 with a BOM,
// with TAB between fields for ".tsv" and ".txt" and a comma for every other name.
TCsvFormat CsvFormatForSave(const std::string& fileNameUtf8, const TPaneSource* source);

// The open dialog's filter ("Excel文件|*.xls;*.xlsx;…"): every extension a reader knows.
std::string WorkbookOpenFilter();

// The save dialog's filter for a pane opened from source (null: none): every extension a writer takes,
// SaveExtension(source) first, so that a name typed without one gets it.
std::string WorkbookSaveFilter(const TPaneSource* source);

// What a name chosen without an extension gets: ".xlsx" for a pane from a format that is only read,
// else ".xls".
std::string SaveExtension(const TPaneSource* source);

// The name the save dialog proposes: the source's name, with SaveExtension when its format is only read
// (saving must not write another format under the original name); empty for a pane from no file.
std::string SaveNameSuggestion(const TPaneSource* source);

// True when the name ends in ".xlsx" (any letter case).
bool IsXlsxFileName(const std::string& fileNameUtf8);

}  // namespace pelsora
