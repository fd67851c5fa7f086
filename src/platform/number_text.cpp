#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace pelsora {

std::string NumberToText(double value) {
    if (value == 0)
        return "0";
    // to_chars in general form with a precision is printf's %g in the C locale.
    char buffer[40];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc())
        return {};
    std::string out(buffer, end);
    for (char& c : out) {
        if (c == 'e')
            c = 'E';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');  // inf and nan as %G writes them
    }
    return out;
}

std::u16string NumberToText16(double value) {
    std::string s = NumberToText(value);
    return std::u16string(s.begin(), s.end());
}

bool TextToNumber(std::string_view text, double& value) {
    // from_chars takes a "-" but no "+".
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-' || text[0] == '+')
            return false;
    }
    double v = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

}  // namespace pelsora
