/*
 * Tests WriteFileAtomically, which replaces a file's whole content so that a failed write leaves
 * the old file and no stray entry. It also tests DetectWorkbookFileKind, which tells workbook
 * formats apart by their first bytes, and the file error helpers that map an exception to a
 * TFileErrorKind. Those helpers also give the texts shown when a pane fails to open or a command
 * fails. Each atomic-file test works in its own TempDir and counts its entries to show that no
 * temporary file is left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

using namespace pelsora;

namespace {

// EntryCount counts everything in the test's folder, so a leftover temporary file would raise it.
class AtomicFileTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) const { return dir_.File(name); }
    size_t EntryCount() const { return dir_.Files().size(); }

    test::TempDir dir_;
};

void Put(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes unchanged; the unnamed stream is closed, and so flushed, at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(AtomicFileTest, ReplacesTheContentAndKeepsThePermissions) {
    Put(Path("a.bin"), "old");
    ::chmod(Path("a.bin").c_str(), 0640);
    const std::string text = "new content";
    WriteFileAtomically(Path("a.bin"), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(test::ReadFile(Path("a.bin")), text);
    struct stat st {};
    ASSERT_EQ(::stat(Path("a.bin").c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, FollowsASymbolicLinkAndKeepsIt) {
    Put(Path("real.bin"), "old");
    // The link target is relative, so it is resolved from the link's own folder.
    std::filesystem::create_symlink("real.bin", Path("link.bin"));
    WriteFileAtomically(Path("link.bin"),
                        [](int fd, const std::string&) { return WriteAllToFd(fd, "xyz", 3) == 0; });
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.bin")));
    EXPECT_EQ(test::ReadFile(Path("real.bin")), "xyz");
    // Two entries show that the write went through the link without replacing it: the link is
    // still a link, and the real file holds the new bytes.
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    Put(Path("a.bin"), "old");
    // A callback that returns false becomes an EFileError.
    EXPECT_THROW(WriteFileAtomically(Path("a.bin"), [](int, const std::string&) { return false; }),
                 EFileError);
    // An exception from the callback comes through as its own type rather than being turned into
    // an EFileError.
    EXPECT_THROW(
        WriteFileAtomically(Path("a.bin"),
                            [](int, const std::string&) -> bool { throw std::runtime_error("stop"); }),
        std::runtime_error);
    // Neither failure touched the old content or left a temporary file.
    EXPECT_EQ(test::ReadFile(Path("a.bin")), "old");
    EXPECT_EQ(EntryCount(), 1u);
    try {
        // A target in a folder that does not exist fails with the save-failure words in the
        // message.
        WriteFileAtomically(Path("missing/a.bin"), [](int, const std::string&) { return true; });
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("保存文件失败"), std::string::npos);
    }
}

TEST_F(AtomicFileTest, TellsWorkbookFilesByTheirFirstBytes) {
    // File names do not decide the kind: c.xlsx holds the compound-file signature and z.xls a zip
    // header.
    Put(Path("c.xlsx"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
    Put(Path("z.xls"), "PK\x03\x04rest");
    Put(Path("t.xls"), "text");
    Put(Path("e.xls"), "");
    Put(Path("b2.xls"), std::string("\x09\x00\x04\x00\x02\x00\x10\x00", 8));  // Excel 2.1: BOF first
    Put(Path("tab.xls"), std::string("\x09\x00text", 6));                     // no BOF body size
    EXPECT_EQ(DetectWorkbookFileKind(Path("c.xlsx")), TWorkbookFileKind::CompoundFile);
    EXPECT_EQ(DetectWorkbookFileKind(Path("z.xls")), TWorkbookFileKind::Zip);
    EXPECT_EQ(DetectWorkbookFileKind(Path("t.xls")), TWorkbookFileKind::Other);
    EXPECT_EQ(DetectWorkbookFileKind(Path("e.xls")), TWorkbookFileKind::Other);
    EXPECT_EQ(DetectWorkbookFileKind(Path("b2.xls")), TWorkbookFileKind::RecordStream);
    EXPECT_EQ(DetectWorkbookFileKind(Path("tab.xls")), TWorkbookFileKind::Other);
    // A path that does not exist and a directory are both Unreadable, unlike an empty or plain
    // text file, which is Other.
    EXPECT_EQ(DetectWorkbookFileKind(Path("none.xls")), TWorkbookFileKind::Unreadable);
    EXPECT_EQ(DetectWorkbookFileKind(dir_.Path()), TWorkbookFileKind::Unreadable);
}

// Every kind has words of its own, and a kind added without a line in the table is caught here: the
// table is indexed by kind, so its lines must stay in the kinds' order.
TEST(FileErrorKinds, EveryKindHasItsOwnWords) {
    // Collecting the texts in a set catches two kinds that share the same words.
    std::set<std::string> texts;
    for (int k = 0; k < static_cast<int>(TFileErrorKind::Count); ++k) {
        const char* text = FileErrorText(static_cast<TFileErrorKind>(k));
        ASSERT_NE(text, nullptr) << "kind " << k;
        EXPECT_NE(std::string(text), "") << "kind " << k;
        EXPECT_TRUE(texts.insert(text).second) << "kind " << k << " repeats " << text;
    }
    // Count and negative values fall outside the table and give null.
    EXPECT_EQ(FileErrorText(TFileErrorKind::Count), nullptr);
    EXPECT_EQ(FileErrorText(static_cast<TFileErrorKind>(-1)), nullptr);
}

TEST(FileErrorKinds, TheReasonAddsTheReadersMessageOnlyWhereTheKindNeedsIt) {
    struct Case {
        const char* name;
        TFileErrorKind kind;
        std::string reason;
    };
    const Case cases[] = {
        {"a damaged file says where", TFileErrorKind::Damaged, "文件已损坏，无法读取：第 3 行"},
        {"a hostile file says what was refused", TFileErrorKind::Hostile,
         "文件超出了程序的安全限制，拒绝读取：第 3 行"},
        {"a missing sheet needs no file format words", TFileErrorKind::NoSuchSheet,
         "工作簿中没有这个 Sheet 编号的工作表。"},
        {"an encrypted file is told in its words alone", TFileErrorKind::Encrypted,
         "文件已加密（设有打开密码），请先在 Excel 中取消密码后再打开。"},
    };
    // Damaged and Hostile put the exception's text after their own words; NoSuchSheet and
    // Encrypted give their words alone.
    for (const Case& c : cases)
        EXPECT_EQ(FileErrorReason(EFileError("第 3 行", c.kind)), c.reason) << c.name;
}

// What a pane that failed to open says after its path, and what a failed command says, for every kind
// of failure a reader or writer meets: the same two texts in the window and in pelsora-cli.
TEST(FileErrorKinds, OpenFailuresAndCommandFailuresAreToldByKind) {
    struct Case {
        const char* name;
        // Throws the exception the case is about.
        std::function<void()> fail;
        TFileErrorKind kind;
        std::string openReason, commandMessage;
    };
    // A save failure is thrown fully worded, so both texts are this string unchanged.
    const std::string save = "保存文件失败: \"/a/b.xls\" (No space left on device)";
    const std::string kOutOfMemory = "内存不足，操作未完成！请关闭其他程序后再试。";
    const Case cases[] = {
        {"out of memory while a file is read: never damaged", [] { throw std::bad_alloc(); },
         TFileErrorKind::OutOfMemory, kOutOfMemory, kOutOfMemory},
        {"a damaged file: the words and where; a command names the file in the message",
         [] { throw EFileError("第 3 行", TFileErrorKind::Damaged); }, TFileErrorKind::Damaged,
         "文件已损坏，无法读取：第 3 行", "第 3 行"},
        {"no such sheet: the window's words",
         [] { throw EFileError("工作表索引越界 (7)", TFileErrorKind::NoSuchSheet); },
         TFileErrorKind::NoSuchSheet, "工作簿中没有这个 Sheet 编号的工作表。", "工作表索引越界 (7)"},
        {"a failed save is worded in full where it is thrown",
         [&] { throw EFileError(save, TFileErrorKind::SaveFailed); }, TFileErrorKind::SaveFailed, save, save},
        {"a sheet too large for the format saved to",
         [] { throw EFileError("表格有 70000 行", TFileErrorKind::TooLargeForFormat); },
         TFileErrorKind::TooLargeForFormat, "表格超出了所存文件格式的范围：表格有 70000 行",
         "表格超出了所存文件格式的范围：表格有 70000 行"},
        {"a busy database keeps SQLite's message",
         [] { throw EFileError("database is locked (SQLite 5)", TFileErrorKind::DatabaseBusy); },
         TFileErrorKind::DatabaseBusy,
         "配置数据库正被其他程序使用，请稍后再试：database is locked (SQLite 5)",
         "配置数据库正被其他程序使用，请稍后再试：database is locked (SQLite 5)"},
        {"an OpenDocument spreadsheet given as .xlsx: a command keeps the message, which names the file",
         [] {
             // For OpenDocument the pane shows only the kind's own text, while a command keeps the
             // thrown message that names the file.
             throw EFileError("文件是 OpenDocument 电子表格 (.ods): \"/a/b.xlsx\"",
                              TFileErrorKind::OpenDocument);
         },
         TFileErrorKind::OpenDocument, FileErrorText(TFileErrorKind::OpenDocument),
         "文件是 OpenDocument 电子表格 (.ods): \"/a/b.xlsx\""},
        {"no database open is not a damaged database",
         [] { throw EFileError("配置数据库没有打开！", TFileErrorKind::DatabaseNotOpen); },
         TFileErrorKind::DatabaseNotOpen, "配置数据库没有打开！", "配置数据库没有打开！"},
        {"any other exception is the program's fault, its library text never shown",
         [] { throw std::out_of_range("grid row out of range"); }, TFileErrorKind::Internal, "程序内部错误",
         "程序内部错误"},
        {"a thread that could not start is out of memory",
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
         TFileErrorKind::OutOfMemory, kOutOfMemory, kOutOfMemory},
        {"any other system error is internal",
         [] { throw std::system_error(std::make_error_code(std::errc::invalid_argument)); },
         TFileErrorKind::Internal, "程序内部错误", "程序内部错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.fail();
            // Reached only when fail returns instead of throwing.
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            EXPECT_EQ(FailureKind(e), c.kind);
            EXPECT_EQ(OpenFailureReason(e), c.openReason);
            EXPECT_EQ(FailureMessage(e), c.commandMessage);
            // The cause of an internal failure is kept for the log, and only there.
            const std::string detail = InternalFailureDetail(e);
            // Only an Internal failure keeps the exception's own text, for the log; every other
            // kind gives an empty detail.
            if (c.kind == TFileErrorKind::Internal)
                EXPECT_NE(detail.find(e.what()), std::string::npos) << detail;
            else
                EXPECT_EQ(detail, "");
        }
    }
}

TEST(FileErrorKinds, AnUnrecognisedFileIsToldByWhatIsAtItsPath) {
    test::TempDir dir;
    Put(dir.File("empty"), "");
    Put(dir.File("text"), "a,b\n");
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        const char* name;
        std::string path;
        TFileErrorKind kind;
    };
    // Each case has a different thing at its path, and KindOfUnrecognisedFile names the failure by
    // what it finds there.
    std::vector<Case> cases = {
        {"nothing there", dir.File("nowhere"), TFileErrorKind::Missing},
        {"a folder", dir.File("folder"), TFileErrorKind::NotAFile},
        {"zero bytes", dir.File("empty"), TFileErrorKind::Empty},
        {"some other file", dir.File("text"), TFileErrorKind::NotAWorkbook},
    };
    Put(dir.File("locked"), "x");
    // Mode 0 takes every permission away. The checks run while TUnprivileged is alive, because a
    // process that bypasses file permissions could read the file anyway.
    chmod(dir.File("locked").c_str(), 0);
    cases.push_back({"no read permission", dir.File("locked"), TFileErrorKind::NoPermission});
    test::TUnprivileged user({dir.Path()});
    for (const Case& c : cases)
        EXPECT_EQ(KindOfUnrecognisedFile(c.path), c.kind) << c.name;
}
