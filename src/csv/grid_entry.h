#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "csv/csv_format.h"
#include "grid/grid.h"
#include "platform/file_error.h"

namespace pelsora {

// The grid's delimited-text entry points, beside LoadFromXls and LoadFromXlsx. File names are UTF-8
// paths. Failures raise EFileError with a message for the user.

// The longest field a cell takes, in UTF-16 units: what a spreadsheet cell holds, so that the pane can
// be saved as a workbook again.
inline constexpr size_t kMaxCsvFieldLength = 32767;

// The delimiter a name fixes: TAB for ".tsv" (any letter case) whatever the file holds; none for
// every other name, whose delimiter the content tells.
std::optional<char16_t> CsvDelimiterFor(const std::string& fileNameUtf8);

// Reads delimited text (the bytes of a whole file) into the grid from its first non-fixed cell: one
// row per record, one cell per field, typed by CsvFieldNumber; empty fields make no cell. The grid
// is cleared only once the text decoded. The delimiter is the given one, else DetectCsvDelimiter's.
// Returns the encoding and delimiter. fileNameUtf8 is only named in messages.
TCsvFormat ReadCsvIntoGrid(TDezeDataGrid& grid, std::string_view bytes, std::optional<char16_t> delimiter,
                           const std::string& fileNameUtf8);

// ReadCsvIntoGrid on the file's bytes.
TCsvFormat LoadFromCsv(TDezeDataGrid& grid, const std::string& fileNameUtf8);

// The grid's non-fixed area as delimited text in a format: every row with every column up to ColCount,
// each cell as its text (a number in General form), a field quoted when it holds a quote, a line
// break or any of , ; TAB |; lines end in CR LF.
std::string CsvBytesFromGrid(const TDezeDataGrid& grid, const TCsvFormat& format);

// CsvBytesFromGrid written to the file, which is replaced once the new one is complete.
void SaveToCsv(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const TCsvFormat& format);

}  // namespace pelsora
