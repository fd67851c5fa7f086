/*
 * Copies a zip package entry by entry into a new file, rewriting chosen entries and moving the
 * compressed bytes of all others across unchanged. CopyPackage reads the source with minizip and
 * drives TZipOut. For each entry, Open writes the local header, Write or Copy take its data, and
 * Close patches the CRC and sizes into that header. Finish then writes the central directory. Each
 * Close applies to the entry opened last, so the calls must come in that order. A rewritten entry
 * gets its data from a TEntryRewriter through TRawEntry, which deflates text pieces or copies
 * pieces deflated before, and keeps the running CRC-32 and size.
 */
#include "xlsx/package_rewrite.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/atomic_file.h"
#include "xlsx/deflate_pieces.h"

namespace pelsora {

namespace {

constexpr size_t kChunk = 1 << 16;
// In Finish, 32-bit header fields are clamped to this all-ones value whenever the real value is
// this large or larger.
constexpr uint64_t kZip64Size = 0xFFFFFFFF;  // sizes from here on need the zip64 fields

[[noreturn]] void Fail(const std::string& what) {
    throw TXlsxWriteFailure("the package cannot be copied: " + what);
}

// Owns a minizip handle on the source. get() is null when the open failed, which the caller
// checks, and the destructor closes only a handle that opened.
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

// Little-endian fields of zip headers.
void Put16(std::string& out, uint64_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, uint64_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, (value >> 16) & 0xFFFF);
}
// The low half goes first, so 0x0000000100000002 becomes the bytes 02 00 00 00 01 00 00 00.
void Put64(std::string& out, uint64_t value) {
    Put32(out, value & 0xFFFFFFFF);
    Put32(out, value >> 32);
}

// The zip package being written, with the headers minizip 1.1 writes: an entry's local header, its
// compressed bytes, its sizes and CRC-32 put into the header once they are known, and at the close the
// central directory, with the zip64 fields and records where sizes, offsets or the number of entries
// need them. An entry opened with zip64 has the zip64 field in its local header whatever its size.
class TZipOut {
  public:
    explicit TZipOut(const std::string& path)
        : path_(path), fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
        if (fd_ < 0)
            Fail(path + ": " + std::strerror(errno));
        buffer_.reserve(kBuffer);
    }
    ~TZipOut() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TZipOut(const TZipOut&) = delete;
    TZipOut& operator=(const TZipOut&) = delete;

    // flag: the general purpose bits of the entry (its deflate option bits).
    void Open(const std::string& name, const unz_file_info64& info, uint16_t flag, uint16_t method,
              bool zip64) {
        // The record stays in entries_ for Finish. Its offset includes the buffered bytes not yet
        // on disk, since the header is appended after them.
        TEntry& entry = entries_.emplace_back();
        entry.name = name;
        entry.flag = flag;
        entry.method = method;
        entry.dosDate = info.dosDate ? static_cast<uint32_t>(info.dosDate) : 0x00200000;
        entry.internal = static_cast<uint16_t>(info.internal_fa);
        entry.external = static_cast<uint32_t>(info.external_fa);
        entry.offset = offset_ + buffer_.size();
        entry.zip64 = zip64;
        std::string header;
        Put32(header, 0x04034b50);
        // 45 is the version needed to extract when zip64 fields are present, 20 otherwise.
        Put16(header, zip64 ? 45 : 20);
        Put16(header, flag);
        Put16(header, method);
        Put32(header, entry.dosDate);
        Put32(header, 0);                       // CRC-32, at the close
        // With zip64, the 32-bit sizes hold the all-ones marker and the real sizes go into the
        // extra field below. Without zip64 they stay zero until Close patches them.
        Put32(header, zip64 ? 0xFFFFFFFF : 0);  // sizes, at the close
        Put32(header, zip64 ? 0xFFFFFFFF : 0);
        Put16(header, name.size());
        Put16(header, zip64 ? 20 : 0);
        header += name;
        // The zip64 extra field is tag 1 with 16 data bytes: the uncompressed size, then the
        // compressed size. Both are left zero here, and Close fills them when they overflow.
        if (zip64) {
            Put16(header, 1);
            Put16(header, 16);
            Put64(header, 0);
            Put64(header, 0);
        }
        Write(header);
        // Reset after the header, written_ counts only the entry's data, which Close records as
        // its compressed size.
        written_ = 0;
    }

    // When the bytes would overflow buffer_, it is flushed first, and a piece of kBuffer bytes or
    // more then goes straight to the file, so byte order is kept. For example, with 900 KiB
    // buffered, a 200 KiB piece flushes the 900 KiB and is then buffered.
    void Write(std::string_view bytes) {
        written_ += bytes.size();
        if (buffer_.size() + bytes.size() > kBuffer)
            Flush();
        if (bytes.size() >= kBuffer)
            WriteOut(bytes);
        else
            buffer_.append(bytes);
    }

    // size bytes from the start of the file fd, copied by the kernel where it can.
    void Copy(int fd, uint64_t size) {
        // Flushing first empties buffer_ and leaves the file position at offset_, where
        // copy_file_range writes because it is given no output offset. Without the flush, the
        // copied bytes would land ahead of the buffered ones.
        Flush();
        loff_t from = 0;
        while (static_cast<uint64_t>(from) < size) {
            const auto left =
                static_cast<size_t>(std::min<uint64_t>(size - static_cast<uint64_t>(from), 1 << 30));
            ssize_t n = ::copy_file_range(fd, &from, fd_, nullptr, left, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between the two files. The pread loop below
            // then goes on from where `from` stopped, so no byte is copied twice.
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EBADF))
                break;  // read and write it below
            // A result of 0 before size bytes are copied means fd is shorter than the size given.
            if (n <= 0)
                Fail(n < 0 ? std::string(std::strerror(errno)) : "a deflated part ends early");
            // Bytes copied by the kernel bypass Write, so both counters are advanced here.
            offset_ += static_cast<uint64_t>(n);
            written_ += static_cast<uint64_t>(n);
        }
        std::vector<char> chunk(kChunk);
        while (static_cast<uint64_t>(from) < size) {
            ssize_t n = ::pread(
                fd, chunk.data(),
                static_cast<size_t>(std::min<uint64_t>(kChunk, size - static_cast<uint64_t>(from))), from);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(n < 0 ? std::strerror(errno) : "a deflated part ends early");
            Write(std::string_view(chunk.data(), static_cast<size_t>(n)));
            from += n;
        }
    }

    // Ends the entry opened last: size bytes of content whose CRC-32 is crc.
    void Close(uint64_t size, uint32_t crc) {
        TEntry& entry = entries_.back();
        entry.crc = crc;
        entry.size = size;
        entry.compressed = written_;
        // large is judged on the final sizes. An entry not opened with zip64 has no room in its
        // local header for 64-bit sizes, so it fails here.
        const bool large = size >= kZip64Size || entry.compressed >= kZip64Size;
        if (large && !entry.zip64)
            Fail(entry.name + " is too large");
        std::string fields;
        Put32(fields, crc);
        // When large, only the CRC is patched and the 32-bit size fields keep their markers.
        // Otherwise the CRC, compressed size and size are three adjacent fields written by one
        // patch.
        if (!large) {
            Put32(fields, entry.compressed);
            Put32(fields, size);
        }
        // 14 skips the signature, version, flag, method and DOS date (4+2+2+2+4 bytes), landing on
        // the CRC field.
        Patch(entry.offset + 14, fields);
        if (large) {
            fields.clear();
            Put64(fields, size);
            Put64(fields, entry.compressed);
            // 30 is the fixed local header length. After it come the name and the zip64 field's
            // 2-byte tag and 2-byte length, then its two 64-bit sizes.
            Patch(entry.offset + 30 + entry.name.size() + 4, fields);
        }
    }

    // Writes the central directory and closes the file.
    void Finish() {
        // The directory starts where the last entry ends, buffered bytes included.
        const uint64_t directory = offset_ + buffer_.size();
        for (const TEntry& entry : entries_) {
            std::string extra;
            // Only overflowing values go into the zip64 field, in the order size, compressed size,
            // offset. For example, an entry at offset 5 GiB with small sizes gets an 8-byte field
            // holding just its offset, and its offset slot holds the marker.
            if (entry.size >= kZip64Size)
                Put64(extra, entry.size);
            if (entry.compressed >= kZip64Size)
                Put64(extra, entry.compressed);
            if (entry.offset >= kZip64Size)
                Put64(extra, entry.offset);
            std::string header;
            Put32(header, 0x02014b50);
            Put16(header, extra.empty() ? 0 : 45);  // made by
            Put16(header, 20);
            Put16(header, entry.flag);
            Put16(header, entry.method);
            Put32(header, entry.dosDate);
            Put32(header, entry.crc);
            Put32(header, std::min(entry.compressed, kZip64Size));
            Put32(header, std::min(entry.size, kZip64Size));
            Put16(header, entry.name.size());
            Put16(header, extra.empty() ? 0 : extra.size() + 4);
            Put16(header, 0);  // comment
            Put16(header, 0);  // disk
            Put16(header, entry.internal);
            Put32(header, entry.external);
            Put32(header, std::min(entry.offset, kZip64Size));
            header += entry.name;
            if (!extra.empty()) {
                Put16(header, 1);
                Put16(header, extra.size());
                header += extra;
            }
            Write(header);
        }
        const uint64_t end = offset_ + buffer_.size();
        const uint64_t size = end - directory;
        std::string tail;
        // The zip64 end record and its locator are added when the directory offset or the entry
        // count overflows. The locator's offset is `end`, where the zip64 record begins.
        if (directory >= kZip64Size || entries_.size() >= 0xFFFF) {
            Put32(tail, 0x06064b50);
            // 44 is the length of the record after this field: 2+2+4+4+8+8+8+8 bytes.
            Put64(tail, 44);
            Put16(tail, 45);
            Put16(tail, 45);
            Put32(tail, 0);
            Put32(tail, 0);
            Put64(tail, entries_.size());
            Put64(tail, entries_.size());
            Put64(tail, size);
            Put64(tail, directory);
            Put32(tail, 0x07064b50);
            Put32(tail, 0);
            Put64(tail, end);
            Put32(tail, 1);
        }
        Put32(tail, 0x06054b50);
        Put16(tail, 0);
        Put16(tail, 0);
        // Overflowing counts, size and offset are clamped to the marker values. Whenever the zip64
        // record is written, it holds the full values.
        Put16(tail, std::min<uint64_t>(entries_.size(), 0xFFFF));
        Put16(tail, std::min<uint64_t>(entries_.size(), 0xFFFF));
        Put32(tail, std::min(size, kZip64Size));
        Put32(tail, std::min(directory, kZip64Size));
        Put16(tail, 0);
        Write(tail);
        Flush();
        // fd_ is cleared before close, so the destructor never closes the descriptor again, even
        // when close fails and Fail throws.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            Fail(path_ + ": " + std::strerror(errno));
    }

  private:
    // What Finish needs of each entry for its central directory header, filled in by Open and
    // Close.
    struct TEntry {
        std::string name;
        uint16_t flag = 0, method = 0, internal = 0;
        uint32_t dosDate = 0, external = 0, crc = 0;
        uint64_t offset = 0, size = 0, compressed = 0;
        bool zip64 = false;
    };
    static constexpr size_t kBuffer = 1 << 20;

    void Flush() {
        WriteOut(buffer_);
        buffer_.clear();
    }
    void WriteOut(std::string_view bytes) {
        // A nonzero result of WriteAllToFd is taken as an errno value, and offset_ grows only
        // after a write succeeds.
        if (int err = WriteAllToFd(fd_, bytes.data(), bytes.size()))
            Fail(path_ + ": " + std::strerror(err));
        offset_ += bytes.size();
    }
    // The flush ensures the bytes at `at` are already in the file. pwrite leaves the file position
    // alone, so later writes still append at the end.
    void Patch(uint64_t at, const std::string& bytes) {
        Flush();
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(path_ + ": " + std::strerror(n < 0 ? errno : EIO));
            done += static_cast<size_t>(n);
        }
    }

    std::string path_;
    int fd_;
    std::string buffer_;
    uint64_t offset_ = 0;   // bytes written to the file (buffer_ comes after them)
    uint64_t written_ = 0;  // of the entry opened last, after its header
    std::vector<TEntry> entries_;
};

}  // namespace

// The attribute goes right after the first "<workbookPr" whose next character ends the tag name,
// so "<workbookPrX" is passed over. For example, <workbookPr/> becomes <workbookPr date1904="1"/>.
// A tag at the very end of xml gets '\0' as its next character and is not taken.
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

// An entry of the target: its deflate bytes go in as they are, the CRC and size are counted here and
// given at the close.
class TRawEntry : public TDeflatedEntry {
  public:
    explicit TRawEntry(TZipOut& zip) : zip_(zip) {}

    // The text is deflated as a non-final piece so that more pieces can follow. The CRC and size
    // count the uncompressed text.
    void AddText(std::string_view text) override {
        zip_.Write(DeflatePiece(text, false));
        crc_ = Crc32(crc_, text);
        size_ += text.size();
    }

    void AddDeflated(int fd, uint64_t deflatedSize, uint64_t size, uint32_t crc) override {
        zip_.Copy(fd, deflatedSize);
        // Crc32Combine joins the running CRC with the piece's CRC over its size bytes, so content
        // deflated before needs no inflating here.
        crc_ = Crc32Combine(crc_, crc, size);
        size_ += size;
    }

    // An empty final piece ends the deflate stream before the header gets its totals, so this must
    // come after every Add call.
    void Close() {
        zip_.Write(DeflatePiece({}, true));
        zip_.Close(size_, crc_);
    }

  private:
    TZipOut& zip_;
    uint32_t crc_ = 0;
    uint64_t size_ = 0;
};

}  // namespace

void CopyPackage(const std::string& source, const std::string& target,
                 const std::map<std::string, TEntryRewriter*, std::less<>>& rewriters) {
    TUnzip in(source);
    if (!in.get())
        Fail(source);
    TZipOut out(target);
    size_t rewritten = 0;
    std::vector<char> buffer(kChunk);
    // The loop stops on any result but UNZ_OK. Afterwards, only UNZ_END_OF_LIST_OF_FILE means
    // every entry was walked.
    int rc = unzGoToFirstFile(in.get());
    for (; rc == UNZ_OK; rc = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            Fail(source);
        // Lookup by string_view works because the map's std::less<> comparator is transparent.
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
            // every entry libxlsxwriter writes does. Its deflate bits say the fastest level (6).
            out.Open(name, info, 6, Z_DEFLATED, true);
            TRawEntry entry(out);
            // The rewriter writes into out through entry while it runs. entry.Close() then ends
            // the deflate stream and patches the header.
            rewriter->second->Rewrite(old, entry);
            entry.Close();
            ++rewritten;
            continue;
        }
        // Raw on both sides: the compressed bytes, the CRC and both sizes go over unchanged.
        bool zip64 = info.uncompressed_size >= kZip64Size || info.compressed_size >= kZip64Size;
        // The last argument 1 opens the entry raw, so the reads below give its stored compressed
        // bytes.
        if (unzOpenCurrentFile2(in.get(), nullptr, nullptr, 1) != UNZ_OK)
            Fail(std::string(name));
        // Only bits 1 and 2 of the source flag are kept. The sizes are patched into the local
        // header, so no data descriptor, which bit 3 would announce, is written.
        out.Open(name, info, static_cast<uint16_t>(info.flag & 6),
                 static_cast<uint16_t>(info.compression_method), zip64);
        int n;
        while ((n = unzReadCurrentFile(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
            out.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
        if (n < 0 || unzCloseCurrentFile(in.get()) != UNZ_OK)
            Fail(std::string(name));
        out.Close(info.uncompressed_size, static_cast<uint32_t>(info.crc));
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        Fail(source);
    // Each rewriter must have met its entry. A count short of rewriters.size() means some named
    // part is not in the source.
    if (rewritten != rewriters.size())
        Fail("a part to rewrite is missing");
    out.Finish();
}

}  // namespace pelsora
