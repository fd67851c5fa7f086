// The whole process on .xlsx workbooks as people exchange them, as a script runs it: `pelsora-cli info`
// of a 65 536 x 20 sheet written by LibreOffice; and on two large workbooks: `pelsora-cli info` of file 1,
// `pelsora-cli compare` of file 1 against file 2 keyed on two columns, `pelsora-cli roundtrip` of
// file 1 to a new .xlsx; and the save alone, in-process. Wall time is the benchmark's time; the
// child's peak memory and CPU seconds are counters.
//
// The workbooks are too large to commit or make per run: make them once with
//     /usr/bin/python3 bench/make_large_xlsx.py 1048561 big1.xlsx 1
//     /usr/bin/python3 bench/make_large_xlsx.py 1048561 big2.xlsx 2
// (version 3 in place of 2 makes every number differ) and name them in PELSORA_LARGE_XLSX_1 and
// PELSORA_LARGE_XLSX_2; the 65 536-row sheet likewise with
//     /usr/bin/python3 bench/make_large_xlsx.py 65536 lo65536.xlsx 1
// named in PELSORA_XLSX_65536. Run from the build's bin directory (pelsora-cli and baseset.con next
// to it).
//
// The peer for the 65 536-row sheet is SheetJS's readFile under Node.js (npm's package "xlsx"):
//     npm install --prefix DIR xlsx@0.18.5
// and PELSORA_SHEETJS=DIR/node_modules/xlsx.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "grid/grid.h"
#include "xlsx/grid_entry.h"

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
        bench::StoreKeyedConfig(db, file1, file2, kRows, kCols, "文件1设置颜色", "文件1设置颜色");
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
        if (!bench::RunCli(args, state)) {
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

void BM_XlsxInfoProcess(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_XLSX_65536");
    if (!file) {
        state.SkipWithError("PELSORA_XLSX_65536 names no workbook (see bench/make_large_xlsx.py)");
        return;
    }
    for (auto _ : state) {
        if (!bench::RunCli({"info", file}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_XlsxInfoProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

// The same open beside SheetJS reading the same file (bench::RunCliBesidePeer).
void BM_XlsxInfoBesideSheetJS(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_XLSX_65536");
    const char* sheetjs = std::getenv("PELSORA_SHEETJS");
    if (!file || !sheetjs) {
        state.SkipWithError("PELSORA_XLSX_65536 and PELSORA_SHEETJS name no workbook or no SheetJS");
        return;
    }
    bench::RunCliBesidePeer(state, {"info", file}, "sheetjs", "/usr/bin/node",
                            {"-e", "require(process.argv[1]).readFile(process.argv[2])", sheetjs, file},
                            "SheetJS failed (node, npm's xlsx)");
}
BENCHMARK(BM_XlsxInfoBesideSheetJS)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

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
