#include "xlsx/attr_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "xlsx/package.h"

namespace pelsora {

namespace {

std::string_view Trimmed(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    text = Trimmed(text);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

}  // namespace

bool ParseXmlDouble(std::string_view text, double& out) {
    double value = 0;
    if (!ParseWhole(text, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ParseXmlInt(std::string_view text, int64_t& out) {
    return ParseWhole(text, out);
}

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
    int64_t out = AttrInt(v, -1);
    return out >= 0 && out <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(out) : fallback;
}

void UnescapeXlsxText(std::u16string& text) {
    size_t at = text.find(u"_x");
    if (at == std::u16string::npos)
        return;
    auto hex = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'_' && i + 6 < text.size() + 0 && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int v = 0;
            bool ok = true;
            for (size_t k = 2; k < 6 && ok; ++k) {
                int h = hex(text[i + k]);
                ok = h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                out.push_back(static_cast<char16_t>(v));
                i += 7;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    text = std::move(out);
}

bool ParseCellRef(std::string_view ref, int& col, int& row) {
    size_t i = 0;
    int64_t c = 0;
    while (i < ref.size() && i < 8) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z')
            break;
        c = c * 26 + (ch - 'A' + 1);
        ++i;
    }
    if (ref.size() > i && ref[i] == '$')
        ++i;
    int64_t r = 0;
    size_t digits = 0;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && digits < 12) {
        r = r * 10 + (ref[i] - '0');
        ++i;
        ++digits;
    }
    if (c == 0 || digits == 0 || i != ref.size() || r == 0) {
        col = row = -1;
        return false;
    }
    col = static_cast<int>(std::min<int64_t>(c - 1, INT32_MAX));
    row = static_cast<int>(std::min<int64_t>(r - 1, INT32_MAX));
    return col < kXlsxMaxCols && row < kXlsxMaxRows;
}

}  // namespace pelsora
