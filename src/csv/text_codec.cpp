/*
 * Turns the bytes of a delimited file into UTF-16 text and back again. Reading looks for a byte
 * order mark first, then tries strict UTF-8, then falls back to GB18030 through a shared iconv
 * converter. Writing puts CsvBom's mark in front of EncodeCsvBody's bytes. GB18030 goes through
 * UTF-16LE bytes in both directions, which is why FromUtf16Le and AppendUtf16 sit either side of
 * each GbConverter call. When a save cannot hold a character, the result is the position of the
 * first failing one, and UnencodableCharacter turns that into a message naming the character and
 * its code point.
 */
#include "csv/text_codec.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/iconv_converter.h"

namespace pelsora {
namespace {

// One iconv descriptor per direction for GB18030, opened once; a descriptor is not thread-safe, so a
// conversion holds its direction's lock.
class GbConverter {
  public:
    GbConverter(const char* to, const char* from) : cd_(to, from) {}

    bool Usable() const { return cd_.Usable(); }

    // The whole input or nothing: false at the first sequence the target cannot take or the source
    // does not allow.
    bool Convert(std::string_view in, std::string& out) {
        // The lock also covers Reset, because the descriptor keeps its state between calls and two
        // threads must not mix that state.
        std::lock_guard guard(lock_);
        if (!Usable())
            return false;
        // Clears whatever state an earlier conversion left, including a failed one.
        cd_.Reset();
        out.clear();
        // A first guess of twice the input plus a margin; the E2BIG branch doubles it whenever the
        // output fills, so the guess only saves reallocations.
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        for (;;) {
            // dst is rebuilt from used on each pass, since the resize at E2BIG can move out's
            // buffer.
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            // While input is left, Convert advances src and dst; once the input is used up, Finish
            // writes out what the descriptor still holds, and success there ends the loop.
            const size_t r =
                srcLeft == 0 ? cd_.Finish(dst, dstLeft) : cd_.Convert(src, srcLeft, dst, dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) {
                if (srcLeft == 0)
                    break;
                continue;
            }
            // Any error other than a full output (an invalid or cut sequence, or a character the
            // target lacks) fails the whole input.
            if (errno != E2BIG)
                return false;
            out.resize(out.size() * 2);
        }
        out.resize(used);
        return true;
    }

  private:
    TIconv cd_;
    std::mutex lock_;
};

GbConverter& FromGb18030() {
    // A function-local static: the converter is opened once, on first use, and then shared by
    // every caller.
    static GbConverter c("UTF-16LE", "GB18030");
    return c;
}

GbConverter& ToGb18030() {
    static GbConverter c("GB18030", "UTF-16LE");
    return c;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// UTF-16 code units from bytes in either order; false for an odd byte count or a broken surrogate pair.
bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
    // Example: the little-endian bytes 41 00 give hi 0x00 and lo 0x41, so the unit is U+0041. The
    // second loop rejects a high surrogate that no low one follows, and any low surrogate standing
    // on its own.
    if (bytes.size() % 2 != 0)
        return false;
    out.resize(bytes.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned hi = p[2 * i + (bigEndian ? 0 : 1)];
        const unsigned lo = p[2 * i + (bigEndian ? 1 : 0)];
        out[i] = static_cast<char16_t>(hi << 8 | lo);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t u = out[i];
        if (u >= 0xD800 && u < 0xDC00) {
            if (i + 1 >= out.size() || out[i + 1] < 0xDC00 || out[i + 1] >= 0xE000)
                return false;
            ++i;
        } else if (u >= 0xDC00 && u < 0xE000) {
            return false;
        }
    }
    return true;
}

std::u16string FromUtf16Le(const std::string& le) {
    // le comes from the converter as UTF-16LE, so byte 2i is the low half of unit i; an odd last
    // byte is dropped by the division.
    std::u16string out(le.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                       static_cast<unsigned char>(le[2 * i + 1]) << 8);
    return out;
}

void AppendUtf16(std::string& out, std::u16string_view text, bool bigEndian) {
    // Appends rather than replaces, so a BOM or earlier text already in out stays in front.
    const size_t at = out.size();
    out.resize(at + text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto hi = static_cast<char>(text[i] >> 8);
        const auto lo = static_cast<char>(text[i] & 0xFF);
        out[at + 2 * i] = bigEndian ? hi : lo;
        out[at + 2 * i + 1] = bigEndian ? lo : hi;
    }
}

// Lone surrogates become "?": iconv refuses them, and the other encodings could not carry them either.
std::u16string WithoutLoneSurrogates(std::u16string_view text) {
    std::u16string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const char16_t u = out[i];
        // A whole pair is stepped over at once, so its low half is not mistaken for a lone
        // surrogate.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] < 0xE000)
            ++i;
        else if (u >= 0xD800 && u < 0xE000)
            out[i] = u'?';
    }
    return out;
}

}  // namespace

std::optional<TDecodedText> DecodeCsvBytes(std::string_view bytes, TDecodeFailure* failure) {
    TDecodedText d;
    bool ok;
    bool utf16 = false;
    // The BOM is checked before the NUL test because UTF-16 text of ASCII characters has a zero
    // byte in every unit. For UTF-16 the NUL test runs on the decoded units instead.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        d.Encoding = TCsvEncoding::Utf8Bom;
        ok = DecodeUtf8Strict(bytes.substr(3), d.Text);
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        d.Encoding = bigEndian ? TCsvEncoding::Utf16Be : TCsvEncoding::Utf16Le;
        ok = DecodeUtf16(bytes.substr(2), bigEndian, d.Text);
        utf16 = true;
    } else {
        // Outside UTF-16 a NUL byte is no text in any encoding we read.
        if (bytes.find('\0') != std::string_view::npos) {
            *failure = TDecodeFailure::Binary;
            return std::nullopt;
        }
        d.Encoding = TCsvEncoding::Utf8;
        ok = DecodeUtf8Strict(bytes, d.Text);
        // UTF-8 comes first, so GB18030 is tried only for bytes that strict UTF-8 refuses. GB18030
        // bytes that also happen to be valid UTF-8 therefore read as UTF-8.
        if (!ok) {
            std::string le;
            ok = FromGb18030().Convert(bytes, le);
            if (ok) {
                d.Encoding = TCsvEncoding::Gb18030;
                d.Text = FromUtf16Le(le);
            }
        }
    }
    if (!ok) {
        *failure = TDecodeFailure::Invalid;
        return std::nullopt;
    }
    if (utf16 && d.Text.find(u'\0') != std::u16string::npos) {
        *failure = TDecodeFailure::Binary;
        return std::nullopt;
    }
    return d;
}

std::string_view CsvBom(TCsvEncoding encoding) {
    switch (encoding) {
        case TCsvEncoding::Utf8Bom:
            return "\xEF\xBB\xBF";
        case TCsvEncoding::Utf16Le:
            return "\xFF\xFE";
        case TCsvEncoding::Utf16Be:
            return "\xFE\xFF";
        case TCsvEncoding::Utf8:
        case TCsvEncoding::Gb18030:
            break;
    }
    return {};
}

bool EncodeCsvBody(std::u16string_view text, TCsvEncoding encoding, std::string& out, size_t* failedAt) {
    switch (encoding) {
        case TCsvEncoding::Utf8Bom:
        case TCsvEncoding::Utf8:
            out += Utf16ToUtf8(text);
            return true;
        case TCsvEncoding::Utf16Le:
        case TCsvEncoding::Utf16Be:
            AppendUtf16(out, WithoutLoneSurrogates(text), encoding == TCsvEncoding::Utf16Be);
            return true;
        case TCsvEncoding::Gb18030: {
            // The converter sees "?" in place of a lone surrogate, so a failure below is a
            // character GB18030 itself lacks.
            const std::u16string clean = WithoutLoneSurrogates(text);
            std::string le, gb;
            AppendUtf16(le, clean, false);
            if (ToGb18030().Convert(le, gb)) {
                out += gb;
                return true;
            }
            // Only now, on the way to the message, is the culprit looked for: one character (a
            // surrogate pair whole) at a time.
            for (size_t i = 0; i < clean.size(); ++i) {
                // A high surrogate with a unit after it is converted together with that unit, so a
                // pair is tested as one character.
                const size_t length = clean[i] >= 0xD800 && clean[i] < 0xDC00 && i + 1 < clean.size() ? 2 : 1;
                le.clear();
                AppendUtf16(le, std::u16string_view(clean).substr(i, length), false);
                if (!ToGb18030().Convert(le, gb)) {
                    if (failedAt)
                        *failedAt = i;
                    return false;
                }
                i += length - 1;
            }
            // The whole text failed, yet no single character did; position 0 is reported in that
            // case.
            if (failedAt)
                *failedAt = 0;
            return false;
        }
    }
    return true;
}

EFileError UnencodableCharacter(std::u16string_view text, size_t at, TCsvEncoding encoding,
                                const TText& where) {
    // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, printed as
    // "U+1F600". An at at the end of text gives an empty character and code 0.
    const size_t length = at + 1 < text.size() && text[at] >= 0xD800 && text[at] < 0xDC00 ? 2 : 1;
    const std::u16string_view character = text.substr(at, length);
    char32_t code = character.empty() ? 0 : character[0];
    if (length == 2)
        code = 0x10000 + ((code - 0xD800) << 10) + (character[1] - 0xDC00);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
    return EFileError(
        TR_FORM(
            "Engine",
            "%1字符“%2” (%3) 无法用 %4 编码保存；请另存为 .xlsx，或另存为其他扩展名的文本文件 (UTF-8 编码)"),
        {where, Utf16ToUtf8(character), std::string(hex), CsvEncodingName(encoding)},
        TFileErrorKind::Unencodable);
}

std::string EncodeCsvText(std::u16string_view text, TCsvEncoding encoding) {
    std::string out(CsvBom(encoding));
    size_t failedAt = 0;
    // failedAt indexes the same text passed to the message; where is empty because there is no row
    // to name.
    if (!EncodeCsvBody(text, encoding, out, &failedAt))
        throw UnencodableCharacter(text, failedAt, encoding, TText());
    return out;
}

std::string CsvEncodingName(TCsvEncoding encoding) {
    switch (encoding) {
        case TCsvEncoding::Utf8Bom:
            return "UTF-8 (带 BOM)";
        case TCsvEncoding::Utf8:
            return "UTF-8";
        case TCsvEncoding::Utf16Le:
            return "UTF-16 LE";
        case TCsvEncoding::Utf16Be:
            return "UTF-16 BE";
        case TCsvEncoding::Gb18030:
            return "GB18030 (GBK)";
    }
    return {};
}

std::string CsvDelimiterName(char16_t delimiter) {
    switch (delimiter) {
        case u',':
            return "逗号";
        case u';':
            return "分号";
        case u'\t':
            return "制表符";
        case u'|':
            return "竖线";
    }
    // Any other delimiter is named by the character itself, in UTF-8.
    return Utf16ToUtf8(std::u16string(1, delimiter));
}

}  // namespace pelsora
