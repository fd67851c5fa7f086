#include "platform/number_text.h"

#include "platform/number_grammar.h"

#include <charconv>

namespace pelsora {

char* WriteNumberText(double value, char* buffer) {
    if (value == 0) {
        *buffer = '0';
        return buffer + 1;
    }
    // to_chars in general form with a precision is printf's %g in the C locale.
    auto [end, error] =
        std::to_chars(buffer, buffer + kNumberTextSize, value, std::chars_format::general, 15);
    if (error != std::errc())
        return buffer;
    for (char* c = buffer; c != end; ++c) {
        if (*c == 'e')
            *c = 'E';
        else if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');  // inf and nan as %G writes them
    }
    return end;
}

std::string NumberToText(double value) {
    char buffer[kNumberTextSize];
    return std::string(buffer, WriteNumberText(value, buffer));
}

std::u16string NumberToText16(double value) {
    char buffer[kNumberTextSize];
    return std::u16string(buffer, WriteNumberText(value, buffer));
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
