#include <benchmark/benchmark.h>

#include <memory>

#include "compare/keyed_literal.h"  // tests/compare
#include "compare_data.h"

using namespace pelsora;

namespace {

template <typename Run>
void KeyedBench(benchmark::State& state, Run run) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto e1 = std::make_unique<TDezeDataGrid>();
        auto e2 = std::make_unique<TDezeDataGrid>();
        bench::MakeKeyedPair(*e1, *e2, rows);
        TKeyedSettings s = bench::KeyedSettings(rows);
        bench::ClockProgress progress;
        state.ResumeTiming();
        run(*e1, *e2, s, progress);
        state.PauseTiming();
        benchmark::DoNotOptimize(e1->RowCount());
        e1.reset();
        e2.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The engine: file 2 keys indexed once.
void BM_KeyedComparison(benchmark::State& state) {
    KeyedBench(state, [](auto& e1, auto& e2, auto& s, auto& p) { RunKeyedComparison(e1, e2, s, p); });
}
BENCHMARK(BM_KeyedComparison)
    ->Arg(4096)
    ->Arg(65536)
    ->Arg(1048561)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Every text option and numbers by value (absolute tolerance 0.005) on the same pair: keys are
// normalized, and cells whose texts differ are normalized and read as numbers (compare with
// BM_KeyedComparison at the same row count).
void BM_KeyedComparisonAllOptions(benchmark::State& state) {
    KeyedBench(state, [](auto& e1, auto& e2, auto& s, auto& p) {
        s.Options.IgnoreWidth = s.Options.IgnoreCase = s.Options.Trim = s.Options.IgnoreSpace = true;
        s.Options.ByValue = true;
        s.Options.Tolerance.Abs = 0.005;
        RunKeyedComparison(e1, e2, s, p);
    });
}
BENCHMARK(BM_KeyedComparisonAllOptions)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// The same with a listener that records every match, difference and row without a partner: the cost
// of the run record (compare with BM_KeyedComparison at the same row count).
void BM_KeyedComparisonRecorded(benchmark::State& state) {
    KeyedBench(state, [](auto& e1, auto& e2, auto& s, auto& p) {
        TRunRecord record;
        RunKeyedComparison(e1, e2, s, p, &record);
        benchmark::DoNotOptimize(record.Differences().size());
    });
}
BENCHMARK(BM_KeyedComparisonRecorded)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Every file 1 row examines every file 2 row: the cost grows with the product of the row counts.
void BM_KeyedComparisonRowByRowScan(benchmark::State& state) {
    KeyedBench(state, [](auto& e1, auto& e2, auto& s, auto& p) { literal::KeyedComparison(e1, e2, s, p); });
}
BENCHMARK(BM_KeyedComparisonRowByRowScan)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
