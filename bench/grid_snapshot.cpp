// The copy that undo keeps of a pane before a comparison or a pruning (TDezeDataGrid::AssignContent):
// its time and the resident memory it adds, for a full-width import-like pane.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

#include "grid/grid.h"
#include "process_memory.h"

using namespace pelsora;
using bench::ResidentBytes;

namespace {

// rows x 20 cells, half numbers, half texts of about ten characters, as an import leaves them.
std::unique_ptr<TDezeDataGrid> Pane(int rows) {
    auto g = std::make_unique<TDezeDataGrid>();
    g->SetRowCount(rows + 1);
    g->SetColCount(21);
    char text[32];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 20; ++c) {
            if (c % 2) {
                g->Cells(c, r).SetAsFloat(r * 1.25 + c);
            } else {
                std::snprintf(text, sizeof text, "item%06d", r);
                std::u16string t(text, text + std::char_traits<char>::length(text));
                g->Cells(c, r).SetAsString(t);
            }
        }
    }
    return g;
}

void BM_UndoCopyOfPane(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    auto pane = Pane(rows);
    long added = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = ResidentBytes();
        auto copy = std::make_unique<TDezeDataGrid>();
        copy->AssignContent(*pane);
        added = ResidentBytes() - before;
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["MB"] = static_cast<double>(added) / (1 << 20);
}
BENCHMARK(BM_UndoCopyOfPane)->Arg(1000)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
