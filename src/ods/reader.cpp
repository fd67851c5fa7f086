/*
 * Opens an OpenDocument spreadsheet, from a path or from bytes in memory, either as a zip package
 * or as a flat XML document, and feeds its XML to a TOdsContentHandler. For zip sources, the
 * constructors open a package and call Check, which refuses packages whose mimetype is not a
 * spreadsheet or whose manifest reports encryption. Read parses styles.xml and then content.xml
 * through one handler and one style table. For a non-zip source, Read first checks the head for a
 * flat spreadsheet root and then streams the whole document in. The handler's cell budget grows
 * with the source size.
 */
#include "ods/reader.h"

#include <cstdio>
#include <memory>

#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "xlsx/package.h"
#include "xlsx/part_encoding.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

constexpr std::string_view kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";
// For example, a 1 MiB file allows 4194304 + 64 × 1048576 = 71303168 cells written by repeats.
constexpr uint64_t kCellBudgetBase = 4ull << 20;
constexpr uint64_t kCellBudgetPerByte = 64;

TText NotOds(const std::string& name) {
    return TText(TR_FORM("Engine", "文件不是 OpenDocument 电子表格 (.ods/.fods): \"%1\""), {name});
}

bool IsZip(std::span<const uint8_t> b) {
    return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' && b[2] == 3 && b[3] == 4;
}

}  // namespace

bool IsOdsMediaType(std::string_view mimetype) {
    // A prefix test, so the template media type (.ots) and trailing bytes after the type are both
    // accepted.
    return mimetype.starts_with(kOdsMediaType);
}

bool IsFlatOdsHead(std::string_view head) {
    // The root element and its attributes come within the first few hundred bytes in every writer's
    // output; namespace declarations may precede the mimetype attribute.
    const size_t root = head.find("office:document");
    // The mimetype attribute is searched for only after the root name, and only within the head
    // passed in.
    return root != std::string_view::npos &&
           head.find(std::string("office:mimetype=\"") + std::string(kOdsMediaType), root) !=
               std::string_view::npos;
}

TOdsReader::TOdsReader(const std::string& pathUtf8) : path_(pathUtf8) {
    if (DetectWorkbookFileKind(pathUtf8) == TWorkbookFileKind::Zip)
        package_ = std::make_unique<TXlsxPackage>(pathUtf8);
    if (FILE* f = std::fopen(pathUtf8.c_str(), "rb")) {
        if (std::fseek(f, 0, SEEK_END) == 0)
            size_ = static_cast<uint64_t>(std::max(0L, std::ftell(f)));
        std::fclose(f);
    } else {
        throw EFileError(TR_FORM("Engine", "无法读取文件: \"%1\""), {pathUtf8},
                         KindOfUnrecognisedFile(pathUtf8));
    }
    Check();
}

TOdsReader::TOdsReader(std::span<const uint8_t> bytes, const std::string& name)
    : path_(name), bytes_(bytes), inMemory_(true), size_(bytes.size()) {
    if (IsZip(bytes))
        package_ = std::make_unique<TXlsxPackage>(bytes, name);
    Check();
}

TOdsReader::~TOdsReader() = default;

void TOdsReader::Check() {
    if (!package_)
        return;
    // Only the first 128 bytes of the mimetype part are read and compared by prefix.
    const std::optional<std::string> mimetype = package_->ReadPartHead("mimetype", 128);
    if (!mimetype || !IsOdsMediaType(*mimetype))
        throw EFileError(NotOds(path_), TFileErrorKind::NotAWorkbook);
    // An encrypted document keeps its manifest readable and says so there; its parts are no XML.
    const std::optional<std::string> manifest = package_->ReadPartHead("META-INF/manifest.xml", 1 << 20);
    if (manifest && manifest->find("encryption-data") != std::string::npos)
        throw EFileError(
            TR_FORM("Engine", "文件已加密 (设有打开密码)，请先在 LibreOffice 中取消密码后再打开: \"%1\""),
            {path_}, TFileErrorKind::Encrypted);
}

uint64_t TOdsReader::CellBudget() const {
    return kCellBudgetBase + kCellBudgetPerByte * size_;
}

void TOdsReader::ReadFlat(TXmlHandler& handler) {
    TXmlStream stream(handler);
    TPartDecoder decoder;
    const std::string part = "flat";
    // Each chunk is decoded and fed on. The stream is told about the last chunk only if decoding
    // succeeded, and a decoding failure is raised right after feeding.
    auto feed = [&](std::string_view raw, bool last) {
        std::string_view text = decoder.Decode(raw, last, part);
        stream.Feed(text, last && !decoder.Failed(), part);
        decoder.ThrowIfFailed();
    };
    if (inMemory_) {
        feed(std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()), true);
        return;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path_.c_str(), "rb"), &std::fclose);
    if (!f)
        throw EFileError(TR_FORM("Engine", "无法读取文件: \"%1\""), {path_}, KindOfUnrecognisedFile(path_));
    // Reads in 1 MiB chunks, and a short read marks the last one; a read error at that point is
    // raised instead of ending as if the file were complete. A file whose size is an exact
    // multiple of the buffer ends with an empty last chunk.
    std::string buffer(1 << 20, '\0');
    for (;;) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f.get());
        const bool last = n < buffer.size();
        if (last && std::ferror(f.get()))
            throw EFileError(TR_FORM("Engine", "读取文件时出错: \"%1\""), {path_}, TFileErrorKind::Damaged);
        feed(std::string_view(buffer.data(), n), last);
        if (last)
            break;
    }
}

void TOdsReader::Read(const TOdsSheetGrid& sheet, std::vector<std::u16string>& sheetNames, bool& date1904) {
    TOdsStyles styles;
    TOdsContentHandler handler(styles, sheet, path_, CellBudget());
    if (package_) {
        // Common styles (and the data styles they name) are in styles.xml, the cells' own in content.xml.
        package_->ParsePart("styles.xml", handler);
        if (!package_->ParsePart("content.xml", handler))
            throw EFileError(TR_FORM("Engine", "OpenDocument 电子表格缺少 content.xml 部件: \"%1\""), {path_},
                             TFileErrorKind::Damaged);
    } else {
        // For in-memory bytes, the head is their first 4 KiB; for a file, those bytes are read
        // again here. An unopenable file gives an empty head and so the not-a-spreadsheet error.
        std::string_view head(reinterpret_cast<const char*>(bytes_.data()),
                              std::min<size_t>(bytes_.size(), 4096));
        std::string fileHead;
        if (!inMemory_) {
            fileHead.resize(4096);
            std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path_.c_str(), "rb"), &std::fclose);
            fileHead.resize(f ? std::fread(fileHead.data(), 1, fileHead.size(), f.get()) : 0);
            head = fileHead;
        }
        if (!IsFlatOdsHead(head))
            throw EFileError(NotOds(path_), TFileErrorKind::NotAWorkbook);
        ReadFlat(handler);
    }
    // Names and the date flag are copied out only after every part has been parsed.
    sheetNames = handler.SheetNames();
    date1904 = handler.Date1904();
}

}  // namespace pelsora
