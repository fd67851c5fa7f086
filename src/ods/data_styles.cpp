/*
 * Turns parser events inside OpenDocument style sections into spreadsheet number-format texts.
 * Start records table-cell styles with their parent and data style names. Once a data style
 * element opens, Start appends a format token to that style's code for each child element, until
 * End sees an element whose name ends in "-style". Literal text and currency symbols are gathered
 * by Text between their start and end and quoted by End. FormatOf later walks a cell style's
 * parent chain to the first style that names a data style, and DataCode builds that style's code,
 * joining its conditional maps into positive;negative;other sections.
 */
#include "ods/data_styles.h"

#include <cstring>

#include "platform/codepage.h"

namespace pelsora {

namespace {

// A missing attribute compares unequal, so the caller's default applies.
bool Is(const char* v, const char* expected) {
    return v && std::strcmp(v, expected) == 0;
}

// Literal text of a format: characters that format texts show as they are stay bare, anything else
// is quoted.
std::string Literal(std::string_view text) {
    // Text made only of spaces and these punctuation marks, such as " - ", is appended bare. Text
    // like "kg" becomes "\"kg\"", and any double quote inside is dropped so the quoting stays
    // balanced.
    if (text.empty())
        return {};
    if (text.find_first_not_of(" -/:.,()%+") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text)
        if (c != '"')
            out += c;
    return out + "\"";
}

// Reads leading decimal digits and stops at the first non-digit; a missing or empty value gives
// fallback. The loop stops once n passes limit, so it cannot overflow, and the result is clamped:
// "45" with limit 30 gives 30, "7x" gives 7, and "x" gives 0, not fallback.
int Count(const char* v, int fallback, int limit) {
    if (!v || !*v)
        return fallback;
    int n = 0;
    for (const char* p = v; *p >= '0' && *p <= '9' && n <= limit; ++p)
        n = n * 10 + (*p - '0');
    return std::min(n, limit);
}

}  // namespace

bool TOdsStyles::Start(std::string_view name, const TXmlAttrs& a) {
    static constexpr std::string_view kDataStyles[] = {"number-style", "currency-style", "percentage-style",
                                                       "date-style",   "time-style",     "boolean-style",
                                                       "text-style"};
    // Outside a data style, only cell-family style elements and the seven data style openers are
    // handled; any other element returns false and stays the caller's.
    if (!inData_) {
        if (name == "style") {
            if (!Is(a.Get("family"), "table-cell"))
                return true;
            const char* styleName = a.Get("name");
            if (!styleName)
                return true;
            // A repeated name updates the same entry, and attributes absent this time leave the
            // earlier values in place.
            TCellStyle& s = cells_[styleName];
            if (const char* parent = a.Get("parent-style-name"))
                s.Parent = parent;
            if (const char* data = a.Get("data-style-name"))
                s.DataStyle = data;
            return true;
        }
        for (std::string_view d : kDataStyles)
            if (name == d) {
                const char* styleName = a.Get("name");
                inData_ = true;
                timeStyle_ = name == "time-style";
                hasNumber_ = false;
                current_ = styleName ? styleName : "";
                // Resetting the entry makes a style read a second time start again from an empty
                // code instead of appending to the old one.
                data_[current_] = {};
                if (name == "text-style")
                    data_[current_].Code = "@";
                return true;
            }
        return false;
    }
    // Inside a data style, each child element appends to the code in document order; unlisted
    // elements add nothing but still return true.
    TDataStyle& d = data_[current_];
    std::string& code = d.Code;
    const bool longForm = Is(a.Get("style"), "long");
    if (name == "number" || name == "scientific-number" || name == "fraction") {
        hasNumber_ = true;
        const char* places = a.Get("decimal-places");
        const bool grouping = Is(a.Get("grouping"), "true");
        const int minInt = Count(a.Get("min-integer-digits"), 1, 30);
        // A plain number element that comes first and has no decimals or grouping means General.
        // With decimal-places 2 and the default minimum integer digits, the code is "0.00"
        // instead.
        if (name == "number" && !places && !grouping && code.empty()) {
            code += "General";
            return true;
        }
        // Integer part: grouping with min-integer-digits 3 gives "#,##000", while
        // min-integer-digits 0 gives "#" or "#,###".
        code += grouping ? (minInt > 0 ? "#,##" + std::string(static_cast<size_t>(minInt), '0') : "#,###")
                         : (minInt > 0 ? std::string(static_cast<size_t>(minInt), '0') : "#");
        if (name == "fraction") {
            const int num = Count(a.Get("min-numerator-digits"), 1, 30);
            const int den = Count(a.Get("min-denominator-digits"), 1, 30);
            code += " " + std::string(static_cast<size_t>(num), '?') + "/";
            if (const char* value = a.Get("denominator-value"))
                code += std::to_string(Count(value, 1, 1 << 20));
            else
                code += std::string(static_cast<size_t>(den), '?');
            return true;
        }
        const int decimals = Count(places, 0, 30);
        if (decimals > 0)
            code += "." + std::string(static_cast<size_t>(decimals), '0');
        if (name == "scientific-number")
            code += "E+" + std::string(static_cast<size_t>(Count(a.Get("min-exponent-digits"), 2, 30)), '0');
    } else if (name == "year") {
        code += longForm ? "yyyy" : "yy";
    } else if (name == "month") {
        code += Is(a.Get("textual"), "true") ? (longForm ? "mmmm" : "mmm") : (longForm ? "mm" : "m");
    } else if (name == "day") {
        code += longForm ? "dd" : "d";
    } else if (name == "day-of-week") {
        code += longForm ? "dddd" : "ddd";
    } else if (name == "hours") {
        // A time style that does not wrap at 24 hours shows elapsed hours.
        const bool elapsed = timeStyle_ && Is(a.Get("truncate-on-overflow"), "false");
        code += elapsed ? (longForm ? "[hh]" : "[h]") : (longForm ? "hh" : "h");
    } else if (name == "minutes") {
        code += longForm ? "mm" : "m";
    } else if (name == "seconds") {
        code += longForm ? "ss" : "s";
        const int decimals = Count(a.Get("decimal-places"), 0, 9);
        if (decimals > 0)
            code += "." + std::string(static_cast<size_t>(decimals), '0');
    } else if (name == "am-pm") {
        code += "AM/PM";
    } else if (name == "text-content") {
        code += "@";
    } else if (name == "boolean") {
        code += "General";
    } else if (name == "text" || name == "currency-symbol") {
        // The text is collected by Text and emitted by End, so the symbol lands in its place among
        // the other tokens.
        inLiteral_ = true;
        literal_.clear();
    } else if (name == "map") {
        const char* condition = a.Get("condition");
        const char* apply = a.Get("apply-style-name");
        // A map that lacks either its condition or its target style is dropped.
        if (condition && apply)
            d.Maps.emplace_back(condition, apply);
    }
    return true;
}

void TOdsStyles::End(std::string_view name) {
    if (!inData_)
        return;
    if (inLiteral_ && (name == "text" || name == "currency-symbol")) {
        inLiteral_ = false;
        data_[current_].Code += Literal(literal_);
        return;
    }
    // Any element name ending in "-style" closes the data style, which covers every opener listed
    // in Start.
    if (name.ends_with("-style")) {
        inData_ = false;
        std::string& code = data_[current_].Code;
        // A style of literal text only shows the text in place of the number.
        if (!hasNumber_ && code.empty())
            code = "General";
    }
}

void TOdsStyles::Text(std::string_view s) {
    // Literal text is capped at 256 bytes across all of its Text events; the rest is dropped.
    if (inLiteral_ && literal_.size() < 256)
        literal_.append(s.substr(0, 256 - literal_.size()));
}

std::string TOdsStyles::DataCode(const std::string& name, int depth) const {
    auto it = data_.find(name);
    // The depth limit bounds map chains, including a style that maps to itself, to five levels; an
    // unknown name gives empty.
    if (it == data_.end() || depth > 4)
        return {};
    const TDataStyle& d = it->second;
    // General is dropped here so that a style with maps still yields its sections; it comes back
    // as the last section only when a positive map exists.
    std::string own = d.Code == "General" ? std::string() : d.Code;
    // LibreOffice writes a currency's negative form as the style and maps "value()>=0" to the positive
    // one: sections as in a spreadsheet format, positive first.
    std::string positive, negative;
    for (const auto& [condition, apply] : d.Maps) {
        if (condition == "value()>=0" || condition == "value()>0")
            positive = DataCode(apply, depth + 1);
        else if (condition == "value()<0")
            negative = DataCode(apply, depth + 1);
    }
    if (positive.empty())
        return own;
    if (own.empty())
        own = "General";
    // For example, own "-0.00" with value()>=0 mapped to "0.00" gives "0.00;-0.00". Adding a
    // value()<0 map gives three sections, with own last.
    return negative.empty() ? positive + ";" + own : positive + ";" + negative + ";" + own;
}

std::u16string TOdsStyles::FormatOf(std::string_view cellStyle) const {
    std::string name(cellStyle);
    // Follows at most eight parent links. A missing name, an empty parent or a longer chain gives
    // empty, which callers read as General.
    for (int depth = 0; depth < 8; ++depth) {
        auto it = cells_.find(name);
        if (it == cells_.end())
            return {};
        if (!it->second.DataStyle.empty())
            return Utf8ToUtf16(DataCode(it->second.DataStyle, 0));
        name = it->second.Parent;
    }
    return {};
}

}  // namespace pelsora
