#include <benchmark/benchmark.h>

#include <memory>

#include "compare/row_pruning.h"
#include "compare_data.h"

using namespace pelsora;

namespace {

// Pruning the marked rows of a 65 536 or 1 048 561 x 20 pane in which every other row carries a mark
// colour in one cell.
void BM_PruneMarkedRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const TMarkColors marks{0x000000FF, 0x0090EE90, 0x0098F887};
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<TDezeDataGrid>();
        g->SetRowCount(rows + 1);
        g->SetColCount(bench::kColumns + 1);
        for (int r = 1; r <= rows; ++r) {
            bench::FillRow(*g, r, r, 0);
            if (r % 2)
                g->Cells(3 + r % 18, r).SetColor(r % 4 == 1 ? marks.Differ : marks.NoPartner);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(PruneRows(*g, 1, rows, marks, true));
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PruneMarkedRows)
    ->Arg(65536)
    ->Arg(1048561)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
