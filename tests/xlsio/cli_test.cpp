// pelsora-cli's outputs other than CSV, and its failures: message on standard error, exit code 1,
// nothing on standard output and no file written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::RunProgram;
using test::TempDir;

TEST(Cli, JsonListsValuesAndOwnBackgroundsWithRgbColours) {
    auto r = RunProgram({PELSORA_CLI, "dump", DataPath("xlwt_values.xls"), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        r.out.rfind("{\"rowCount\":38,\"colCount\":9,\"cells\":[{\"col\":1,\"row\":1,\"text\":\"kind\"", 0),
        0u);
    // A formatted blank with its fill (F5B041 in the file) and a number; texts are escaped.
    for (const char* part : {
             "{\"col\":2,\"row\":35,\"text\":\"\",\"type\":\"zvtNull\",\"color\":4305141}",
             "{\"col\":2,\"row\":2,\"text\":\"0\",\"type\":\"zvtNumber\",\"color\":16777215}",
         })
        EXPECT_NE(r.out.find(part), std::string::npos) << part;

    auto text = RunProgram({PELSORA_CLI, "dump", DataPath("xlwt_values.xls"), "--sheet", "1", "--json"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("\"text\":\"say \\\"hi\\\", then leave\""), std::string::npos);
    EXPECT_EQ(text.out.back(), '\n');
}

TEST(Cli, JsonDumpReadsBackThroughAJsonParser) {
    auto r = RunProgram({PELSORA_CLI, "dump", DataPath("xlwt_values.xls"), "--sheet", "1", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    std::vector<std::string> texts;
    for (const auto& cell : json["cells"])
        texts.push_back(cell["text"]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "say \"hi\", then leave"), texts.end());
    EXPECT_EQ(json["cells"].size(), texts.size());
}

TEST(Cli, InfoNamesTheSheetsAndCountsTheOpenedOne) {
    auto r = RunProgram({PELSORA_CLI, "info", DataPath("gnm_chart.xls"), "--sheet", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The chart sheet between the two worksheets is not a worksheet. Gnumeric gives every column of
    // the sheet a COLINFO, and each column with a width is a column of the pane.
    EXPECT_EQ(r.out,
              "sheets: 2\n"
              "  0: Data\n"
              "  1: After\n"
              "sheet: 1\n"
              "RowCount: 3\n"
              "ColCount: 257\n"
              "cells with a value: 3\n");
}

// Each command says what it takes under --help, on standard output with exit code 0; a flag the
// command does not take is a fault of the command line, answered with the usage and exit code 1.
TEST(Cli, EachCommandHasItsHelpAndRefusesAFlagItDoesNotTake) {
    const std::string good = DataPath("xlwt_values.xls");
    struct Case {
        const char* command;
        std::vector<std::string> flags;  // named by the help text
        std::vector<std::string> wrongFlag;
    } const cases[] = {
        {"dump", {"--sheet", "--json", "--shown", "--locale"}, {good, "--config", "1"}},
        {"info", {"--sheet"}, {good, "--shown"}},
        {"roundtrip", {"--sheet"}, {good, good + ".out.xls", "--json"}},
        {"compare",
         {"--db", "--config", "--report", "--fail-on-diff", "--abs-tol"},
         {"--db", "x", "--sheet", "0"}},
    };
    for (const Case& c : cases) {
        auto help = RunProgram({PELSORA_CLI, c.command, "--help"});
        EXPECT_EQ(help.exitCode, 0) << c.command << ": " << help.err;
        EXPECT_NE(help.out.find(std::string("pelsora-cli ") + c.command), std::string::npos) << help.out;
        for (const std::string& flag : c.flags)
            EXPECT_NE(help.out.find(flag), std::string::npos) << c.command << " " << flag << ":\n"
                                                              << help.out;

        std::vector<std::string> argv = {PELSORA_CLI, c.command};
        argv.insert(argv.end(), c.wrongFlag.begin(), c.wrongFlag.end());
        auto wrong = RunProgram(argv);
        EXPECT_EQ(wrong.exitCode, 1) << c.command;
        EXPECT_TRUE(wrong.out.empty()) << c.command << ": " << wrong.out;
        EXPECT_NE(wrong.err.find("usage:"), std::string::npos) << c.command << ": " << wrong.err;
    }
    EXPECT_FALSE(std::filesystem::exists(good + ".out.xls"));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELSORA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PELSORA_ADDRESS_SANITIZER 1
#endif

// Two cells in opposite corners of a full sheet: a 1.5 KB file whose CSV is 17 GB. The dump streams it
// under a memory limit far below that; what head keeps is the start of the text.
// 40 rows of an .xlsx sheet and an empty row of its own height at row 1 048 576
// (tests/data/gen/make_xlsx_cell_types.py): saved as .xls without that row, and the save says so.
TEST(Cli, RoundTripToXlsLeavesOutAnEmptyRowBeyondTheSheetAndSaysSo) {
    test::TempDir dir;
    const std::string out = dir.File("copy.xls");
    auto r = RunProgram(
        {PELSORA_CLI, "roundtrip", std::string(PELSORA_TEST_DATA) + "/xlsx/hand_last_row.xlsx", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列\n");
    auto info = RunProgram({PELSORA_CLI, "info", out});
    EXPECT_NE(info.out.find("RowCount: 41\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("cells with a value: 80\n"), std::string::npos) << info.out;
}

TEST(Cli, DumpStreamsAnOutputLargerThanMemory) {
    const std::string corners = std::string(PELSORA_TEST_DATA) + "/cli/far_corner.xlsx";
#if defined(PELSORA_ADDRESS_SANITIZER)
    const std::string limit;  // the sanitizer's shadow memory needs more address space than any limit
#else
    const std::string limit = "ulimit -v 2000000; ";
#endif
    const std::string start = test::CommandOutput(limit + test::Quote(PELSORA_CLI) + " dump " +
                                                  test::Quote(corners) + " | head -c 40000");
    ASSERT_EQ(start.size(), 40000u);
    EXPECT_EQ(start.substr(0, 16390), "first" + std::string(16383, ',') + "\n" + std::string(1, ','));
    EXPECT_EQ(start.find_first_not_of(",\n", 5), std::string::npos);

    auto json = RunProgram({PELSORA_CLI, "dump", corners, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("{\"col\":16384,\"row\":1048576,\"text\":\"last\""), std::string::npos);
}

TEST(Cli, ADumpThatCannotBeWrittenFails) {
    int status = std::system((test::Quote(PELSORA_CLI) + " dump " + test::Quote(DataPath("xlwt_values.xls")) +
                              " >/dev/full 2>/dev/null")
                                 .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// The first `bytes` bytes of a file, as a download cut short leaves it.
std::string CutShort(const TempDir& dir, const std::string& from, size_t bytes, const std::string& name) {
    std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << test::ReadFile(from).substr(0, bytes);
    return path;
}

TEST(Cli, FailuresSayWhyOnStandardErrorAndWriteNothing) {
    TempDir dir;
    TempDir damaged;
    std::string out = dir.File("out.xls");
    std::string good = DataPath("xlwt_values.xls");
    // Cut inside the compound file's sector chain, libgsf logs "ole_seek_block: assertion ... failed".
    std::string shortXls = CutShort(damaged, DataPath("gnm_formats.xls"), 20000, "short.xls");
    std::string shortXlsx =
        CutShort(damaged, std::string(PELSORA_TEST_DATA) + "/xlsx/lo_features.xlsx", 3000, "short.xlsx");
    // A zip whose second entry's local header is overwritten: libgsf's zip reader prints "Header is
    // 0x58585858" and logs "Unable to get child".
    std::string badHeader = damaged.File("bad_header.xlsx");
    {
        std::string bytes = test::ReadFile(std::string(PELSORA_TEST_DATA) + "/xlsx/lo_features.xlsx");
        bytes.replace(bytes.find("PK\x03\x04", 10), 4, "XXXX");
        std::ofstream(badHeader, std::ios::binary) << bytes;
    }
    const std::string emptyCsv = damaged.File("empty.csv");
    std::ofstream(emptyCsv, std::ios::binary).close();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;  // part of standard error
    } const cases[] = {
        {"missing file", {"dump", DataPath("no_such_file.xls")}, "打开文件错误！"},
        {"image named .xls", {"dump", DataPath("bad.xls")}, "打开文件错误！"},
        {"encrypted workbook", {"info", DataPath("encrypted.xls")}, "文件已加密"},
        {"sheet beyond the workbook: the window's words",
         {"dump", good, "--sheet", "2"},
         "打开文件错误！" + good + "\n工作簿中没有这个 Sheet 编号的工作表。\n"},
        {"round trip of a bad file", {"roundtrip", DataPath("bad.xls"), out}, "打开文件错误！"},
        {"compound file cut short", {"info", shortXls}, "不是有效的 Excel 文件(复合文档格式)"},
        {"compound file cut short named .xlsx",
         {"dump", CutShort(damaged, shortXls, 20000, "short_xls.xlsx")},
         "不是有效的 Excel 文件(复合文档格式)"},
        {"round trip of a compound file cut short", {"roundtrip", shortXls, out}, "打开文件错误！"},
        {"zip cut short", {"dump", shortXlsx}, "不是有效的 .xlsx 工作簿"},
        {"empty file named .xlsx",
         {"dump", std::string(PELSORA_TEST_DATA) + "/xlsx/faults/empty.xlsx"},
         "文件是空的"},
        {"empty file named .csv", {"info", emptyCsv}, "文件是空的"},
        {"OpenDocument spreadsheet without its content",
         {"dump", std::string(PELSORA_TEST_DATA) + "/ods/faults/no_content.ods"},
         "OpenDocument 电子表格缺少 content.xml"},
        {"zip with a damaged entry header", {"info", badHeader}, "不是有效的 .xlsx 工作簿"},
        {"round trip into a missing folder", {"roundtrip", good, dir.File("no/out.xls")}, "no/out.xls"},
        {"no command", {}, "usage:"},
        {"unknown command", {"compare2", good}, "usage:"},
        {"sheet number that is not a number", {"dump", good, "--sheet", "x"}, "usage:"},
        {"json for info", {"info", good, "--json"}, "usage:"},
        {"round trip without its output", {"roundtrip", good}, "usage:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {PELSORA_CLI};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = RunProgram(argv);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_TRUE(r.out.empty()) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        // Only our message: no GLib log line ("(process:N): libgsf:msole-CRITICAL **: ...").
        EXPECT_EQ(r.err.find(" **: "), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find("(process:"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.find("Header is"), std::string::npos) << c.what << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(out).parent_path()));
}

}  // namespace
}  // namespace pelsora
