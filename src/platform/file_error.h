#pragma once
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/message_text.h"

namespace pelsora {

// What went wrong with a file, as the person needs to know it: set where the error is thrown, turned
// into words by FileErrorText. A new kind needs its line in the table of file_error.cpp, which also says
// how its reason is put together and whether the message of its throw names the file.
enum class TFileErrorKind {
    Damaged,            // the content breaks its format (the reader's message says where)
    Missing,            // no file of that name
    NotAFile,           // a folder or a device
    NoPermission,       // the file exists but cannot be opened for reading
    Empty,              // zero bytes
    NotAWorkbook,       // a file of another kind (text, a zip without a workbook)
    OldFormat,          // a workbook in a format that is not read (Excel 5.0/95, .xlsb)
    NoSuchSheet,        // the workbook has no worksheet of the number asked for
    Encrypted,          // protected by an open password
    Hostile,            // refused to protect the program (a zip bomb, entity declarations)
    NotText,            // opened as delimited text, but binary or in no encoding that is read
    TooLarge,           // more rows, columns or characters in a field than the grid holds
    OutOfMemory,        // memory ran out while the file was read or written (std::bad_alloc)
    SaveFailed,         // a file or a configuration was not written; what was there stays as it was
    TooLargeForFormat,  // more rows, columns or formats than the format saved to holds
    DatabaseBusy,       // the configuration database is locked by another program (SQLITE_BUSY, _LOCKED)
    DatabaseReadOnly,   // the configuration database cannot be written (SQLITE_READONLY, _PERM)
    DatabaseDamaged,    // the configuration database is damaged, not a database, or not ours
    Unencodable,        // saved as text in an encoding that cannot hold one of its characters
    OpenDocument,       // an OpenDocument spreadsheet (.ods) given to the .xlsx reader
    DatabaseNotOpen,    // a configuration command while no configuration database is open
    Internal,           // a fault of the program itself (an exception no layer names): never the file's
    Count
};

// The one error type of the file layers. Text() is the reader's or writer's message, a form and its
// parts that the window and pelsora-cli say in their language; what() is that message in Chinese (UTF-8),
// for logs. Kind() says what kind of failure it is, for whoever tells failures apart. Every throw names
// its kind.
class EFileError : public std::runtime_error {
  public:
    EFileError(const TText& text, TFileErrorKind kind)
        : std::runtime_error(text.Chinese()), text_(std::make_shared<const TText>(text)), kind_(kind) {}
    // A form (a literal marked with TR_FORM) and its parts.
    EFileError(const char* form, std::initializer_list<TTextPart> parts, TFileErrorKind kind)
        : EFileError(TText(form, parts), kind) {}
    EFileError(const char* form, TFileErrorKind kind) : EFileError(TText(form), kind) {}
    // A message composed whole: a translation knows it whole or not at all.
    EFileError(const std::string& message, TFileErrorKind kind) : EFileError(TText(message.c_str()), kind) {}
    TFileErrorKind Kind() const { return kind_; }
    const TText& Text() const { return *text_; }

  private:
    std::shared_ptr<const TText> text_;  // shared: an exception is copied without throwing
    TFileErrorKind kind_;
};

// The words for a kind of failure, in the terms of someone who does not know the file format; null for
// a value outside the kinds.
const char* FileErrorText(TFileErrorKind kind);

// Why a file could not be opened, for the person: the kind's words, followed by the reader's own
// message where the kind needs it (a damaged, hostile or unsupported file). A kind whose message is
// worded in full where it is thrown (a failed save names the file and the cause) gives that message.
// FileErrorReason is the text in Chinese.
TText FileErrorReasonText(const EFileError& error);
std::string FileErrorReason(const EFileError& error);

// The kind of any failure met while a file is read or written: an EFileError's own kind, out of memory
// for std::bad_alloc (and a thread that could not get its stack), internal for anything else (an
// exception that no layer named is a fault of the program, not of the file).
TFileErrorKind FailureKind(const std::exception& error);

// Whether the messages thrown with this kind name the file they are about (a reader's messages do): a
// command that fails outside the open of a pane shows such a message as it is.
bool KindNamesItsFile(TFileErrorKind kind);

// Why a file could not be opened, for any failure: FileErrorReason, the out-of-memory words for
// std::bad_alloc, else the internal words alone. The window and the command-line tool both put it after
// "打开文件错误！" and the path.
TText OpenFailureReasonText(const std::exception& error);
std::string OpenFailureReason(const std::exception& error);

// What a command that failed says (a save, a configuration, the settings file): a kind that names its
// file keeps the message of its throw; every other kind is told by FileErrorReason, std::bad_alloc by
// the out-of-memory words and any other exception by the internal words. The window's message box and
// the command-line tool's standard error both show it.
TText FailureMessageText(const std::exception& error);
std::string FailureMessage(const std::exception& error);

// The text of an internal failure that its words leave out (the exception's type and message), for a
// log: empty for every failure that is no internal one. OpenFailureReason and FailureMessage write it to
// standard error when they word an internal failure: the person sees the words, the log keeps the cause.
std::string InternalFailureDetail(const std::exception& error);

// The kind of failure of a path that no reader recognised: missing, not a file, no permission, empty,
// else not a workbook.
TFileErrorKind KindOfUnrecognisedFile(const std::string& pathUtf8);

}  // namespace pelsora
