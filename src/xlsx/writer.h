#pragma once
#include <string>

#include "grid/grid.h"
#include "platform/message_text.h"

namespace pelsora {

// How the rows of the saved sheet reach the package. SaveToXlsx deflates them in pieces on worker
// threads while libxlsxwriter writes them (Pieces); libxlsxwriter can also pack them itself, on one
// thread at zlib's default level (Library), which is slower by the time of the deflate and gives
// every part the same content: the plain form the fast one is checked against.
enum class TSheetRowsPath { Pieces, Library };

TText SaveToXlsx(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName,
                 TSheetRowsPath path);

// libxlsxwriter prints numbers as "%.16G", with the decimal point of the process's locale (decimalPoint:
// it is "."): true when that text reads back as the same double. Where one number of a sheet does not,
// every number gets its shortest text.
bool LibraryTextKeeps(double number, bool decimalPoint);

}  // namespace pelsora
