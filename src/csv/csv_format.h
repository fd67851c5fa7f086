#pragma once
#include <cstddef>
#include <string>

namespace pelsora {

// The longest field a cell takes, in UTF-16 units: what a spreadsheet cell holds, so that the pane can
// be saved as a workbook again.
inline constexpr size_t kMaxCsvFieldLength = 32767;

// How a delimited text file is written: its encoding and the character between fields. Lines end in
// CR LF when we write; a reader takes CR LF, LF and CR alike.
enum class TCsvEncoding {
    Utf8Bom,  // what we write by default: spreadsheet programs read the Chinese text only with the BOM
    Utf8,
    Utf16Le,  // with BOM: the "Unicode text" of spreadsheet programs
    Utf16Be,  // with BOM
    Gb18030,  // no BOM; a superset of GBK (code page 936), the ANSI exports of Chinese banks
};

struct TCsvFormat {
    TCsvEncoding Encoding = TCsvEncoding::Utf8Bom;
    char16_t Delimiter = u',';
    bool operator==(const TCsvFormat&) const = default;
};

// "UTF-8 (带 BOM)", "GB18030"…: the encoding as the save dialog names it.
std::string CsvEncodingName(TCsvEncoding encoding);
// "逗号", "分号", "制表符", "竖线".
std::string CsvDelimiterName(char16_t delimiter);

}  // namespace pelsora
