#pragma once
#include <string>
#include <string_view>

namespace pelsora {

// A number as a spreadsheet's General format shows it: as printf "%.15G" in the C locale (at most 15
// significant digits, no trailing zeros, exponent below 1E-4 and from 1E+15 on), negative zero as "0",
// the decimal point "." whatever the user's locale says.
std::string NumberToText(double value);
std::u16string NumberToText16(double value);
// The same text written to buffer (room for kNumberTextSize characters); returns its end.
constexpr size_t kNumberTextSize = 40;
char* WriteNumberText(double value, char* buffer);

// A number with a fixed count of decimals, as printf "%.*f" writes it in the C locale ("0.125" for
// 0.125 and 3): for times and figures in status lines and reports, which scripts read whatever the
// desktop's decimal sign is.
std::string FixedText(double value, int decimals);

// Reads a whole text as a decimal number: an optional sign, digits with an optional "." and an optional
// exponent. The decimal point is "." whatever the user's locale says (no strtod, no printf: both follow
// the locale that the window system sets). False for any other text and for numbers beyond a double.
bool TextToNumber(std::string_view text, double& value);

}  // namespace pelsora
