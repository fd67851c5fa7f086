#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/number_grammar.h"

namespace pelsora {

// Numbers in the attributes and values of the workbook's parts, read alike wherever they stand (sheet,
// styles, workbook): the whole text must be the number, with XML whitespace around it allowed;
// anything else ("12abc", "1e999", "") is no number.

// A finite double (xsd:double without INF and NaN; a leading "+" allowed) and a whole number within
// int64_t: the XML dialects of number_grammar.h.
inline bool ParseXmlDouble(std::string_view text, double& out) {
    return ReadXmlNumber(text, out);
}
inline bool ParseXmlInt(std::string_view text, int64_t& out) {
    return ReadXmlInteger(text, out);
}

// The attribute's number, or fallback when it is absent (nullptr) or no number.
double AttrDouble(const char* v, double fallback);
int64_t AttrInt(std::string_view v, int64_t fallback);
int64_t AttrInt(const char* v, int64_t fallback);
// A number from 0 to 2^32 - 1, else fallback.
uint32_t AttrUInt(const char* v, uint32_t fallback);

// Text with the format's escapes _xHHHH_ turned into the UTF-16 unit HHHH (_x005F_ escapes "_").
void UnescapeXlsxText(std::u16string& text);

// The other way: the units XML has no character for (U+FFFE, U+FFFF, a surrogate without its pair, as
// .xls texts may hold) become their escape, and the "_" of a text that reads as an escape (_x0041_)
// becomes _x005F_, so that UnescapeXlsxText gives every unit back. U+0000 becomes _x0000_ always (the
// writer library takes C strings); inAttribute escapes the other control characters as well: an
// attribute cannot hold them, and readers turn its TAB, LF and CR into spaces (in an element's text
// libxlsxwriter escapes them itself).
std::u16string EscapeXlsxText(std::u16string_view text, bool inAttribute = false);

// For a text the format has no escape for (a sheet's name): every unit XML cannot hold in an
// attribute, control characters included, becomes U+FFFD.
std::u16string ReplaceUnitsXmlCannotHold(std::u16string_view text);

// The longest start of an escaped text whose UTF-8 fits in `bytes`, ending after a whole character
// and a whole escape.
std::string EscapedTextWithin(std::u16string_view escaped, size_t bytes);

// "AB12" -> column 27, row 11 (0-based); false when the text is no cell reference or lies beyond the
// sheet's limits (then col and row tell how far: -1 when unreadable).
bool ParseCellRef(std::string_view ref, int& col, int& row);

}  // namespace pelsora
