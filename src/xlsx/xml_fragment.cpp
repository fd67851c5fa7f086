#include "xlsx/xml_fragment.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

// No escapes: references are replaced here, where an unknown one can be refused. Comments, CDATA
// sections, processing instructions and declarations become nodes, so that they are seen and refused
// rather than skipped. Whitespace-only text is kept: inside <v> or <t> it is the value.
constexpr unsigned kOptions = pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_wconv_attribute |
                              pugi::parse_embed_pcdata | pugi::parse_fragment | pugi::parse_cdata |
                              pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                              pugi::parse_doctype;

// libxml2 without XML_PARSE_HUGE stops at 256 levels, 10 MB values and 50 000-character names.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxValueBytes = 1u << 20;
constexpr size_t kMaxNameChars = 1000;
constexpr size_t kMaxAttrs = 64;

constexpr std::array<uint8_t, 256> kNameChars = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        t[static_cast<size_t>(c)] = start ? 2 : (c >= '0' && c <= '9') || c == '-' || c == '.' ? 1 : 0;
    }
    return t;
}();

bool NameStart(char c) {
    return kNameChars[static_cast<unsigned char>(c)] == 2;
}

// A qualified name split at its prefix; Local is empty when the name is not one that both parsers
// surely read alike.
struct TName {
    std::string_view Prefix;  // empty when there is none
    std::string_view Local;
};

// The name that starts at name and ends before the first byte that cannot continue it, its length in
// `length`.
TName SplitNameAt(const char* name, size_t& length) {
    if (!NameStart(name[0]))
        return {};
    size_t colon = 0;
    size_t i = 1;
    for (;; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (kNameChars[c])
            continue;
        if (c == ':' && colon == 0 && NameStart(name[i + 1])) {
            colon = i;
            continue;
        }
        if (i >= kMaxNameChars)
            return {};
        break;
    }
    length = i;
    if (colon == 0)
        return {{}, std::string_view(name, i)};
    return {std::string_view(name, colon), std::string_view(name + colon + 1, i - colon - 1)};
}

// A name that is the whole C string.
TName SplitName(const char* name) {
    size_t length = 0;
    TName split = SplitNameAt(name, length);
    return split.Local.empty() || name[length] != '\0' ? TName{} : split;
}

// Bytes that stand for themselves in text and attribute values.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[static_cast<size_t>(c)] = c != '&' && c != '<' && c != ']';
    return t;
}();

bool XmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence of one character XML allows at s, or 0.
size_t Utf8Sequence(const unsigned char* s) {
    uint32_t c = 0;
    size_t n = 0;
    if (s[0] >= 0xC2 && s[0] <= 0xDF) {
        c = s[0] & 0x1Fu;
        n = 2;
    } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
        c = s[0] & 0x0Fu;
        n = 3;
    } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
        c = s[0] & 0x07u;
        n = 4;
    } else {
        return 0;
    }
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i] & 0x3Fu);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= kLeast[n] && XmlChar(c) ? n : 0;
}

// The reference at s ("&amp;", "&#160;", "&#xA0;") as UTF-8 written to out (room for 4 bytes); its
// length in `used` and the output's in the result, 0 when it is none that XML allows.
size_t Reference(const char* s, size_t& used, char* out) {
    static constexpr std::string_view kNames[] = {"lt;", "gt;", "amp;", "quot;", "apos;"};
    static constexpr char kChars[] = {'<', '>', '&', '"', '\''};
    for (size_t i = 0; i < 5; ++i) {
        if (std::strncmp(s + 1, kNames[i].data(), kNames[i].size()) == 0) {
            used = 1 + kNames[i].size();
            out[0] = kChars[i];
            return 1;
        }
    }
    if (s[1] != '#')
        return 0;
    bool hex = s[2] == 'x';
    size_t i = hex ? 3 : 2;
    uint32_t c = 0;
    size_t digits = 0;
    for (;; ++i, ++digits) {
        char d = s[i];
        uint32_t v = d >= '0' && d <= '9'          ? static_cast<uint32_t>(d - '0')
                     : hex && d >= 'a' && d <= 'f' ? static_cast<uint32_t>(d - 'a' + 10)
                     : hex && d >= 'A' && d <= 'F' ? static_cast<uint32_t>(d - 'A' + 10)
                                                   : 99;
        if (v == 99)
            break;
        c = c * (hex ? 16 : 10) + v;
        if (c > 0x10FFFF)
            return 0;
    }
    if (digits == 0 || s[i] != ';' || !XmlChar(c))
        return 0;
    used = i + 1;
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Checks a text (inText) or attribute value as pugixml left it, NUL-terminated in the buffer, and
// replaces its references in place (a reference is never shorter than what it stands for). pugixml
// has turned CR LF and CR into LF in text, and TAB, LF and CR into spaces in values, as libxml2 does;
// a TAB or LF still in a value came from elsewhere.
bool DecodeFrom(char* s, char* r, bool inText, std::string_view& out);

inline bool Decode(char* s, bool inText, std::string_view& out) {
    char* r = s;
    while (kPlain[static_cast<unsigned char>(*r)])
        ++r;
    if (*r != '\0')
        return DecodeFrom(s, r, inText, out);
    out = std::string_view(s, static_cast<size_t>(r - s));
    return inText || out.size() < kMaxValueBytes;
}

// Decode from the first byte that does not stand for itself, r.
bool DecodeFrom(char* s, char* r, bool inText, std::string_view& out) {
    char* w = r;
    for (;;) {
        auto c = static_cast<unsigned char>(*r);
        if (kPlain[c]) {
            *w++ = *r++;
        } else if (c == 0) {
            break;
        } else if (c == '&') {
            size_t used = 0;
            char utf8[4];
            size_t n = Reference(r, used, utf8);
            if (n == 0)
                return false;
            std::memcpy(w, utf8, n);
            w += n;
            r += used;
        } else if (c == ']') {
            if (inText && r[1] == ']' && r[2] == '>')
                return false;
            *w++ = *r++;
        } else if (c >= 0x80) {
            size_t n = Utf8Sequence(reinterpret_cast<const unsigned char*>(r));
            if (n == 0)
                return false;
            std::memmove(w, r, n);
            w += n;
            r += n;
        } else if (inText && (c == '\t' || c == '\n')) {
            *w++ = *r++;
        } else {
            return false;  // '<', control characters
        }
    }
    *w = '\0';
    out = std::string_view(s, static_cast<size_t>(w - s));
    return inText || out.size() < kMaxValueBytes;
}

// Names are a few bytes: compared here rather than by a call of memcmp.
bool SameName(const char* name, size_t length, std::string_view other) {
    if (length != other.size())
        return false;
    for (size_t i = 0; i < length; ++i)
        if (name[i] != other[i])
            return false;
    return true;
}

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Hands the events of a run of content to a handler, leaving out the subtrees TXmlStream leaves out:
// from pugixml's nodes (Walk) or scanned from the bytes themselves (Scan).
class TWalker {
  public:
    explicit TWalker(TXmlHandler& handler) : handler_(handler) { attrs_.reserve(16); }

    bool Walk(pugi::xml_node first) {
        const pugi::xml_node top = first.parent();
        pugi::xml_node node = first;
        while (node) {
            pugi::xml_node_type type = node.type();
            if (type == pugi::node_pcdata) {
                if (!Text(const_cast<char*>(node.value())))
                    return false;
            } else if (type != pugi::node_element || !StartElement(node)) {
                return false;
            } else if (pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            } else {
                EndElement();
            }
            while (!node.next_sibling()) {
                node = node.parent();
                if (node == top)
                    return true;
                EndElement();
            }
            node = node.next_sibling();
        }
        return true;
    }

    // The bytes from p to end (a NUL, none before it) as content of the narrow form
    // ScanXmlFragmentInPlace takes. Names end with a NUL written over the byte after them, values and
    // text over the quote or '<' after them, once what that byte was is known.
    bool Scan(char* p, char* end) {
        for (;;) {
            // Text is mostly digits or words without references: it is handed on where it lies.
            char* r = p;
            while (kPlain[static_cast<unsigned char>(*r)])
                ++r;
            char* open = r;
            if (*r == '<' || r == end) {
                Deliver(std::string_view(p, static_cast<size_t>(r - p)));
            } else {
                open = static_cast<char*>(std::memchr(r, '<', static_cast<size_t>(end - r)));
                *(open ? open : end) = '\0';
                std::string_view text;
                if (!DecodeFrom(p, r, true, text))
                    return false;
                Deliver(text);
            }
            if (!open || open == end)
                return depth_ == 0;
            p = open + 1;
            size_t length = 0;
            if (*p == '/') {
                ++p;
                TName name = SplitNameAt(p, length);
                if (name.Local.empty() || depth_ == 0 || !SameName(p, length, locals_[depth_ - 1]))
                    return false;
                p += length;
                while (Space(*p))
                    ++p;
                if (*p++ != '>')
                    return false;
                EndElement();
                continue;
            }
            // Prefixed elements may be skipped subtrees or need a namespace: pugixml's walk reads them.
            TName name = SplitNameAt(p, length);
            if (name.Local.empty() || !name.Prefix.empty() || SkippedElement(name.Local, false))
                return false;
            p += length;
            attrs_.clear();
            for (;;) {
                char* spaces = p;
                while (Space(*p))
                    ++p;
                if (*p == '>') {
                    ++p;
                    if (!OpenElement(name))
                        return false;
                    break;
                }
                if (*p == '/') {
                    if (p[1] != '>' || !OpenElement(name))
                        return false;
                    p += 2;
                    EndElement();
                    break;
                }
                if (p == spaces)
                    return false;  // attributes need space between them
                TName attr = SplitNameAt(p, length);
                if (attr.Local.empty())
                    return false;
                char* nameEnd = p + length;
                p = nameEnd;
                while (Space(*p))
                    ++p;
                if (*p++ != '=')
                    return false;
                while (Space(*p))
                    ++p;
                char quote = *p;
                if (quote != '"' && quote != '\'')
                    return false;
                char* value = p + 1;
                char* close = value;
                while (kPlain[static_cast<unsigned char>(*close)] && *close != quote)
                    ++close;
                std::string_view decoded(value, static_cast<size_t>(close - value));
                char* from = close;
                if (*close != quote) {
                    close = static_cast<char*>(std::memchr(close, quote, static_cast<size_t>(end - close)));
                    if (!close)
                        return false;
                }
                *nameEnd = '\0';
                *close = '\0';
                if ((from != close && !DecodeFrom(value, from, false, decoded)) ||
                    decoded.size() >= kMaxValueBytes || !AddAttr(attr, value, decoded))
                    return false;
                p = close + 1;
            }
        }
    }

  private:
    bool Text(char* s) {
        std::string_view text;
        if (!Decode(s, true, text))
            return false;
        Deliver(text);
        return true;
    }

    void Deliver(std::string_view text) {
        if (skip_ == 0 && !text.empty())
            handler_.Text(text);
    }

    bool StartElement(pugi::xml_node node) {
        TName name = SplitName(node.name());
        attrs_.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            char* value = const_cast<char*>(a.value());
            std::string_view decoded;
            if (!Decode(value, false, decoded) || !AddAttr(SplitName(a.name()), value, decoded))
                return false;
        }
        if (!OpenElement(name))
            return false;
        // Text before the element's first child is kept in the element itself.
        char* text = const_cast<char*>(node.value());
        return !*text || Text(text);
    }

    // attr.Local ends with a NUL, as does the value as the tag holds it; decoded is where Decode left it.
    bool AddAttr(TName attr, const char* value, std::string_view decoded) {
        if (attr.Local.empty() || attr.Prefix == "xmlns" || (attr.Prefix.empty() && attr.Local == "xmlns") ||
            attrs_.size() >= kMaxAttrs)
            return false;
        for (const TXmlAttr& seen : attrs_)
            if (seen.Name[0] == attr.Local[0] && std::strcmp(seen.Name, attr.Local.data()) == 0)
                return false;
        attrs_.push_back({attr.Local.data(), decoded, value});
        return true;
    }

    // The element with the attributes added since attrs_ was cleared.
    bool OpenElement(TName name) {
        if (name.Local.empty() || name.Prefix == "xml" || name.Prefix == "xmlns" || depth_ >= kMaxDepth)
            return false;
        locals_[depth_++] = name.Local;
        if (skip_ > 0) {
            ++skip_;
        } else if (SkippedElement(name.Local, !name.Prefix.empty())) {
            skip_ = 1;
        } else {
            handler_.Start(name.Local, TXmlAttrs(attrs_.data(), attrs_.size(), nullptr));
        }
        return true;
    }

    void EndElement() {
        std::string_view local = locals_[--depth_];
        if (skip_ > 0)
            --skip_;
        else
            handler_.End(local);
    }

    TXmlHandler& handler_;
    std::vector<TXmlAttr> attrs_;
    std::string_view locals_[kMaxDepth];  // of the elements open
    int depth_ = 0;
    int skip_ = 0;  // > 0 inside a subtree that is not delivered
};

}  // namespace

bool ParseXmlFragmentInPlace(char* bytes, size_t size, TXmlHandler& handler) {
    if (std::memchr(bytes, '\0', size) || bytes[size] != '\0')
        return false;
    pugi::xml_document document;
    if (!document.load_buffer_inplace(bytes, size + 1, kOptions, pugi::encoding_utf8))
        return false;
    return TWalker(handler).Walk(document.first_child());
}

bool ScanXmlFragmentInPlace(char* bytes, size_t size, TXmlHandler& handler) {
    if (std::memchr(bytes, '\0', size) || bytes[size] != '\0')
        return false;
    return TWalker(handler).Scan(bytes, bytes + size);
}

}  // namespace pelsora
