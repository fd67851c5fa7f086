// pelsora-cli speaks the desktop's language as the window does, in Chinese, or in English under an
// English locale: on standard error the window's words for a failure, on standard output every line of
// compare and diff. The reports keep their words in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli_run.h"
#include "config/config_db.h"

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

// Two versions of a small table, all of it ASCII: a changed cell, a row only in each file, a column
// only in file 2. Pairs of whole workbooks pair the one sheet of each (named after its file) by hand.
constexpr const char* kTable1 = "a,b\n1,2.5\n2,3\n3,x\n";
constexpr const char* kTable2 = "a,b,c\n1,2.5,z\n2,4,z\n4,y,z\n";

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    const char* chinese;  // standard output under zh_CN, the run's times (which differ) as "T"
    const char* english;  // under en_US
};

const OutputCase kOutputs[] = {
    {"compare, the key suggested",
     {"compare", "1.csv", "2.csv", "--key", "auto"},
     "关键列 文件1 A a = 文件2 A a：匹配 2 行，相同单元格 3，无对应 2 行\n"
     "以下标题没有唯一对应的标题，未配对：\n文件1：无\n文件2：“c”\n"
     "- 快速比较 列式比较：文件1 5 行 6 个标示的单元格，文件2 4 行 0 个标示的单元格；差异：1 个单元格（1 "
     "行），"
     "文件1中无对应 1 行，文件2中无对应 1 行，追加到文件1 1 行，追加到文件2 0 行；打开 T 毫秒，比较 T 毫秒，"
     "保存 T 毫秒\n",
     "Key column file 1 A a = file 2 A a: 2 rows matched, 3 equal cells, 2 rows unmatched\n"
     "These titles have no single matching title and were not paired:\nfile 1: none\nfile 2: “c”\n"
     "- Quick compare Keyed compare: file 1 5 rows 6 marked cells, file 2 4 rows 0 marked cells; "
     "differences: "
     "1 cell in 1 row, 1 only in file 1, 1 only in file 2, 1 appended to file 1, 0 appended to file 2; open "
     "T "
     "ms, compare T ms, save T ms\n"},
    {"compare, regions",
     {"compare", "1.csv", "2.csv"},
     "- 快速比较 区域比较：文件1 4 行 3 个标示的单元格，文件2 4 行 0 个标示的单元格；差异：3 个单元格（2 "
     "行），"
     "文件1中无对应 0 行，文件2中无对应 0 行，追加到文件1 0 行，追加到文件2 0 行；打开 T 毫秒，比较 T 毫秒，"
     "保存 T 毫秒\n",
     "- Quick compare Region compare: file 1 4 rows 3 marked cells, file 2 4 rows 0 marked cells; "
     "differences: "
     "3 cells in 2 rows, 0 only in file 1, 0 only in file 2, 0 appended to file 1, 0 appended to file 2; "
     "open T "
     "ms, compare T ms, save T ms\n"},
    {"compare, whole workbooks",
     {"compare", "1.csv", "2.csv", "--all-sheets", "--sheet-pairs", "1.csv=2.csv", "--key", "a"},
     "工作表 1.csv = 2.csv：差异：1 个单元格（1 行），文件1中无对应 1 行，文件2中无对应 1 行，追加到文件1 1 "
     "行，"
     "追加到文件2 0 行\n"
     "  以下标题没有唯一对应的标题，未配对：\n文件1：无\n文件2：“c”\n"
     "只在文件1中的工作表：（无）\n只在文件2中的工作表：（无）\n"
     "合计：1 对工作表，0 个工作表无对应；差异：1 个单元格（1 行），文件1中无对应 1 行，文件2中无对应 1 行，"
     "追加到文件1 1 行，追加到文件2 0 行；打开并比较 T 毫秒，保存 T 毫秒\n",
     "sheet 1.csv = 2.csv: differences: 1 cell in 1 row, 1 only in file 1, 1 only in file 2, 1 appended to "
     "file "
     "1, 0 appended to file 2\n"
     "  These titles have no single matching title and were not paired:\nfile 1: none\nfile 2: “c”\n"
     "sheets only in file 1: (none)\nsheets only in file 2: (none)\n"
     "total: 1 sheet pair, 0 sheets without a partner; differences: 1 cell in 1 row, 1 only in file 1, 1 "
     "only in "
     "file 2, 1 appended to file 1, 0 appended to file 2; open and compare T ms, save T ms\n"},
    {"compare, whole workbooks, a pair not compared",
     {"compare", "1.csv", "2.csv", "--all-sheets", "--sheet-pairs", "1.csv=2.csv", "--key", "nope"},
     "工作表 1.csv = 2.csv：未比较：文件1中没有标题或列号为“nope”的列\n"
     "只在文件1中的工作表：（无）\n只在文件2中的工作表：（无）\n"
     "合计：1 对工作表，0 个工作表无对应；差异：0 个单元格（0 行），文件1中无对应 0 行，文件2中无对应 0 行，"
     "追加到文件1 0 行，追加到文件2 0 行；打开并比较 T 毫秒，保存 T 毫秒\n",
     "sheet 1.csv = 2.csv: not compared: file 1 has no column titled or numbered \"nope\"\n"
     "sheets only in file 1: (none)\nsheets only in file 2: (none)\n"
     "total: 1 sheet pair, 0 sheets without a partner; differences: 0 cells in 0 rows, 0 only in file 1, 0 "
     "only "
     "in file 2, 0 appended to file 1, 0 appended to file 2; open and compare T ms, save T ms\n"},
    {"diff",
     {"diff", "1.csv", "2.csv", "--key", "a"},
     "--- 1.csv\n+++ 2.csv\n"
     "以下标题没有唯一对应的标题，未配对：\n文件1：无\n文件2：“c”\n"
     "@@ 第 3 行 → 第 3 行，关键字 2 @@\n  b：3 → 4\n- 第 4 行，关键字 3：b=x\n+ 第 4 行，关键字 4：b=y\n"
     "差异：1 个单元格（1 行），文件1中无对应 1 行，文件2中无对应 1 行\n",
     "--- 1.csv\n+++ 2.csv\n"
     "These titles have no single matching title and were not paired:\nfile 1: none\nfile 2: “c”\n"
     "@@ row 3 → row 3, key 2 @@\n  b: 3 → 4\n- row 4, key 3: b=x\n+ row 4, key 4: b=y\n"
     "differences: 1 cell in 1 row, 1 only in file 1, 1 only in file 2\n"},
    {"diff, whole workbooks",
     {"diff", "1.csv", "2.csv", "--all-sheets", "--sheet-pairs", "1.csv=2.csv", "--key", "a"},
     "--- 1.csv\n+++ 2.csv\n=== 工作表 1.csv = 2.csv\n"
     "@@ 第 3 行 → 第 3 行，关键字 2 @@\n  b：3 → 4\n- 第 4 行，关键字 3：b=x\n+ 第 4 行，关键字 4：b=y\n"
     "差异：1 个单元格（1 行），文件1中无对应 1 行，文件2中无对应 1 行\n"
     "合计：1 对工作表，0 个工作表无对应；差异：1 个单元格（1 行），文件1中无对应 1 行，文件2中无对应 1 行\n",
     "--- 1.csv\n+++ 2.csv\n=== sheet 1.csv = 2.csv\n"
     "@@ row 3 → row 3, key 2 @@\n  b: 3 → 4\n- row 4, key 3: b=x\n+ row 4, key 4: b=y\n"
     "differences: 1 cell in 1 row, 1 only in file 1, 1 only in file 2\n"
     "total: 1 sheet pair, 0 sheets without a partner; differences: 1 cell in 1 row, 1 only in file 1, 1 "
     "only in "
     "file 2\n"},
    {"diff, whole workbooks, a pair not compared",
     {"diff", "1.csv", "2.csv", "--all-sheets", "--sheet-pairs", "1.csv=2.csv", "--key", "nope"},
     "--- 1.csv\n+++ 2.csv\n=== 工作表 1.csv = 2.csv\n"
     "未比较：文件1中没有标题或列号为“nope”的列\n"
     "合计：1 对工作表，0 个工作表无对应；差异：0 个单元格（0 行），文件1中无对应 0 行，文件2中无对应 0 行\n",
     "--- 1.csv\n+++ 2.csv\n=== sheet 1.csv = 2.csv\n"
     "not compared: file 1 has no column titled or numbered \"nope\"\n"
     "total: 1 sheet pair, 0 sheets without a partner; differences: 0 cells in 0 rows, 0 only in file 1, 0 "
     "only "
     "in file 2\n"},
};

// The run's times, which differ from run to run, as "T"; a time written with a decimal comma stays.
std::string WithoutTimes(const std::string& out) {
    return std::regex_replace(out, std::regex("[0-9]+\\.[0-9]( ms| 毫秒)"), "T$1");
}

// Chinese, Japanese and Korean characters and the full-width forms (the Chinese punctuation among them).
bool HasCjk(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length == 3 && i + 2 < utf8.size()) {
            const unsigned point = (c & 0x0Fu) << 12 |
                                   (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                                   (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            if ((point >= 0x2E80 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) ||
                (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFFEF))
                return true;
        }
        i += length;
    }
    return false;
}

// Every line of compare and diff on standard output is in the desktop's language, the whole of it, and
// so are the notes on standard error (the regions' sizes, what the options would remove): no Chinese
// character in the English outputs, no English word in the Chinese ones, but in the files' own texts
// (their names, the key given, titles and values of one letter). Counts of one are singular in English.
// Numbers are plain digits in both, whatever the locale says of them.
TEST(CliLanguage, EveryLineOfCompareAndDiffIsInTheDesktopsLanguage) {
    TempDir dir("pelsora-cli-language");
    WriteText(dir.File("1.csv"), kTable1);
    WriteText(dir.File("2.csv"), kTable2);
    static const std::regex fileTexts("[12]\\.csv|nope");
    static const std::regex englishWord("[A-Za-z]{2,}");
    for (const OutputCase& c : kOutputs) {
        SCOPED_TRACE(c.name);
        const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", c.args);
        EXPECT_LE(zh.exitCode, 1) << zh.err;
        EXPECT_EQ(WithoutTimes(zh.out), c.chinese);
        for (const std::string& text : {zh.out, zh.err})
            EXPECT_FALSE(std::regex_search(std::regex_replace(text, fileTexts, ""), englishWord)) << text;
        // A desktop whose numbers are written with a decimal comma.
        const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8 LC_NUMERIC=de_DE.UTF-8", c.args);
        EXPECT_EQ(en.exitCode, zh.exitCode) << en.err;
        EXPECT_EQ(WithoutTimes(en.out), c.english);
        for (const std::string& text : {en.out, en.err})
            EXPECT_FALSE(HasCjk(text)) << text;
    }
}

// The report's words are the same in every language: scripts read them.
TEST(CliLanguage, TheReportIsTheSameInEveryLanguage) {
    TempDir dir("pelsora-cli-language");
    WriteText(dir.File("1.csv"), "a,b\n1,2.5\n2,3\n");
    WriteText(dir.File("2.csv"), "a,b\n1,2.5\n2,4\n");
    const std::vector<std::string> args = {"compare", "1.csv", "2.csv", "--key", "a", "--report", "r.csv"};
    // The report says when the run was made: compared without that line.
    auto report = [&] {
        std::string text = test::ReadFile(dir.File("r.csv"));
        const size_t at = text.find("比较时间,");
        return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
    };
    const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", args);
    ASSERT_EQ(zh.exitCode, 0) << zh.err;
    const std::string chineseReport = report();
    const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8 LC_NUMERIC=de_DE.UTF-8", args);
    ASSERT_EQ(en.exitCode, 0) << en.err;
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

namespace {

void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    ASSERT_TRUE(in) << from;
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

// A file of a format that cannot be opened for a reason: its fixture (or the bytes the test makes), the
// sheet asked for and a word the English reason must hold (the kind of failure, in the person's terms).
struct OpenFailureCase {
    const char* file;     // its name in the test's folder
    const char* fixture;  // under tests/data; nullptr: made by the test, or missing
    const char* sheet;
    const char* english;  // a part of the English message
};

const OpenFailureCase kOpenFailures[] = {
    // Missing, a folder, no permission, empty.
    {"missing.xlsx", nullptr, "0", "does not exist"},
    {"missing.xls", nullptr, "0", "does not exist"},
    {"missing.csv", nullptr, "0", "does not exist"},
    {"missing.ods", nullptr, "0", "does not exist"},
    {"missing.xlsb", nullptr, "0", "does not exist"},
    {"folder.xlsx", nullptr, "0", "folder"},
    {"empty.xlsx", "xlsx/faults/empty.xlsx", "0", "empty"},
    {"empty.xls", "xls/empty.xls", "0", "empty"},
    {"empty.csv", nullptr, "0", "empty"},
    // Not a workbook, an unsupported format.
    {"bad.xls", "xls/bad.xls", "0", "not an Excel workbook"},
    {"not_ods.fods", "ods/faults/not_ods.fods", "0", "not an Excel workbook"},
    {"excel4.xls", "xls/biff4_workbook.xls", "0", "Excel 4.0"},
    // Damaged.
    {"truncated.xls", nullptr, "0", "compound document"},
    {"string_index.xlsx", "xlsx/faults/string_index_past_table.xlsx", "0", "shared string table has only 2"},
    {"no_strings.xlsx", "xlsx/faults/no_shared_strings.xlsx", "0", "no shared strings"},
    {"missing_styles.xlsx", "xlsx/faults/missing_styles.xlsx", "0", "styles part"},
    {"broken_xml.xlsx", "xlsx/hostile/broken_xml.xlsx", "0", "XML of the workbook part"},
    {"truncated.xlsb", "xlsb/faults/truncated_sheet1.xlsb", "0", "past the end of the part"},
    {"missing_strings.xlsb", "xlsb/faults/missing_strings.xlsb", "0", "lacks the part"},
    {"broken.fods", "ods/faults/broken.fods", "0", "damaged"},
    {"no_content.ods", "ods/faults/no_content.ods", "0", "content.xml"},
    // Hostile, too large.
    {"zip_bomb.xlsx", "xlsx/hostile/zip_bomb.xlsx", "0", "safety limits"},
    {"entity_bomb.xlsx", "xlsx/hostile/entity_bomb.xlsx", "0", "entity declaration"},
    {"repeat_bomb.ods", "ods/faults/repeat_bomb.ods", "0", "tens of millions of cells"},
    {"billion_rows.xlsx", "xlsx/hostile/billion_rows.xlsx", "0", "row 1000000000 is beyond the limits"},
    {"column_beyond.xlsx", "xlsx/hostile/column_beyond.xlsx", "0", "beyond the limits"},
    {"row_beyond.xlsb", "xlsb/faults/row_beyond_limit.xlsb", "0", "row 1048577 is beyond the limits"},
    {"long_field.csv", nullptr, "0", "32767 characters"},
    // Encrypted.
    {"encrypted.xls", "xls/encrypted.xls", "0", "encrypted"},
    {"encrypted.ods", "ods/faults/encrypted.ods", "0", "encrypted"},
    // Not text, no such sheet.
    {"binary.csv", nullptr, "0", "binary data"},
    {"encoding.csv", nullptr, "0", "encoding of the file is not recognised"},
    {"books.xlsx", "app/books_new.xlsx", "9", "no worksheet with this sheet number"},
    {"one_sheet.csv", nullptr, "2", "no worksheet with this sheet number"},
    // A file name in Chinese stays as it is: it is no word of the message.
    {"损坏的文件.xlsx", "xlsx/faults/string_index_past_table.xlsx", "0", "damaged"},
};

}  // namespace

// Every reader's failure reaches standard error wholly in English under an English locale: the kind's
// words and the reader's own message, with only the file's name as it is. In Chinese it is the same
// message in its own words.
TEST(CliLanguage, EveryOpenFailureIsWhollyEnglishUnderEnglish) {
    TempDir dir("pelsora-cli-open-failures");
    const std::string data = PELSORA_TEST_DATA;
    std::filesystem::create_directory(dir.File("folder.xlsx"));
    WriteText(dir.File("empty.csv"), "");
    WriteText(dir.File("one_sheet.csv"), "a,b\n1,2\n");
    constexpr char kBinary[] = "a,b\n\x00\x01\x02\xff\xfe\x00";
    WriteText(dir.File("binary.csv"), std::string(kBinary, sizeof kBinary - 1));
    WriteText(dir.File("encoding.csv"), "a,b\n\xff\xfe\xfd\x80\x81 x\n");
    WriteText(dir.File("long_field.csv"), "a," + std::string(40000, 'x') + "\n");
    {
        // The first sectors of a workbook: its compound document's directory is cut off.
        std::ifstream in(data + "/xls/lo_values.xls", std::ios::binary);
        std::string head(3000, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        WriteText(dir.File("truncated.xls"), head);
    }
    for (const OpenFailureCase& c : kOpenFailures)
        if (c.fixture)
            CopyFile(data + "/" + c.fixture, dir.File(c.file));

    for (const OpenFailureCase& c : kOpenFailures) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> args{"info", c.file, "--sheet", c.sheet};
        const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8", args);
        EXPECT_EQ(en.exitCode, 1);
        const std::string first = std::string("Could not open the file! ") + c.file + "\n";
        ASSERT_EQ(en.err.substr(0, first.size()), first) << en.err;
        const std::string reason = en.err.substr(first.size());
        EXPECT_NE(reason.find(c.english), std::string::npos) << reason;
        std::string words = reason;
        for (size_t at; (at = words.find(c.file)) != std::string::npos;)
            words.erase(at, std::string(c.file).size());
        EXPECT_FALSE(HasCjk(words)) << reason;

        const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", args);
        EXPECT_EQ(zh.exitCode, 1);
        EXPECT_EQ(zh.err.substr(0, zh.err.find('\n') + 1), std::string("打开文件错误！") + c.file + "\n");
        EXPECT_TRUE(HasCjk(zh.err.substr(zh.err.find('\n')))) << zh.err;
    }
}

namespace {

struct ReportCase {
    const char* name;
    std::string id;
    ConfigRecord config;
    std::vector<std::string> chinese;  // lines of standard error under zh_CN, in order
    std::vector<std::string> english;  // the same lines under en_US
};

ConfigRecord Incomplete(std::u16string_view mode, std::vector<TSetupPair> pairs) {
    ConfigRecord r;
    r.Name = "不完整";
    r.Mode = mode;
    r.Pairs = std::move(pairs);
    return r;
}

}  // namespace

// A stored configuration that lacks items: its validation report reaches standard error line by line,
// wholly in English under an English locale (a row number the only part), in Chinese as it always was.
TEST(CliLanguage, TheValidationReportIsInTheDesktopsLanguage) {
    TempDir dir("pelsora-cli-validation");
    const ReportCase cases[] = {
        {"region compare without files or rows",
         "000001",
         Incomplete(kModeRegion, {}),
         {"文件1未设置", "文件2未设置", "文件1的起始行未设置"},
         {"File 1 is not set", "File 2 is not set", "The first row of file 1 is not set"}},
        {"a pair row without its action",
         "000002",
         Incomplete(kModeKeyed, {{TColumnRef::Parse(u"A"), TColumnRef::Parse(u"A"), u""}}),
         {"文件1未设置", "13行 处理方式未设置"},
         {"File 1 is not set", "Row 13: the action is not set"}},
    };
    {
        ConfigDatabase db = ConfigDatabase::Create(dir.File("Pelsora.con"));
        for (const ReportCase& c : cases)
            db.SaveConfig(c.id, c.config);
    }
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                out.push_back(line);
        return out;
    };
    auto inOrder = [](const std::vector<std::string>& have, const std::vector<std::string>& want) {
        size_t at = 0;
        for (const std::string& line : have)
            if (at < want.size() && line == want[at])
                ++at;
        return at == want.size();
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> args{"compare", "--db", "Pelsora.con", "--config", c.id};
        const test::RunResult zh = RunCliUnder(dir, "LANG=zh_CN.UTF-8", args);
        EXPECT_EQ(zh.exitCode, 1);
        EXPECT_TRUE(inOrder(lines(zh.err), c.chinese)) << zh.err;
        const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8", args);
        EXPECT_EQ(en.exitCode, 1);
        EXPECT_TRUE(inOrder(lines(en.err), c.english)) << en.err;
        EXPECT_EQ(lines(en.err).size(), lines(zh.err).size()) << en.err;
        EXPECT_FALSE(HasCjk(en.err)) << en.err;
    }
}

// A whole-workbook run names the sheets it could not compare and why, in the desktop's language: a
// worksheet whose part the workbook lacks gets the reader's own message in English too.
TEST(CliLanguage, TheSheetsThatCannotBeComparedAreToldInTheDesktopsLanguage) {
    TempDir dir("pelsora-cli-sheet-kinds");
    const std::string data = PELSORA_TEST_DATA;
    CopyFile(data + "/app/sheet_kinds_1.xlsx", dir.File("1.xlsx"));
    CopyFile(data + "/app/sheet_kinds_2.xlsx", dir.File("2.xlsx"));
    const std::vector<std::string> args{"compare", "1.xlsx", "2.xlsx", "--all-sheets"};
    const test::RunResult en = RunCliUnder(dir, "LANG=en_US.UTF-8", args);
    ASSERT_EQ(en.exitCode, 0) << en.err;
    const std::string missing =
        "sheet not comparable in file 1: 缺失: The sheet \"缺失\" cannot be opened: the "
        "workbook's relationships have no part for its relationship rId9";
    EXPECT_NE(en.out.find(missing), std::string::npos) << en.out;
    EXPECT_NE(en.out.find("sheet not comparable in file 2: 图表1: a chart sheet, not comparable\n"),
              std::string::npos)
        << en.out;
    // The sheets' names are the workbooks' own: the rest is English.
    static const std::regex names("缺失|图表1|对话框1|宏1|数据|尾");
    EXPECT_FALSE(HasCjk(std::regex_replace(en.out, names, ""))) << en.out;
}
