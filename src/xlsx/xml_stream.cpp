#include "xlsx/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "platform/file_error.h"

namespace pelsora {

std::string_view TXmlAttrs::LocalName(const char* name) {
    const char* start = name;
    const char* p = name;
    for (; *p; ++p)
        if (*p == ':')
            start = p + 1;
    return std::string_view(start, static_cast<size_t>(p - start));
}

const char* TXmlAttrs::Get(std::string_view localName) const {
    for (const char** a = raw_; *a; a += 2)
        if (LocalName(a[0]) == localName)
            return a[1];
    return nullptr;
}

struct TXmlStream::Impl {
    XML_Parser parser = nullptr;
    TXmlHandler* handler = nullptr;
    int skipDepth = 0;  // > 0 inside a subtree that is not delivered
    bool refused = false;
    std::exception_ptr error;  // thrown by the handler; expat's C frames must not be unwound

    static bool Skipped(std::string_view qualified, std::string_view local) {
        return local == "extLst" || (local == "Choice" && qualified.size() > local.size());
    }

    static void OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
        auto* self = static_cast<Impl*>(data);
        if (self->skipDepth > 0) {
            ++self->skipDepth;
            return;
        }
        std::string_view local = TXmlAttrs::LocalName(name);
        if (Skipped(name, local)) {
            self->skipDepth = 1;
            return;
        }
        try {
            self->handler->Start(local, TXmlAttrs(attrs));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnEnd(void* data, const XML_Char* name) {
        auto* self = static_cast<Impl*>(data);
        if (self->skipDepth > 0) {
            --self->skipDepth;
            return;
        }
        try {
            self->handler->End(TXmlAttrs::LocalName(name));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnText(void* data, const XML_Char* s, int len) {
        auto* self = static_cast<Impl*>(data);
        if (self->skipDepth > 0)
            return;
        try {
            self->handler->Text(std::string_view(s, static_cast<size_t>(len)));
        } catch (...) {
            self->Stop(std::current_exception());
        }
    }

    static void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* self = static_cast<Impl*>(data);
        self->refused = true;
        XML_StopParser(self->parser, XML_FALSE);
    }

    static void OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
        auto* self = static_cast<Impl*>(data);
        self->refused = true;
        XML_StopParser(self->parser, XML_FALSE);
    }

    void Stop(std::exception_ptr e) {
        if (!error)
            error = std::move(e);
        XML_StopParser(parser, XML_FALSE);
    }
};

TXmlStream::TXmlStream(TXmlHandler& handler) : impl_(new Impl) {
    impl_->handler = &handler;
    impl_->parser = XML_ParserCreate(nullptr);
    if (!impl_->parser) {
        delete impl_;
        throw std::bad_alloc();
    }
    XML_SetUserData(impl_->parser, impl_);
    XML_SetElementHandler(impl_->parser, &Impl::OnStart, &Impl::OnEnd);
    XML_SetCharacterDataHandler(impl_->parser, &Impl::OnText);
    XML_SetStartDoctypeDeclHandler(impl_->parser, &Impl::OnDoctype);
    XML_SetEntityDeclHandler(impl_->parser, &Impl::OnEntity);
}

TXmlStream::~TXmlStream() {
    XML_ParserFree(impl_->parser);
    delete impl_;
}

char* TXmlStream::Buffer(size_t size) {
    void* buffer = XML_GetBuffer(impl_->parser, static_cast<int>(size));
    if (!buffer)
        throw std::bad_alloc();
    return static_cast<char*>(buffer);
}

void TXmlStream::Parse(size_t filled, bool last, std::string_view partName) {
    XML_Status status = XML_ParseBuffer(impl_->parser, static_cast<int>(filled), last ? XML_TRUE : XML_FALSE);
    if (impl_->error)
        std::rethrow_exception(impl_->error);
    if (impl_->refused)
        throw EFileError("工作簿部件 " + std::string(partName) + " 含有文档类型或实体声明，拒绝读取");
    if (status != XML_STATUS_OK) {
        throw EFileError("工作簿部件 " + std::string(partName) + " 的 XML 无效 (第 " +
                         std::to_string(XML_GetCurrentLineNumber(impl_->parser)) +
                         " 行: " + XML_ErrorString(XML_GetErrorCode(impl_->parser)) + ")");
    }
}

bool TXmlStream::Skipping() const {
    return impl_->skipDepth > 0;
}

void TXmlStream::Feed(std::string_view bytes, bool last, std::string_view partName) {
    constexpr size_t kPiece = 256 * 1024;  // expat's buffer stays small whatever it is fed
    do {
        size_t n = std::min(bytes.size(), kPiece);
        char* buffer = Buffer(std::max<size_t>(n, 1));
        std::memcpy(buffer, bytes.data(), n);
        bytes.remove_prefix(n);
        Parse(n, last && bytes.empty(), partName);
    } while (!bytes.empty());
}

}  // namespace pelsora
