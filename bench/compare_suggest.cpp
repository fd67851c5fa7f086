// 建议关键列 on the keyed pair of 20 columns: every column title-paired with its namesake, rows 1 to n
// of both panes compared. The panes are made once; only the suggestion is timed.
#include <benchmark/benchmark.h>

#include <memory>

#include "compare/quick_setup.h"
#include "compare_data.h"

using namespace pelsora;

namespace {

void SuggestBench(benchmark::State& state, const TCompareOptions& options) {
    const int rows = static_cast<int>(state.range(0));
    auto e1 = std::make_unique<TDezeDataGrid>();
    auto e2 = std::make_unique<TDezeDataGrid>();
    bench::MakeKeyedPair(*e1, *e2, rows);
    std::vector<TTitlePair> pairs;
    for (int32_t c = 1; c <= bench::kColumns; ++c)
        pairs.push_back({c, c});
    for (auto _ : state) {
        const TKeySuggestion s = SuggestKey(*e1, 1, rows, *e2, 1, rows, pairs, options);
        benchmark::DoNotOptimize(s.Best);
        state.counters["candidates"] = static_cast<double>(s.Candidates.size());
    }
    state.counters["rows"] = rows;
}

void BM_SuggestKey(benchmark::State& state) {
    SuggestBench(state, {});
}
BENCHMARK(BM_SuggestKey)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

// Every text option and comparison by value: each text is normalized before it is hashed.
void BM_SuggestKeyAllOptions(benchmark::State& state) {
    TCompareOptions o;
    o.IgnoreWidth = o.IgnoreCase = o.Trim = o.ByValue = true;
    SuggestBench(state, o);
}
BENCHMARK(BM_SuggestKeyAllOptions)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
