/*
 * Compiles spreadsheet number-format texts and renders numbers and texts through them. The
 * constructor splits a format at ';' into at most four sections; ParseSection turns each into
 * tokens, and Analyse settles the meanings that depend on the whole section: month or minute,
 * which part each digit placeholder fills, and whether a comma groups, scales or is text.
 * FormatNumber picks a section by sign or by bracket condition and hands it to RenderDate,
 * RenderFraction, RenderScientific or RenderFixed, while FormatText fills the text section.
 * CompiledNumberFormat keeps every compiled format in a function-local static map that only ever
 * grows, in front of a 64-slot table keyed by where the text lies; the free FormatNumber wraps it.
 */
#include "grid/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/number_text.h"
#include "platform/serial_date.h"

namespace pelsora {
namespace {

// Token kinds. The order matters: IsDateKind counts every kind from Year onward as a date kind, so
// a new kind that is not a date must be placed before Year.
enum class K : uint8_t {
    Literal,
    Digit,  // '0', '#' or '?' in Part
    Point,
    Comma,  // resolved after parsing: grouping, scaling or a literal
    ExpMark,
    Slash,  // fraction bar
    Den,    // fraction denominator: a fixed number (Width 0) or Width placeholders
    Text,   // '@'
    General,
    Year,
    Month,
    MonthAbbr,
    MonthName,
    MonthLetter,
    Minute,
    Day,
    DayAbbr,
    DayName,
    WeekdayCn,  // "aaa" / "aaaa"
    Hour,
    Second,
    SubSecond,
    ElapsedH,
    ElapsedM,
    ElapsedS,
    AmPm,
};

// Which part of the number a Digit placeholder fills: the integer, the fraction, the exponent, a
// fraction's numerator, or the whole number in front of a fraction.
enum Part : uint8_t { kInt, kFrac, kExp, kNum, kFracInt };

// Width depends on the kind. It is the letter count for Year (2 or 4), Month, Day, Hour and
// Second, the digit count for elapsed and sub-second tokens, and 1 for "E+" or 0 for "E-" on
// ExpMark. Ch holds the placeholder character of a Digit.
struct Token {
    K Kind = K::Literal;
    uint8_t Width = 0;
    uint8_t Part = kInt;
    char16_t Ch = 0;
    std::u16string Text, Text2;  // literal text; AM and PM texts
};

bool IsDateKind(K k) {
    return k >= K::Year;
}

// ASCII letters only; every other character comes back unchanged.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Case-insensitive ASCII match of word at position i. It is false when fewer than word.size()
// characters remain; callers pass i no greater than s.size().
bool StartsWithNoCase(std::u16string_view s, size_t i, std::u16string_view word) {
    if (s.size() - i < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (Lower(s[i + k]) != Lower(word[k]))
            return false;
    }
    return true;
}

// Swaps the red and blue bytes: 0x123456 becomes 0x563412.
constexpr uint32_t Rgb(uint32_t rgb) {  // 0xRRGGBB to 0x00BBGGRR
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The default palette of BIFF8 workbooks, entries 8 to 63; [ColorN] names entry N + 7.
constexpr uint32_t kDefaultPalette[56] = {
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF),
    Rgb(0x00FFFF), Rgb(0x800000), Rgb(0x008000), Rgb(0x000080), Rgb(0x808000), Rgb(0x800080), Rgb(0x008080),
    Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0x9999FF), Rgb(0x993366), Rgb(0xFFFFCC), Rgb(0xCCFFFF), Rgb(0x660066),
    Rgb(0xFF8080), Rgb(0x0066CC), Rgb(0xCCCCFF), Rgb(0x000080), Rgb(0xFF00FF), Rgb(0xFFFF00), Rgb(0x00FFFF),
    Rgb(0x800080), Rgb(0x800000), Rgb(0x008080), Rgb(0x0000FF), Rgb(0x00CCFF), Rgb(0xCCFFFF), Rgb(0xCCFFCC),
    Rgb(0xFFFF99), Rgb(0x99CCFF), Rgb(0xFF99CC), Rgb(0xCC99FF), Rgb(0xFFCC99), Rgb(0x3366FF), Rgb(0x33CCCC),
    Rgb(0x99CC00), Rgb(0xFFCC00), Rgb(0xFF9900), Rgb(0xFF6600), Rgb(0x666699), Rgb(0x969696), Rgb(0x003366),
    Rgb(0x339966), Rgb(0x003300), Rgb(0x333300), Rgb(0x993300), Rgb(0x993366), Rgb(0x333399), Rgb(0x333333),
};

struct NamedColor {
    std::u16string_view Name;
    TColor Color;
};
// The colour names accepted inside brackets. A name must match the whole bracket text, ignoring
// case.
constexpr NamedColor kNamedColors[] = {
    {u"black", Rgb(0x000000)}, {u"blue", Rgb(0x0000FF)},    {u"cyan", Rgb(0x00FFFF)},
    {u"green", Rgb(0x00FF00)}, {u"magenta", Rgb(0xFF00FF)}, {u"red", Rgb(0xFF0000)},
    {u"white", Rgb(0xFFFFFF)}, {u"yellow", Rgb(0xFFFF00)},
};

// English month names. MonthAbbr takes the first three letters and MonthLetter the first one.
constexpr std::u16string_view kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                                 u"May",       u"June",     u"July",     u"August",
                                                 u"September", u"October",  u"November", u"December"};
// Indexed by the weekday with Sunday as 0. kCnDigits uses the same index, so its entry 0 is the
// Sunday character, and its entries 1 to 12 serve the months.
constexpr std::u16string_view kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
constexpr std::u16string_view kCnDigits[13] = {u"日", u"一", u"二", u"三", u"四",   u"五",  u"六",
                                               u"七", u"八", u"九", u"十", u"十一", u"十二"};

// Widens each byte to a char16_t, so it is only right for ASCII text.
void AppendAscii(std::u16string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char16_t>(s[i]));
}

// Writes |v| zero-padded to minWidth digits, with any minus sign in front of the padding: 7 with
// width 2 gives "07", and -5 with width 3 gives "-005".
void AppendInt(std::u16string& out, int64_t v, int minWidth) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    if (v < 0)
        out.push_back(u'-');
    for (int pad = minWidth - static_cast<int>(r.ptr - buf); pad > 0; --pad)
        out.push_back(u'0');
    AppendAscii(out, buf, static_cast<size_t>(r.ptr - buf));
}

// The 15 significant decimal digits of x > 0 and the power of ten of the first: x = D.DDD × 10^exp.
// Spreadsheets show at most 15 significant digits and round the shown decimal value, not the binary.
void DecimalDigits(double x, char digits[15], int& exp) {
    // to_chars with 14 decimals gives "d.dddddddddddddde±XX". For example, 1234.5 gives digits
    // "123450000000000" and exp 3. x must be positive, otherwise buf[0] would be the sign.
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    const char* e = buf + 17;  // after "d.dddddddddddddde"
    int sign = 1;
    if (*e == '-' || *e == '+') {
        sign = *e == '-' ? -1 : 1;
        ++e;
    }
    int v = 0;
    std::from_chars(e, r.ptr, v);
    exp = sign * v;
}

// The decimal digits of round(x × 10^frac), halves away from zero, without leading zeros ("" for 0),
// for x = D.DDD × 10^exp.
void RoundedDigits(const char digits[15], int exp, int frac, std::string& out) {
    out.clear();
    // keep is the number of leading digits that survive: exp + 1 integer digits plus frac. For
    // 1234.5 with frac 0, keep is 4 and digits[4] is '5', so the result is "1235".
    int keep = exp + 1 + frac;
    // The value is below a tenth of the last unit, so it rounds to zero (an empty string).
    if (keep < 0)
        return;
    // Only the rounding digit is left: 0.6 with frac 0 has exp -1 and keep 0, and gives "1".
    if (keep == 0) {
        if (digits[0] >= '5')
            out = "1";
        return;
    }
    // All 15 significant digits are kept, and zeros pad up to the scale.
    if (keep >= 15) {
        out.assign(digits, 15);
        out.append(static_cast<size_t>(keep - 15), '0');
        return;
    }
    out.assign(digits, static_cast<size_t>(keep));
    if (digits[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (out[static_cast<size_t>(i)] == '9') {
                out[static_cast<size_t>(i)] = '0';
            } else {
                ++out[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran past the first digit: "999" turned into "000" and becomes "1000".
        if (i < 0)
            out.insert(out.begin(), '1');
    }
}

// Digits of round(x × 10^frac) for x >= 0, as RoundedDigits; whole numbers take a short path.
void ScaledDigits(double x, int frac, std::string& out) {
    if (x == 0) {
        out.clear();
        return;
    }
    // Whole numbers below 1e15 are exact in a double and are printed directly. 42 with frac 2
    // gives "4200".
    if (x < 1e15 && x == std::floor(x)) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(x));
        out.assign(buf, r.ptr);
        out.append(static_cast<size_t>(frac), '0');
        return;
    }
    char digits[15];
    int exp = 0;
    DecimalDigits(x, digits, exp);
    RoundedDigits(digits, exp, frac, out);
}

}  // namespace

// One compiled section. Parsing fills Tokens, Color and the condition; Analyse sets the flags and
// counts that the renderers read.
struct TNumberFormat::Section {
    std::vector<Token> Tokens;
    TColor Color = kColorNone;
    bool HasCond = false;
    char16_t Op = 0;  // '<' '>' '=' 'l' (<=) 'g' (>=) 'n' (<>)
    double CondValue = 0;
    bool Date = false;
    bool HasText = false;
    bool HasGeneral = false;
    bool ShowsNumber = false;  // has digit placeholders or General
    int IntDigits = 0, FracDigits = 0;
    bool Grouping = false;
    int Scale = 0;    // trailing commas: divide by 1000 each
    int Percent = 0;  // multiply by 100 each
    bool Exp = false, Engineering = false;
    bool Fraction = false, FractionInt = false;
    int DenFixed = 0, DenDigits = 0;
    int SubSecDigits = 0;
    bool AmPm = false;
    bool Chinese = false;  // [$-804] and the like: Chinese month and day names

    // A section without a condition has Op 0 and matches every value.
    bool Matches(double v) const {
        switch (Op) {
            case u'<':
                return v < CondValue;
            case u'>':
                return v > CondValue;
            case u'=':
                return v == CondValue;
            case u'l':
                return v <= CondValue;
            case u'g':
                return v >= CondValue;
            case u'n':
                return v != CondValue;
            default:
                return true;
        }
    }
};

namespace {

using Section = TNumberFormat::Section;

// Joins text onto a preceding literal so that a run of text stays one token.
void AddLiteral(Section& s, std::u16string_view text) {
    if (!s.Tokens.empty() && s.Tokens.back().Kind == K::Literal) {
        s.Tokens.back().Text.append(text);
        return;
    }
    Token t;
    t.Text.assign(text);
    s.Tokens.push_back(std::move(t));
}

void AddToken(Section& s, K kind, uint8_t width = 0, char16_t ch = 0) {
    Token t;
    t.Kind = kind;
    t.Width = width;
    t.Ch = ch;
    s.Tokens.push_back(std::move(t));
}

// The contents of a [...] group.
bool ParseBracket(Section& s, std::u16string_view c) {
    if (c.empty())
        return true;
    // The text between '$' and '-' becomes a literal: "[$€-407]" adds "€". Without a dash, the
    // whole rest is the text.
    if (c[0] == u'$') {  // [$€-407], [$-804]: a currency text and a locale
        size_t dash = c.find(u'-');
        AddLiteral(s, c.substr(1, dash == std::u16string_view::npos ? c.size() - 1 : dash - 1));
        if (dash != std::u16string_view::npos) {
            std::u16string_view locale = c.substr(dash + 1);
            // Chinese locales: 804, 404, C04, 1004, 1404 (the low byte 04 is the language).
            if (locale.size() >= 2 && locale.substr(locale.size() - 2) == u"04")
                s.Chinese = true;
        }
        return true;
    }
    // "<=", ">=" and "<>" are coded as 'l', 'g' and 'n'. The rest must parse wholly as a number,
    // so "[>=100]" gives Op 'g' and CondValue 100.
    if (c[0] == u'<' || c[0] == u'>' || c[0] == u'=') {
        size_t i = 1;
        char16_t op = c[0];
        if (i < c.size() && c[i] == u'=' && op != u'=') {
            op = op == u'<' ? u'l' : u'g';
            ++i;
        } else if (op == u'<' && i < c.size() && c[i] == u'>') {
            op = u'n';
            ++i;
        }
        std::string number;
        for (; i < c.size(); ++i) {
            // from_chars reads chars, so any non-ASCII character rejects the condition.
            if (c[i] > 127)
                return false;
            number.push_back(static_cast<char>(c[i]));
        }
        double v = 0;
        auto r = std::from_chars(number.data(), number.data() + number.size(), v);
        if (r.ec != std::errc() || r.ptr != number.data() + number.size())
            return false;
        s.HasCond = true;
        s.Op = op;
        s.CondValue = v;
        return true;
    }
    char16_t first = Lower(c[0]);
    // A run of a single letter is an elapsed-time group: "[hh]" gives ElapsedH with width 2. The
    // width is capped at 9.
    if (first == u'h' || first == u'm' || first == u's') {
        bool same = true;
        for (char16_t ch : c)
            same = same && Lower(ch) == first;
        if (same) {
            K kind = first == u'h' ? K::ElapsedH : first == u'm' ? K::ElapsedM : K::ElapsedS;
            AddToken(s, kind, static_cast<uint8_t>(std::min<size_t>(c.size(), 9)));
            return true;
        }
    }
    for (const NamedColor& nc : kNamedColors) {
        if (c.size() == nc.Name.size() && StartsWithNoCase(c, 0, nc.Name)) {
            s.Color = nc.Color;
            return true;
        }
    }
    // "[ColorN]" for N from 1 to 56 takes palette entry N - 1. A non-digit, 0, or a number above
    // 56 rejects the group.
    if (c.size() > 5 && StartsWithNoCase(c, 0, u"color")) {
        int n = 0;
        for (size_t i = 5; i < c.size(); ++i) {
            if (c[i] < u'0' || c[i] > u'9')
                return false;
            n = n * 10 + (c[i] - u'0');
            if (n > 56)
                return false;
        }
        if (n < 1)
            return false;
        s.Color = kDefaultPalette[n - 1];
        return true;
    }
    // [DBNum1] and other display hints: digits are shown as they are.
    return true;
}

// Length of the run of one letter, ignoring case, that starts at i. lower must be given in lower
// case.
size_t RunOf(std::u16string_view s, size_t i, char16_t lower) {
    size_t n = 0;
    while (i + n < s.size() && Lower(s[i + n]) == lower)
        ++n;
    return n;
}

// The latest date token so far, or Literal when there is none. It decides whether a '.' starts
// sub-seconds.
K LastDateKind(const Section& s) {
    for (auto it = s.Tokens.rbegin(); it != s.Tokens.rend(); ++it) {
        if (IsDateKind(it->Kind))
            return it->Kind;
    }
    return K::Literal;
}

bool HasDigits(const Section& s) {
    for (const Token& t : s.Tokens) {
        if (t.Kind == K::Digit)
            return true;
    }
    return false;
}

// Tokenizes one section from left to right. It returns false for an unclosed quote or bracket, a
// rejected bracket, or a bad fraction denominator. Keywords are tested before single letters, so
// "general" and "am/pm" are never read as date letters.
bool ParseSection(std::u16string_view f, Section& s) {
    for (size_t i = 0; i < f.size();) {
        char16_t c = f[i];
        char16_t lc = Lower(c);
        if (c == u'"') {
            size_t end = f.find(u'"', i + 1);
            if (end == std::u16string_view::npos)
                return false;
            AddLiteral(s, f.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == u'\\' || c == u'*') {  // an escaped character; a fill character shown once
            if (i + 1 < f.size())
                AddLiteral(s, f.substr(i + 1, 1));
            i += 2;
        } else if (c == u'_') {  // space as wide as the next character
            AddLiteral(s, u" ");
            i += 2;
        } else if (c == u'[') {
            size_t end = f.find(u']', i + 1);
            if (end == std::u16string_view::npos || !ParseBracket(s, f.substr(i + 1, end - i - 1)))
                return false;
            i = end + 1;
        } else if (StartsWithNoCase(f, i, u"general")) {
            AddToken(s, K::General);
            i += 7;
        } else if (f.substr(i, 6) == u"G/通用格式") {
            AddToken(s, K::General);
            i += 6;
        } else if (StartsWithNoCase(f, i, u"am/pm") || f.substr(i, 5) == u"上午/下午") {
            Token t;
            t.Kind = K::AmPm;
            bool cn = c == u'上';
            t.Text = cn ? u"上午" : u"AM";
            t.Text2 = cn ? u"下午" : u"PM";
            s.Tokens.push_back(std::move(t));
            i += 5;
        } else if (lc == u'a' && i + 2 < f.size() && f[i + 1] == u'/' && Lower(f[i + 2]) == u'p') {
            Token t;
            t.Kind = K::AmPm;
            t.Text.assign(1, c);
            t.Text2.assign(1, f[i + 2]);
            s.Tokens.push_back(std::move(t));
            i += 3;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            AddToken(s, K::Digit, 0, c);
            ++i;
        } else if (c == u'.') {
            K last = LastDateKind(s);
            size_t zeros = RunOf(f, i + 1, u'0');
            // A '.' after seconds, with no digit placeholder so far, starts sub-seconds: "ss.00"
            // gives width 2. The width is capped at 3, but every zero is consumed, so "ss.0000"
            // gives width 3.
            if ((last == K::Second || last == K::ElapsedS) && zeros > 0 && !HasDigits(s)) {
                zeros = std::min<size_t>(zeros, 3);
                AddToken(s, K::SubSecond, static_cast<uint8_t>(zeros));
                i += 1 + RunOf(f, i + 1, u'0');
            } else {
                AddToken(s, K::Point);
                ++i;
            }
        } else if (c == u',') {
            AddToken(s, K::Comma);
            ++i;
        } else if (c == u'%') {
            AddLiteral(s, u"%");
            ++s.Percent;
            ++i;
        } else if (lc == u'e' && i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-') && HasDigits(s)) {
            AddToken(s, K::ExpMark, f[i + 1] == u'+' ? 1 : 0);
            i += 2;
        } else if (c == u'/' && !s.Tokens.empty() && s.Tokens.back().Kind == K::Digit) {
            AddToken(s, K::Slash);
            size_t j = i + 1;
            while (j < f.size() && ((f[j] >= u'0' && f[j] <= u'9') || f[j] == u'?' || f[j] == u'#'))
                ++j;
            std::u16string_view den = f.substr(i + 1, j - i - 1);
            if (den.empty())
                return false;
            Token t;
            t.Kind = K::Den;
            // A leading 1 to 9 makes a fixed denominator, so "?/16" gives DenFixed 16. A '?' or
            // '#' after a leading digit, or a value above 1000000, rejects the section.
            if (den[0] >= u'1' && den[0] <= u'9') {
                int v = 0;
                for (char16_t d : den) {
                    if (d < u'0' || d > u'9')
                        return false;
                    v = v * 10 + (d - u'0');
                    if (v > 1000000)
                        return false;
                }
                s.DenFixed = v;
            } else {
                s.DenDigits = static_cast<int>(std::min<size_t>(den.size(), 5));
                t.Text.assign(den);
            }
            s.Tokens.push_back(std::move(t));
            i = j;
        } else if (c == u'@') {
            AddToken(s, K::Text);
            s.HasText = true;
            ++i;
        } else if (lc == u'y' || (lc == u'e' && !HasDigits(s))) {
            size_t n = RunOf(f, i, lc);
            AddToken(s, K::Year, lc == u'e' || n > 2 ? 4 : 2);
            i += n;
        } else if (lc == u'm') {
            size_t n = RunOf(f, i, u'm');
            if (n <= 2)
                AddToken(s, K::Month, static_cast<uint8_t>(n));
            else
                AddToken(s, n == 3 ? K::MonthAbbr : n == 5 ? K::MonthLetter : K::MonthName);
            i += n;
        } else if (lc == u'd') {
            size_t n = RunOf(f, i, u'd');
            if (n <= 2)
                AddToken(s, K::Day, static_cast<uint8_t>(n));
            else
                AddToken(s, n == 3 ? K::DayAbbr : K::DayName);
            i += n;
        } else if (lc == u'a' && RunOf(f, i, u'a') >= 3) {
            size_t n = RunOf(f, i, u'a');
            AddToken(s, K::WeekdayCn, static_cast<uint8_t>(n));
            i += n;
        } else if (lc == u'h') {
            size_t n = RunOf(f, i, u'h');
            AddToken(s, K::Hour, static_cast<uint8_t>(std::min<size_t>(n, 2)));
            i += n;
        } else if (lc == u's') {
            size_t n = RunOf(f, i, u's');
            AddToken(s, K::Second, static_cast<uint8_t>(std::min<size_t>(n, 2)));
            i += n;
        } else {
            AddLiteral(s, f.substr(i, 1));
            ++i;
        }
    }
    return true;
}

// Fixes what depends on the whole section: month or minute, date or number, the parts of the digit
// placeholders, what each comma means.
void Analyse(Section& s) {
    std::vector<Token>& t = s.Tokens;
    for (const Token& tok : t) {
        if (IsDateKind(tok.Kind))
            s.Date = true;
        if (tok.Kind == K::AmPm)
            s.AmPm = true;
        if (tok.Kind == K::SubSecond)
            s.SubSecDigits = std::max<int>(s.SubSecDigits, tok.Width);
        if (tok.Kind == K::General)
            s.HasGeneral = true;
    }
    if (s.Date) {
        // "m" and "mm" are minutes right after hours or right before seconds.
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].Kind != K::Month)
                continue;
            bool minute = false;
            // Looks back to the nearest date token, so "h:mm" becomes minutes while "yyyy-mm-dd"
            // keeps its month, because the nearest neighbours there are Year and Day.
            for (size_t j = i; j-- > 0;) {
                if (IsDateKind(t[j].Kind)) {
                    minute = t[j].Kind == K::Hour || t[j].Kind == K::ElapsedH;
                    break;
                }
            }
            // Looks forward only when still undecided: "mm:ss" becomes minutes.
            for (size_t j = i + 1; j < t.size() && !minute; ++j) {
                if (IsDateKind(t[j].Kind)) {
                    minute = t[j].Kind == K::Second || t[j].Kind == K::ElapsedS;
                    break;
                }
            }
            if (minute)
                t[i].Kind = K::Minute;
        }
        // Placeholders and separators of a date section are shown as they are.
        for (Token& tok : t) {
            if (tok.Kind == K::Digit || tok.Kind == K::Point || tok.Kind == K::Comma) {
                char16_t ch = tok.Kind == K::Digit ? tok.Ch : tok.Kind == K::Point ? u'.' : u',';
                tok = Token{};
                tok.Text.assign(1, ch);
            }
        }
        // Returns early: fractions, exponents and commas do not apply to dates. FormatNumber sends
        // date sections to RenderDate before it looks at ShowsNumber.
        s.ShowsNumber = true;
        return;
    }
    // Parts of the placeholders.
    size_t slash = t.size();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].Kind == K::Slash) {
            slash = i;
            break;
        }
    }
    if (slash < t.size()) {
        s.Fraction = true;
        size_t i = slash;
        while (i > 0 && t[i - 1].Kind == K::Digit)
            t[--i].Part = kNum;
        for (size_t j = 0; j < i; ++j) {
            if (t[j].Kind == K::Digit) {
                t[j].Part = kFracInt;
                s.FractionInt = true;
                ++s.IntDigits;
            }
        }
    } else {
        // Placeholders before the first point are kInt, after it kFrac, and after the exponent
        // mark kExp. A second point becomes a literal. "#,##0.00E+00" gives IntDigits 4,
        // FracDigits 2 and two exponent placeholders.
        uint8_t part = kInt;
        for (Token& tok : t) {
            if (tok.Kind == K::Point && part == kInt) {
                part = kFrac;
            } else if (tok.Kind == K::Point) {
                tok = Token{};
                tok.Text = u".";
            } else if (tok.Kind == K::ExpMark) {
                part = kExp;
                s.Exp = true;
            } else if (tok.Kind == K::Digit) {
                tok.Part = part;
                if (part == kInt)
                    ++s.IntDigits;
                else if (part == kFrac)
                    ++s.FracDigits;
            }
        }
    }
    // Commas: between integer placeholders they group thousands; right after the last placeholder
    // each divides by 1000; elsewhere they are text.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].Kind != K::Comma)
            continue;
        bool digitBefore = false, digitAfter = false;
        // A placeholder directly before the comma, looking past earlier commas only.
        for (size_t j = i; j-- > 0;) {
            if (t[j].Kind == K::Digit) {
                digitBefore = true;
                break;
            }
            if (t[j].Kind != K::Comma)
                break;
        }
        bool intBefore = false;
        // Any integer placeholder earlier in the section.
        for (size_t j = i; j-- > 0;) {
            if (t[j].Kind == K::Digit && t[j].Part == kInt) {
                intBefore = true;
                break;
            }
        }
        size_t k = i + 1;
        while (k < t.size() && t[k].Kind == K::Comma)
            ++k;
        digitAfter = k < t.size() && t[k].Kind == K::Digit;
        // "#,##0" switches grouping on. The comma becomes an empty literal, which the merge below
        // drops.
        if (digitAfter && intBefore && t[k].Part == kInt && !s.Fraction) {
            s.Grouping = true;
            t[i] = Token{};
            t[i].Kind = K::Literal;  // dropped below
        } else if (digitBefore && !digitAfter) {
            for (size_t j = i; j < k; ++j) {
                ++s.Scale;
                t[j] = Token{};
            }
            i = k - 1;
        } else {
            t[i] = Token{};
            t[i].Text = u",";
        }
    }
    // Drops empty literals, which include the cleared commas, and joins neighbouring literals into
    // one token.
    std::vector<Token> kept;
    kept.reserve(t.size());
    for (Token& tok : t) {
        if (tok.Kind == K::Literal && tok.Text.empty())
            continue;
        if (tok.Kind == K::Literal && !kept.empty() && kept.back().Kind == K::Literal)
            kept.back().Text += tok.Text;
        else
            kept.push_back(std::move(tok));
    }
    t = std::move(kept);
    // More than one integer placeholder with at least one '#', as in "##0.0E+0", makes the
    // exponent a multiple of the integer placeholder count.
    if (s.Exp) {
        int hashes = 0;
        for (const Token& tok : t)
            hashes += tok.Kind == K::Digit && tok.Part == kInt && tok.Ch == u'#';
        s.Engineering = s.IntDigits > 1 && hashes > 0;
    }
    // A section with no placeholder and no General, such as "\"none\"", prints only its literals.
    s.ShowsNumber = s.HasGeneral || HasDigits(s);
}

// Eight '#' stand in for a value that the chosen section cannot show.
void FillHashes(std::u16string& out) {
    out.append(8, u'#');
}

// Integer and fraction placeholders filled from digit strings. intStr holds the integer digits
// without leading zeros; fracStr exactly FracDigits digits.
struct DigitFiller {
    const Section& S;
    std::u16string& Out;
    const std::string& IntStr;
    std::string FracOut;  // per fraction placeholder: the character, or 0 for nothing
    int IntSeen = 0;

    DigitFiller(const Section& s, std::u16string& out, const std::string& intStr, const std::string& fracStr)
        : S(s), Out(out), IntStr(intStr) {
        FracOut = fracStr;
        // Trailing zeros under '#' vanish and under '?' become spaces.
        int i = static_cast<int>(FracOut.size()) - 1;
        int p = S.FracDigits - 1;
        std::vector<char16_t> kinds;
        kinds.reserve(static_cast<size_t>(S.FracDigits));
        for (const Token& t : S.Tokens) {
            if (t.Kind == K::Digit && t.Part == kFrac)
                kinds.push_back(t.Ch);
        }
        for (; i >= 0 && p >= 0; --i, --p) {
            char16_t kind = kinds[static_cast<size_t>(p)];
            if (FracOut[static_cast<size_t>(i)] != '0' || kind == u'0')
                break;
            FracOut[static_cast<size_t>(i)] = kind == u'?' ? ' ' : 0;
        }
    }

    // pos counts places from the right of the integer part. With grouping, a comma follows
    // positions 3, 6 and so on, so 1234567 shows as "1,234,567".
    void Digit(char d, int pos) {
        Out.push_back(static_cast<char16_t>(d));
        if (S.Grouping && pos > 0 && pos % 3 == 0)
            Out.push_back(u',');
    }

    // k is the placeholder's index from the left and r its position from the right. The first
    // placeholder also writes any surplus leading digits, so "0" with 1234 shows "1234". An empty
    // position shows '0' under '0', a space under '?', and nothing under '#': "000" with 7 gives
    // "007".
    void IntPlaceholder(char16_t kind, int count) {
        int k = IntSeen++;
        int r = count - 1 - k;  // position from the right
        int len = static_cast<int>(IntStr.size());
        if (k == 0 && len > count) {
            for (int j = 0; j < len - count; ++j)
                Digit(IntStr[static_cast<size_t>(j)], len - 1 - j);
        }
        if (r < len)
            Digit(IntStr[static_cast<size_t>(len - 1 - r)], r);
        else if (kind == u'0')
            Digit('0', r);
        else if (kind == u'?')
            Out.push_back(u' ');
    }

    void FracPlaceholder(int index) {
        char c = FracOut[static_cast<size_t>(index)];
        if (c)
            Out.push_back(static_cast<char16_t>(c));
    }
};

// Splits the digits of round(x·10^frac) into the integer digits and exactly frac fraction digits,
// padding the fraction on the left. "5" with frac 2 gives "" and "05"; "12345" gives "123" and
// "45".
void SplitDigits(const std::string& digits, int frac, std::string& intStr, std::string& fracStr) {
    int len = static_cast<int>(digits.size());
    if (len > frac) {
        intStr.assign(digits, 0, static_cast<size_t>(len - frac));
        fracStr.assign(digits, static_cast<size_t>(len - frac), std::string::npos);
    } else {
        intStr.clear();
        fracStr.assign(static_cast<size_t>(frac - len), '0');
        fracStr += digits;
    }
}

double Pow10(int n) {
    static const double table[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    // The table covers 0 to 12; other exponents, negative ones included, go to std::pow.
    return n >= 0 && n <= 12 ? table[n] : std::pow(10.0, n);
}

void RenderFixed(const Section& s, double x, std::u16string& out) {
    // The buffers are reused across calls on the same thread. DigitFiller holds references to
    // them, so they must outlive fill. With "0.00", 3.14159 gives digits "314", split into "3" and
    // "14", and shows "3.14".
    thread_local std::string digits, intStr, fracStr;
    ScaledDigits(x, s.FracDigits, digits);
    SplitDigits(digits, s.FracDigits, intStr, fracStr);
    DigitFiller fill(s, out, intStr, fracStr);
    int frac = 0;
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
            case K::Literal:
                out += t.Text;
                break;
            case K::Digit:
                if (t.Part == kInt)
                    fill.IntPlaceholder(t.Ch, s.IntDigits);
                else
                    fill.FracPlaceholder(frac++);
                break;
            case K::Point:
                out.push_back(u'.');
                break;
            // A General token inside a section shows x after its sign has been removed and percent
            // and scale have been applied.
            case K::General:
                out += NumberToText16(x);
                break;
            default:
                break;
        }
    }
}

void RenderScientific(const Section& s, double x, std::u16string& out) {
    int n = s.IntDigits;
    int exp10 = 0;
    std::string digits, intStr, fracStr;
    if (x != 0) {
        char d[15];
        int e = 0;
        DecimalDigits(x, d, e);
        // Engineering rounds the exponent down to a multiple of n: 4 gives 3, and -1 gives -3.
        // Otherwise the exponent leaves n digits before the point, and with n = 0 the mantissa
        // starts "0.".
        auto exponentFor = [&](int e10) {
            if (s.Engineering)
                return (e10 >= 0 ? e10 / n : -((-e10 + n - 1) / n)) * n;
            return e10 - (n > 0 ? n - 1 : -1);
        };
        exp10 = exponentFor(e);
        // "0.00E+00" with 12345 has e = 4 and exp10 = 4, so the digits are "123" and the result is
        // "1.23E+04".
        RoundedDigits(d, e - exp10, s.FracDigits, digits);
        // 9.99 rounded up to 10.0: one more power of ten.
        int limit = s.Engineering ? n : std::max(n, 1);
        // 9.996 with "0.00E+00" rounds to "1000", which is two integer digits. The exponent is
        // redone from e + 1 and gives "1.00E+01".
        if (static_cast<int>(digits.size()) - s.FracDigits > limit) {
            exp10 = exponentFor(e + 1);
            RoundedDigits(d, e - exp10, s.FracDigits, digits);
        }
    }
    SplitDigits(digits, s.FracDigits, intStr, fracStr);
    DigitFiller fill(s, out, intStr, fracStr);
    int frac = 0;
    bool expDone = false;
    bool plus = false;
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
            case K::Literal:
                out += t.Text;
                break;
            case K::Digit:
                if (t.Part == kInt) {
                    fill.IntPlaceholder(t.Ch, s.IntDigits);
                } else if (t.Part == kFrac) {
                    fill.FracPlaceholder(frac++);
                } else if (!expDone) {
                    expDone = true;
                    int width = 0;
                    for (const Token& u : s.Tokens)
                        width += u.Kind == K::Digit && u.Part == kExp && u.Ch == u'0';
                    if (exp10 < 0)
                        out.push_back(u'-');
                    else if (plus)
                        out.push_back(u'+');
                    AppendInt(out, exp10 < 0 ? -exp10 : exp10, width);
                }
                break;
            case K::Point:
                out.push_back(u'.');
                break;
            case K::ExpMark:
                out.push_back(u'E');
                // ExpMark comes before the exponent placeholders, so plus is set by the time they
                // are reached.
                plus = t.Width == 1;
                break;
            default:
                break;
        }
    }
}

// The best fraction num/den for 0 <= f < 1 with den <= maxDen: the smallest error, then the
// smallest denominator.
void BestFraction(double f, int maxDen, int64_t& num, int64_t& den) {
    num = 0;
    den = 1;
    double best = f;
    // Tries every denominator up to maxDen. A later denominator must be better by more than 1e-12,
    // so 2/6 does not replace 1/3, and an exact fit ends the search.
    for (int d = 1; d <= maxDen; ++d) {
        double n = std::floor(f * d + 0.5);
        double err = std::fabs(f - n / d);
        if (err < best - 1e-12) {
            best = err;
            num = static_cast<int64_t>(n);
            den = d;
            if (err == 0)
                break;
        }
    }
}

void RenderFraction(const Section& s, double x, std::u16string& out) {
    // A whole part is split off only when placeholders stand before the numerator. Otherwise the
    // fraction is improper: 1.5 with "?/?" gives 3/2.
    double whole = s.FractionInt ? std::floor(x) : 0;
    double f = x - whole;
    int64_t num = 0, den = 1;
    if (s.DenFixed > 0) {
        den = s.DenFixed;
        num = static_cast<int64_t>(std::floor(f * static_cast<double>(den) + 0.5));
    } else {
        int maxDen = static_cast<int>(Pow10(s.DenDigits)) - 1;
        BestFraction(f, std::min(maxDen, 99999), num, den);
    }
    // The fraction rounded up to a full unit: 0.99 with "# ?/4" gives num 4 = den, which becomes
    // whole 1 and num 0.
    if (s.FractionInt && num == den) {
        whole += 1;
        num = 0;
    }
    if (!s.FractionInt)
        num += static_cast<int64_t>(whole) * den;
    std::string intStr;
    // Only a whole part of 1 or more gets digits, so a zero whole part follows the placeholder
    // rules ('#' shows nothing).
    if (whole >= 1) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(whole));
        intStr.assign(buf, r.ptr);
    }
    // With a whole part and a zero numerator, the fraction area is shown as spaces so that columns
    // stay aligned.
    bool noFraction = s.FractionInt && num == 0;
    if (noFraction && intStr.empty())
        intStr = "0";  // 0 with "# ?/?" shows 0
    DigitFiller fill(s, out, intStr, std::string());
    int numCount = 0;
    for (const Token& t : s.Tokens)
        numCount += t.Kind == K::Digit && t.Part == kNum;
    std::string numStr = std::to_string(num), denStr = std::to_string(den);
    bool numDone = false;
    size_t intEnd = 0;  // where the integer part's text ends, for dropping an empty fraction
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
            case K::Literal:
                out += t.Text;
                break;
            case K::Digit:
                if (t.Part == kFracInt) {
                    fill.IntPlaceholder(t.Ch, s.IntDigits);
                    intEnd = out.size();
                } else if (!numDone) {
                    numDone = true;
                    int pad = numCount - static_cast<int>(numStr.size());
                    const Token* first = &t;
                    for (; pad > 0; --pad)
                        out.push_back(noFraction || first->Ch == u'?' ? u' ' : first->Ch == u'0' ? u'0' : 0);
                    if (noFraction)
                        out.append(numStr.size(), u' ');
                    else
                        AppendAscii(out, numStr.data(), numStr.size());
                }
                break;
            case K::Slash:
                out.push_back(noFraction ? u' ' : u'/');
                break;
            case K::Den:
                if (noFraction) {
                    out.append(t.Text.size(), u' ');  // a fixed denominator leaves no room
                } else if (s.DenFixed > 0) {
                    AppendAscii(out, denStr.data(), denStr.size());
                } else {
                    // A placeholder denominator is followed by its remaining placeholders: a space
                    // for '?', '0' for '0', nothing for '#'.
                    AppendAscii(out, denStr.data(), denStr.size());
                    for (size_t k = denStr.size(); k < t.Text.size(); ++k) {
                        if (t.Text[k] == u'?')
                            out.push_back(u' ');
                        else if (t.Text[k] == u'0')
                            out.push_back(u'0');
                    }
                }
                break;
            default:
                break;
        }
    }
    // Nulls stand for '#' padding, which shows nothing.
    std::erase(out, u'\0');
    (void)intEnd;
}

bool RenderDate(const Section& s, double v, bool date1904, std::u16string& out) {
    // Negative values, NaN and serials above 2958466 cannot be shown and give false.
    if (v < 0 || v > 2958466.0 || std::isnan(v))
        return false;
    int64_t sub = static_cast<int64_t>(Pow10(s.SubSecDigits));
    int64_t unit = 86400 * sub;
    // The value is rounded to the nearest sub-second unit before it is split, so 0.99999999
    // becomes the next day rather than a 60th second. With no sub-seconds the unit is 86400, and
    // 1.5 gives day 1 at 12:00:00.
    auto total = static_cast<int64_t>(std::floor(v * static_cast<double>(unit) + 0.5));
    int64_t days = total / unit;
    int64_t rem = total % unit;
    int64_t secs = rem / sub, subValue = rem % sub;
    // Whole seconds counted from serial 0, days included, for the elapsed tokens.
    int64_t totalSecs = total / sub;
    int hour = static_cast<int>(secs / 3600), minute = static_cast<int>(secs / 60 % 60),
        second = static_cast<int>(secs % 60);
    TCivilDate date = DateFromSerial(days, date1904);
    int64_t y = date.Year;
    int m = date.Month, d = date.Day;
    int weekday = WeekdayOfSerial(days, date1904);
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
            case K::Literal:
                out += t.Text;
                break;
            // Width 4 gives the full year; otherwise the last two digits are zero-padded.
            case K::Year:
                if (t.Width == 4)
                    AppendInt(out, y, 4);
                else
                    AppendInt(out, y % 100, 2);
                break;
            case K::Month:
                AppendInt(out, m, t.Width);
                break;
            case K::MonthAbbr:
                // The Chinese form is the month number followed by the month character; otherwise
                // the first three English letters.
                if (s.Chinese) {
                    AppendInt(out, m, 1);
                    out += u"月";
                } else {
                    out += kMonthNames[m - 1].substr(0, 3);
                }
                break;
            case K::MonthName:
                if (s.Chinese) {
                    // A Chinese numeral indexed by the month, 1 to 12.
                    out += kCnDigits[m];
                    out += u"月";
                } else {
                    out += kMonthNames[m - 1];
                }
                break;
            case K::MonthLetter:
                out += kMonthNames[m - 1].substr(0, 1);
                break;
            case K::Day:
                AppendInt(out, d, t.Width);
                break;
            case K::DayAbbr:
                if (s.Chinese) {
                    out += u"周";
                    out += kCnDigits[weekday];
                } else {
                    out += kDayNames[weekday].substr(0, 3);
                }
                break;
            case K::DayName:
                // The Chinese form is a prefix followed by the weekday numeral. The English branch
                // breaks inside the else.
                if (s.Chinese)
                    out += u"星期";
                else {
                    out += kDayNames[weekday];
                    break;
                }
                out += kCnDigits[weekday];
                break;
            case K::WeekdayCn:
                // "aaaa" adds the prefix, and "aaa" shows the numeral alone.
                if (t.Width >= 4)
                    out += u"星期";
                out += kCnDigits[weekday];
                break;
            case K::Hour:
                // The 12-hour clock goes with AM/PM: hour 0 shows 12, and hour 13 shows 1.
                if (s.AmPm)
                    AppendInt(out, hour % 12 == 0 ? 12 : hour % 12, t.Width);
                else
                    AppendInt(out, hour, t.Width);
                break;
            case K::Minute:
                AppendInt(out, minute, t.Width);
                break;
            case K::Second:
                AppendInt(out, second, t.Width);
                break;
            case K::SubSecond: {
                out.push_back(u'.');
                std::u16string digits;
                // subValue is padded to the widest sub-second token, and a narrower token keeps
                // the leading digits: 5 hundredths for ".0" shows ".0".
                AppendInt(digits, subValue, s.SubSecDigits);
                out += digits.substr(0, t.Width);
                break;
            }
            case K::ElapsedH:
                // Elapsed values are not reduced: 1.5 days shows 36 under "[h]" and 2160 under
                // "[mm]".
                AppendInt(out, totalSecs / 3600, t.Width);
                break;
            case K::ElapsedM:
                AppendInt(out, totalSecs / 60, t.Width);
                break;
            case K::ElapsedS:
                AppendInt(out, totalSecs, t.Width);
                break;
            case K::AmPm:
                out += hour < 12 ? t.Text : t.Text2;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

TNumberFormat::TNumberFormat(std::u16string_view text) {
    // Split at ';' outside quotes and brackets.
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // Quotes toggle, and a backslash, underscore or star skips the next character, so an
        // escaped or quoted ';' does not split the format.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\' || c == u'_' || c == u'*')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = bracket > 0 ? bracket - 1 : 0;
        else if (c == u';' && bracket == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    // Sections past the fourth are ignored.
    if (parts.size() > 4)
        parts.resize(4);
    bool ok = true;
    for (std::u16string_view p : parts) {
        auto s = std::make_unique<Section>();
        if (!ParseSection(p, *s)) {
            ok = false;
            break;
        }
        Analyse(*s);
        sections_.push_back(std::move(s));
    }
    // A section that fails to parse, an empty text, and a bare "General" without condition or
    // colour all leave general_ set, which FormatNumber answers directly.
    if (!ok || text.empty() ||
        (parts.size() == 1 && sections_[0]->Tokens.size() == 1 &&
         sections_[0]->Tokens[0].Kind == K::General && !sections_[0]->HasCond &&
         sections_[0]->Color == kColorNone)) {
        sections_.clear();
        general_ = true;
        return;
    }
    // With four sections the fourth is for text. Otherwise it is the last section that holds '@'.
    if (sections_.size() == 4)
        textSection_ = 3;
    else {
        for (size_t i = 0; i < sections_.size(); ++i) {
            if (sections_[i]->HasText)
                textSection_ = static_cast<int>(i);
        }
    }
    // A bracket condition on the first or second section switches sign-based section choice off.
    conditional_ = sections_[0]->HasCond || (sections_.size() > 1 && sections_[1]->HasCond);
}

TNumberFormat::~TNumberFormat() = default;

bool TNumberFormat::IsDate() const {
    // Only the first section decides.
    return !sections_.empty() && sections_[0]->Date;
}

// Returns false when hashes are shown in place of the value. General formats and infinite or NaN
// values are shown in general form.
bool TNumberFormat::FormatNumber(double v, bool date1904, std::u16string& out, TColor& color) const {
    color = kColorNone;
    if (general_ || !std::isfinite(v)) {
        out += NumberToText16(v);
        return true;
    }
    int numeric = static_cast<int>(sections_.size());
    // A text section at the end does not count among the numeric sections: "0;@" has one numeric
    // section.
    if (textSection_ >= 0 && textSection_ == numeric - 1)
        --numeric;
    if (numeric == 0) {  // only a text section: numbers show as General
        out += NumberToText16(v);
        return true;
    }
    const Section* s = nullptr;
    bool minus = false;  // prefix a minus sign and show the absolute value
    double x = v;
    if (conditional_) {
        const Section& s1 = *sections_[0];
        // The first section is used when its condition matches. Otherwise the second is used if it
        // has no condition or its condition matches, and after that the third.
        // "[>100]0;[<0]0.0;0.00" shows 50 with the third.
        if (s1.Matches(v)) {
            s = &s1;
        } else if (numeric >= 2) {
            const Section& s2 = *sections_[1];
            if (!s2.HasCond || s2.Matches(v))
                s = &s2;
            else if (numeric >= 3)
                s = sections_[2].get();
        }
        // No section fits the value.
        if (!s) {
            FillHashes(out);
            return false;
        }
        minus = v < 0 && !(s == sections_[1].get() && !s->HasCond && !s1.HasCond);
        x = std::fabs(v);
    } else if (numeric == 1 || (v >= 0 && numeric == 2) || (v > 0 && numeric >= 3)) {
        s = sections_[0].get();
        minus = v < 0;
        x = std::fabs(v);
    } else if (v < 0) {
        s = sections_[1].get();
        x = -v;
    } else {
        s = sections_[2].get();
    }
    color = s->Color;
    if (s->Date) {
        // Negatives are passed as -1, which RenderDate rejects, so negative values never show as
        // dates.
        if (minus || !RenderDate(*s, v < 0 ? -1 : x, date1904, out)) {
            FillHashes(out);
            return false;
        }
        return true;
    }
    if (!s->ShowsNumber) {
        for (const Token& t : s->Tokens) {
            if (t.Kind == K::Literal)
                out += t.Text;
        }
        return true;
    }
    // Each '%' multiplies by 100 and each scaling comma divides by 1000: 0.125 with "0.0%" gives
    // 12.5 and shows "12.5%".
    x = x * Pow10(2 * s->Percent) / Pow10(3 * s->Scale);
    // The minus goes in front of everything the section wrote, so "$0" shows -5 as "-$5".
    size_t at = out.size();
    if (s->Fraction)
        RenderFraction(*s, x, out);
    else if (s->Exp)
        RenderScientific(*s, x, out);
    else
        RenderFixed(*s, x, out);
    if (minus)
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), u'-');
    return true;
}

void TNumberFormat::FormatText(std::u16string_view text, std::u16string& out, TColor& color) const {
    color = kColorNone;
    // Without a text section the text is shown unchanged; otherwise each '@' in the section takes
    // the text.
    if (textSection_ < 0) {
        out += text;
        return;
    }
    const Section& s = *sections_[static_cast<size_t>(textSection_)];
    color = s.Color;
    for (const Token& t : s.Tokens) {
        if (t.Kind == K::Literal)
            out += t.Text;
        else if (t.Kind == K::Text)
            out += text;
    }
}

namespace {

// A transparent hash, together with std::equal_to<> on the map, lets lookups take a u16string_view
// without building a string.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

}  // namespace

// The returned reference stays valid because entries are held by unique_ptr and never removed.
const TNumberFormat& CompiledNumberFormat(std::u16string_view text) {
    static std::unordered_map<std::u16string, std::unique_ptr<TNumberFormat>, ViewHash, std::equal_to<>>
        cache;
    // Painting asks for the texts of a few styles over and over: a small table indexed by where the
    // text lies answers without hashing it. The text is still compared, so a slot that a freed and
    // reused text points into only costs a miss.
    struct Slot {
        const std::u16string* Key = nullptr;
        const TNumberFormat* Format = nullptr;
    };
    static Slot slots[64];
    // The slot comes from the address bits above the lowest four, xor the length, masked to 64
    // entries.
    Slot& slot = slots[((reinterpret_cast<uintptr_t>(text.data()) >> 4) ^ text.size()) & 63];
    if (slot.Key && *slot.Key == text)
        return *slot.Format;
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.emplace(std::u16string(text), std::make_unique<TNumberFormat>(text)).first;
    slot.Key = &it->first;
    slot.Format = it->second.get();
    return *slot.Format;
}

// The colour chosen by the section is written only when color is not null.
std::u16string FormatNumber(std::u16string_view format, double value, bool date1904, TColor* color) {
    std::u16string out;
    TColor c = kColorNone;
    CompiledNumberFormat(format).FormatNumber(value, date1904, out, c);
    if (color)
        *color = c;
    return out;
}

}  // namespace pelsora
