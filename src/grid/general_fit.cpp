#include "grid/general_fit.h"

#include <charconv>
#include <cmath>

#include "grid/number_format.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// "1.2300" -> "1.23", "4.000" -> "4", "1.50E+03" -> "1.5E+03"; a text without "." stays.
std::string TrimZeros(std::string text) {
    const size_t exponent = text.find('E');
    std::string tail = exponent == std::string::npos ? std::string() : text.substr(exponent);
    std::string mantissa = text.substr(0, exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + tail;
}

bool AllZeroDigits(const std::string& text) {
    for (char c : text) {
        if (c >= '1' && c <= '9')
            return false;
    }
    return true;
}

std::string Formatted(double value, std::chars_format form, int precision) {
    char buffer[400];  // fixed form of the largest doubles below 1E+15 with 15 decimals fits easily
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, form, precision);
    if (error != std::errc())
        return {};
    std::string text(buffer, end);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return TrimZeros(std::move(text));
}

}  // namespace

bool IsGeneralNumberCell(const TZcCell& cell, const TZcStyle& style) {
    if (cell.ValueType() != zvtNumber && cell.ValueType() != zvtInteger)
        return false;
    return style.FormatString.empty() || ThreadNumberFormat(style.FormatString).IsGeneral();
}

std::u16string FitGeneralNumber(double value, const std::function<bool(std::u16string_view)>& fits) {
    std::u16string candidate;
    auto tryText = [&](const std::string& text) {
        candidate.assign(text.begin(), text.end());
        return !text.empty() && fits(candidate);
    };
    if (!std::isfinite(value))
        return {};
    const std::string whole = NumberToText(value);
    if (tryText(whole))
        return candidate;
    // Fewer decimals while the whole part fits; the General text never has more than 15 significant
    // digits, so it never has more decimals than that either.
    const size_t point = whole.find('.');
    if (whole.find('E') == std::string::npos && point != std::string::npos) {
        const int decimals = static_cast<int>(whole.size() - point - 1);
        const std::string whole_part = Formatted(value, std::chars_format::fixed, 0);
        if (AllZeroDigits(whole_part) || tryText(whole_part)) {
            for (int d = decimals - 1; d >= 0; --d) {
                const std::string text = Formatted(value, std::chars_format::fixed, d);
                if (value != 0 && AllZeroDigits(text))
                    break;
                if (tryText(text))
                    return candidate;
            }
        }
    }
    // Exponent form, as General writes it: "E", a sign and at least two digits.
    std::string last;
    for (int digits = 14; digits >= 0; --digits) {
        const std::string text = Formatted(value, std::chars_format::scientific, digits);
        if (text == last)
            continue;
        last = text;
        if (tryText(text))
            return candidate;
    }
    return {};
}

}  // namespace pelsora
