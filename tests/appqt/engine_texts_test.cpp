// The workbench's messages as the window shows them: in English through the translation, parts of
// their own (file names, counts) kept; unchanged in Chinese.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "app/messages.h"
#include "app/qt/translations.h"
#include "platform/file_error.h"

using namespace pelsora;

namespace {

struct EngineCase {
    const char* name;
    std::string chinese;  // as the workbench composes it
    const char* english;
};

const EngineCase kCases[] = {
    {"whole text", kMsgNoRun, "There are no comparison results yet; run a comparison first!"},
    {"file name inside", DatabaseMissingMessage("/home/李/数据/Pelsora.con"),
     "The system file Pelsora.con does not exist!"},
    {"file name and a reason on the next line",
     OpenFileFailedMessage("/tmp/月报 1.xls") + "\n" +
         FileErrorReason(EFileError("x", TFileErrorKind::Missing)),
     "Could not open the file! /tmp/月报 1.xls\nThe file does not exist."},
    {"two lines, a name in the first", RecentFileMissingMessage("/tmp/a%1b.xlsx"),
     "The file no longer exists: /tmp/a%1b.xlsx\nIt was removed from the recent files."},
    {"translated parts inside a form", AskPruneRowsMessage(true, false),
     "All rows without a marking colour will be deleted from the compared row range of the compare file "
     "(file 1) pane (Undo restores them). Delete them?"},
    {"counts", "差异 3 / 17", "Difference 3 / 17"},
    {"status parts between commas", "差异单元格 4，无对应 1 / 2，共 7 处，用时 0.25 秒",
     "Differing cells 4, Unmatched 1 / 2, 7 in all, took 0.25 s"},
    {"what the settings lack, line by line, a row number inside",
     "文件1未设置\n文件2未设置\n13行 处理方式未设置",
     "File 1 is not set\nFile 2 is not set\nRow 13: the action is not set"},
    {"a text the translation does not know", "文件1中的某个说明", "文件1中的某个说明"},
};

class EngineTexts : public ::testing::Test {
  protected:
    void TearDown() override { RemoveWindowLanguage(); }
};

TEST_F(EngineTexts, EnglishKeepsTheMessagesOwnPartsAndChineseStaysAsComposed) {
    ASSERT_TRUE(InstallWindowLanguage(TUiLanguage::English));
    for (const EngineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.chinese).toStdString(), c.english);
    }
    InstallWindowLanguage(TUiLanguage::Chinese);
    for (const EngineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineText(c.chinese).toStdString(), c.chinese);
    }
}

}  // namespace
