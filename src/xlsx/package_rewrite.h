#pragma once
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

// Makes an entry's new content from its old one, piece by piece.
class TEntryRewriter {
  public:
    virtual ~TEntryRewriter() = default;
    // Appends to out what the next bytes of the entry become; last: the entry ends with them.
    virtual void Rewrite(std::string_view piece, bool last, std::string& out) = 0;
};

// Copies the zip package at source into a new one at target, entry by entry. The entries named in
// rewriters are inflated, rewritten and deflated again; every other one keeps its compressed bytes as
// they are, so copying a sheet of a million rows costs reading and writing its bytes, not a second
// deflate. Failures raise TXlsxWriteFailure.
void CopyPackage(const std::string& source, const std::string& target,
                 const std::map<std::string, TEntryRewriter*, std::less<>>& rewriters);

// libxlsxwriter 1.1.4 always writes the 1900 date system: a workbook in the 1904 system is written by
// it and then copied with this rewriter on its workbook part ("xl/workbook.xml"), which gets
// date1904="1" on its <workbookPr> element.
class TDate1904Rewriter : public TEntryRewriter {
  public:
    void Rewrite(std::string_view piece, bool last, std::string& out) override;

  private:
    std::string xml_;
};

// The workbook part's XML with date1904="1" on its <workbookPr> element. A part without that element
// (libxlsxwriter always writes one) raises TXlsxWriteFailure.
std::string WorkbookXmlWithDate1904(const std::string& xml);

}  // namespace pelsora
