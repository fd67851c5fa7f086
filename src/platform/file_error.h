#pragma once
#include <stdexcept>
#include <string>

namespace pelsora {

// What went wrong with a file, as the person needs to know it: set where the error is thrown, turned
// into words by FileErrorText. A new kind needs its line in the table of file_error.cpp.
enum class TFileErrorKind {
    Damaged,       // the content breaks its format (the reader's message says where)
    Missing,       // no file of that name
    NotAFile,      // a folder or a device
    NoPermission,  // the file exists but cannot be opened for reading
    Empty,         // zero bytes
    NotAWorkbook,  // a file of another kind (text, a zip without a workbook)
    OldFormat,     // a workbook in a format that is not read (Excel 5.0/95, .xlsb)
    NoSuchSheet,   // the workbook has no worksheet of the number asked for
    Encrypted,     // protected by an open password
    Hostile,       // refused to protect the program (a zip bomb, entity declarations)
    NotText,       // opened as delimited text, but binary or in no encoding that is read
    TooLarge,      // more rows, columns or characters in a field than the grid holds
    Unencodable,   // saved as text in an encoding that cannot hold one of its characters
    OpenDocument,  // an OpenDocument spreadsheet (.ods), which is not read: saved as .xlsx it is
    Count
};

// The one error type of the file layers. what() is the reader's or writer's message (UTF-8); Kind()
// says what kind of failure it is, for whoever tells failures apart.
class EFileError : public std::runtime_error {
  public:
    explicit EFileError(const std::string& message, TFileErrorKind kind = TFileErrorKind::Damaged)
        : std::runtime_error(message), kind_(kind) {}
    TFileErrorKind Kind() const { return kind_; }

  private:
    TFileErrorKind kind_;
};

// The words for a kind of failure, in the terms of someone who does not know the file format; null for
// a value outside the kinds.
const char* FileErrorText(TFileErrorKind kind);

// Why a file could not be opened, for the person: the kind's words, followed by the reader's own
// message where the kind needs it (a damaged, hostile or unsupported file).
std::string FileErrorReason(const EFileError& error);

// The kind of failure of a path that no reader recognised: missing, not a file, no permission, empty,
// else not a workbook.
TFileErrorKind KindOfUnrecognisedFile(const std::string& pathUtf8);

}  // namespace pelsora
