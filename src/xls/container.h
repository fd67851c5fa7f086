#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct _GsfInfile;

namespace pelsora {

// The .xls container: a compound file ([MS-CFB]) whose root stream "Workbook" holds the BIFF8 record
// stream. Paths are file-system paths (UTF-8). Failures raise EFileError with a message naming the
// file and the cause.

// The bytes of the root stream "Workbook" as libgsf holds them: the one copy it reads the stream into,
// kept with the file's objects, so that a reader parses it where it lies. The file is read, not
// mapped: a mapped file cut short by another program while it is read would end the process with
// SIGBUS instead of an error. The bytes stay valid while the object or a copy of it lives.
class TWorkbookStreamView {
  public:
    std::span<const uint8_t> Bytes() const { return bytes_; }

  private:
    friend TWorkbookStreamView OpenWorkbookStream(const std::string& path);
    struct Source;  // the file and compound-file objects the bytes belong to
    std::shared_ptr<Source> source_;
    std::span<const uint8_t> bytes_;
};

// The bytes of the root stream "Workbook" (or "Book", as Excel 5.0 and 95 name it), held by libgsf; of
// a file that is a bare record stream (Excel 2.1 to 4.0), the file's bytes. A missing file, any other
// file that is not a compound file and a compound file without such a stream fail.
TWorkbookStreamView OpenWorkbookStream(const std::string& path);
// The same bytes copied.
std::vector<uint8_t> ReadWorkbookStream(const std::string& path);
// The same for a compound storage that is open already.
std::vector<uint8_t> ReadWorkbookStream(_GsfInfile* storage, const std::string& nameForMessages);

// Writes a new compound file holding exactly one root stream "Workbook" with these bytes. The file is
// written next to the target and renamed over it only when complete: a failed save leaves an existing
// file as it was and no partial file behind.
void WriteWorkbookFile(const std::string& path, std::span<const uint8_t> stream);

}  // namespace pelsora
