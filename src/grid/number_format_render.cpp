/*
 * Shows a number through a compiled format. FormatNumber picks a section by the number of
 * sections, the sign or the conditions, scales by percent and thousands, and hands the magnitude
 * to the date, fraction, scientific or fixed renderer. Each renderer walks the section's tokens in
 * order and appends text. Digits come from a 15-significant-digit decimal form and are rounded in
 * decimal, half away from zero; DigitFiller spreads them over the placeholders with grouping and
 * the '#', '0' and '?' rules. A minus sign is inserted at the point where the number's text began.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "grid/number_format.h"
#include "grid/number_format_sections.h"
#include "platform/number_text.h"
#include "platform/serial_date.h"

namespace pelsora {

using namespace detail;

namespace {

using Section = TNumberFormat::Section;

// Index 0 is Sunday; RenderDate indexes this table with the result of WeekdayOfSerial.
constexpr std::u16string_view kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                                 u"May",       u"June",     u"July",     u"August",
                                                 u"September", u"October",  u"November", u"December"};
constexpr std::u16string_view kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
// Index 0 (日) serves Sunday in weekday names, indexes 1 to 12 serve months, and indexes 1 to 6 the
// other weekdays.
constexpr std::u16string_view kCnDigits[13] = {u"日", u"一", u"二", u"三", u"四",   u"五",  u"六",
                                               u"七", u"八", u"九", u"十", u"十一", u"十二"};

void AppendAscii(std::u16string& out, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char16_t>(s[i]));
}

// Pads with zeros after any minus sign: AppendInt(out, 7, 2) gives "07", and a wider number is
// written in full (2024 with width 2 gives "2024").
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
    // Scientific form with precision 14 gives "d.dddddddddddddde±N...". The first digit is at
    // index 0, the next fourteen follow the point, and the exponent starts at index 17. For 1234.5
    // this gives digits "123450000000000" and exp 3.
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
    // keep is the number of the 15 digits left of the rounding point. For 1234.5 (exp 3), frac 1
    // gives keep 5 and "12345"; frac 0 gives keep 4, and the next digit '5' rounds "1234" up to
    // "1235".
    out.clear();
    int keep = exp + 1 + frac;
    // When the value lies below the last shown place, nothing is shown: 0.0004 with frac 2 has
    // keep -1.
    if (keep < 0)
        return;
    // Only the first digit decides: 0.006 with frac 2 has keep 0 and first digit 6, giving "1",
    // which means 0.01.
    if (keep == 0) {
        if (digits[0] >= '5')
            out = "1";
        return;
    }
    // Places beyond the 15 significant digits are zeros, so no rounding is needed.
    if (keep >= 15) {
        out.assign(digits, 15);
        out.append(static_cast<size_t>(keep - 15), '0');
        return;
    }
    out.assign(digits, static_cast<size_t>(keep));
    // The carry moves left through nines, so "999" becomes "000" and then gains a leading 1.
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
        if (i < 0)
            out.insert(out.begin(), '1');
    }
}

// Digits of round(x × 10^frac) for x >= 0, as RoundedDigits; whole numbers take a short path.
void ScaledDigits(double x, int frac, std::string& out) {
    // Zero gives the empty string, which SplitDigits turns into no integer digits and zero
    // fraction digits.
    if (x == 0) {
        out.clear();
        return;
    }
    // Whole numbers below 10^15 are printed directly, with frac zeros appended: 42 with frac 2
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

// Appends eight '#' after whatever out already holds.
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
    // Counts the integer placeholders already filled during this render.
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
        // Walks from the right while digits are '0' and placeholders are not '0'. For "0.0#?" with
        // "500" this gives '5', nothing, then a space, so 0.5 shows "0.5 ". RenderFraction passes
        // no fraction digits, so nothing is marked.
        for (; i >= 0 && p >= 0; --i, --p) {
            char16_t kind = kinds[static_cast<size_t>(p)];
            if (FracOut[static_cast<size_t>(i)] != '0' || kind == u'0')
                break;
            FracOut[static_cast<size_t>(i)] = kind == u'?' ? ' ' : 0;
        }
    }

    // pos is the digit's place counted from the right, starting at 0. With grouping a comma
    // follows places 3, 6 and so on, so 1234567 under "#,##0" shows "1,234,567".
    void Digit(char d, int pos) {
        Out.push_back(static_cast<char16_t>(d));
        if (S.Grouping && pos > 0 && pos % 3 == 0)
            Out.push_back(u',');
    }

    // Fills the placeholders right-aligned: the k-th of count takes place count-1-k. The first
    // placeholder also writes the digits beyond count, so 12345 under "0.0" writes "1234" and then
    // "5". An empty place shows '0' for '0', a space for '?' and nothing for '#'.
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
        // A zero entry marks a trailing '#' that shows nothing.
        char c = FracOut[static_cast<size_t>(index)];
        if (c)
            Out.push_back(static_cast<char16_t>(c));
    }
};

// digits is round(x × 10^frac), and its last frac characters are the fraction. When digits is
// shorter, zeros pad the front: "5" with frac 2 gives integer "" and fraction "05".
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
    // Uses the table for 0 to 12 and std::pow for any other n.
    return n >= 0 && n <= 12 ? table[n] : std::pow(10.0, n);
}

void RenderFixed(const Section& s, double x, std::u16string& out) {
    // The thread_local buffers keep their storage from one call to the next on each thread; every
    // render overwrites them before reading them.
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
            // General shows x after the percent and thousands scaling, with the section's other
            // text around it.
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
    // For x equal to 0, digits stay empty and exp10 stays 0, so the format shows zeros and an
    // exponent of 0.
    std::string digits, intStr, fracStr;
    if (x != 0) {
        char d[15];
        int e = 0;
        DecimalDigits(x, d, e);
        // Without engineering, the exponent leaves n integer digits: 12345 under "0.00E+00" gives
        // exponent 4. With no integer placeholder it gives one more, so the mantissa is below 1.
        // Engineering rounds down to a multiple of n: 0.1 with n 3 gives -3 and mantissa 100.
        auto exponentFor = [&](int e10) {
            if (s.Engineering)
                return (e10 >= 0 ? e10 / n : -((-e10 + n - 1) / n)) * n;
            return e10 - (n > 0 ? n - 1 : -1);
        };
        exp10 = exponentFor(e);
        RoundedDigits(d, e - exp10, s.FracDigits, digits);
        // 9.99 rounded up to 10.0: one more power of ten.
        int limit = s.Engineering ? n : std::max(n, 1);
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
                // ExpMark comes before its digits, so plus is set before the exponent is written.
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
    // best starts at the error of 0/1. A later denominator must beat the best by more than 1e-12,
    // so a near-tie keeps the smaller one: 0.333 with maxDen 9 gives 1/3, and 2/6 is not taken. A
    // zero error ends the search.
    double best = f;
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
    // With a whole-number placeholder, x splits into floor(x) and the remainder; without one, the
    // whole value goes into the numerator.
    double whole = s.FractionInt ? std::floor(x) : 0;
    double f = x - whole;
    int64_t num = 0, den = 1;
    if (s.DenFixed > 0) {
        den = s.DenFixed;
        // A fixed denominator rounds the numerator to nearest: 0.3 with "?/16" gives 4.8, shown as
        // 5/16.
        num = static_cast<int64_t>(std::floor(f * static_cast<double>(den) + 0.5));
    } else {
        int maxDen = static_cast<int>(Pow10(s.DenDigits)) - 1;
        BestFraction(f, std::min(maxDen, 99999), num, den);
    }
    // A remainder that rounds to one carries into the whole part: 2.99 with "# ?/4" becomes 3 with
    // numerator 0.
    if (s.FractionInt && num == den) {
        whole += 1;
        num = 0;
    }
    if (!s.FractionInt)
        num += static_cast<int64_t>(whole) * den;
    std::string intStr;
    if (whole >= 1) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(whole));
        intStr.assign(buf, r.ptr);
    }
    // With a whole-number part, a zero numerator blanks the fraction: numerator, slash and
    // denominator become spaces, so the fraction keeps its column width.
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
                    // Padding follows the first numerator placeholder: '?' pads with spaces, '0'
                    // with zeros, and '#' with a null erased at the end. The whole numerator is
                    // written at the first placeholder, and later ones add nothing.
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
    // Negative values, NaN and values above 2958466 fail, so the caller fills the cell with
    // hashes.
    if (v < 0 || v > 2958466.0 || std::isnan(v))
        return false;
    // Rounds once to the smallest shown unit, so a carry flows through seconds, minutes, hours and
    // the day together. 0.5 plus 59.6 s under "hh:mm:ss" rounds to 43260 s and shows 12:01:00.
    int64_t sub = static_cast<int64_t>(Pow10(s.SubSecDigits));
    int64_t unit = 86400 * sub;
    auto total = static_cast<int64_t>(std::floor(v * static_cast<double>(unit) + 0.5));
    int64_t days = total / unit;
    int64_t rem = total % unit;
    int64_t secs = rem / sub, subValue = rem % sub;
    // Counts seconds from serial 0 for the elapsed tokens: 1.5 under [h] shows 36.
    int64_t totalSecs = total / sub;
    int hour = static_cast<int>(secs / 3600), minute = static_cast<int>(secs / 60 % 60),
        second = static_cast<int>(secs % 60);
    TCivilDate date = DateFromSerial(days, date1904);
    int y = static_cast<int>(date.Year);  // serials up to 2958465 end in 9999
    int m = date.Month, d = date.Day;
    int weekday = WeekdayOfSerial(days, date1904);
    for (const Token& t : s.Tokens) {
        switch (t.Kind) {
            case K::Literal:
                out += t.Text;
                break;
            case K::Year:
                // "yy" keeps the last two digits, padded: 2005 shows "05".
                if (t.Width == 4)
                    AppendInt(out, y, 4);
                else
                    AppendInt(out, y % 100, 2);
                break;
            case K::Month:
                AppendInt(out, m, t.Width);
                break;
            case K::MonthAbbr:
                // Chinese sections show "mmm" as the month number followed by 月, and "mmmm" as the
                // numeral; "mmmmm" is the English letter in any section.
                if (s.Chinese) {
                    AppendInt(out, m, 1);
                    out += u"月";
                } else {
                    out += kMonthNames[m - 1].substr(0, 3);
                }
                break;
            case K::MonthName:
                if (s.Chinese) {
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
                // The Chinese full weekday is 星期 followed by the numeral. The English branch
                // breaks early, so only the Chinese branch reaches the numeral.
                if (s.Chinese)
                    out += u"星期";
                else {
                    out += kDayNames[weekday];
                    break;
                }
                out += kCnDigits[weekday];
                break;
            case K::WeekdayCn:
                if (t.Width >= 4)
                    out += u"星期";
                out += kCnDigits[weekday];
                break;
            case K::Hour:
                // With AM/PM, hours run 12, 1, …, 11: hour 0 shows 12 and hour 13 shows 1.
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
                // subValue has SubSecDigits digits, set by the widest sub-second token. A narrower
                // token shows the leading digits, so "ss.00" next to "ss.000" cuts 0.125 s to
                // "12".
                out.push_back(u'.');
                std::u16string digits;
                AppendInt(digits, subValue, s.SubSecDigits);
                out += digits.substr(0, t.Width);
                break;
            }
            case K::ElapsedH:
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

bool TNumberFormat::FormatNumber(double v, bool date1904, std::u16string& out, TColor& color) const {
    color = kColorNone;
    // Non-finite values and General formats skip the sections and show as General.
    if (general_ || !std::isfinite(v)) {
        out += NumberToText16(v);
        return true;
    }
    // A last section that is the text section does not count for numbers, so "0;@" has one numeric
    // section.
    int numeric = static_cast<int>(sections_.size());
    if (textSection_ >= 0 && textSection_ == numeric - 1)
        --numeric;
    if (numeric == 0) {  // only a text section: numbers show as General
        out += NumberToText16(v);
        return true;
    }
    const Section* s = nullptr;
    bool minus = false;  // prefix a minus sign and show the absolute value
    double x = v;
    // With conditions, the first section takes the values its condition matches. The second takes
    // the rest when it has no condition, or else the values its own condition matches, and a third
    // takes what neither took. Values that reach no section fill the cell with hashes.
    if (conditional_) {
        const Section& s1 = *sections_[0];
        if (s1.Matches(v)) {
            s = &s1;
        } else if (numeric >= 2) {
            const Section& s2 = *sections_[1];
            if (!s2.HasCond || s2.Matches(v))
                s = &s2;
            else if (numeric >= 3)
                s = sections_[2].get();
        }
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
        // Dates show only values that are not negative: a minus that would be added, or a negative
        // value in a section without one, fills the cell with hashes.
        if (minus || !RenderDate(*s, v < 0 ? -1 : x, date1904, out)) {
            FillHashes(out);
            return false;
        }
        return true;
    }
    // A section without placeholders, as in "0;" followed by a quoted "neg", shows only its text.
    if (!s->ShowsNumber) {
        for (const Token& t : s->Tokens) {
            if (t.Kind == K::Literal)
                out += t.Text;
        }
        return true;
    }
    // Each % multiplies by 100 and each scaling comma divides by 1000: 0.25 under "0%" becomes 25,
    // and 1234567 under "0.0,," becomes 1.234567.
    x = x * Pow10(2 * s->Percent) / Pow10(3 * s->Scale);
    // out may already hold text, so the minus goes where this number's text begins, ahead of any
    // prefix literal: "$0" shows -5 as "-$5".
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
    // Without a text section the text passes through unchanged and without colour. Otherwise only
    // the section's literals and '@' are shown, and its placeholders are ignored.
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

}  // namespace pelsora
