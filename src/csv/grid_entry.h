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

// How number cells are written as text: in General form ("4181.3"), or, for a pane read from
// delimited text, as each shows under its number format where that reads back as the same number
// ("4181.30": the reader gives a number written with more decimals than General shows the format
// that shows them).
enum class TCsvNumbers { General, AsShown };

// The grid's non-fixed area as delimited text in a format: every row up to RowCount, each up to its
// last cell with a text (empty fields after it are left out; a row without one is the empty field
// ""), each cell as its text (numbers as `numbers` says), a field quoted when it holds a quote, a
// line break or any of , ; TAB |; lines end in CR LF. Fails with EFileError (Unencodable) naming a
// character the encoding cannot hold.
std::string CsvBytesFromGrid(const TDezeDataGrid& grid, const TCsvFormat& format,
                             TCsvNumbers numbers = TCsvNumbers::General);

// The same text written to the file piece by piece, as it is made; the file is replaced once the new
// one is complete.
void SaveToCsv(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const TCsvFormat& format,
               TCsvNumbers numbers = TCsvNumbers::General);

}  // namespace pelsora
