#include "xlsx/xml_stream.h"

#include <libxml/SAX2.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace pelsora {

namespace {

constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC;

}  // namespace

EFileError InvalidXml(std::string_view partName, size_t line, std::string_view reason) {
    return EFileError(TR_FORM("Engine", "工作簿部件 %1 的 XML 无效 (第 %2 行: %3)"),
                      {std::string(partName), line, std::string(reason)}, TFileErrorKind::Damaged);
}

struct TXmlStream::Impl {
    xmlParserCtxtPtr parser = nullptr;
    TXmlHandler* handler = nullptr;
    std::vector<char> buffer;  // what Buffer hands out
    std::vector<char> values;  // room for the attribute values of the start tag being delivered
    std::vector<TXmlAttr> attrs;
    std::vector<std::string> ampersands;  // values of the start tag being delivered, ampersands restored
    xmlSAXHandler sax;                    // the callbacks below
    int skipDepth = 0;                    // > 0 inside a subtree that is not delivered
    int depth = 0;                        // elements open
    bool rootClosed = false;
    // The line feeds of fragments parsed elsewhere, each after the bytes this parser had been given
    // by then: a fault before such a point lies before those lines.
    struct TSkip {
        uint64_t FedBefore;
        size_t LineFeeds;
    };
    std::vector<TSkip> skips;
    uint64_t fed = 0;  // bytes given to the parser
    bool refused = false;
    std::exception_ptr error;  // thrown by the handler; libxml2's C frames must not be unwound

    static Impl* Self(void* data) { return static_cast<Impl*>(data); }

    // libxml2's SAX2 leaves every ampersand of an attribute value as the reference "&#38;" (for a tree
    // builder to expand), however it was written: "R&amp;D" arrives as "R&#38;D". As no other '&' can
    // be left in the value, each such reference is one ampersand.
    static std::string_view WithAmpersands(std::string_view value, std::string& out) {
        constexpr std::string_view kReference = "&#38;";
        out.clear();
        for (size_t at = value.find(kReference); at != std::string_view::npos; at = value.find(kReference)) {
            out.append(value.substr(0, at)).push_back('&');
            value.remove_prefix(at + kReference.size());
        }
        out.append(value);
        return out;
    }

    // libxml2 gives each attribute as local name, prefix, namespace, value and the value's end; the
    // handler gets local names and values as C strings, the values copied into one buffer.
    static void OnStart(void* data, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int,
                        const xmlChar**, int count, int, const xmlChar** attributes) {
        Impl* self = Self(data);
        ++self->depth;
        if (self->skipDepth > 0) {
            ++self->skipDepth;
            return;
        }
        std::string_view name(reinterpret_cast<const char*>(local));
        if (SkippedElement(name, prefix != nullptr)) {
            self->skipDepth = 1;
            return;
        }
        size_t n = static_cast<size_t>(std::max(count, 0));
        size_t bytes = 0;
        if (self->attrs.size() < n) {
            self->attrs.resize(n);
            self->ampersands.resize(n);
        }
        for (size_t i = 0; i < n; ++i) {
            const xmlChar* const* a = attributes + i * 5;
            std::string_view value(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
            if (value.find('&') != std::string_view::npos)
                value = WithAmpersands(value, self->ampersands[i]);
            self->attrs[i] = {reinterpret_cast<const char*>(a[0]), value, nullptr};
            bytes += value.size() + 1;
        }
        if (self->values.size() < bytes)
            self->values.resize(bytes);
        try {
            self->handler->Start(name, TXmlAttrs(self->attrs.data(), n, self->values.data()));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnEnd(void* data, const xmlChar* local, const xmlChar*, const xmlChar*) {
        Impl* self = Self(data);
        if (--self->depth == 0)
            self->rootClosed = true;
        if (self->skipDepth > 0) {
            --self->skipDepth;
            return;
        }
        try {
            self->handler->End(reinterpret_cast<const char*>(local));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnText(void* data, const xmlChar* s, int len) {
        Impl* self = Self(data);
        if (self->skipDepth > 0)
            return;
        try {
            self->handler->Text(std::string_view(reinterpret_cast<const char*>(s), static_cast<size_t>(len)));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnDoctype(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
        Impl* self = Self(data);
        self->refused = true;
        xmlStopParser(self->parser);
    }

    static void OnEntity(void* data, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
        Impl* self = Self(data);
        self->refused = true;
        xmlStopParser(self->parser);
    }

    static void Quiet(void*, const char*, ...) {}
    static void QuietStructured(void*, xmlErrorPtr) {}

    void Stop(std::exception_ptr e) {
        if (!error)
            error = std::move(e);
        xmlStopParser(parser);
    }
};

TXmlStream::TXmlStream(TXmlHandler& handler) : impl_(new Impl) {
    // libxml2 prints some faults (a byte the declared encoding cannot convert) through its generic
    // error function, per thread: Parse reports them, nothing is printed, on this thread or on any
    // made later.
    static std::once_flag init;
    std::call_once(init, [] {
        xmlInitParser();
        xmlThrDefSetGenericErrorFunc(nullptr, &Impl::Quiet);
        xmlThrDefSetStructuredErrorFunc(nullptr, &Impl::QuietStructured);
    });
    xmlSetGenericErrorFunc(nullptr, &Impl::Quiet);
    xmlSetStructuredErrorFunc(nullptr, &Impl::QuietStructured);
    impl_->handler = &handler;
    xmlSAXHandler& sax = impl_->sax;
    std::memset(&sax, 0, sizeof(sax));
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Impl::OnStart;
    sax.endElementNs = &Impl::OnEnd;
    sax.characters = &Impl::OnText;
    sax.cdataBlock = &Impl::OnText;
    sax.ignorableWhitespace = &Impl::OnText;
    sax.internalSubset = &Impl::OnDoctype;
    sax.externalSubset = &Impl::OnDoctype;
    sax.entityDecl = &Impl::OnEntity;
    // Faults are reported by Parse, not printed.
    sax.warning = &Impl::Quiet;
    sax.error = &Impl::Quiet;
    sax.fatalError = &Impl::Quiet;
    sax.serror = &Impl::QuietStructured;
}

TXmlStream::~TXmlStream() {
    if (impl_->parser)
        xmlFreeParserCtxt(impl_->parser);
    delete impl_;
}

char* TXmlStream::Buffer(size_t size) {
    if (impl_->buffer.size() < size)
        impl_->buffer.resize(size);
    return impl_->buffer.data();
}

void TXmlStream::Parse(size_t filled, bool last, std::string_view partName) {
    Push(impl_->buffer.data(), filled, last, partName);
}

void TXmlStream::Push(const char* bytes, size_t size, bool last, std::string_view partName) {
    if (impl_->error || impl_->refused)
        return;  // stopped; the fault was reported already
    if (!impl_->parser) {
        // The parser tells the encoding from the first bytes it is created with.
        int head = static_cast<int>(std::min<size_t>(size, 4));
        impl_->parser = xmlCreatePushParserCtxt(&impl_->sax, impl_, bytes, head, nullptr);
        if (!impl_->parser)
            throw std::bad_alloc();
        xmlCtxtUseOptions(impl_->parser, kOptions);
        impl_->fed += static_cast<uint64_t>(head);
        bytes += head;
        size -= static_cast<size_t>(head);
    }
    impl_->fed += size;
    xmlParseChunk(impl_->parser, bytes, static_cast<int>(size), last ? 1 : 0);
    Check(partName, last);
}

void TXmlStream::ParseDocument(std::string_view bytes, std::string_view partName) {
    if (impl_->parser)
        throw std::logic_error("TXmlStream::ParseDocument after Feed");
    // The memory parser reads the bytes where they are and looks ahead without the push parser's
    // checks for complete tags.
    impl_->parser = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!impl_->parser)
        throw std::bad_alloc();
    xmlSAXHandler* own = impl_->parser->sax;
    impl_->parser->sax = &impl_->sax;
    impl_->parser->userData = impl_;
    xmlCtxtUseOptions(impl_->parser, kOptions);
    xmlParseDocument(impl_->parser);
    impl_->parser->sax = own;
    Check(partName, true);
}

void TXmlStream::Check(std::string_view partName, bool last) {
    if (impl_->error)
        std::rethrow_exception(impl_->error);
    if (impl_->refused)
        throw EFileError(TR_FORM("Engine", "工作簿部件 %1 含有文档类型或实体声明，拒绝读取"),
                         {std::string(partName)}, TFileErrorKind::Hostile);
    xmlParserCtxtPtr parser = impl_->parser;
    // libxml2 counts the lines of what it was given; the fragments parsed elsewhere that lie before
    // the place it stopped at add theirs. Some faults are met only once more text has come (an "&"
    // waits for its ";"), so the place, not the time, decides.
    auto lineOfPart = [&](int line) {
        const long at = xmlByteConsumed(parser);
        size_t skipped = 0;
        for (const Impl::TSkip& skip : impl_->skips)
            if (at < 0 || skip.FedBefore <= static_cast<uint64_t>(at))
                skipped += skip.LineFeeds;
        return skipped + static_cast<size_t>(std::max(line, 1));
    };
    // Namespace faults (a prefix nobody declared) leave the document well-formed and are passed over,
    // as local names are what counts.
    if (!parser->wellFormed) {
        const xmlError* e = xmlCtxtGetLastError(parser);
        std::string reason = e && e->message ? e->message : "unknown error";
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        // libxml2 names the start tag's line as it counted it, which is not the part's when fragments
        // were parsed elsewhere: the message says the names only, alike however the part was cut.
        if (e && e->code == XML_ERR_TAG_NAME_MISMATCH && e->str1 && e->str2)
            reason = "Opening and ending tag mismatch: " + std::string(e->str1) + " and " + e->str2;
        throw InvalidXml(partName, lineOfPart(e ? e->line : xmlSAX2GetLineNumber(parser)), reason);
    }
    // libxml2 halts without marking the document malformed on some faults (input it cannot take in,
    // memory): a halt before the end, or an end before the root is closed, is no complete document.
    bool halted = parser->instate == XML_PARSER_EOF || parser->disableSAX;
    if ((halted || last) && !impl_->rootClosed)
        throw InvalidXml(partName, lineOfPart(xmlSAX2GetLineNumber(parser)),
                         impl_->depth > 0 ? "the part ends before its root element is closed"
                                          : "the part holds no element");
}

bool TXmlStream::Skipping() const {
    return impl_->skipDepth > 0;
}

bool TXmlStream::CaughtUp() const {
    return impl_->parser && xmlByteConsumed(impl_->parser) == static_cast<long>(impl_->fed);
}

void TXmlStream::SkipLines(size_t lineFeeds) {
    if (!impl_->skips.empty() && impl_->skips.back().FedBefore == impl_->fed)
        impl_->skips.back().LineFeeds += lineFeeds;
    else
        impl_->skips.push_back({impl_->fed, lineFeeds});
}

void TXmlStream::Feed(std::string_view bytes, bool last, std::string_view partName) {
    constexpr size_t kPiece = 256 * 1024;  // the parser's buffer stays small whatever it is fed
    do {
        size_t n = std::min(bytes.size(), kPiece);
        Push(bytes.data(), n, last && n == bytes.size(), partName);
        bytes.remove_prefix(n);
    } while (!bytes.empty());
}

}  // namespace pelsora
