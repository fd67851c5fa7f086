/*
 * Reads numbers and dates from text in several separate grammars, each checked by hand first.
 * Floating values then go to std::from_chars, which ignores the locale. The UTF-16 readers copy
 * only ASCII characters they have already accepted into narrow text before from_chars sees it, so
 * the narrowing casts are exact. The XML readers take narrow text directly and try an exact
 * shortcut first: a plain decimal, or bare digits for integers. ReadDateSerial validates the
 * calendar day through the serial-date helpers and adds a time of day as a fraction.
 */
#include "platform/number_grammar.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/serial_date.h"

namespace pelsora {

namespace {

// Only ASCII digits count, so full-width digits fail every grammar that uses this test.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Up to the space: blanks and control characters.
std::u16string_view TrimmedCellText(std::u16string_view t) {
    // Every code unit at or below U+0020 is trimmed, covering space, tab, CR, LF and the other
    // controls. A non-breaking space is not trimmed.
    while (!t.empty() && t.front() <= u' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() <= u' ')
        t.remove_suffix(1);
    return t;
}

// XML whitespace around, then one "+" before the rest.
std::string_view TrimmedXmlText(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    // Only one "+" is removed. A following "-" is left to from_chars, so "+-1" reads as -1.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

template <typename T>
bool ReadWholeXmlText(std::string_view text, T& out) {
    text = TrimmedXmlText(text);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole trimmed text. For "12x", end stops at "x" and the read
    // fails.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// The digits of a plain decimal as writers print cell values ("1343.64", "-12", "0.5"): an optional
// minus, 1 to 15 digits with at most one '.' between two of them, nothing else. The digits as an
// integer (below 10^15, so below 2^53) and 10^(digits after the point) (at most 10^14) are both exact
// doubles, and one division of exact doubles rounds correctly: the quotient is the double nearest to
// the decimal, which is what from_chars gives. Anything else is left to from_chars.
struct TPlainDecimal {
    bool Negative = false;
    int64_t Digits = 0;
    int Fraction = 0;  // digits after the point
};

bool ReadPlainDecimal(std::string_view text, TPlainDecimal& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p != end && *p == '-') {
        out.Negative = true;
        ++p;
    }
    // Counted without bound (unsigned, so it may wrap) and taken only when there are 15 digits at most.
    uint64_t value = 0;
    // Reads a run of digits, returns its length and advances p. value accumulates across both
    // runs, so "13.5" yields 135.
    auto digits = [&] {
        const char* const from = p;
        // A character below '0' wraps the unsigned difference to a large value above 9, so one
        // comparison rejects both sides.
        for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
            value = value * 10 + d;
        return static_cast<size_t>(p - from);
    };
    size_t count = digits();
    if (count == 0)
        return false;
    size_t fraction = 0;
    if (p != end && *p == '.') {
        ++p;
        fraction = digits();
        if (fraction == 0)
            return false;
        count += fraction;
    }
    // More than 15 digits may have wrapped value. Such text returns false here and is re-read by
    // the general path.
    if (p != end || count > 15)
        return false;
    out.Digits = static_cast<int64_t>(value);
    out.Fraction = static_cast<int>(fraction);
    return true;
}

}  // namespace

bool ReadGeneralNumber(std::string_view text, double& value) {
    // from_chars takes a "-" but no "+".
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-' || text[0] == '+')
            return false;
    }
    double v = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Trailing text, an out-of-range value or a non-finite result all fail. value is left
    // untouched on failure.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadCellNumber(std::u16string_view text, double& value) {
    text = TrimmedCellText(text);
    // The 64-unit bound limits the narrow copy. The character filter lets only ASCII through, so
    // the char cast keeps each value.
    if (text.empty() || text.size() > 64)
        return false;
    std::string ascii;
    for (char16_t ch : text) {
        if (!((ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-' || ch == u'+' || ch == u'e' ||
              ch == u'E'))
            return false;
        ascii += static_cast<char>(ch);
    }
    return ReadGeneralNumber(ascii, value);
}

bool ReadCsvFieldNumber(std::u16string_view field, double& value) {
    constexpr size_t kMaxDigits = 15;
    // The longest text of the form: sign, 15 digits with as many zeros before them as a sensible
    // file writes, point, exponent.
    constexpr size_t kMaxLength = 64;
    const size_t n = field.size();
    if (n == 0 || n > kMaxLength)
        return false;
    size_t i = 0;
    // The field itself must be at most 64 units long. Every character accepted below is ASCII,
    // which lets the fixed ascii buffer hold the copy exactly.
    if (field[i] == u'-')
        ++i;
    auto digit = [&](size_t k) { return k < n && field[k] >= u'0' && field[k] <= u'9'; };
    if (!digit(i))
        return false;
    // "0.5" and "0" pass because no digit follows the zero, while "007" is refused.
    if (field[i] == u'0' && digit(i + 1))
        return false;
    size_t significant = 0;
    bool leading = true;
    // Leading zeros are not significant, even after the point. In "0.00123", only 1, 2 and 3 are
    // counted. Exponent digits are never counted.
    auto count = [&](char16_t c) {
        if (c != u'0')
            leading = false;
        if (!leading)
            ++significant;
    };
    while (digit(i))
        count(field[i++]);
    if (i < n && field[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            count(field[i++]);
    }
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    // With 15 significant digits at most, the shown text of the resulting double gives the same
    // number back.
    if (i != n || significant > kMaxDigits)
        return false;
    char ascii[kMaxLength];
    for (size_t k = 0; k < n; ++k)
        ascii[k] = static_cast<char>(field[k]);
    return ReadGeneralNumber(std::string_view(ascii, n), value);
}

std::optional<double> ReadOptionNumber(std::u16string_view t) {
    std::string plain;
    size_t i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        plain += static_cast<char>(t[i++]);
    size_t digits = 0, group = 0;
    bool grouped = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            plain += static_cast<char>(t[i]);
            ++digits;
            ++group;
        } else if (t[i] == u',' && group >= 1 && (grouped ? group == 3 : group <= 3)) {
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // After grouping, the last group must also hold three digits. "1,23" and "1,2345" are both
    // refused.
    if (grouped && group != 3)
        return std::nullopt;
    if (i < t.size() && t[i] == u'.') {
        plain += '.';
        for (++i; i < t.size() && IsDigit(t[i]); ++i) {
            plain += static_cast<char>(t[i]);
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            plain += static_cast<char>(t[i++]);
        size_t exponent = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i, ++exponent)
            plain += static_cast<char>(t[i]);
        if (exponent == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    // from_chars takes no leading "+".
    const char* begin = plain.data() + (plain[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool ReadXmlNumber(std::string_view text, double& out) {
    TPlainDecimal plain;
    if (ReadPlainDecimal(text, plain)) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
        // Both operands are exact doubles, so one division rounds correctly. "1343.64" gives
        // 134364 / 1e2, and "-12" gives 12 / 1e0, then negated.
        double value = static_cast<double>(plain.Digits) / kPowers[plain.Fraction];
        out = plain.Negative ? -value : value;
        return true;
    }
    double value = 0;
    if (!ReadWholeXmlText(text, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ReadCellInteger(std::u16string_view text, int32_t& out) {
    text = TrimmedCellText(text);
    if (text.empty())
        return false;
    bool negative = false;
    size_t i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return false;
    // The bound 2147483648 lets "-2147483648" through. The later range check refuses the positive
    // value of that magnitude.
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch < u'0' || ch > u'9')
            return false;
        v = v * 10 + (ch - u'0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

std::optional<int64_t> ReadWholeNumber(std::string_view text) {
    // from_chars takes a "-" but no "+"; a "+" may only stand before the first digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ReadXmlInteger(std::string_view text, int64_t& out) {
    // Digits alone, fewer than 19 (within int64_t): what attributes hold nearly always.
    if (!text.empty() && text.size() < 19) {
        // Text of fewer than 19 characters holds at most 18 digits, which is below 10^18 and
        // cannot overflow int64_t. A non-digit sends the text to the slower paths.
        int64_t value = 0;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (i == text.size()) {
            out = value;
            return true;
        }
    }
    TPlainDecimal plain;
    // This covers a leading "-" with up to 15 digits. "1.0" has a fraction, so it is not taken
    // here.
    if (ReadPlainDecimal(text, plain) && plain.Fraction == 0) {
        out = plain.Negative ? -plain.Digits : plain.Digits;
        return true;
    }
    // ReadWholeXmlText handles the rest: whitespace, a "+", and 16 to 19 digits. For "1.0",
    // from_chars stops at "." and the read fails.
    return ReadWholeXmlText(text, out);
}

namespace {

// Reads 1 to maxDigits digits at t[i...] into value.
bool ReadDigits(std::u16string_view t, size_t& i, size_t maxDigits, int& value) {
    size_t n = 0;
    value = 0;
    for (; i < t.size() && IsDigit(t[i]) && n < maxDigits; ++i, ++n)
        value = value * 10 + (t[i] - u'0');
    // The read fails when no digit was read, or when a digit follows the limit. "20245" refuses a
    // 4-digit year.
    return n > 0 && !(i < t.size() && IsDigit(t[i]));
}

bool ReadChar(std::u16string_view t, size_t& i, char16_t c) {
    if (i < t.size() && t[i] == c) {
        ++i;
        return true;
    }
    return false;
}

// "13:45", "13:45:30", "13:45:30.25" at t[i...] to its end, as a fraction of a day.
bool ReadTimeOfDay(std::u16string_view t, size_t i, double& fraction) {
    int hour = 0, minute = 0, second = 0;
    // The hour may have one or two digits. A minute needs at least two characters left, starting
    // with a digit.
    if (!ReadDigits(t, i, 2, hour) || !ReadChar(t, i, u':') || i + 2 > t.size() || !IsDigit(t[i]) ||
        !ReadDigits(t, i, 2, minute))
        return false;
    double seconds = 0;
    if (ReadChar(t, i, u':')) {
        if (i + 2 > t.size() || !IsDigit(t[i]) || !ReadDigits(t, i, 2, second))
            return false;
        seconds = second;
        if (ReadChar(t, i, u'.')) {
            double scale = 0.1;
            const size_t first = i;
            // Each fraction digit is weighted by the current scale. "30.25" gives 30 + 2·0.1 +
            // 5·0.01.
            for (; i < t.size() && IsDigit(t[i]); ++i, scale /= 10)
                seconds += (t[i] - u'0') * scale;
            if (i == first)
                return false;
        }
    }
    if (i != t.size() || hour > 23 || minute > 59 || second > 59)
        return false;
    // "12:00" gives 43200 / 86400 = 0.5.
    fraction = ((hour * 60.0 + minute) * 60.0 + seconds) / 86400.0;
    return true;
}

}  // namespace

std::optional<double> ReadDateSerial(std::u16string_view t) {
    size_t i = 0;
    int year = 0, month = 0, day = 0;
    // The size check of 8 admits "2024-1-5". i != 4 demands exactly four year digits, which bounds
    // the year at 9999.
    if (t.size() < 8 || !IsDigit(t[0]) || !ReadDigits(t, i, 4, year) || i != 4 || i >= t.size())
        return std::nullopt;
    const char16_t separator = t[i];
    const bool chinese = separator == u'年';
    if (separator != u'-' && separator != u'/' && separator != u'.' && !chinese)
        return std::nullopt;
    ++i;
    // The month-day separator must repeat the first one, or be 月 in the Chinese form, where a
    // closing 日 is also required.
    if (!ReadDigits(t, i, 2, month) || !ReadChar(t, i, chinese ? u'月' : separator) ||
        !ReadDigits(t, i, 2, day) || (chinese && !ReadChar(t, i, u'日')))
        return std::nullopt;
    if (year < 1900 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // The day must exist: going to days and back gives the same date only for a real one.
    const TCivilDate civil =
        serial_date_detail::CivilFromDays(serial_date_detail::DaysFromCivil(year, month, day));
    // A day that does not exist rolls over. 2023-02-29 comes back as a March date, so the month
    // differs, and day 45 fails the same way.
    if (civil.Month != month || civil.Day != day)
        return std::nullopt;
    double fraction = 0;
    if (i < t.size()) {
        // The "T" is accepted only in the "-" form. Any other character after the date fails.
        const bool iso = separator == u'-' && t[i] == u'T';
        if (t[i] != u' ' && !iso)
            return std::nullopt;
        if (!ReadTimeOfDay(t, i + 1, fraction))
            return std::nullopt;
    }
    // The day's serial number is whole, and the time of day is added as its fraction.
    return static_cast<double>(SerialFromDate(year, month, day, false)) + fraction;
}

}  // namespace pelsora
