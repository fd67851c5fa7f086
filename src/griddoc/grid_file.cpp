/*
 * Connects grid documents to files, streams and grids: loading reads a workbook and applies it to
 * the grid inside a bulk update, and saving builds a workbook from the grid and writes it. File
 * saves go through an atomic write over a raw descriptor, wrapped in a buffered stream that turns
 * failed writes into a bad stream.
 */
#include "griddoc/grid_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <streambuf>

#include "grid/bulk_update.h"
#include "platform/atomic_file.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

TText OpenMessage(const std::string& path) {
    return TText(TR_FORM("Engine", "无法打开文件 \"%1\""), {path});
}

// An output buffer over a file descriptor; a failed write makes the stream bad.
class FdOutBuf : public std::streambuf {
  public:
    explicit FdOutBuf(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }

  protected:
    int_type overflow(int_type ch) override {
        if (!Drain())
            return traits_type::eof();
        // An eof argument only asks for a flush, so nothing is stored then.
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

  private:
    bool Drain() {
        const char* p = pbase();
        while (p < pptr()) {
            // write may take only part of the buffer; the loop continues from where it stopped,
            // retries on EINTR, and treats zero or an error as failure.
            ssize_t n = ::write(fd_, p, static_cast<size_t>(pptr() - p));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
        }
        // The put area is reset only after the whole buffer has gone out.
        setp(buf_, buf_ + sizeof buf_);
        return true;
    }

    int fd_;
    char buf_[1 << 16];
};

}  // namespace

void TZcGridFile::LoadFromStream(std::istream& in, const std::function<void(const TText&)>& onMessage) {
    Workbook.OnMessage = onMessage;
    TZcReader reader(in);
    Workbook.Read(reader);
}

void TZcGridFile::LoadFromFile(const std::string& pathUtf8,
                               const std::function<void(const TText&)>& onMessage) {
    struct stat info {};
    // A directory is refused before opening so that it is reported as NotAFile.
    if (::stat(pathUtf8.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        throw EFileError(OpenMessage(pathUtf8), TFileErrorKind::NotAFile);
    std::ifstream in;
    char buffer[1 << 16];
    in.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    in.open(pathUtf8, std::ios::binary);
    if (!in.is_open())
        throw EFileError(OpenMessage(pathUtf8), KindOfUnrecognisedFile(pathUtf8));
    LoadFromStream(in, onMessage);
}

void TZcGridFile::SaveToStream(std::ostream& out) const {
    Workbook.SaveToStream(out);
    out.flush();
    // Checked after the flush so that buffered bytes which failed to write also count.
    if (!out.good())
        throw EFileError(TR_FORM("Engine", "写入文件失败"), TFileErrorKind::SaveFailed);
}

void TZcGridFile::SaveToFile(const std::string& pathUtf8) const {
    WriteFileAtomically(pathUtf8, [&](int fd, const std::string&) {
        FdOutBuf buf(fd);
        std::ostream out(&buf);
        Workbook.SaveToStream(out);
        out.flush();
        // The result tells WriteFileAtomically whether the document was fully written.
        return out.good();
    });
}

void LoadFromFile(TDezeDataGrid& grid, const std::string& pathUtf8) {
    TBulkUpdate loading(grid, TBulkUpdate::kLoad);
    grid.ClearDataValues();
    TZcGridFile file;
    file.LoadFromFile(pathUtf8, grid.OnMessage);
    // Applying follows reading even for damaged documents, since reading reports such a fault
    // through the message handler instead of throwing.
    file.ApplyToGrid(grid);
}

void LoadFromStream(TDezeDataGrid& grid, std::istream& in) {
    TBulkUpdate loading(grid, TBulkUpdate::kLoad);
    grid.ClearAll();
    TZcGridFile file;
    file.LoadFromStream(in, grid.OnMessage);
    file.ApplyToGrid(grid);
}

void SaveToFile(TDezeDataGrid& grid, const std::string& pathUtf8, int includeFixed) {
    TZcGridFile file;
    file.BuildFromGrid(grid, includeFixed);
    file.SaveToFile(pathUtf8);
}

void SaveToStream(TDezeDataGrid& grid, std::ostream& out, int includeFixed) {
    TZcGridFile file;
    file.BuildFromGrid(grid, includeFixed);
    file.SaveToStream(out);
}

}  // namespace pelsora
