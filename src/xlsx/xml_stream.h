#pragma once
#include <cstddef>
#include <string_view>

namespace pelsora {

// The attributes of a start tag as expat gives them: name, value, name, value, ..., nullptr.
// Names are the local names (a prefix such as "x:" or "r:" is dropped).
class TXmlAttrs {
  public:
    explicit TXmlAttrs(const char** raw) : raw_(raw) {}
    // The value of the first attribute with this local name, or nullptr.
    const char* Get(std::string_view localName) const;
    // Walks all attributes: f(localName, value).
    template <typename F>
    void ForEach(F&& f) const {
        for (const char** a = raw_; *a; a += 2)
            f(LocalName(a[0]), std::string_view(a[1]));
    }
    // The same with the value as expat's C string.
    template <typename F>
    void ForEachRaw(F&& f) const {
        for (const char** a = raw_; *a; a += 2)
            f(LocalName(a[0]), a[1]);
    }
    // The same with the names as written, prefix included.
    template <typename F>
    void ForEachQualified(F&& f) const {
        for (const char** a = raw_; *a; a += 2)
            f(a[0], a[1]);
    }
    static std::string_view LocalName(const char* name);

  private:
    const char** raw_;
};

// Receives the elements of an XML part in document order. Element names are local names: the
// transitional and the strict namespaces of the format, and any prefix a writer chose, read alike.
// Extension lists (extLst) and the preferred branch of markup-compatibility blocks (mc:Choice,
// whose fallback follows) are not delivered.
class TXmlHandler {
  public:
    virtual ~TXmlHandler() = default;
    virtual void Start(std::string_view name, const TXmlAttrs& attrs) = 0;
    virtual void End(std::string_view name) = 0;
    // Character data of the current element, possibly in several pieces.
    virtual void Text(std::string_view) {}
};

// Feeds bytes to expat and hands its events to a handler, skipping the subtrees named above. A
// document type declaration (and with it every entity declaration) is refused: the parts of a
// workbook never have one, and it is how entity-expansion bombs are made.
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
    // Buffer and Parse for bytes held elsewhere.
    void Feed(std::string_view bytes, bool last, std::string_view partName);

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace pelsora
