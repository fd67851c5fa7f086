#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "grid/cell.h"
#include "grid/style.h"

namespace pelsora {

// True for a number cell whose format is General: its shown text may shrink to fit the cell.
bool IsGeneralNumberCell(const TZcCell& cell, const TZcStyle& style);

// The text a spreadsheet paints for a General number whose whole text is too wide for its cell: the
// longest that fits of the number with fewer decimals, then in exponent form with fewer digits
// ("1234.5678" -> "1234.6" -> "1235" -> "1.2E+03" -> "1E+03"). A number that is not 0 never shrinks
// to "0". Empty when nothing fits (the cell then shows "#"). Only painting uses this: the cell's
// shown text (compared, reported, copied and found) stays whole.
std::u16string FitGeneralNumber(double value, const std::function<bool(std::u16string_view)>& fits);

}  // namespace pelsora
