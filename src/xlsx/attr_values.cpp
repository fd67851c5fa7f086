#include "xlsx/attr_values.h"

#include <charconv>
#include <cmath>
#include <limits>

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

}  // namespace pelsora
