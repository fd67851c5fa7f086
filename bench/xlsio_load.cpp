// Opening a 65 536 x 20 worksheet into an empty pane grid.
#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK_MAIN();
