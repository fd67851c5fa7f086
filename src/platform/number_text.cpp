#include "platform/number_text.h"

#include "platform/number_grammar.h"

#include <charconv>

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

std::string FixedText(double value, int decimals) {
    char buffer[352];  // the longest finite double in fixed form with a few decimals
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : NumberToText(value);
}

// The General dialect of number_grammar.h.
bool TextToNumber(std::string_view text, double& value) {
    return ReadGeneralNumber(text, value);
}

}  // namespace pelsora
