#pragma once
#include <string>
#include <string_view>

namespace pelsora {

// Appends one CSV field between double quotes, inner quotes doubled. For UTF-8 and UTF-16 text alike.
template <typename Char>
void AppendQuotedCsvField(std::basic_string<Char>& out, std::basic_string_view<Char> field) {
    out += Char('"');
    for (Char c : field) {
        if (c == Char('"'))
            out += Char('"');
        out += c;
    }
    out += Char('"');
}

// Appends one CSV field: as it is, or quoted when it holds the delimiter, a double quote, a carriage
// return or a line feed, so that a reader splits rows only where the writer did.
template <typename Char>
void AppendCsvField(std::basic_string<Char>& out, std::basic_string_view<Char> field, Char delimiter) {
    const Char special[] = {delimiter, Char('"'), Char('\r'), Char('\n')};
    if (field.find_first_of(std::basic_string_view<Char>(special, 4)) == std::basic_string_view<Char>::npos)
        out += field;
    else
        AppendQuotedCsvField(out, field);
}

inline void AppendCsvField(std::string& out, const std::string& field) {
    AppendCsvField<char>(out, field, ',');
}

}  // namespace pelsora
