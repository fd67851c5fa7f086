// A message as a value: its form is translated, its parts are put in as they are.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/file_error.h"
#include "platform/message_text.h"

using namespace pelsora;

namespace {

// A translation of a few forms, as the window's would have them; every other form stays as written.
std::string English(const char* form, std::optional<int> count) {
    static const std::map<std::string, std::string> forms = {
        {"窗格中找不到“%1”。", "\"%1\" was not found in the pane."},
        {"无", "none"},
        {"字符串索引越界 (%1)", "String index out of range (%1)"},
        {"文件已损坏，无法读取：", "The file is damaged and cannot be read: "},
        {"打开文件错误！%1", "Could not open the file! %1"},
        {"工作表 \"%1\" 的%2超出范围", "In the sheet \"%1\", %2 is out of range"},
        {"第 %1 行", "row %1"},
        {"%1 与 %2", "%2 and %1"},
    };
    if (count && std::string(form) == "%n 行")
        return *count == 1 ? "one row" : "%n rows";
    const auto it = forms.find(form);
    return it == forms.end() ? form : it->second;
}

}  // namespace

TEST(MessageText, ThePartsAreNeverTranslated) {
    const TText text(TR_FORM("Engine", "窗格中找不到“%1”。"), {"无"});
    EXPECT_EQ(text.Chinese(), "窗格中找不到“无”。");
    EXPECT_EQ(text.Said(English), "\"无\" was not found in the pane.");
}

TEST(MessageText, FormsAreFilledAsTranslated) {
    struct Case {
        const char* name;
        TText text;
        const char* chinese;
        const char* english;
    };
    const Case cases[] = {
        {"a number", TText(TR_FORM("Engine", "字符串索引越界 (%1)"), {5}), "字符串索引越界 (5)",
         "String index out of range (5)"},
        {"a text inside a text is translated as a form of its own",
         TText(TR_FORM("Engine", "工作表 \"%1\" 的%2超出范围"),
               {"一月", TText(TR_FORM("Engine", "第 %1 行"), {7})}),
         "工作表 \"一月\" 的第 7 行超出范围", "In the sheet \"一月\", row 7 is out of range"},
        {"the translation puts the parts in its own order", TText(TR_FORM("Engine", "%1 与 %2"), {"a", "b"}),
         "a 与 b", "b and a"},
        {"a part holding a placeholder stays as it is",
         TText(TR_FORM("Engine", "打开文件错误！%1"), {"%2%1.xls"}), "打开文件错误！%2%1.xls",
         "Could not open the file! %2%1.xls"},
        {"a count picks the form for one", TText::Counted(TR_COUNT_FORM("Engine", "%n 行"), 1), "1 行",
         "one row"},
        {"and the form for more", TText::Counted(TR_COUNT_FORM("Engine", "%n 行"), 3), "3 行", "3 rows"},
        {"texts joined",
         TText::Joined(
             {TText(TR_FORM("Engine", "文件已损坏，无法读取：")), TText("字符串索引越界 (%1)", {2})}),
         "文件已损坏，无法读取：字符串索引越界 (2)",
         "The file is damaged and cannot be read: String index out of range (2)"},
        {"lines", TText::Lines({TText(TR_FORM("Engine", "打开文件错误！%1"), {"a.xls"}), TText("无")}),
         "打开文件错误！a.xls\n无", "Could not open the file! a.xls\nnone"},
        {"a text as it is is not translated", TText::AsIs("无"), "无", "无"},
        {"a form without a translation stays as written", TText("未知 %1", {"x"}), "未知 x", "未知 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text.Chinese(), c.chinese);
        EXPECT_EQ(c.text.Said(English), c.english);
        // Without a translation: the program's own language.
        EXPECT_EQ(c.text.Said(nullptr), c.chinese);
    }
}

// A reader's error keeps its form and parts for the window; what() is the Chinese, for logs and every
// caller that reads it.
TEST(MessageText, AFileErrorCarriesItsTextAndSaysItInChinese) {
    const EFileError error(TR_FORM("Engine", "字符串索引越界 (%1)"), {5}, TFileErrorKind::Damaged);
    EXPECT_STREQ(error.what(), "字符串索引越界 (5)");
    EXPECT_EQ(error.Kind(), TFileErrorKind::Damaged);
    EXPECT_EQ(error.Text().Said(English), "String index out of range (5)");
    EXPECT_EQ(FileErrorReason(error), "文件已损坏，无法读取：字符串索引越界 (5)");
    EXPECT_EQ(FileErrorReasonText(error).Said(English),
              "The file is damaged and cannot be read: String index out of range (5)");
    EXPECT_EQ(OpenFailureReasonText(error).Said(English), FileErrorReasonText(error).Said(English));
}

// An exception is copied as it is thrown and caught: never with a throw of its own.
static_assert(std::is_nothrow_copy_constructible_v<EFileError>);
