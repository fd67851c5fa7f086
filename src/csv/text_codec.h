#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "csv/csv_format.h"
#include "platform/file_error.h"
#include "platform/utf8.h"

namespace pelsora {

// The text of a delimited file and the encoding it was read in.
struct TDecodedText {
    std::u16string Text;
    TCsvEncoding Encoding = TCsvEncoding::Utf8;
};

// Why bytes are not text we read.
enum class TDecodeFailure {
    Binary,   // a NUL character: an image, an archive, a program
    Invalid,  // neither valid UTF-8 nor valid GB18030, or UTF-16 with a broken surrogate pair
};

// Decodes a whole file: a BOM decides (UTF-8, UTF-16 LE or BE); otherwise UTF-8 when the bytes are
// valid UTF-8 (plain ASCII too); otherwise GB18030. The BOM is not part of the text. On failure
// nothing is returned and *failure says why.
std::optional<TDecodedText> DecodeCsvBytes(std::string_view bytes, TDecodeFailure* failure);

// Strict UTF-8 to UTF-16: false for overlong forms, surrogates, code points past U+10FFFF and cut
// sequences.
inline bool DecodeUtf8Strict(std::string_view bytes, std::u16string& out) {
    return DecodeUtf8(bytes, out, true);
}

// The bytes of a text in an encoding, with the encoding's BOM where it has one (CsvBom and
// EncodeCsvBody); fails with UnencodableCharacter's error. A lone surrogate (which no reader gives us)
// becomes "?".
std::string EncodeCsvText(std::u16string_view text, TCsvEncoding encoding);

// The error of a save whose encoding cannot hold text[at]: names the character and its code point,
// after where ("第 3 行的").
EFileError UnencodableCharacter(std::u16string_view text, size_t at, TCsvEncoding encoding,
                                const TText& where);

// The byte order mark an encoding is written with; empty for UTF-8 without one and GB18030.
std::string_view CsvBom(TCsvEncoding encoding);

// Appends the bytes of a text in an encoding, without a BOM. Returns false when GB18030 (as glibc's
// iconv has it) cannot encode a character: a few private-use code points that it maps nowhere.
// *failedAt then gives the position of the first such character in text, and out holds no part of
// the text.
bool EncodeCsvBody(std::u16string_view text, TCsvEncoding encoding, std::string& out, size_t* failedAt);

}  // namespace pelsora
