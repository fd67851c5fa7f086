#pragma once
#include <string>

namespace pelsora {

// What a workbook file is, told by its first bytes rather than by its name.
enum class TWorkbookFileKind {
    Unreadable,    // missing, a directory, or no permission to read
    CompoundFile,  // an OLE compound file (.xls, also an encrypted .xlsx)
    Zip,           // a zip archive (.xlsx, .xlsm, .xlsb)
    RecordStream,  // a bare BIFF record stream (.xls of Excel 2.1 to 4.0): a BOF record first
    Other,         // anything else, an empty file too
};

TWorkbookFileKind DetectWorkbookFileKind(const std::string& pathUtf8);

}  // namespace pelsora
