#pragma once
#include <string>
#include <variant>

namespace pelsora {

// The value of a cell record: empty, a number, a text or a boolean.
using TXlsValue = std::variant<std::monostate, double, std::u16string, bool>;

// General-format text of a value; booleans as TRUE and FALSE, as spreadsheets show them.
std::u16string XlsValueToText(const TXlsValue& v);
// A number for a value; fails with `无效的数值: "%s"` for a text that is not a number.
double XlsValueToNumber(const TXlsValue& v);

}  // namespace pelsora
