/*
 * Converts UTF-8 to UTF-16, marks end spaces and the listed invisible characters, and converts
 * back only when something was marked.
 */
#include "compare/visible_text.h"

#include <cstdio>

#include "platform/codepage.h"

namespace pelsora {

std::string ShowInvisibles(const std::string& text) {
    const std::u16string w = Utf8ToUtf16(text);
    auto invisible = [](char16_t c) {
        return c == u'\t' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200F) || c == 0x2028 ||
               c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 || c == 0xFEFF;
    };
    // Both are npos for an all-space text, so every space is marked: "  a b " becomes "␣␣a b␣".
    const size_t first = w.find_first_not_of(u' '), last = w.find_last_not_of(u' ');
    bool changed = false;
    std::u16string out;
    for (size_t i = 0; i < w.size(); ++i) {
        const char16_t c = w[i];
        if (c == u' ' && (first == std::u16string::npos || i < first || i > last)) {
            out += u'\u2423';
            changed = true;
        } else if (invisible(c)) {
            char code[16];
            // Four hex digits, so a tab becomes "⟨U+0009⟩".
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
            out += u'\u27E8';
            out += Utf8ToUtf16(std::string("U+") + code);
            out += u'\u27E9';
            changed = true;
        } else {
            out += c;
        }
    }
    // Unchanged text returns the input bytes without a round trip.
    return changed ? Utf16ToUtf8(out) : text;
}

}  // namespace pelsora
