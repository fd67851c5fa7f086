#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "csv/csv_format.h"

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
bool DecodeUtf8Strict(std::string_view bytes, std::u16string& out);

// The bytes of a text in an encoding, with the encoding's BOM where it has one. GB18030 encodes every
// code point; a lone surrogate (which no reader gives us) becomes "?".
std::string EncodeCsvText(std::u16string_view text, TCsvEncoding encoding);

}  // namespace pelsora
