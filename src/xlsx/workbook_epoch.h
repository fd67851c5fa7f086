#pragma once
#include <string>

namespace pelsora {

// libxlsxwriter 1.1.4 always writes the 1900 date system. A workbook in the 1904 system is written by
// it first and then copied entry by entry into its final file, the workbook part declaring the 1904
// system. Every other entry keeps its compressed bytes as they are, so the copy of a sheet of a million
// rows costs reading and writing its bytes, not a second deflate. Failures raise EFileError.
void CopyPackageWithDate1904(const std::string& source, const std::string& target);

// The workbook part's XML with date1904="1" on its <workbookPr> element. A part without that element
// (libxlsxwriter always writes one) raises EFileError.
std::string WorkbookXmlWithDate1904(const std::string& xml);

}  // namespace pelsora
