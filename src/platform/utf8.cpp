#include "platform/utf8.h"

namespace pelsora {

namespace {

// Strict: false at the first byte that starts no valid sequence. Lenient: such a byte becomes U+FFFD
// and the next byte starts again; lead bytes C0, C1 and F5 to F7 start sequences, and overlong forms
// and surrogates are taken as they decode.
template <bool Strict>
bool DecodeUtf8As(std::string_view bytes, std::u16string& out) {
    // A byte gives at most one unit (four give two): the units are written into room for as many units
    // as bytes, cut to what was written at the end.
    out.resize(bytes.size());
    char16_t* const first = out.data();
    char16_t* w = first;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned b = p[i];
        if (b < 0x80) {
            *w++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        size_t len;
        char32_t cp, min;
        if (Strict ? b >= 0xC2 && b <= 0xDF : (b & 0xE0) == 0xC0) {
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if (Strict ? b >= 0xF0 && b <= 0xF4 : (b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            if (Strict) {
                out.resize(static_cast<size_t>(w - first));  // the text before the fault, as far as it goes
                return false;
            }
            *w++ = u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = n - i >= len;
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned c = p[i + k];
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = cp << 6 | (c & 0x3F);
        }
        ok = ok && cp <= 0x10FFFF && (!Strict || (cp >= min && (cp < 0xD800 || cp >= 0xE000)));
        if (!ok) {
            if (Strict) {
                out.resize(static_cast<size_t>(w - first));
                return false;
            }
            *w++ = u'\uFFFD';
            ++i;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *w++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<size_t>(w - first));
    return true;
}

}  // namespace

bool DecodeUtf8(std::string_view bytes, std::u16string& out, bool strict) {
    return strict ? DecodeUtf8As<true>(bytes, out) : DecodeUtf8As<false>(bytes, out);
}

}  // namespace pelsora
