#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/file_signature.h"
#include "support/test_files.h"

using namespace pelsora;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) const { return dir_.File(name); }
    size_t EntryCount() const { return dir_.Files().size(); }

    test::TempDir dir_;
};

void Put(const std::string& path, const std::string& text) {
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
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFileTest, FollowsASymbolicLinkAndKeepsIt) {
    Put(Path("real.bin"), "old");
    std::filesystem::create_symlink("real.bin", Path("link.bin"));
    WriteFileAtomically(Path("link.bin"),
                        [](int fd, const std::string&) { return WriteAllToFd(fd, "xyz", 3) == 0; });
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.bin")));
    EXPECT_EQ(test::ReadFile(Path("real.bin")), "xyz");
    EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    Put(Path("a.bin"), "old");
    EXPECT_THROW(WriteFileAtomically(Path("a.bin"), [](int, const std::string&) { return false; }),
                 EFileError);
    EXPECT_THROW(
        WriteFileAtomically(Path("a.bin"),
                            [](int, const std::string&) -> bool { throw std::runtime_error("stop"); }),
        std::runtime_error);
    EXPECT_EQ(test::ReadFile(Path("a.bin")), "old");
    EXPECT_EQ(EntryCount(), 1u);
    try {
        WriteFileAtomically(Path("missing/a.bin"), [](int, const std::string&) { return true; });
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("保存文件失败"), std::string::npos);
    }
}

TEST_F(AtomicFileTest, TellsWorkbookFilesByTheirFirstBytes) {
    Put(Path("c.xlsx"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest");
    Put(Path("z.xls"), "PK\x03\x04rest");
    Put(Path("t.xls"), "text");
    Put(Path("e.xls"), "");
    EXPECT_EQ(DetectWorkbookFileKind(Path("c.xlsx")), TWorkbookFileKind::CompoundFile);
    EXPECT_EQ(DetectWorkbookFileKind(Path("z.xls")), TWorkbookFileKind::Zip);
    EXPECT_EQ(DetectWorkbookFileKind(Path("t.xls")), TWorkbookFileKind::Other);
    EXPECT_EQ(DetectWorkbookFileKind(Path("e.xls")), TWorkbookFileKind::Other);
    EXPECT_EQ(DetectWorkbookFileKind(Path("none.xls")), TWorkbookFileKind::Unreadable);
    EXPECT_EQ(DetectWorkbookFileKind(dir_.Path()), TWorkbookFileKind::Unreadable);
}
