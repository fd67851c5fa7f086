#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pelsora {

// The user's 8-bit code page: CP936 (GBK). Every conversion between Unicode texts and 8-bit texts
// (comparison keys, database fields, compressed BIFF strings, font and sheet names) goes through here.
class Codepage {
  public:
    // Characters outside GBK become "?".
    static std::string FromUnicode(std::u16string_view text);
    // Byte sequences that are not GBK become U+003F "?" per bad byte.
    static std::u16string ToUnicode(std::string_view bytes);
    // Bytes in the Windows code page a workbook names (its CODEPAGE record: 1252, 936, 10000 for
    // Macintosh Roman ...); 0, and a number iconv does not know, read as the user's code page.
    // Bytes the code page has no character for become "?".
    static std::u16string ToUnicode(std::string_view bytes, uint16_t windowsCodePage);
};

// UTF-8 <-> UTF-16 for messages and command-line output. Invalid input becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace pelsora
