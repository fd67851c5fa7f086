// The whole process on an OpenDocument spreadsheet as people exchange them, as a script runs it:
// `pelsora-cli info` of a 65 536 x 20 sheet written by LibreOffice, alone and in paired runs beside
// SheetJS reading the same file. Wall time is the benchmark's time; the child's peak memory and CPU
// seconds are counters, and the paired runs add SheetJS's seconds and the ratios.
//
// The workbook is too large to commit or make per run: make the .xlsx of bench/xlsx_large.cpp and let
// LibreOffice convert it,
//     /usr/bin/python3 bench/make_large_xlsx.py 65536 lo65536.xlsx 1
//     soffice --headless --convert-to ods lo65536.xlsx
// and name lo65536.ods in PELSORA_ODS_65536. The peer is SheetJS's readFile under Node.js (npm's
// package "xlsx", PELSORA_SHEETJS=DIR/node_modules/xlsx as for bench/xlsx_large.cpp). Run from the
// build's bin directory (pelsora-cli and baseset.con next to it).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "cli_process.h"

using namespace pelsora;

namespace {

void BM_OdsInfoProcess(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_ODS_65536");
    if (!file) {
        state.SkipWithError("PELSORA_ODS_65536 names no workbook (see the comment of bench/ods_open.cpp)");
        return;
    }
    for (auto _ : state) {
        if (!bench::RunCli({"info", file}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_OdsInfoProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_OdsInfoBesideSheetJS(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_ODS_65536");
    const char* sheetjs = std::getenv("PELSORA_SHEETJS");
    if (!file || !sheetjs) {
        state.SkipWithError("PELSORA_ODS_65536 and PELSORA_SHEETJS name no workbook or no SheetJS");
        return;
    }
    bench::RunCliBesidePeer(state, {"info", file}, "sheetjs", "/usr/bin/node",
                            {"-e", "require(process.argv[1]).readFile(process.argv[2])", sheetjs, file},
                            "SheetJS failed (node, npm's xlsx)");
}
BENCHMARK(BM_OdsInfoBesideSheetJS)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
