#include "platform/file_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace pelsora {
namespace {

struct TKindText {
    TFileErrorKind Kind;
    const char* Text;
    bool WithMessage;  // the reader's message follows: it says what in the file is wrong
};

// In the order of the kinds.
constexpr TKindText kKindTexts[] = {
    {TFileErrorKind::Damaged, "文件已损坏，无法读取：", true},
    {TFileErrorKind::Missing, "文件不存在。", false},
    {TFileErrorKind::NotAFile, "这是一个文件夹，不是文件。", false},
    {TFileErrorKind::NoPermission, "没有读取这个文件的权限。", false},
    {TFileErrorKind::Empty, "文件是空的，不是工作簿。", false},
    {TFileErrorKind::NotAWorkbook, "这个文件不是 Excel 工作簿。", false},
    {TFileErrorKind::OldFormat,
     "这个工作簿的格式不能打开，只能打开 Excel 97-2003 (.xls) 和 .xlsx 工作簿，请先用 Excel 另存为其中一种"
     "格式：",
     true},
    {TFileErrorKind::NoSuchSheet, "工作簿中没有这个 Sheet 编号的工作表。", false},
    {TFileErrorKind::Encrypted, "文件已加密（设有打开密码），请先在 Excel 中取消密码后再打开。", false},
    {TFileErrorKind::Hostile, "文件超出了程序的安全限制，拒绝读取：", true},
    {TFileErrorKind::NotText, "这个文件不是能读取的文本文件：", true},
    {TFileErrorKind::TooLarge, "文件超出了表格的范围：", true},
    {TFileErrorKind::Unencodable, "文件所选的编码写不下表格中的一个字符，没有保存：", true},
    {TFileErrorKind::OpenDocument,
     "这是 OpenDocument 电子表格 (.ods)，不能直接打开；请先用 LibreOffice Calc 或 Excel 打开它，另存为 .xlsx "
     "工作簿后再打开。",
     false},
};
static_assert(std::size(kKindTexts) == static_cast<size_t>(TFileErrorKind::Count));

const TKindText* Entry(TFileErrorKind kind) {
    const auto i = static_cast<size_t>(kind);
    return i < std::size(kKindTexts) && kKindTexts[i].Kind == kind ? &kKindTexts[i] : nullptr;
}

}  // namespace

const char* FileErrorText(TFileErrorKind kind) {
    const TKindText* e = Entry(kind);
    return e ? e->Text : nullptr;
}

std::string FileErrorReason(const EFileError& error) {
    const TKindText* e = Entry(error.Kind());
    if (!e)
        return error.what();
    return e->WithMessage ? e->Text + std::string(error.what()) : std::string(e->Text);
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
