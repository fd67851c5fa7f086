#include <benchmark/benchmark.h>

#include <memory>

#include "compare/region_compare.h"
#include "compare_data.h"

using namespace pelsora;

namespace {

// Region comparison of two 65 536 x 20 panes holding the same rows, ~5% of them with one or two
// differing values, all of the region compared; differing cells are overwritten and marked.
void BM_RegionComparison(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto e1 = std::make_unique<TDezeDataGrid>();
        auto e2 = std::make_unique<TDezeDataGrid>();
        for (TDezeDataGrid* g : {e1.get(), e2.get()}) {
            g->SetRowCount(rows + 1);
            g->SetColCount(bench::kColumns + 1);
        }
        for (int r = 1; r <= rows; ++r) {
            bench::FillRow(*e1, r, r, 0);
            bench::FillRow(*e2, r, r, r % 20 == 0 ? 1 + r % 97 : 0);
        }
        TRegionSettings s{{1, 1, bench::kColumns, rows}, 1, 1, u"更改并标色", 0x000000FF};
        bench::ClockProgress progress;
        state.ResumeTiming();
        RunRegionComparison(*e1, *e2, s, progress);
        state.PauseTiming();
        e1.reset();
        e2.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(rows) * bench::kColumns;
}
BENCHMARK(BM_RegionComparison)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
