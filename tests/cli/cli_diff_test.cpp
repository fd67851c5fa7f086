// pelsora-cli diff prints the run record of the comparison compare runs, for people: its outputs for a
// keyed, a region, an aligned and a whole-workbook comparison, with and without colour, in English
// and in Chinese; and its exit codes, which are diff's.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// A price list and its next version: 1002 changed in two cells, 1003 only by a trailing space, 1004
// gone and 1005 new.
constexpr const char* kOld = "编号,名称,金额\n1001,苹果,12.5\n1002,梨,5\n1003,桃 ,7\n1004,枣,9\n";
// Row 1001's amount is 12.50 here against 12.5 in kOld, yet no expected output lists it, so the
// two must compare as equal.
constexpr const char* kNew = "编号,名称,金额\n1001,苹果,12.50\n1002,梨子,6\n1003,桃,7\n1005,杏,3\n";

// Environment settings for the run; the language of both stdout and stderr follows them, as the
// Chinese case shows.
constexpr const char* kEnglish = "LANG=en_US.UTF-8";
constexpr const char* kChinese = "LANG=zh_CN.UTF-8";

// One run of diff, checked for its exact exit code, stdout and stderr.
struct DiffCase {
    const char* name;
    const char* locale;
    std::vector<std::string> args;  // after "diff"
    int exitCode;
    const char* out;
    // A std::string rather than a literal because most cases build it with Noise at run time; the
    // identical-file case expects nothing on stderr.
    std::string err;
};

// The note diff writes to stderr: exactly one differing cell in these files differs only by a
// space, so both space options would remove it; %1 becomes the total of differing cells.
const char* const kNoise =
    "the comparison options would remove 1 of %1 differing cells: Ignore leading and trailing spaces 1, "
    "Ignore "
    "all spaces 1\n";

// Puts the count in place of %1, e.g. Noise(3) yields "would remove 1 of 3 differing cells";
// kNoise holds %1 once, so find never misses.
std::string Noise(int cells) {
    std::string text = kNoise;
    return text.replace(text.find("%1"), 2, std::to_string(cells));
}

// The keyed comparison of the two price lists, plain.
constexpr const char* kKeyedEnglish =
    "--- a.csv\n"
    "+++ b.csv\n"
    "@@ row 3 → row 3, key 1002 @@\n"
    "  名称: 梨 → 梨子\n"
    "  金额: 5 → 6\n"
    "@@ row 4 → row 4, key 1003 @@\n"
    "  名称: 桃␣ → 桃\n"
    "- row 5, key 1004: 名称=枣, 金额=9\n"
    "+ row 5, key 1005: 名称=杏, 金额=3\n"
    "differences: 3 cells in 2 rows, 1 only in file 1, 1 only in file 2\n";

// Exit codes follow diff's: 1 when differences are found, 0 when none. The cell count in each
// stderr note follows its stdout total: keyed 3; region 6, because rows pair by position and 1004
// against 1005 differs in every column; aligned 1, because row 1002, changed in two cells, is
// unlike its old row and shows as a removal and an addition while row 1003 stays paired; whole
// workbook 2.
const DiffCase kCases[] = {
    {"keyed: changed cells under their row and key, rows only in one file with their values",
     kEnglish,
     {"a.csv", "b.csv", "--key", "编号"},
     1,
     kKeyedEnglish,
     Noise(3)},
    {"keyed in Chinese",
     kChinese,
     {"a.csv", "b.csv", "--key", "编号"},
     1,
     "--- a.csv\n"
     "+++ b.csv\n"
     "@@ 第 3 行 → 第 3 行，关键字 1002 @@\n"
     "  名称：梨 → 梨子\n"
     "  金额：5 → 6\n"
     "@@ 第 4 行 → 第 4 行，关键字 1003 @@\n"
     "  名称：桃␣ → 桃\n"
     "- 第 5 行，关键字 1004：名称=枣，金额=9\n"
     "+ 第 5 行，关键字 1005：名称=杏，金额=3\n"
     "差异：3 个单元格（2 行），文件1中无对应 1 行，文件2中无对应 1 行\n",
     "比较选项可去除 1 / 3 个差异单元格：忽略首尾空白 1，忽略所有空白 1\n"},
    {"keyed in colour: headings bold, rows cyan, old values red, new ones green",
     kEnglish,
     {"a.csv", "b.csv", "--key", "编号", "--color", "always"},
     1,
     "\x1b[1m--- a.csv\x1b[0m\n"
     "\x1b[1m+++ b.csv\x1b[0m\n"
     "\x1b[36m@@ row 3 → row 3, key 1002 @@\x1b[0m\n"
     "  名称: \x1b[31m梨\x1b[0m → \x1b[32m梨子\x1b[0m\n"
     "  金额: \x1b[31m5\x1b[0m → \x1b[32m6\x1b[0m\n"
     "\x1b[36m@@ row 4 → row 4, key 1003 @@\x1b[0m\n"
     "  名称: \x1b[31m桃␣\x1b[0m → \x1b[32m桃\x1b[0m\n"
     "\x1b[31m- row 5, key 1004: 名称=枣, 金额=9\x1b[0m\n"
     "\x1b[32m+ row 5, key 1005: 名称=杏, 金额=3\x1b[0m\n"
     "differences: 3 cells in 2 rows, 1 only in file 1, 1 only in file 2\n",
     Noise(3)},
    {"colour auto: plain when the output is not a terminal",
     kEnglish,
     {"a.csv", "b.csv", "--key", "编号", "--color", "auto"},
     1,
     kKeyedEnglish,
     Noise(3)},
    {"region: rows by position, every differing cell",
     kEnglish,
     {"a.csv", "b.csv"},
     1,
     "--- a.csv\n"
     "+++ b.csv\n"
     "@@ row 3 → row 3 @@\n"
     "  名称: 梨 → 梨子\n"
     "  金额: 5 → 6\n"
     "@@ row 4 → row 4 @@\n"
     "  名称: 桃␣ → 桃\n"
     "@@ row 5 → row 5 @@\n"
     "  编号: 1004 → 1005\n"
     "  名称: 枣 → 杏\n"
     "  金额: 9 → 3\n"
     "differences: 6 cells in 3 rows, 0 only in file 1, 0 only in file 2\n",
     Noise(6)},
    {"aligned rows: rows unlike any other are rows without a partner",
     kEnglish,
     {"a.csv", "b.csv", "--align-rows"},
     1,
     "--- a.csv\n"
     "+++ b.csv\n"
     "- row 3: 编号=1002, 名称=梨, 金额=5\n"
     "+ row 3: 编号=1002, 名称=梨子, 金额=6\n"
     "@@ row 4 → row 4 @@\n"
     "  名称: 桃␣ → 桃\n"
     "- row 5: 编号=1004, 名称=枣, 金额=9\n"
     "+ row 5: 编号=1005, 名称=杏, 金额=3\n"
     "differences: 1 cell in 1 row, 2 only in file 1, 2 only in file 2\n",
     Noise(1)},
    {"whole workbook: each sheet pair, then the sheets without a partner and the total",
     kEnglish,
     {"old.xlsx", "new.xlsx", "--all-sheets", "--key", "auto"},
     1,
     "--- old.xlsx\n"
     "+++ new.xlsx\n"
     "=== sheet 库存 = 库存\n"
     "Key column file 1 A 编号 = file 2 A 编号: 3 rows matched, 7 equal cells, 2 rows unmatched\n"
     "@@ row 2 → row 2, key A01 @@\n"
     "  单价: 3.5 → 3.8\n"
     "@@ row 3 → row 3, key A02 @@\n"
     "  品名: 梨 → 梨␣\n"
     "- row 4, key A03: 品名=桃, 单价=6\n"
     "+ row 5, key A05: 品名=杏, 单价=4\n"
     "differences: 2 cells in 2 rows, 1 only in file 1, 1 only in file 2\n"
     "=== sheet Notes = Notes\n"
     "Key column file 1 A Note = file 2 A Note: 1 row matched, 1 equal cell, 0 rows unmatched\n"
     "not compared: No compared column pairs are set\n"
     "sheets only in file 1: 旧表\n"
     "sheets only in file 2: 新表\n"
     "total: 2 sheet pairs, 2 sheets without a partner; differences: 2 cells in 2 rows, 1 only in file 1, 1 "
     "only in file 2\n",
     Noise(2)},
    {"the same file: no differences, exit code 0",
     kEnglish,
     {"a.csv", "a.csv", "--key", "编号"},
     0,
     "--- a.csv\n"
     "+++ a.csv\n"
     "differences: 0 cells in 0 rows, 0 only in file 1, 0 only in file 2\n",
     ""},
};

// All cases run in one temporary directory over the same four files, so no case may change them
// for the next.
TEST(CliDiff, PrintsTheRunRecordForPeople) {
    TempDir dir("pelsora-cli-diff");
    test::WriteFile(dir.File("a.csv"), kOld);
    test::WriteFile(dir.File("b.csv"), kNew);
    std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/cli/diff_old.xlsx", dir.File("old.xlsx"));
    std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/cli/diff_new.xlsx", dir.File("new.xlsx"));
    // A snapshot of one CSV and one workbook, compared after every case has run.
    const std::string before = test::ReadFile(dir.File("a.csv")) + test::ReadFile(dir.File("old.xlsx"));
    for (const DiffCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The case's arguments come after the subcommand, so kCases need not repeat "diff".
        std::vector<std::string> args = {"diff"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::RunResult r = RunCliUnder(dir, c.locale, args);
        // Stderr is printed on a wrong exit code, since it tells why the run failed.
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The compared files are never written.
    EXPECT_EQ(test::ReadFile(dir.File("a.csv")) + test::ReadFile(dir.File("old.xlsx")), before);
}

// Unlike DiffCase, args here include "diff" itself, as the one-file case has to leave out a whole
// operand.
struct TroubleCase {
    const char* name;
    std::vector<std::string> args;
};

// Each case is a wrong use or an input the comparison cannot take; every one must end with exit
// code 2 and a message on stderr.
const TroubleCase kTrouble[] = {
    {"a file that is not there", {"diff", "a.csv", "missing.csv"}},
    {"one file", {"diff", "a.csv"}},
    {"a flag that writes a compared file", {"diff", "a.csv", "b.csv", "--save1", "c.xlsx"}},
    {"a colour that is no choice", {"diff", "a.csv", "b.csv", "--color", "sometimes"}},
    {"--report - without its format", {"diff", "a.csv", "b.csv", "--report", "-"}},
    {"a key that is no column", {"diff", "a.csv", "b.csv", "--key", "nope"}},
};

// Only the exit code and a non-empty stderr are checked, not the wording of the message.
TEST(CliDiff, TroubleExitsWithTwo) {
    TempDir dir("pelsora-cli-diff");
    test::WriteFile(dir.File("a.csv"), kOld);
    test::WriteFile(dir.File("b.csv"), kNew);
    for (const TroubleCase& c : kTrouble) {
        SCOPED_TRACE(c.name);
        const test::RunResult r = RunCliUnder(dir, kEnglish, c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.empty());
        // Checked after each case, so the --save1 case, which names c.xlsx, must fail before
        // writing anything, and no other case may create it.
        EXPECT_FALSE(std::filesystem::exists(dir.File("c.xlsx")));
    }
}

}  // namespace
