/*
 * Converts a cell value into display text or a number; a text cell is trimmed and parsed through
 * UTF-8 by the shared number parser, and an empty value gives empty text or 0.
 */
#include "xls/xls_value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/number_text.h"

namespace pelsora {

std::u16string XlsValueToText(const TXlsValue& v) {
    if (const double* d = std::get_if<double>(&v))
        return NumberToText16(*d);
    if (const std::u16string* s = std::get_if<std::u16string>(&v))
        return *s;
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? u"TRUE" : u"FALSE";
    return {};
}

double XlsValueToNumber(const TXlsValue& v) {
    if (const double* d = std::get_if<double>(&v))
        return *d;
    if (const bool* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (const std::u16string* s = std::get_if<std::u16string>(&v)) {
        // Only the space character is stripped from both ends, so "  12 " parses as 12.
        std::string text = Utf16ToUtf8(*s);
        std::string_view number(text);
        while (!number.empty() && number.front() == ' ')
            number.remove_prefix(1);
        while (!number.empty() && number.back() == ' ')
            number.remove_suffix(1);
        double value = 0;
        // The message quotes the untrimmed text, so the user sees the cell as it was.
        if (!TextToNumber(number, value))
            throw EFileError(TR_FORM("Engine", "无效的数值: \"%1\""), {text}, TFileErrorKind::SaveFailed);
        return value;
    }
    return 0;
}

}  // namespace pelsora
