#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace pelsora {

// The error for a part that is not well-formed XML; line counts from 1 in the whole part.
EFileError InvalidXml(std::string_view partName, size_t line, std::string_view reason);

// One attribute of a start tag as the parser gives it: its local name (a prefix such as "r:" is
// dropped; a C string) and its value, which is not followed by a NUL. Text is the value as a C string,
// made when it is first asked for.
struct TXmlAttr {
    const char* Name = nullptr;
    std::string_view Value;
    mutable const char* Text = nullptr;
};

// The attributes of a start tag.
class TXmlAttrs {
  public:
    // arena has room for every value with its NUL, and outlives this object; it may be nullptr when
    // every attribute's Text is given.
    TXmlAttrs(const TXmlAttr* attrs, size_t count, char* arena)
        : attrs_(attrs), count_(count), arena_(arena) {}
    // The value of the first attribute with this local name as a C string, or nullptr.
    const char* Get(std::string_view localName) const {
        for (size_t i = 0; i < count_; ++i) {
            const TXmlAttr& a = attrs_[i];
            if (!localName.empty() && a.Name[0] == localName[0] &&
                std::strncmp(a.Name, localName.data(), localName.size()) == 0 &&
                a.Name[localName.size()] == '\0') {
                if (!a.Text) {
                    std::memcpy(arena_, a.Value.data(), a.Value.size());
                    arena_[a.Value.size()] = '\0';
                    a.Text = arena_;
                    arena_ += a.Value.size() + 1;
                }
                return a.Text;
            }
        }
        return nullptr;
    }
    // Walks all attributes: f(localName as a C string, value).
    template <typename F>
    void ForEach(F&& f) const {
        for (size_t i = 0; i < count_; ++i)
            f(attrs_[i].Name, attrs_[i].Value);
    }

  private:
    const TXmlAttr* attrs_;
    size_t count_;
    mutable char* arena_;
};

// A boolean attribute value (xsd:boolean): "1" or "true"; absent (nullptr) is false.
inline bool AttrTrue(const char* v) {
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
}

// Extension lists (extLst) and the preferred branch of markup-compatibility blocks (mc:Choice, whose
// fallback follows) are subtrees that are read past, not delivered.
inline bool SkippedElement(std::string_view localName, bool prefixed) {
    return localName == "extLst" || (localName == "Choice" && prefixed);
}

// Receives the elements of an XML part in document order. Element names are local names: the
// transitional and the strict namespaces of the format, and any prefix a writer chose, read alike.
// The subtrees SkippedElement names are not delivered.
class TXmlHandler {
  public:
    virtual ~TXmlHandler() = default;
    virtual void Start(std::string_view name, const TXmlAttrs& attrs) = 0;
    virtual void End(std::string_view name) = 0;
    // Character data of the current element, possibly in several pieces.
    virtual void Text(std::string_view) {}
};

// Hands a fragment's events to its handler without the element wrapped around it.
class TFragmentRoot : public TXmlHandler {
  public:
    explicit TFragmentRoot(TXmlHandler& inner) : inner_(inner) {}
    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (depth_++ > 0)
            inner_.Start(name, a);
    }
    void End(std::string_view name) override {
        if (--depth_ > 0)
            inner_.End(name);
    }
    void Text(std::string_view s) override { inner_.Text(s); }

  private:
    TXmlHandler& inner_;
    int depth_ = 0;
};

// Feeds bytes to libxml2's push parser and hands its events to a handler, skipping the subtrees named above.
// A document type declaration (and with it every entity declaration) is refused: the parts of a workbook
// never have one, and it is how entity-expansion bombs are made. The bytes are UTF-8 (TPartDecoder
// makes them so): an encoding the declaration names is passed over. The document must end where the
// bytes end: a parser that stops before its root element is closed fails, whatever stopped it.
class TXmlStream {
  public:
    explicit TXmlStream(TXmlHandler& handler);
    ~TXmlStream();
    TXmlStream(const TXmlStream&) = delete;
    TXmlStream& operator=(const TXmlStream&) = delete;

    // A buffer of at least size bytes to fill, then Parse with the number of bytes filled. Fails with
    // EFileError (naming partName) on malformed or refused XML.
    char* Buffer(size_t size);
    void Parse(size_t filled, bool last, std::string_view partName);
    // True inside a subtree that is not delivered.
    bool Skipping() const;
    // True when the parser has taken in every byte it was given: nothing waits for more text (as an
    // "&" waits for its ";"), so no fault lies in what came before.
    bool CaughtUp() const;
    // The bytes fed from now on follow lineFeeds more line feeds of the part than this stream was
    // given (those of fragments parsed elsewhere): messages give lines of the part.
    void SkipLines(size_t lineFeeds);
    // Buffer and Parse for bytes held elsewhere.
    void Feed(std::string_view bytes, bool last, std::string_view partName);
    // The whole document at once, in place of Buffer/Parse/Feed.
    void ParseDocument(std::string_view bytes, std::string_view partName);

  private:
    void Push(const char* bytes, size_t size, bool last, std::string_view partName);
    // Throws for a fault the parser met or a handler threw; last: the document must be complete.
    void Check(std::string_view partName, bool last);
    struct Impl;
    Impl* impl_;
};

}  // namespace pelsora
