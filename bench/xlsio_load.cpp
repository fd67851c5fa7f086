// Opening a 65 536 x 20 worksheet into an empty pane grid: in-process, and as whole processes
// (pelsora-cli info beside xlrd opening the same file). Run from the build's bin directory for the
// whole-process figures (they need pelsora-cli next to the benchmark).
#include <benchmark/benchmark.h>

#include <memory>

#include "cli_process.h"
#include "xlsio_data.h"

namespace {

using namespace pelsora;

void BM_LoadFromXls(benchmark::State& state) {
    std::string path = bench::LargeXlsPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TDezeDataGrid>();
        state.ResumeTiming();
        LoadFromXls(*grid, path, 0);
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromXls)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// pelsora-cli info beside xlrd's open_workbook on the same file (bench::RunCliBesidePeer).
void BM_InfoProcessBesideXlrd(benchmark::State& state) {
    std::string path = bench::LargeXlsPath();
    bench::RunCliBesidePeer(state, {"info", path}, "xlrd", "/usr/bin/python3",
                            {"-c", "import sys, xlrd; xlrd.open_workbook(sys.argv[1])", path},
                            "xlrd failed (python3-xlrd)");
}
BENCHMARK(BM_InfoProcessBesideXlrd)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
