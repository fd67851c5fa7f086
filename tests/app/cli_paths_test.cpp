// pelsora-cli as a script runs it from a folder of its own: every path on the command line is taken
// from the current folder, the files a stored configuration names keep their own rule (a relative one
// from the program's folder).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app_env.h"
#include "config/config_db.h"
#include "support/fill_pane.h"
#include "support/run_program.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Runs pelsora-cli with its arguments in the folder `cwd`.
test::RunResult RunCliIn(const std::string& cwd, const std::vector<std::string>& args) {
    // Standard output and standard error go to two files in a scratch folder instead of pipes, so
    // the program cannot block on a full pipe; both files are read back whole once it has ended.
    TempDir caught;
    // The shell first changes into `cwd`, so every relative argument resolves from that folder.
    // Every piece is quoted, so folder names with spaces or other shell characters pass through
    // unchanged.
    std::string command = "cd " + test::Quote(cwd) + " && " + test::Quote(PELSORA_CLI);
    for (const std::string& a : args)
        command += " " + test::Quote(a);
    command += " >" + test::Quote(caught.File("out")) + " 2>" + test::Quote(caught.File("err"));
    // std::system returns a wait status, not the exit code. WEXITSTATUS takes the code out of it,
    // and a program ended by a signal becomes -1, which no case expects.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(caught.File("out")),
            ReadAll(caught.File("err"))};
}

// `work` is the current folder for every case and `data` sits beside it, so inputs are named as
// "../data/…" and outputs as "out/…".
TEST(CliPaths, EveryPathOnTheCommandLineIsTakenFromTheCurrentFolder) {
    TempDir root("pelsora-cli-paths");
    const std::string data = root.File("data"), work = root.File("work");
    std::filesystem::create_directories(data);
    // The output and database folders are made here, before any case names them.
    std::filesystem::create_directories(work + "/out");
    std::filesystem::create_directories(work + "/db");
    // Two lists of different lengths: the one-line compare without a key compares them as regions.
    TDezeDataGrid a, b;
    // File 1 has two data rows under the header and file 2 has three, so a compare from header row
    // 1 gives regions of 2 and 3 rows.
    test::FillPane(a, {{u"编号", u"名称", u"数量"}, {u"A1", u"笔", u"1"}, {u"A2", u"纸", u"2"}});
    test::FillPane(
        b, {{u"编号", u"名称", u"数量"}, {u"A1", u"笔", u"1"}, {u"A2", u"纸", u"3"}, {u"A3", u"墨", u"4"}});
    SaveToXls(a, data + "/1.xls", u"S");
    // One file is written as xls and the other as xlsx, so both readers are reached through
    // relative paths.
    SaveToXlsx(b, data + "/2.xlsx", u"S");
    {
        // The database lives under work/db, so "--db db/Pelsora.con" reaches it only when resolved
        // from the current folder.
        ConfigDatabase db = ConfigDatabase::Create(work + "/db/Pelsora.con");
        ConfigRecord r;
        r.Name = "路径";
        r.File1.Name = data + "/1.xls";  // stored paths are full paths
        r.File2.Name = data + "/2.xlsx";
        r.Mode = u"区域比较";
        r.RegionAction = u"颜色标示";
        // In region mode Key1 and Key2 act as the first and last column, so this region is rows 2
        // to 3, columns 1 to 3, in both files.
        r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(2);
        r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(3);
        r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
        r.File1.Key2 = r.File2.Key2 = TSetupNumber::Of(3);
        r.Colors.Differ = 0x000000FF;
        r.Colors.NoPartner = 0x0000FF00;
        r.Colors.Same = kColorWhite;
        db.SaveConfig("000001", r);
        // Record 000002 differs from 000001 only in this name. The expected error names programDir
        // + "/1.xls", which shows the name was joined to the program's folder; the run fails
        // because no such file is there.
        r.File1.Name = "1.xls";  // a relative stored path: from the program's folder, not the current one
        db.SaveConfig("000002", r);
    }
    // programDir is the folder that holds the built program.
    const std::string programDir = std::filesystem::path(PELSORA_CLI).parent_path().string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::vector<std::string> written;  // below the current folder
        std::string err;                   // standard error begins with it
    };
    // The one-line compare expects the note of RegionSizesQuestion(2, 3, 3, 3) on standard error
    // (2 rows by 3 columns against 3 by 3), and exit 0 because --fail-on-diff is not given.
    const Case cases[] = {
        {"dump of a relative input", {"dump", "../data/1.xls"}, 0, {}, ""},
        {"info of a relative input", {"info", "../data/2.xlsx"}, 0, {}, ""},
        {"roundtrip to a relative output",
         {"roundtrip", "../data/1.xls", "out/r.xlsx"},
         0,
         {"out/r.xlsx"},
         ""},
        {"one-line compare: relative inputs, report, saves and dump",
         {"compare", "../data/1.xls", "../data/2.xlsx", "--header-row", "1", "--report", "out/r.html",
          "--save1", "out/s1.xls", "--save2", "out/s2.xlsx", "--dump1", "out/d1.json"},
         0,
         {"out/r.html", "out/s1.xls", "out/s2.xlsx", "out/d1.json"},
         RegionSizesQuestion(2, 3, 3, 3).Note + "\n"},
        {"stored configuration: relative --db, --report and --save1",
         {"compare", "--db", "db/Pelsora.con", "--config", "000001", "--report", "out/c.csv", "--save1",
          "out/c1.xls"},
         0,
         {"out/c.csv", "out/c1.xls"},
         ""},
        {"a relative path stored in the configuration is taken from the program's folder",
         {"compare", "--db", "db/Pelsora.con", "--config", "000002"},
         1,
         {},
         "打开文件错误！" + programDir + "/1.xls\n文件不存在。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::RunResult r = RunCliIn(work, c.args);
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        // rfind(c.err, 0) == 0 checks that standard error starts with c.err. An empty c.err always
        // passes this check, so the next check demands that standard error be exactly empty.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        }
        // Each written path is checked relative to `work`, so a file that landed in some other
        // folder counts as missing.
        for (const std::string& f : c.written)
            EXPECT_TRUE(std::filesystem::is_regular_file(work + "/" + f)) << f;
    }
    // An output written beside the program instead of the current folder would create
    // programDir/out.
    EXPECT_FALSE(std::filesystem::exists(programDir + "/out")) << "nothing written beside the program";
}

// Every help lists the exit codes its command can end with.
TEST(CliHelp, ListsTheExitCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> codes;
    };
    // Help text is wrapped, so the expected fragment "4 with\n--strict" includes the line break.
    const Case cases[] = {
        {"the usage",
         {"--help"},
         {"Exit codes: 0 done; 1 usage error", "3 with --fail-on-diff", "4 with\n--strict"}},
        {"compare", {"compare", "--help"}, {"Exit codes:\n  0 ", "\n  1 ", "\n  3 ", "\n  4 "}},
        {"dump", {"dump", "--help"}, {"Exit codes: 0 done; 1 usage error"}},
        {"roundtrip", {"roundtrip", "--help"}, {"Exit codes: 0 done; 1 usage error"}},
    };
    // The help commands need no input files, so an empty scratch folder serves as the current
    // folder.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::RunResult r = RunCliIn(dir.Path(), c.args);
        EXPECT_EQ(r.exitCode, 0);
        for (const std::string& code : c.codes)
            EXPECT_NE(r.out.find(code), std::string::npos) << code << "\n" << r.out;
    }
}

}  // namespace
