// The whole process on two large .xlsx workbooks, as a script runs it: `pelsora-cli info` of file 1,
// `pelsora-cli compare` of file 1 against file 2 keyed on two columns, `pelsora-cli roundtrip` of
// file 1 to a new .xlsx; and the save alone, in-process. Wall time is the benchmark's time; the
// child's peak memory and CPU seconds are counters.
//
// The workbooks are too large to commit or make per run: make them once with
//     /usr/bin/python3 bench/make_large_xlsx.py 1048561 big1.xlsx 1
//     /usr/bin/python3 bench/make_large_xlsx.py 1048561 big2.xlsx 2
// (version 3 in place of 2 makes every number differ) and name them in PELSORA_LARGE_XLSX_1 and
// PELSORA_LARGE_XLSX_2. Run from the build's bin directory
// (pelsora-cli and baseset.con next to it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_db.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/program_dir.h"
#include "xlsx/grid_entry.h"

extern char** environ;

using namespace pelsora;

namespace {

constexpr int kRows = 1048561;
constexpr int kCols = 20;

struct Files {
    std::string file1, file2, dir, db, out;
    bool ok = false;
    Files() {
        const char* a = std::getenv("PELSORA_LARGE_XLSX_1");
        const char* b = std::getenv("PELSORA_LARGE_XLSX_2");
        if (!a || !b)
            return;
        file1 = a;
        file2 = b;
        char pattern[] = "/tmp/pelsora-bench-XXXXXX";
        dir = mkdtemp(pattern);
        db = dir + "/Pelsora.con";
        out = dir + "/out.xlsx";
        ConfigRecord r;
        r.name = "large";
        r.bjwj = file1;
        r.dzwj = file2;
        r.bj_type = "列式比较";
        r.bj_row_star = r.dz_row_star = 1;
        r.bj_row_end = r.dz_row_end = kRows;
        r.bj_gjzd_1 = r.dz_gjzd_1 = 1;
        r.bj_gjzd_2 = r.dz_gjzd_2 = 2;
        r.color_noeq = 0x0092FFFF;
        r.color_noin = 0x00FFFFFF;
        r.color_eq = 0x00FFFFFF;
        for (int c = 3; c <= kCols; ++c) {
            const std::string ref = std::to_string(c) + "-" + Utf16ToUtf8(ColumnRefName(c));
            r.pairs.push_back({ref, ref, "文件1设置颜色"});
        }
        ConfigDatabase::Create(db).SaveConfig("000001", r);
        ok = true;
    }
    ~Files() {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

Files& Data() {
    static Files f;
    return f;
}

// Runs pelsora-cli with args, its output to /dev/null; false when it fails.
bool RunCli(std::vector<std::string> args, benchmark::State& state) {
    const std::string cli = ProgramDirectory() + "/pelsora-cli";
    args.insert(args.begin(), cli);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    bool started = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class Command { Info, Compare, Roundtrip };

void BM_LargeXlsxProcess(benchmark::State& state) {
    Files& f = Data();
    if (!f.ok) {
        state.SkipWithError("PELSORA_LARGE_XLSX_1 and _2 name no workbooks (see bench/make_large_xlsx.py)");
        return;
    }
    std::vector<std::string> args;
    switch (static_cast<Command>(state.range(0))) {
        case Command::Info:
            args = {"info", f.file1};
            break;
        case Command::Compare:
            args = {"compare", "--db", f.db, "--config", "000001"};
            break;
        case Command::Roundtrip:
            args = {"roundtrip", f.file1, f.out};
            break;
    }
    for (auto _ : state) {
        if (!RunCli(args, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_LargeXlsxProcess)
    ->ArgName("command")  // 0 info, 1 compare, 2 roundtrip
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The pane of file 1 saved as .xlsx: the open is not timed.
void BM_LargeXlsxSave(benchmark::State& state) {
    Files& f = Data();
    if (!f.ok) {
        state.SkipWithError("PELSORA_LARGE_XLSX_1 and _2 name no workbooks (see bench/make_large_xlsx.py)");
        return;
    }
    TDezeDataGrid grid;
    LoadFromXlsx(grid, f.file1, 0);
    for (auto _ : state)
        SaveToXlsx(grid, f.out, u"Sheet1");
}
BENCHMARK(BM_LargeXlsxSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
