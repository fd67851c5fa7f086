#pragma once
#include <string>

namespace pelsora {

// A number as a spreadsheet's General format shows it: printf "%.15G" (at most 15 significant
// digits, no trailing zeros, exponent below 1E-4 and from 1E+15 on), negative zero as "0".
std::string NumberToText(double value);
std::u16string NumberToText16(double value);

}  // namespace pelsora
