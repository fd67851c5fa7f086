// One table over the readers: a format and a failure give a kind, the kind gives the words, and the
// window (a pane that fails to open) and pelsora-cli (dump) say the same: "打开文件错误！", the path and
// the kind's words. Memory that runs out is its own kind, never a damaged file: a process limited by
// setrlimit (the shell's ulimit -v) opens a file that asks for more.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/workbench.h"
#include "app_env.h"
#include "scripted_ui.h"
#include "support/run_program.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Address space for a process that must fail to read a 3 GB file into memory but has room for
// everything else (its libraries, threads and the grid of a small sheet).
constexpr long kLimitKb = 1500 * 1024;

struct ReaderFailure {
    const char* name;
    std::string (*make)(const TempDir&);  // the file
    int sheet;                            // the sheet opened, as the sheet box or --sheet says
    TFileErrorKind kind;
    bool limited = false;  // opened with the address space limited
};

std::string Cut(const TempDir& dir, const std::string& from, size_t bytes, const char* name) {
    std::ofstream(dir.File(name), std::ios::binary) << ReadAll(from).substr(0, bytes);
    return dir.File(name);
}
std::string Write(const TempDir& dir, const char* name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary) << bytes;
    return dir.File(name);
}
// A file of zeros that takes no room on the disk: reading it whole needs the memory of its size.
std::string Sparse(const TempDir& dir, const char* name) {
    std::filesystem::resize_file(Write(dir, name, ""), 3ull << 30);
    return dir.File(name);
}

const ReaderFailure kFailures[] = {
    {"xls_missing", [](const TempDir& d) { return d.File("none.xls"); }, 0, TFileErrorKind::Missing},
    {"xls_cut_short",
     [](const TempDir& d) { return Cut(d, DataFile("xls/gnm_formats.xls"), 20000, "cut.xls"); }, 0,
     TFileErrorKind::Damaged},
    {"xls_no_such_sheet", [](const TempDir&) { return DataFile("xls/xlwt_values.xls"); }, 7,
     TFileErrorKind::NoSuchSheet},
    {"xls_biff4_workbook", [](const TempDir&) { return DataFile("xls/biff4_workbook.xls"); }, 0,
     TFileErrorKind::OldFormat},
    {"xls_image", [](const TempDir&) { return DataFile("xls/bad.xls"); }, 0, TFileErrorKind::NotAWorkbook},
    {"xlsx_cut_short",
     [](const TempDir& d) { return Cut(d, DataFile("xlsx/lo_features.xlsx"), 3000, "cut.xlsx"); }, 0,
     TFileErrorKind::Damaged},
    {"xlsx_no_such_sheet", [](const TempDir&) { return DataFile("xlsx/lo_features.xlsx"); }, 9,
     TFileErrorKind::NoSuchSheet},
    {"xlsx_zip_bomb", [](const TempDir&) { return DataFile("xlsx/hostile/zip_bomb.xlsx"); }, 0,
     TFileErrorKind::Hostile},
    {"xlsb_without_sheets", [](const TempDir&) { return DataFile("xlsx/hostile/binary.xlsb"); }, 0,
     TFileErrorKind::NoSuchSheet},
    {"csv_empty", [](const TempDir& d) { return Write(d, "empty.csv", ""); }, 0, TFileErrorKind::Empty},
    {"csv_binary", [](const TempDir& d) { return Write(d, "binary.csv", std::string("a,b\n\0\x01\x02", 7)); },
     0, TFileErrorKind::NotText},
    {"csv_no_such_sheet", [](const TempDir& d) { return Write(d, "one.csv", "a,b\n1,2\n"); }, 1,
     TFileErrorKind::NoSuchSheet},
    {"csv_out_of_memory", [](const TempDir& d) { return Sparse(d, "huge.csv"); }, 0,
     TFileErrorKind::OutOfMemory, true},
};

class ReaderFailures : public ::testing::TestWithParam<ReaderFailure> {
  protected:
    // What the window shows when a pane opens the file at the sheet: the error box's text.
    static std::string WindowSays(const std::string& path, int sheet) {
        ScriptedUi ui;
        Workbench wb(ui, TemplateDir());
        ui.FileAnswers.push_back(path);
        wb.Panes().OpenFile(Pane::File1);
        if (sheet != 0 && ui.Errors.empty())
            wb.Panes().ChooseSheet(Pane::File1, sheet);
        return ui.Errors.size() == 1 ? ui.Errors.front() : "errors: " + std::to_string(ui.Errors.size());
    }
    // The same in a child process whose address space is limited, as ulimit -v limits a shell's.
    static std::string WindowSaysLimited(const std::string& path, int sheet) {
        int out[2];
        if (pipe(out) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            const rlimit limit{kLimitKb * 1024, kLimitKb * 1024};
            setrlimit(RLIMIT_AS, &limit);
            const std::string said = WindowSays(path, sheet);
            (void)!write(out[1], said.data(), said.size());
            _exit(0);
        }
        close(out[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return said;
    }
    TempDir dir{"pelsora-failures"};
};

// AddressSanitizer reserves terabytes of address space for its shadow memory, so a process of its build
// cannot start under an address-space limit at all: the limited cases are for the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceReservedBySanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceReservedBySanitizer = true;
#else
constexpr bool kAddressSpaceReservedBySanitizer = false;
#endif
#else
constexpr bool kAddressSpaceReservedBySanitizer = false;
#endif

TEST_P(ReaderFailures, TheWindowAndPelsoraCliSayTheKindsWords) {
    const ReaderFailure& c = GetParam();
    if (c.limited && kAddressSpaceReservedBySanitizer)
        GTEST_SKIP() << "an address-space limit leaves no room for AddressSanitizer's shadow memory";
    const std::string path = c.make(dir);
    const std::string words = FileErrorText(c.kind);

    const std::string window = c.limited ? WindowSaysLimited(path, c.sheet) : WindowSays(path, c.sheet);
    const std::string head = "打开文件错误！" + path + "\n";
    ASSERT_EQ(window.rfind(head, 0), 0u) << window;
    EXPECT_EQ(window.compare(head.size(), words.size(), words), 0) << window;

    std::string command = c.limited ? "ulimit -v " + std::to_string(kLimitKb) + " && " : std::string();
    command +=
        test::Quote(PELSORA_CLI) + " dump " + test::Quote(path) + " --sheet " + std::to_string(c.sheet);
    const test::RunResult cli = test::RunProgram({"sh", "-c", command});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_EQ(cli.out, "");
    EXPECT_EQ(cli.err, window + "\n") << "the same words in both";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<ReaderFailure>& p) { return p.param.name; });

}  // namespace
