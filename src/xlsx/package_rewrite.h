#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelsora {

// A step of writing an .xlsx file that failed; the save turns it into its message.
class TXlsxWriteFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The new content of an entry being copied, given as deflate pieces (xlsx/deflate_pieces.h): texts
// deflated here, and runs of pieces deflated before.
class TDeflatedEntry {
  public:
    virtual ~TDeflatedEntry() = default;
    virtual void AddText(std::string_view text) = 0;
    // deflatedSize bytes of deflate pieces read from the start of the file fd, holding `size` bytes of
    // content whose CRC-32 is crc.
    virtual void AddDeflated(int fd, uint64_t deflatedSize, uint64_t size, uint32_t crc) = 0;
};

// Makes an entry's new content from its old one.
class TEntryRewriter {
  public:
    virtual ~TEntryRewriter() = default;
    virtual void Rewrite(const std::string& old, TDeflatedEntry& out) = 0;
};

// Copies the zip package at source into a new one at target, entry by entry. The entries named in
// rewriters are inflated and given their new content; every other one keeps its compressed bytes as
// they are. Failures raise TXlsxWriteFailure.
void CopyPackage(const std::string& source, const std::string& target,
                 const std::map<std::string, TEntryRewriter*, std::less<>>& rewriters);

// libxlsxwriter 1.1.4 always writes the 1900 date system: a workbook in the 1904 system is written by
// it and then copied with this rewriter on its workbook part ("xl/workbook.xml"), which gets
// date1904="1" on its <workbookPr> element.
class TDate1904Rewriter : public TEntryRewriter {
  public:
    void Rewrite(const std::string& old, TDeflatedEntry& out) override;
};

// The workbook part's XML with date1904="1" on its <workbookPr> element. A part without that element
// (libxlsxwriter always writes one) raises TXlsxWriteFailure.
std::string WorkbookXmlWithDate1904(const std::string& xml);

}  // namespace pelsora
