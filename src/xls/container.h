#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct _GsfInfile;

namespace pelsora {

// The .xls container: a compound file ([MS-CFB]) whose root stream "Workbook" holds the BIFF8 record
// stream. Paths are file-system paths (UTF-8). Failures raise EFileError with a message naming the
// file and the cause.

// The bytes of the root stream "Workbook". A missing file, a file that is not a compound file and a
// compound file without that stream (an Excel 5/95 file names it "Book") fail.
std::vector<uint8_t> ReadWorkbookStream(const std::string& path);
// The same for a compound storage that is open already.
std::vector<uint8_t> ReadWorkbookStream(_GsfInfile* storage, const std::string& nameForMessages);

// Writes a new compound file holding exactly one root stream "Workbook" with these bytes. The file is
// written next to the target and renamed over it only when complete: a failed save leaves an existing
// file as it was and no partial file behind.
void WriteWorkbookFile(const std::string& path, std::span<const uint8_t> stream);

}  // namespace pelsora
