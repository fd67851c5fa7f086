#pragma once
#include <string>

namespace pelsora {

// Appends one CSV field: as it is, or between double quotes (inner quotes doubled) when it holds a
// comma, a double quote, a carriage return or a line feed, so that a reader splits rows only where the
// writer did.
inline void AppendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace pelsora
