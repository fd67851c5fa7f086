#pragma once
// A worksheet part (xl/worksheets/sheetN.bin) into a grid, with the sheet's A1 on the grid's first
// non-fixed cell: cell values (the cached values of formulas), cell formats, row heights and hidden
// rows, column widths and hidden columns, merged ranges.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"

namespace pelsora {

class TXlsxStyles;

// The grid is expected in a bulk update. Cells beyond 1 048 576 rows or 16 384 columns fail with
// EFileError (TooLarge); what was imported stays. part and sheetName name the sheet in messages.
void ImportXlsbSheet(std::string_view bytes, const std::string& part, const std::u16string& sheetName,
                     const TXlsxStyles& styles, const std::vector<std::u16string>& strings,
                     TDezeDataGrid& grid);

// The number a 32-bit RK value stands for: bit 0 divides by 100, bit 1 says the upper 30 bits are a
// signed integer, else they are the upper 30 bits of a double.
double RkNumber(uint32_t rk);

}  // namespace pelsora
