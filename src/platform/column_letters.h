#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelsora {

// Column letters as spreadsheets name columns: bijective base 26, A = 1, Z = 26, AA = 27, IV = 256,
// XFD = 16384. The one rule both ways, for UTF-8 and UTF-16 text alike.

// The letters of column number (from 1); "" for 0 and below.
template <typename Char>
std::basic_string<Char> ColumnLettersOf(int64_t number) {
    std::basic_string<Char> out;
    for (; number > 0; number = (number - 1) / 26)
        out.insert(out.begin(), static_cast<Char>('A' + (number - 1) % 26));
    return out;
}

// Reads the letters (A to Z in either case) at the start of text, at most maxLetters of them, into
// number (from 1; 0 when there is none) and returns how many it read.
template <typename Char>
size_t ReadColumnLetters(std::basic_string_view<Char> text, int64_t& number, size_t maxLetters) {
    number = 0;
    size_t i = 0;
    while (i < text.size() && i < maxLetters) {
        Char c = text[i];
        if (c >= Char('a') && c <= Char('z'))
            c = static_cast<Char>(c - Char('a') + Char('A'));
        if (c < Char('A') || c > Char('Z'))
            break;
        number = number * 26 + (c - Char('A') + 1);
        ++i;
    }
    return i;
}

}  // namespace pelsora
