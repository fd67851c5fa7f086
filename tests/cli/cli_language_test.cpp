// pelsora-cli speaks the desktop's language on standard error as the window does: the window's words
// for a failure in Chinese, or in English under an English locale; its summary line on standard output
// stays the same in every language (scripts read it), numbers included, while the key a one-line
// compare chose is said in the desktop's language.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_run.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    const char* chinese;  // standard error under zh_CN
    const char* english;  // under en_US
};

const FailureCase kFailures[] = {
    {"a file that is not there, read as a pane",
     {"info", "missing.xlsx"},
     "打开文件错误！missing.xlsx\n文件不存在。\n",
     "Could not open the file! missing.xlsx\nThe file does not exist.\n"},
    {"a file that is empty",
     {"dump", "empty.csv"},
     "打开文件错误！empty.csv\n文件是空的，不是工作簿。\n",
     "Could not open the file! empty.csv\nThe file is empty, not a workbook.\n"},
    {"no such sheet in a one-line compare",
     {"compare", "1.csv", "2.csv", "--sheet1", "Nope"},
     "文件1中没有名为“Nope”的工作表\n",
     "file 1 has no worksheet named \"Nope\"\n"},
};

TEST(CliLanguage, FailuresAreToldInTheDesktopsLanguage) {
    TempDir dir("pelsora-cli-language");
    WriteText(dir.File("empty.csv"), "");
    WriteText(dir.File("1.csv"), "a,b\n1,2.5\n2,3\n");
    WriteText(dir.File("2.csv"), "a,b\n1,2.5\n2,4\n");
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", c.args);
        EXPECT_EQ(zh.exitCode, 1);
        EXPECT_EQ(zh.err, c.chinese);
        const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8", c.args);
        EXPECT_EQ(en.exitCode, 1);
        EXPECT_EQ(en.err, c.english);
        // LC_MESSAGES decides before LANG, as for the window.
        const test::RunResult messages = RunCliUnder(dir, "LANG=zh_CN.UTF-8 LC_MESSAGES=en_US.UTF-8", c.args);
        EXPECT_EQ(messages.err, c.english);
    }
}

TEST(CliLanguage, TheSummaryLineAndItsNumbersAreTheSameInEveryLanguage) {
    TempDir dir("pelsora-cli-language");
    WriteText(dir.File("1.csv"), "a,b\n1,2.5\n2,3\n");
    WriteText(dir.File("2.csv"), "a,b\n1,2.5\n2,4\n");
    const std::vector<std::string> args = {"compare", "1.csv", "2.csv", "--key", "a", "--report", "r.csv"};
    // The summary line is the last; the run's own timings differ from run to run: the line is compared
    // up to them. (The lines before it, the key a one-line compare chose, speak the desktop's language.)
    auto counts = [](const std::string& out) {
        const size_t last = out.rfind('\n', out.size() >= 2 ? out.size() - 2 : 0);
        const std::string line = out.substr(last == std::string::npos ? 0 : last + 1);
        return line.substr(0, line.find("; open "));
    };
    // The report says when the run was made: compared without that line.
    auto report = [&] {
        std::string text = test::ReadFile(dir.File("r.csv"));
        const size_t at = text.find("比较时间,");
        return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
    };
    const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", args);
    ASSERT_EQ(zh.exitCode, 0) << zh.err;
    const std::string chineseReport = report();
    // A desktop whose numbers are written with a decimal comma.
    const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8 LC_NUMERIC=de_DE.UTF-8", args);
    ASSERT_EQ(en.exitCode, 0) << en.err;
    EXPECT_NE(counts(zh.out).find("differences: 1 cells in 1 rows"), std::string::npos) << zh.out;
    EXPECT_EQ(counts(en.out), counts(zh.out));
    EXPECT_NE(chineseReport.find("差异处数,1"), std::string::npos) << chineseReport;
    EXPECT_EQ(report(), chineseReport);
}

TEST(CliLanguage, TheChosenKeyIsSaidInTheDesktopsLanguage) {
    TempDir dir("pelsora-cli-language");
    WriteText(dir.File("1.csv"), "a,b\n1,2.5\n2,3\n");
    WriteText(dir.File("2.csv"), "a,b\n1,2.5\n2,4\n");
    const std::vector<std::string> args = {"compare", "1.csv", "2.csv", "--key", "auto"};
    const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", args);
    ASSERT_EQ(zh.exitCode, 0) << zh.err;
    EXPECT_EQ(zh.out.rfind("关键列 文件1 A a = 文件2 A a：", 0), 0u) << zh.out;
    const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8", args);
    ASSERT_EQ(en.exitCode, 0) << en.err;
    EXPECT_EQ(en.out.rfind("Key column file 1 A a = file 2 A a: ", 0), 0u) << en.out;
}

}  // namespace
