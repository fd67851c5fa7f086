/*
 * Reads numeric attributes with a fallback, converts UTF-16 text to and from the _xHHHH_ escape
 * form, trims escaped text to a UTF-8 byte budget, and parses A1-style cell references. EscapeAt
 * and XmlCharacterUnits serve several functions. EscapeXlsxText uses them to escape units that XML
 * cannot hold and to guard literal escape-shaped text with "_x005F". UnescapeXlsxText undoes both.
 * EscapedTextWithin treats each escape as one indivisible seven-byte step.
 */
#include "xlsx/attr_values.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/column_letters.h"
#include "xlsx/package.h"

namespace pelsora {

double AttrDouble(const char* v, double fallback) {
    double out = fallback;
    return v && ParseXmlDouble(v, out) ? out : fallback;
}

int64_t AttrInt(std::string_view v, int64_t fallback) {
    int64_t out = fallback;
    return ParseXmlInt(v, out) ? out : fallback;
}

int64_t AttrInt(const char* v, int64_t fallback) {
    return v ? AttrInt(std::string_view(v), fallback) : fallback;
}

uint32_t AttrUInt(const char* v, uint32_t fallback) {
    // Parses with -1 as the fallback, so a failed parse, a negative number and an explicit "-1"
    // all fall to the range check and return fallback.
    int64_t out = AttrInt(v, -1);
    return out >= 0 && out <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(out) : fallback;
}

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The unit of the escape _xHHHH_ at text[i], or -1 when none stands there.
int EscapeAt(std::u16string_view text, size_t i) {
    // Seven units must remain from i, so any i within six units of the end reads as no escape.
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return -1;
    int v = 0;
    for (size_t k = 2; k < 6; ++k) {
        int h = HexDigit(text[i + k]);
        if (h < 0)
            return -1;
        // Four hex digits, most significant first: "_x0041_" gives 0x41 = 65.
        v = v * 16 + h;
    }
    return v;
}

constexpr size_t kEscapeUnits = 7;  // _xHHHH_

bool HighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool LowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The units of the character at text[i] that XML can hold: 2 for a surrogate pair, 1 for another
// character, 0 for a unit it has no character for (or a control character, unless controls; U+0000
// always, which no C string holds).
size_t XmlCharacterUnits(std::u16string_view text, size_t i, bool controls) {
    char16_t c = text[i];
    if (HighSurrogate(c))
        return i + 1 < text.size() && LowSurrogate(text[i + 1]) ? 2 : 0;
    if (LowSurrogate(c) || c == 0xFFFE || c == 0xFFFF || c == 0 || (c < 0x20 && !controls))
        return 0;
    return 1;
}

}  // namespace

void UnescapeXlsxText(std::u16string& text) {
    // With no "_x" anywhere there can be no escape, so the text is left untouched and nothing is
    // copied.
    if (text.find(u"_x") == std::u16string::npos)
        return;
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Each escape is consumed whole and the scan resumes after it: "_x005F_x0041_" yields "_"
        // and then the literal "x0041_", giving back "_x0041_".
        int unit = EscapeAt(text, i);
        if (unit >= 0) {
            out.push_back(static_cast<char16_t>(unit));
            i += kEscapeUnits;
        } else {
            out.push_back(text[i++]);
        }
    }
    text = std::move(out);
}

std::u16string EscapeXlsxText(std::u16string_view text, bool inAttribute) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t units = XmlCharacterUnits(text, i, !inAttribute);
        if (units == 0) {
            static const char16_t kHex[] = u"0123456789ABCDEF";
            out += u"_x";
            // The single unit is written as four uppercase hex digits: U+FFFE becomes "_xFFFE_". A
            // lone surrogate is escaped alone, and the next unit is examined on its own.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(text[i] >> shift) & 0xF];
            out += u'_';
            ++i;
            continue;
        }
        // Text that already reads as an escape gets "_x005F" in front of it: "_x0041_" is written
        // "_x005F_x0041_", which UnescapeXlsxText turns back into "_x0041_".
        if (EscapeAt(text, i) >= 0)
            out += u"_x005F";
        out.append(text.substr(i, units));
        i += units;
    }
    return out;
}

std::u16string ReplaceUnitsXmlCannotHold(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t units = XmlCharacterUnits(text, i, false);
        out.append(units ? text.substr(i, units) : std::u16string_view(u"\uFFFD"));
        // A unit that cannot be held advances by one and becomes one U+FFFD, so an unpaired high
        // surrogate is replaced without consuming the unit after it.
        i += units ? units : 1;
    }
    return out;
}

std::string EscapedTextWithin(std::u16string_view escaped, size_t bytes) {
    size_t end = 0, used = 0;
    while (end < escaped.size()) {
        // An escape counts seven units and seven ASCII bytes, and a surrogate pair counts two
        // units and four bytes. Any other unit counts one to three bytes by its value.
        size_t units =
            EscapeAt(escaped, end) >= 0 ? kEscapeUnits
            : HighSurrogate(escaped[end]) && end + 1 < escaped.size() && LowSurrogate(escaped[end + 1]) ? 2
                                                                                                        : 1;
        char16_t c = escaped[end];
        size_t size = units == kEscapeUnits ? kEscapeUnits
                      : units == 2          ? 4
                      : c < 0x80            ? 1
                      : c < 0x800           ? 2
                                            : 3;
        // Stops at the first step that would overflow: with bytes = 5, "é_x0041_" keeps "é" (2
        // bytes) because the escape would bring the total to 9.
        if (used + size > bytes)
            break;
        used += size;
        end += units;
    }
    return Utf16ToUtf8(escaped.substr(0, end));
}

bool ParseCellRef(std::string_view ref, int& col, int& row) {
    // Up to 8 letters of either case (ReadColumnLetters), an optional '$', up to 12 digits, nothing more;
    // read in one pass: every cell of a sheet names its place so.
    const char* p = ref.data();
    const char* const end = p + ref.size();
    int64_t c = 0;
    // At most eight letters are read; a ninth letter stops the scan and later fails the end check.
    for (const char* stop = p + std::min<size_t>(ref.size(), 8); p != stop; ++p) {
        // OR-ing 0x20 folds uppercase to lowercase, and any non-letter wraps the unsigned
        // subtraction above 25.
        const unsigned letter = static_cast<unsigned char>(*p | 0x20) - unsigned{'a'};
        if (letter > 25)
            break;
        // Letters count in bijective base 26: "AB" gives 1 * 26 + 2 = 28, column 27 after the
        // minus one below.
        c = c * 26 + letter + 1;
    }
    if (p != end && *p == '$')
        ++p;
    const char* const digits = p;
    int64_t r = 0;
    // At most twelve digits are read, so a thirteenth digit leaves p short of end and the
    // reference is rejected.
    for (const char* stop = p + std::min<ptrdiff_t>(end - p, 12); p != stop; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9)
            break;
        r = r * 10 + digit;
    }
    // Rejects text with no letters, with no digits, with anything after the digits, or with row 0.
    if (c == 0 || p == digits || p != end || r == 0) {
        col = row = -1;
        return false;
    }
    // Eight letters can exceed INT32_MAX, so both values are clamped. They stay set when the limit
    // check below fails.
    col = static_cast<int>(std::min<int64_t>(c - 1, INT32_MAX));
    row = static_cast<int>(std::min<int64_t>(r - 1, INT32_MAX));
    return col < kXlsxMaxCols && row < kXlsxMaxRows;
}

}  // namespace pelsora
