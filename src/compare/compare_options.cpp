#include "compare/compare_options.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/number_text.h"

namespace pelsora {
namespace {

// Code points of a UTF-16 text; a lone surrogate reads as U+FFFD.
std::u32string CodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out += 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            out += 0xFFFD;
        } else {
            out += c;
        }
    }
    return out;
}

std::u16string Utf16Of(const std::u32string& points) {
    std::u16string out;
    out.reserve(points.size());
    for (char32_t c : points) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// One utf8proc mapping of the whole text (NFKC or case folding). The code points are valid Unicode
// scalar values, so utf8proc does not refuse them; should it fail anyway, the text stays as it is.
std::u32string Mapped(const std::u32string& points, int options) {
    std::string utf8;
    utf8.reserve(points.size() * 3);
    for (char32_t c : points) {
        utf8proc_uint8_t buf[4];
        const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
        utf8.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                            static_cast<utf8proc_ssize_t>(utf8.size()), &out,
                                            static_cast<utf8proc_option_t>(options));
    if (n < 0)
        return points;
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    std::u32string result;
    result.reserve(static_cast<size_t>(n));
    for (utf8proc_ssize_t i = 0; i < n;) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t used = utf8proc_iterate(out + i, n - i, &c);
        if (used <= 0)
            return points;
        result += static_cast<char32_t>(c);
        i += used;
    }
    return result;
}

// The Unicode White_Space property: the separators (Zs, Zl, Zp) and the controls tab to carriage
// return and U+0085.
bool IsWhiteSpace(char32_t c) {
    if (c < 0x80)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85)
        return true;
    const utf8proc_category_t cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

template <typename Text, typename Space>
void RemoveSpace(Text& text, const TCompareOptions& o, Space space) {
    if (o.IgnoreSpace) {
        text.erase(std::remove_if(text.begin(), text.end(), space), text.end());
    } else if (o.Trim) {
        auto first = std::find_if_not(text.begin(), text.end(), space);
        auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), space).base();
        text = Text(first, last);
    }
}

bool IsAsciiSpace(char16_t c) {
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
}

}  // namespace

std::u16string NormalizedTextByUtf8proc(std::u16string_view text, const TCompareOptions& o) {
    std::u32string points = CodePoints(text);
    if (o.IgnoreWidth)
        points = Mapped(points, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT);
    if (o.IgnoreCase)
        points = Mapped(points, UTF8PROC_CASEFOLD);
    RemoveSpace(points, o, IsWhiteSpace);
    return Utf16Of(points);
}

std::u16string_view NormalizedText(std::u16string_view text, const TCompareOptions& o,
                                   std::u16string& scratch) {
    // ASCII texts are their own NFKC form, their case folding lowers A to Z, and their White_Space is
    // tab to carriage return and the space.
    bool changes = false;
    for (char16_t c : text) {
        if (c >= 0x80) {
            scratch = NormalizedTextByUtf8proc(text, o);
            return scratch;
        }
        changes = changes || (o.IgnoreCase && c >= u'A' && c <= u'Z') ||
                  ((o.Trim || o.IgnoreSpace) && IsAsciiSpace(c));
    }
    if (!changes)
        return text;
    scratch.assign(text);
    if (o.IgnoreCase) {
        for (char16_t& c : scratch)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
    }
    RemoveSpace(scratch, o, IsAsciiSpace);
    return scratch;
}

bool WithinTolerance(double x, double y, const TTolerance& t) {
    return std::fabs(x - y) <= std::max(t.Abs, t.Rel * std::max(std::fabs(x), std::fabs(y)));
}

TTextComparer::TTextComparer(const TCompareOptions& options, const std::optional<TTolerance>& own)
    : options_(options) {
    if (own) {
        options_.ByValue = true;
        options_.Tolerance = *own;
    }
    exact_ = !HasTextOptions(options_) && !options_.ByValue;
}

bool TTextComparer::Same(std::u16string_view a, std::u16string_view b) {
    if (a == b)
        return true;
    if (exact_)
        return false;
    const std::u16string_view x = NormalizedText(a, options_, scratchA_);
    const std::u16string_view y = NormalizedText(b, options_, scratchB_);
    if (x == y)
        return true;
    if (!options_.ByValue)
        return false;
    const std::optional<double> u = ReadDecimal(x);
    const std::optional<double> v = u ? ReadDecimal(y) : std::nullopt;
    if (v)
        return WithinTolerance(*u, *v, options_.Tolerance);
    return SameDate(x, y, u);
}

// A date written as text against a date cell's serial number (or another date text): the same day and
// time, to the second. A number against a number is never a date comparison.
bool TTextComparer::SameDate(std::u16string_view x, std::u16string_view y, std::optional<double> xNumber) {
    const std::optional<double> dateX = xNumber ? std::nullopt : ReadDateSerial(x);
    if (!xNumber && !dateX)
        return false;
    const std::optional<double> dateY = ReadDateSerial(y);
    const std::optional<double> yNumber = dateY ? std::nullopt : ReadDecimal(y);
    const std::optional<double> first = dateX ? dateX : xNumber;
    const std::optional<double> second = dateY ? dateY : yNumber;
    if (!first || !second || (!dateX && !dateY))
        return false;
    // Tolerances are for amounts: a relative one would make dates years apart equal.
    constexpr double kHalfSecond = 0.5 / 86400;
    return std::fabs(*first - *second) < kHalfSecond;
}

TText DescribeOptionsText(const TCompareOptions& o) {
    TText out;
    auto add = [&](const TText& item) {
        out = out.Empty() ? item : TText(TR_FORM("Engine", "%1，%2"), {out, item});
    };
    if (o.IgnoreWidth)
        add(TR_FORM("Engine", "忽略全角半角"));
    if (o.IgnoreCase)
        add(TR_FORM("Engine", "忽略大小写"));
    if (o.IgnoreSpace)
        add(TR_FORM("Engine", "忽略所有空白"));
    else if (o.Trim)
        add(TR_FORM("Engine", "忽略首尾空白"));
    if (o.ByValue)
        add(TText(TR_FORM("Engine", "按数值比较（绝对容差 %1，相对容差 %2）"),
                  {NumberToText(o.Tolerance.Abs), NumberToText(o.Tolerance.Rel)}));
    if (o.Formulas)
        add(TR_FORM("Engine", "比较公式"));
    return out.Empty() ? TText(TR_FORM("Engine", "无")) : out;
}

std::string DescribeOptions(const TCompareOptions& o) {
    return DescribeOptionsText(o).Chinese();
}

}  // namespace pelsora
