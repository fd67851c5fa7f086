// pelsora-cli speaks the desktop's language on standard error as the window does: the window's words
// for a failure in Chinese, or in English under an English locale; its summary line on standard output
// stays the same in every language (scripts read it), numbers included.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "app_env.h"
#include "support/run_program.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Runs pelsora-cli in `dir` under the locale variables `locale` ("LANG=en_US.UTF-8 ..."), with a home
// of its own so that nothing is written outside the test's folder.
test::RunResult RunCliUnder(const TempDir& dir, const std::string& locale,
                            const std::vector<std::string>& args) {
    std::string command = "cd " + test::Quote(dir.Path()) +
                          " && env -u LANGUAGE LC_ALL= LC_MESSAGES= HOME=" + test::Quote(dir.File("home")) +
                          " XDG_DATA_HOME=" + test::Quote(dir.File("home/data")) +
                          " XDG_CONFIG_HOME=" + test::Quote(dir.File("home/config")) + " " + locale + " " +
                          test::Quote(PELSORA_CLI);
    for (const std::string& a : args)
        command += " " + test::Quote(a);
    command += " >" + test::Quote(dir.File("out")) + " 2>" + test::Quote(dir.File("err"));
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir.File("out")), ReadAll(dir.File("err"))};
}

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
    // The run's own timings differ from run to run: the line is compared up to them.
    auto counts = [](const std::string& out) { return out.substr(0, out.find("; open ")); };
    // The report says when the run was made: compared without that line.
    auto report = [&] {
        std::string text = ReadAll(dir.File("r.csv"));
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

}  // namespace
