#include "platform/file_error.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <typeinfo>

namespace pelsora {
namespace {

// How the reason is put together from the kind's words and the message of the throw.
enum class TForm {
    Words,             // the words alone: the message adds nothing the person needs
    WordsThenMessage,  // the words, then the message: it says what in the file is wrong
    Message,           // the message, worded in full where it is thrown (it names the file and the cause)
};

struct TKindText {
    TFileErrorKind Kind;
    const char* Text;
    TForm Form;
    // The messages thrown with the kind name the file (the readers' kinds): a command that fails outside
    // the open of a pane shows the message, the only place that says which file it was.
    bool NamesFile;
};

// In the order of the kinds.
constexpr TKindText kKindTexts[] = {
    {TFileErrorKind::Damaged, TR_FORM("Engine", "文件已损坏，无法读取："), TForm::WordsThenMessage, true},
    {TFileErrorKind::Missing, TR_FORM("Engine", "文件不存在。"), TForm::Words, true},
    {TFileErrorKind::NotAFile, TR_FORM("Engine", "这是一个文件夹，不是文件。"), TForm::Words, true},
    {TFileErrorKind::NoPermission, TR_FORM("Engine", "没有读取这个文件的权限。"), TForm::Words, true},
    {TFileErrorKind::Empty, TR_FORM("Engine", "文件是空的，不是工作簿。"), TForm::Words, true},
    {TFileErrorKind::NotAWorkbook, TR_FORM("Engine", "这个文件不是 Excel 工作簿。"), TForm::Words, true},
    {TFileErrorKind::OldFormat,
     TR_FORM("Engine",
             "这个工作簿的格式不能打开，只能打开 Excel 97-2003 (.xls) 和 .xlsx 工作簿，请先用 Excel "
             "另存为其中一种"
             "格式："),
     TForm::WordsThenMessage, true},
    {TFileErrorKind::NoSuchSheet, TR_FORM("Engine", "工作簿中没有这个 Sheet 编号的工作表。"), TForm::Words,
     true},
    {TFileErrorKind::Encrypted,
     TR_FORM("Engine", "文件已加密（设有打开密码），请先在 Excel 中取消密码后再打开。"), TForm::Words, true},
    {TFileErrorKind::Hostile, TR_FORM("Engine", "文件超出了程序的安全限制，拒绝读取："),
     TForm::WordsThenMessage, true},
    {TFileErrorKind::NotText, TR_FORM("Engine", "这个文件不是能读取的文本文件："), TForm::WordsThenMessage,
     true},
    {TFileErrorKind::TooLarge, TR_FORM("Engine", "文件超出了表格的范围："), TForm::WordsThenMessage, true},
    {TFileErrorKind::OutOfMemory, TR_FORM("Engine", "内存不足，操作未完成！请关闭其他程序后再试。"),
     TForm::Words, false},
    {TFileErrorKind::SaveFailed, TR_FORM("Engine", "保存文件失败"), TForm::Message, false},
    {TFileErrorKind::TooLargeForFormat, TR_FORM("Engine", "表格超出了所存文件格式的范围："),
     TForm::WordsThenMessage, false},
    // The message is SQLite's own, with its error code.
    {TFileErrorKind::DatabaseBusy, TR_FORM("Engine", "配置数据库正被其他程序使用，请稍后再试："),
     TForm::WordsThenMessage, false},
    {TFileErrorKind::DatabaseReadOnly, TR_FORM("Engine", "配置数据库是只读的，无法写入："),
     TForm::WordsThenMessage, false},
    {TFileErrorKind::DatabaseDamaged, TR_FORM("Engine", "配置数据库已损坏或不是配置数据库："),
     TForm::WordsThenMessage, false},
    {TFileErrorKind::Unencodable, TR_FORM("Engine", "文件所选的编码写不下表格中的一个字符，没有保存："),
     TForm::WordsThenMessage, false},
    {TFileErrorKind::OpenDocument,
     TR_FORM("Engine",
             "这是 OpenDocument 电子表格 (.ods)，不能直接打开；请先用 LibreOffice Calc 或 Excel "
             "打开它，另存为 .xlsx "
             "工作簿后再打开。"),
     TForm::Words, true},
    {TFileErrorKind::DatabaseNotOpen, TR_FORM("Engine", "配置数据库没有打开！"), TForm::Words, false},
    // The cause is the program's: the exception's own text (often English, of a library) goes to the log.
    {TFileErrorKind::Internal, TR_FORM("Engine", "程序内部错误"), TForm::Words, false},
};
static_assert(std::size(kKindTexts) == static_cast<size_t>(TFileErrorKind::Count));

const TKindText* Entry(TFileErrorKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < std::size(kKindTexts) && kKindTexts[i].Kind == kind ? &kKindTexts[i] : nullptr;
}

std::string TypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

void LogInternalFailure(const std::exception& error) {
    const std::string detail = InternalFailureDetail(error);
    if (!detail.empty())
        std::fprintf(stderr, "pelsora: %s\n", detail.c_str());
}

}  // namespace

bool KindNamesItsFile(TFileErrorKind kind) {
    const TKindText* e = Entry(kind);
    return e && e->NamesFile;
}

const char* FileErrorText(TFileErrorKind kind) {
    const TKindText* e = Entry(kind);
    return e ? e->Text : nullptr;
}

TText FileErrorReasonText(const EFileError& error) {
    const TKindText* e = Entry(error.Kind());
    if (!e)
        return error.Text();
    switch (e->Form) {
        case TForm::Words:
            return TText(e->Text);
        case TForm::WordsThenMessage:
            return TText::Joined({TText(e->Text), error.Text()});
        case TForm::Message:
            return error.Text().Empty() ? TText(e->Text) : error.Text();
    }
    return error.Text();
}

std::string FileErrorReason(const EFileError& error) {
    return FileErrorReasonText(error).Chinese();
}

TFileErrorKind FailureKind(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const EFileError*>(&error))
        return fileError->Kind();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return TFileErrorKind::OutOfMemory;
    // A worker thread that could not be started: no memory left for its stack.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        if (system->code() == std::errc::not_enough_memory ||
            system->code() == std::errc::resource_unavailable_try_again)
            return TFileErrorKind::OutOfMemory;
    }
    return TFileErrorKind::Internal;
}

TText OpenFailureReasonText(const std::exception& error) {
    if (const auto* fileError = dynamic_cast<const EFileError*>(&error))
        return FileErrorReasonText(*fileError);
    LogInternalFailure(error);
    return FileErrorReasonText(EFileError(std::string(error.what()), FailureKind(error)));
}

std::string OpenFailureReason(const std::exception& error) {
    return OpenFailureReasonText(error).Chinese();
}

TText FailureMessageText(const std::exception& error) {
    // Outside the open of a pane nothing names the file but the reader's own message.
    if (KindNamesItsFile(FailureKind(error))) {
        if (const auto* fileError = dynamic_cast<const EFileError*>(&error))
            return fileError->Text();
        return TText(error.what());
    }
    return OpenFailureReasonText(error);
}

std::string FailureMessage(const std::exception& error) {
    return FailureMessageText(error).Chinese();
}

std::string InternalFailureDetail(const std::exception& error) {
    if (FailureKind(error) != TFileErrorKind::Internal)
        return {};
    return "程序内部错误 (" + TypeName(error) + "): " + error.what();
}

TFileErrorKind KindOfUnrecognisedFile(const std::string& pathUtf8) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(pathUtf8, ec);
    if (!fs::exists(status))
        return TFileErrorKind::Missing;
    if (!fs::is_regular_file(status))
        return TFileErrorKind::NotAFile;
    const int fd = ::open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TFileErrorKind::NoPermission;
    ::close(fd);
    if (fs::file_size(pathUtf8, ec) == 0 && !ec)
        return TFileErrorKind::Empty;
    return TFileErrorKind::NotAWorkbook;
}

}  // namespace pelsora
