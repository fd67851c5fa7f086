#include "platform/codepage.h"

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/iconv_converter.h"
#include "platform/utf8.h"

namespace pelsora {
namespace {

// One iconv descriptor per direction, opened once; iconv descriptors are not thread-safe, so each
// conversion holds the direction's lock (panes and workbooks are read on worker threads, two at a time).
struct Converter {
    TIconv cd;
    std::mutex lock;
    Converter(const char* to, const char* from) : cd(to, from) {
        if (!cd.Usable())
            throw std::runtime_error("iconv cannot convert CP936");
    }
};

Converter& ToGbk() {
    static Converter c("CP936", "UTF-16LE");
    return c;
}

Converter& FromGbk() {
    static Converter c("UTF-16LE", "CP936");
    return c;
}

// The iconv name of a Windows code page number; empty for the user's code page.
std::string IconvName(uint16_t codePage) {
    switch (codePage) {
        case 0:
        case 936:
            return {};
        case 367:  // US-ASCII: its bytes above 0x7F are read as Windows Latin-1, as Excel shows them
        case 32769:
            return "CP1252";
        case 1200:  // Unicode declared for 8-bit texts: each byte is the code point
            return "ISO-8859-1";
        case 10000:
        case 32768:
            return "MACINTOSH";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// One descriptor per code page met, opened on first use; nullptr where iconv does not know it.
Converter* FromCodePage(uint16_t codePage) {
    static std::mutex lock;
    static std::map<uint16_t, std::unique_ptr<Converter>> converters;
    std::lock_guard guard(lock);
    auto it = converters.find(codePage);
    if (it != converters.end())
        return it->second.get();
    std::unique_ptr<Converter> c;
    std::string name = IconvName(codePage);
    if (!name.empty() && TIconv("UTF-16LE", name.c_str()).Usable())
        c = std::make_unique<Converter>("UTF-16LE", name.c_str());
    return converters.emplace(codePage, std::move(c)).first->second.get();
}

std::u16string FromLittleEndian(const std::string& le) {
    std::u16string out(le.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(le[2 * i]) |
                                       (static_cast<unsigned char>(le[2 * i + 1]) << 8));
    }
    return out;
}

// Converts unit by unit on failure so that a bad unit costs only itself.
std::string Convert(Converter& c, const char* in, size_t inLeft, size_t unit,
                    const std::string& replacement) {
    std::lock_guard guard(c.lock);
    std::string out;
    out.reserve(inLeft * 2 + 8);
    char buffer[256];
    char* src = const_cast<char*>(in);
    c.cd.Reset();
    while (inLeft > 0) {
        char* dst = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = c.cd.Convert(src, inLeft, dst, outLeft);
        out.append(buffer, dst - buffer);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit (a surrogate pair counts as two units) and put the replacement.
            size_t skip = unit;
            if (unit == 2 && inLeft >= 4) {
                auto u = static_cast<unsigned char>(src[0]) | (static_cast<unsigned char>(src[1]) << 8);
                auto v = static_cast<unsigned char>(src[2]) | (static_cast<unsigned char>(src[3]) << 8);
                if (u >= 0xD800 && u < 0xDC00 && v >= 0xDC00 && v < 0xE000)
                    skip = 4;
            }
            if (skip > inLeft)
                skip = inLeft;
            src += skip;
            inLeft -= skip;
            out += replacement;
            c.cd.Reset();
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Codepage::FromUnicode(std::u16string_view text) {
    if (text.empty())
        return {};
    bool ascii = true;
    for (char16_t ch : text) {
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return std::string(text.begin(), text.end());
    std::string le;
    le.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        le[2 * i] = static_cast<char>(text[i] & 0xFF);
        le[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return Convert(ToGbk(), le.data(), le.size(), 2, "?");
}

std::u16string Codepage::ToUnicode(std::string_view bytes) {
    if (bytes.empty())
        return {};
    bool ascii = true;
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return std::u16string(bytes.begin(), bytes.end());
    return FromLittleEndian(Convert(FromGbk(), bytes.data(), bytes.size(), 1, std::string("?\0", 2)));
}

std::u16string Codepage::ToUnicode(std::string_view bytes, uint16_t windowsCodePage) {
    Converter* c = FromCodePage(windowsCodePage);
    if (!c || bytes.empty())
        return ToUnicode(bytes);
    return FromLittleEndian(Convert(*c, bytes.data(), bytes.size(), 1, std::string("?\0", 2)));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    DecodeUtf8(text, out, false);
    return out;
}

}  // namespace pelsora
