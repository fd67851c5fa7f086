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

// The bytes of the root stream "Workbook" read in place. The file is mapped into memory, read only;
// where the stream's sectors follow one another in it, as writers lay out a stream written at once,
// the bytes are a view of the mapping and no copy is made (else they are the one copy libgsf makes).
// A file that cannot be mapped is read. The bytes stay valid while the object or a copy of it lives.
class TWorkbookStreamView {
  public:
    std::span<const uint8_t> Bytes() const { return bytes_; }

  private:
    friend TWorkbookStreamView MapWorkbookStream(const std::string& path);
    struct Source;  // the file and compound-file objects the bytes belong to
    std::shared_ptr<Source> source_;
    std::span<const uint8_t> bytes_;
};

// The bytes of the root stream "Workbook", read in place. A missing file, a file that is not a
// compound file and a compound file without that stream (an Excel 5/95 file names it "Book") fail.
TWorkbookStreamView MapWorkbookStream(const std::string& path);
// The same bytes copied.
std::vector<uint8_t> ReadWorkbookStream(const std::string& path);
// The same for a compound storage that is open already.
std::vector<uint8_t> ReadWorkbookStream(_GsfInfile* storage, const std::string& nameForMessages);

// Writes a new compound file holding exactly one root stream "Workbook" with these bytes. The file is
// written next to the target and renamed over it only when complete: a failed save leaves an existing
// file as it was and no partial file behind.
void WriteWorkbookFile(const std::string& path, std::span<const uint8_t> stream);

}  // namespace pelsora
