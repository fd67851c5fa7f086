#include "xlsx/package_rewrite.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <vector>

namespace pelsora {

namespace {

constexpr size_t kChunk = 1 << 16;
constexpr uint64_t kZip64Size = 0xFFFFFFFF;  // sizes from here on need the zip64 fields

[[noreturn]] void Fail(const std::string& what) {
    throw TXlsxWriteFailure("the package cannot be copied: " + what);
}

class TUnzip {
  public:
    explicit TUnzip(const std::string& path) : f_(unzOpen64(path.c_str())) {}
    ~TUnzip() {
        if (f_)
            unzClose(f_);
    }
    TUnzip(const TUnzip&) = delete;
    TUnzip& operator=(const TUnzip&) = delete;
    unzFile get() const { return f_; }

  private:
    unzFile f_;
};

class TZip {
  public:
    explicit TZip(const std::string& path) : f_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
    ~TZip() {
        if (f_)
            zipClose(f_, nullptr);
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;
    zipFile get() const { return f_; }
    // Writes the central directory; false when that fails.
    bool Close() {
        int rc = zipClose(f_, nullptr);
        f_ = nullptr;
        return rc == ZIP_OK;
    }

  private:
    zipFile f_;
};

}  // namespace

std::string WorkbookXmlWithDate1904(const std::string& xml) {
    constexpr std::string_view kTag = "<workbookPr";
    for (size_t at = xml.find(kTag); at != std::string::npos; at = xml.find(kTag, at + 1)) {
        char next = at + kTag.size() < xml.size() ? xml[at + kTag.size()] : '\0';
        if (next == ' ' || next == '/' || next == '>' || next == '\t' || next == '\r' || next == '\n')
            return xml.substr(0, at + kTag.size()) + " date1904=\"1\"" + xml.substr(at + kTag.size());
    }
    throw TXlsxWriteFailure("xl/workbook.xml has no workbookPr");
}

void TDate1904Rewriter::Rewrite(std::string_view piece, bool last, std::string& out) {
    xml_.append(piece);
    if (last)
        out += WorkbookXmlWithDate1904(xml_);
}

void CopyPackage(const std::string& source, const std::string& target,
                 const std::map<std::string, TEntryRewriter*, std::less<>>& rewriters) {
    TUnzip in(source);
    if (!in.get())
        Fail(source);
    TZip out(target);
    if (!out.get())
        Fail(target);
    size_t rewritten = 0;
    std::vector<char> buffer(kChunk);
    std::string piece;
    int rc = unzGoToFirstFile(in.get());
    for (; rc == UNZ_OK; rc = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(source);
        zip_fileinfo zi{};
        zi.dosDate = info.dosDate;
        zi.internal_fa = info.internal_fa;
        zi.external_fa = info.external_fa;
        bool zip64 = info.uncompressed_size >= kZip64Size || info.compressed_size >= kZip64Size;
        auto rewriter = rewriters.find(std::string_view(name));
        if (rewriter != rewriters.end()) {
            if (unzOpenCurrentFile(in.get()) != UNZ_OK ||
                zipOpenNewFileInZip64(out.get(), name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0) != ZIP_OK)
                Fail(name);
            int n;
            do {
                n = unzReadCurrentFile(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
                if (n < 0)
                    Fail(name);
                piece.clear();
                rewriter->second->Rewrite(std::string_view(buffer.data(), static_cast<size_t>(n)), n == 0,
                                          piece);
                if (!piece.empty() && zipWriteInFileInZip(out.get(), piece.data(),
                                                          static_cast<unsigned>(piece.size())) != ZIP_OK)
                    Fail(target);
            } while (n > 0);
            // A wrong CRC shows at the close.
            if (unzCloseCurrentFile(in.get()) != UNZ_OK || zipCloseFileInZip(out.get()) != ZIP_OK)
                Fail(name);
            ++rewritten;
            continue;
        }
        // Raw on both sides: the compressed bytes, the CRC and both sizes go over unchanged.
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(in.get(), &method, &level, 1) != UNZ_OK)
            Fail(std::string(name));
        if (zipOpenNewFileInZip2_64(out.get(), name, &zi, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                    zip64 ? 1 : 0) != ZIP_OK)
            Fail(target);
        int n;
        while ((n = unzReadCurrentFile(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            if (zipWriteInFileInZip(out.get(), buffer.data(), static_cast<unsigned>(n)) != ZIP_OK)
                Fail(target);
        if (n < 0 || unzCloseCurrentFile(in.get()) != UNZ_OK)
            Fail(std::string(name));
        if (zipCloseFileInZipRaw64(out.get(), info.uncompressed_size, info.crc) != ZIP_OK)
            Fail(target);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        Fail(source);
    if (rewritten != rewriters.size())
        Fail("a part to rewrite is missing");
    if (!out.Close())
        Fail(target);
}

}  // namespace pelsora
