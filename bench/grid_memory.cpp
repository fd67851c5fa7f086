#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

#include "grid/grid.h"
#include "process_memory.h"

using namespace pelsora;
using bench::ResidentBytes;

namespace {

// A pane of `rows` x 20 cells filled row by row as an import does: half numbers, half texts of about
// ten characters (100 000 distinct ones), each text put in by `setText`. The counter is the growth of
// resident memory per cell, the texts included.
template <class SetText>
void MeasurePane(benchmark::State& state, SetText setText) {
    const int rows = static_cast<int>(state.range(0));
    const int cols = 20;
    double perCell = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = ResidentBytes();
        auto g = std::make_unique<TDezeDataGrid>();
        auto pool = std::make_unique<TZcTextPool>();
        g->SetRowCount(rows + 1);
        g->SetColCount(cols + 1);
        char text[32];
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                if (c % 2) {
                    g->EnsureCell(c, r).SetNumber(r * 0.25 + c);
                } else {
                    int n = std::snprintf(text, sizeof text, "name-%05d", (r * 7 + c) % 100000);
                    setText(g->EnsureCell(c, r), std::u16string(text, text + n), *pool);
                }
            }
        }
        pool.reset();  // the reader's table goes with the reader
        const long after = ResidentBytes();
        perCell = static_cast<double>(after - before) / (static_cast<double>(rows) * cols);
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_cell"] = perCell;
}

// A pane of 65 536 (a full .xls sheet) or 1 048 561 rows, each text a cell's own.
void BM_PaneMemory(benchmark::State& state) {
    MeasurePane(state, [](TZcCell& cell, const std::u16string& text, TZcTextPool&) { cell.SetString(text); });
}
BENCHMARK(BM_PaneMemory)
    ->Arg(65536)
    ->Arg(1048561)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The same pane with its texts given as a shared-strings import gives them: one TZcText per distinct
// text, shared by the cells that hold it.
void BM_PaneMemorySharedTexts(benchmark::State& state) {
    MeasurePane(state, [](TZcCell& cell, const std::u16string& text, TZcTextPool& pool) {
        cell.SetString(pool.Intern(text));
    });
}
BENCHMARK(BM_PaneMemorySharedTexts)
    ->Arg(65536)
    ->Arg(1048561)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// One number per row in column 200 (a compare pair far right) or 16 000 over 65 536 rows: what the
// rows cost per cell they hold.
void BM_FarColumnMemory(benchmark::State& state) {
    const int rows = 65536;
    const int col = static_cast<int>(state.range(0));
    double perCell = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = ResidentBytes();
        auto g = std::make_unique<TDezeDataGrid>();
        g->SetRowCount(rows + 1);
        g->SetColCount(col + 1);
        for (int r = 1; r <= rows; ++r)
            g->Cells(col, r).SetAsFloat(r);
        perCell = static_cast<double>(ResidentBytes() - before) / rows;
        benchmark::DoNotOptimize(g->RowCount());
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_cell"] = perCell;
}
BENCHMARK(BM_FarColumnMemory)->Arg(200)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
