#include "xlsx/package_rewrite.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "xlsx/deflate_pieces.h"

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

void TDate1904Rewriter::Rewrite(const std::string& old, TDeflatedEntry& out) {
    out.AddText(WorkbookXmlWithDate1904(old));
}

namespace {

// An entry of the target opened raw: its deflate bytes go in as they are, the CRC and size are
// counted here and given at the close.
class TRawEntry : public TDeflatedEntry {
  public:
    TRawEntry(zipFile zip, const std::string& target) : zip_(zip), target_(target) {}

    void AddText(std::string_view text) override {
        Put(DeflatePiece(text, false));
        crc_ = Crc32(crc_, text);
        size_ += text.size();
    }

    void AddDeflated(int fd, uint64_t deflatedSize, uint64_t size, uint32_t crc) override {
        std::vector<char> buffer(kChunk);
        for (uint64_t at = 0; at < deflatedSize;) {
            ssize_t n =
                ::pread(fd, buffer.data(), static_cast<size_t>(std::min<uint64_t>(kChunk, deflatedSize - at)),
                        static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(n < 0 ? std::strerror(errno) : "a deflated part ends early");
            Put(std::string_view(buffer.data(), static_cast<size_t>(n)));
            at += static_cast<uint64_t>(n);
        }
        crc_ = Crc32Combine(crc_, crc, size);
        size_ += size;
    }

    void Close() {
        Put(DeflatePiece({}, true));
        if (zipCloseFileInZipRaw64(zip_, size_, crc_) != ZIP_OK)
            Fail(target_);
    }

  private:
    void Put(std::string_view deflated) {
        if (!deflated.empty() &&
            zipWriteInFileInZip(zip_, deflated.data(), static_cast<unsigned>(deflated.size())) != ZIP_OK)
            Fail(target_);
    }

    zipFile zip_;
    const std::string& target_;
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
};

}  // namespace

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
        auto rewriter = rewriters.find(std::string_view(name));
        if (rewriter != rewriters.end()) {
            std::string old;
            if (unzOpenCurrentFile(in.get()) != UNZ_OK)
                Fail(name);
            int n;
            while ((n = unzReadCurrentFile(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) >
                   0)
                old.append(buffer.data(), static_cast<size_t>(n));
            // A wrong CRC shows at the close.
            if (n < 0 || unzCloseCurrentFile(in.get()) != UNZ_OK)
                Fail(name);
            // The new content's size is known only at the end: the entry gets the zip64 fields, as
            // every entry libxlsxwriter writes does.
            if (zipOpenNewFileInZip2_64(out.get(), name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1,
                                        1, 1) != ZIP_OK)
                Fail(target);
            TRawEntry entry(out.get(), target);
            rewriter->second->Rewrite(old, entry);
            entry.Close();
            ++rewritten;
            continue;
        }
        // Raw on both sides: the compressed bytes, the CRC and both sizes go over unchanged.
        bool zip64 = info.uncompressed_size >= kZip64Size || info.compressed_size >= kZip64Size;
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
