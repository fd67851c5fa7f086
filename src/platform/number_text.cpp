#include "platform/number_text.h"

#include <cstdio>

namespace pelsora {

std::string NumberToText(double value) {
    if (value == 0)
        return "0";
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::u16string NumberToText16(double value) {
    std::string s = NumberToText(value);
    return std::u16string(s.begin(), s.end());
}

}  // namespace pelsora
