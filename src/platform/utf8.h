#pragma once
#include <string>
#include <string_view>

namespace pelsora {

// UTF-8 to UTF-16, the one decoder of UTF-8 (Utf8ToUtf16 in codepage.h is its lenient form). Strict:
// false for overlong forms, surrogates, code points past U+10FFFF and cut sequences (delimited files
// are told from GB18030 by it). Lenient, always true: each byte that starts no whole sequence becomes
// U+FFFD and the next byte starts again; overlong forms and surrogates are kept as they decode.
bool DecodeUtf8(std::string_view bytes, std::u16string& out, bool strict);

}  // namespace pelsora
