// Opening an .xlsb workbook written by SheetJS: a sheet of 65 536 rows x 20 columns (texts in the
// shared-string table, whole numbers, fractions). In-process: the reader into a grid. Whole process:
// `pelsora-cli info` beside SheetJS's own readFile of the same file under Node.js, paired runs
// (bench::RunCliBesidePeer: the ratio counter is Pelsora's wall time over SheetJS's).
//
// The workbook is too large to commit: make it with SheetJS (npm's package "xlsx", 0.18.5)
//     npm install --prefix DIR xlsx@0.18.5
//     LARGE=sjs65536.xlsb NODE_PATH=DIR/node_modules node tests/data/gen/make_xlsb_fixtures.js
// and name it in PELSORA_XLSB_65536, SheetJS in PELSORA_SHEETJS=DIR/node_modules/xlsx. Run from the
// build's bin directory (pelsora-cli next to it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cli_process.h"
#include "grid/grid.h"
#include "xlsb/reader.h"

using namespace pelsora;

namespace {

void BM_XlsbOpen(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_XLSB_65536");
    if (!file) {
        state.SkipWithError("PELSORA_XLSB_65536 names no workbook (see the comment at the top)");
        return;
    }
    for (auto _ : state) {
        TXlsbReader reader(file);
        TDezeDataGrid grid;
        reader.ImportSheet(grid, 0);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_XlsbOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_XlsbInfoBesideSheetJS(benchmark::State& state) {
    const char* file = std::getenv("PELSORA_XLSB_65536");
    const char* sheetjs = std::getenv("PELSORA_SHEETJS");
    if (!file || !sheetjs) {
        state.SkipWithError("PELSORA_XLSB_65536 and PELSORA_SHEETJS name no workbook or no SheetJS");
        return;
    }
    bench::RunCliBesidePeer(state, {"info", file}, "sheetjs", "/usr/bin/node",
                            {"-e", "require(process.argv[1]).readFile(process.argv[2])", sheetjs, file},
                            "SheetJS failed (node, npm's xlsx)");
}
BENCHMARK(BM_XlsbInfoBesideSheetJS)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
