/*
 * Compiles a format text into sections of tokens. Compile splits the text at semicolons that lie
 * outside quotes and brackets, keeps at most four parts, and passes each to ParseSection, which
 * turns characters into tokens and section flags. It then passes each to Analyse, which settles
 * what depends on the whole section (month or minute, placeholder parts, what each comma means)
 * and merges neighbouring literals. A part that fails to parse, an empty text, or a lone General
 * with no condition or colour makes the whole format General with no sections. Before compiling, a
 * built-in text whose shape the locale decides is swapped for that locale's text.
 */
#include <charconv>
#include <string_view>

#include "grid/number_format.h"
#include "grid/number_format_sections.h"
#include "platform/builtin_formats.h"
#include "platform/colors.h"
#include "platform/format_locale.h"

namespace pelsora {

using namespace detail;

namespace {

using Section = TNumberFormat::Section;

// Lowers ASCII letters only: full-width and CJK characters come back unchanged, so keyword matches
// ignore case only for ASCII.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Compares the remaining length first so that s[i + k] stays in range; this needs i <= s.size(),
// which holds for every caller here because each passes 0 or an index below the loop bound.
bool StartsWithNoCase(std::u16string_view s, size_t i, std::u16string_view word) {
    if (s.size() - i < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (Lower(s[i + k]) != Lower(word[k]))
            return false;
    }
    return true;
}

// Moves the red byte to the low byte and the blue byte to the third: Rgb(0xFF0000) gives 0x0000FF.
constexpr uint32_t Rgb(uint32_t rgb) {  // 0xRRGGBB to 0x00BBGGRR
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The default palette of BIFF8 workbooks, entries 8 to 63; [ColorN] names entry N + 7.
struct NamedColor {
    std::u16string_view Name;
    TColor Color;
};
// ParseBracket matches these names whole and ignoring case, so [Red] and [RED] pick red, while
// [Reddish] falls through to the later checks.
constexpr NamedColor kNamedColors[] = {
    {u"black", Rgb(0x000000)}, {u"blue", Rgb(0x0000FF)},    {u"cyan", Rgb(0x00FFFF)},
    {u"green", Rgb(0x00FF00)}, {u"magenta", Rgb(0xFF00FF)}, {u"red", Rgb(0xFF0000)},
    {u"white", Rgb(0xFFFFFF)}, {u"yellow", Rgb(0xFFFF00)},
};

// Appending to a trailing literal keeps a run of text as one token, so "ab" followed by \c
// compiles to the single literal "abc". The new token's Kind is not set: this relies on a default
// Token being a literal, as Analyse also does.
void AddLiteral(Section& s, std::u16string_view text) {
    if (!s.Tokens.empty() && s.Tokens.back().Kind == K::Literal) {
        s.Tokens.back().Text.append(text);
        return;
    }
    Token t;
    t.Text.assign(text);
    s.Tokens.push_back(std::move(t));
}

// Adds a non-literal token. Width carries a count (the run length, the digit count, or 1 for
// "E+"), and ch carries the placeholder character.
void AddToken(Section& s, K kind, uint8_t width = 0, char16_t ch = 0) {
    Token t;
    t.Kind = kind;
    t.Width = width;
    t.Ch = ch;
    s.Tokens.push_back(std::move(t));
}

// The contents of a [...] group.
bool ParseBracket(Section& s, std::u16string_view c) {
    // Returning false turns the whole format into General. Contents this function does not know
    // return true and are ignored, and an empty [] adds nothing.
    if (c.empty())
        return true;
    if (c[0] == u'$') {  // [$€-407], [$-804]: a currency text and a locale
        size_t dash = c.find(u'-');
        // The currency text runs from after '$' to the dash, or to the end when there is no dash.
        // [$€-407] adds the literal "€"; [$-804] adds an empty literal, which Analyse drops.
        AddLiteral(s, c.substr(1, dash == std::u16string_view::npos ? c.size() - 1 : dash - 1));
        if (dash != std::u16string_view::npos) {
            std::u16string_view locale = c.substr(dash + 1);
            // Chinese locales: 804, 404, C04, 1004, 1404 (the low byte 04 is the language).
            if (locale.size() >= 2 && locale.substr(locale.size() - 2) == u"04")
                s.Chinese = true;
        }
        return true;
    }
    // Two-character operators are stored as one letter: 'l' for <=, 'g' for >=, 'n' for <>.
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
        // Every character left must be ASCII and must belong to the number. [>=-5] gives op 'g'
        // and value -5, while a trailing space or letter fails the format.
        std::string number;
        for (; i < c.size(); ++i) {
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
    // A bracket holding one repeated letter gives an elapsed-time token whose width is the run
    // length capped at 9, so [hhh] pads the total hours to three digits. Mixed letters such as
    // [hm] fall through.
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
    // [ColorN] accepts 1 to 56. The check runs as each digit is read, so a long digit run stops
    // before it can overflow; [Color0] fails.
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
        s.Color = DefaultPaletteColor(static_cast<uint32_t>(n) + 7);  // [Color1] is palette entry 8
        return true;
    }
    // [DBNum1] and other display hints: digits are shown as they are.
    return true;
}

// Counts the run, ignoring case, starting at i. The lower argument must already be lowercase.
size_t RunOf(std::u16string_view s, size_t i, char16_t lower) {
    size_t n = 0;
    while (i + n < s.size() && Lower(s[i + n]) == lower)
        ++n;
    return n;
}

// Finds the nearest date or time token so far, or Literal when there is none. It tells a seconds
// fraction from a decimal point.
K LastDateKind(const Section& s) {
    for (auto it = s.Tokens.rbegin(); it != s.Tokens.rend(); ++it) {
        if (IsDateKind(it->Kind))
            return it->Kind;
    }
    return K::Literal;
}

// ParseSection calls this while parsing, so the answer covers only the tokens before the current
// position.
bool HasDigits(const Section& s) {
    for (const Token& t : s.Tokens) {
        if (t.Kind == K::Digit)
            return true;
    }
    return false;
}

// Reads left to right, and the order of the branches sets precedence. "general" and "am/pm" are
// tried before the single letters, and "E+" counts as an exponent only after a digit placeholder.
// Returns false on an unclosed quote or bracket, a bracket that fails, or a denominator that is
// empty, mixed or above 1000000.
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
            // A backslash or star as the last character adds nothing; i then passes the end, which
            // ends the loop.
            if (i + 1 < f.size())
                AddLiteral(s, f.substr(i + 1, 1));
            i += 2;
        } else if (c == u'_') {  // space as wide as the next character
            // The character after '_' is skipped rather than shown.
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
            // The first character picks the marker pair: the Chinese keyword starts with 上, and
            // every am/pm match starts with an ASCII letter.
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
            // After seconds, and with no digit placeholder yet, a run of zeros becomes a
            // sub-second token: "ss.00" gives width 2. Zeros past three are consumed but not
            // shown, and "0.00" keeps an ordinary point.
            K last = LastDateKind(s);
            size_t zeros = RunOf(f, i + 1, u'0');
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
            // FormatNumber multiplies the value by 100 for each % (10 to the power 2 × Percent);
            // the sign itself stays as text.
            AddLiteral(s, u"%");
            ++s.Percent;
            ++i;
        } else if (lc == u'e' && i + 1 < f.size() && (f[i + 1] == u'+' || f[i + 1] == u'-') && HasDigits(s)) {
            // Width 1 marks "E+", which writes '+' before an exponent that is not negative; "E-"
            // writes only minus signs.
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
            // d runs: one or two letters are day numbers, three an abbreviated weekday, four or
            // more the full weekday.
            size_t n = RunOf(f, i, u'd');
            if (n <= 2)
                AddToken(s, K::Day, static_cast<uint8_t>(n));
            else
                AddToken(s, n == 3 ? K::DayAbbr : K::DayName);
            i += n;
        } else if (lc == u'a' && RunOf(f, i, u'a') >= 3) {
            // The run length is kept so that RenderDate adds 星期 before the numeral when the run
            // has four or more letters.
            size_t n = RunOf(f, i, u'a');
            AddToken(s, K::WeekdayCn, static_cast<uint8_t>(n));
            i += n;
        } else if (lc == u'h') {
            size_t n = RunOf(f, i, u'h');
            // Widths are capped at 2, so "hhh" shows as "hh"; the seconds branch below does the
            // same.
            AddToken(s, K::Hour, static_cast<uint8_t>(std::min<size_t>(n, 2)));
            i += n;
        } else if (lc == u's') {
            size_t n = RunOf(f, i, u's');
            AddToken(s, K::Second, static_cast<uint8_t>(std::min<size_t>(n, 2)));
            i += n;
        } else {
            // Everything else, such as spaces, '-', '(' and letters with no meaning, is shown as
            // itself.
            AddLiteral(s, f.substr(i, 1));
            ++i;
        }
    }
    return true;
}

// Fixes what depends on the whole section: month or minute, date or number, the parts of the digit
// placeholders, what each comma means.
void Analyse(Section& s) {
    // The first pass sets section flags that every later step reads.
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
            // Looks back to the nearest date token and takes a minute if it is an hour; only
            // failing that, looks ahead for seconds. "h:mm" and "mm:ss" therefore give minutes,
            // while "yyyy-mm" and "mm/dd" give months.
            bool minute = false;
            for (size_t j = i; j-- > 0;) {
                if (IsDateKind(t[j].Kind)) {
                    minute = t[j].Kind == K::Hour || t[j].Kind == K::ElapsedH;
                    break;
                }
            }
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
        // A date section always shows the number. It skips the placeholder, comma and merging
        // steps below, so its converted characters stay as separate literal tokens.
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
        // Placeholders before the first point are integer digits, those after it fraction digits,
        // and those after an exponent mark exponent digits. A second point becomes a literal '.'.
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
        for (size_t j = i; j-- > 0;) {
            if (t[j].Kind == K::Digit) {
                digitBefore = true;
                break;
            }
            if (t[j].Kind != K::Comma)
                break;
        }
        bool intBefore = false;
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
        // In "#,##0" the comma has integer digits on both sides and turns on grouping. In "0.0,,"
        // the run follows the last placeholder with nothing after it, so Scale becomes 2 and the
        // value is divided by 10^6. A comma in a fraction, or with no digit before it, becomes
        // text.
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
    // Drops the emptied tokens and merges literals that have become neighbours, so the renderers
    // meet each run of text once.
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
    // Engineering needs more than one integer placeholder and at least one '#': "##0.0E+0" makes
    // every exponent a multiple of 3.
    if (s.Exp) {
        int hashes = 0;
        for (const Token& tok : t)
            hashes += tok.Kind == K::Digit && tok.Part == kInt && tok.Ch == u'#';
        s.Engineering = s.IntDigits > 1 && hashes > 0;
    }
    // A section with neither General nor a placeholder, such as "neg" in quotes, shows only its
    // text.
    s.ShowsNumber = s.HasGeneral || HasDigits(s);
}

// The text a format shows with under a locale: a built-in format's text that the locale decides is
// replaced by the locale's; every other text is itself.
std::u16string_view LocaleText(std::u16string_view text, std::string_view locale) {
    // The first exact match against a locale-dependent built-in wins; any other text is compiled
    // unchanged.
    for (uint32_t index : kLocaleDependentFormats) {
        if (text == BuiltInNumberFormat(index))
            return LocaleBuiltInNumberFormat(index, locale);
    }
    return text;
}

}  // namespace

TNumberFormat::TNumberFormat(std::u16string_view text, std::string_view locale) {
    // The locale only picks the text; Compile itself does not read it.
    Compile(LocaleText(text, locale));
}

void TNumberFormat::Compile(std::u16string_view text) {
    // Split at ';' outside quotes and brackets.
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    bool quoted = false;
    int bracket = 0;
    // Skips escapes as ParseSection does: after '\', '_' or '*' the next character is passed over,
    // so "\;" does not split. The bracket depth never goes below zero.
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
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
    // A fifth section and any later ones are ignored.
    if (parts.size() > 4)
        parts.resize(4);
    bool ok = true;
    for (std::u16string_view p : parts) {
        auto s = std::make_unique<Section>();
        // Parsing stops at the first bad section; the sections already built are cleared below,
        // because the whole format becomes General.
        if (!ParseSection(p, *s)) {
            ok = false;
            break;
        }
        Analyse(*s);
        sections_.push_back(std::move(s));
    }
    // Plain "General" takes the fast General path. "[Red]General" keeps its section so that the
    // colour is returned.
    if (!ok || text.empty() ||
        (parts.size() == 1 && sections_[0]->Tokens.size() == 1 &&
         sections_[0]->Tokens[0].Kind == K::General && !sections_[0]->HasCond &&
         sections_[0]->Color == kColorNone)) {
        sections_.clear();
        general_ = true;
        return;
    }
    // With four sections the fourth is the text section, whatever it holds. With fewer, the last
    // section that contains '@' is the text section, so "0;@" uses section 1.
    if (sections_.size() == 4)
        textSection_ = 3;
    else {
        for (size_t i = 0; i < sections_.size(); ++i) {
            if (sections_[i]->HasText)
                textSection_ = static_cast<int>(i);
        }
    }
    // Only the first two sections are checked for conditions; a third section takes values that
    // neither of them took.
    conditional_ = sections_[0]->HasCond || (sections_.size() > 1 && sections_[1]->HasCond);
}

TNumberFormat::~TNumberFormat() = default;

// A General format has no sections, so it is never a date.
bool TNumberFormat::IsDate() const {
    return !sections_.empty() && sections_[0]->Date;
}

}  // namespace pelsora
