// What formulas cost an open: the sheets of make_formula_sheets.py (65 536 rows, B a formula or its
// value) opened into a pane grid, .xls and .xlsx. Make them first and name their folder:
//
//     /usr/bin/python3 bench/make_formula_sheets.py DIR
//     PELSORA_FORMULA_SHEETS=DIR build/bin/formula_open
//
// The counter heap_bytes_per_row is the heap the open grid holds per row, by the programs' allocator
// (tcmalloc's allocated bytes; glibc's in-use bytes, mallinfo2, where the benchmark runs without
// it); the formulas sheet's less the values sheet's is what a formula cell keeps beside its value.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "grid/grid.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

// tcmalloc's, when the benchmark runs with it.
extern "C" int MallocExtension_GetNumericProperty(const char* property, size_t* value) __attribute__((weak));

namespace {

using namespace pelsora;

constexpr int kRows = 65536;

long HeapInUse() {
    size_t bytes = 0;
    if (MallocExtension_GetNumericProperty &&
        MallocExtension_GetNumericProperty("generic.current_allocated_bytes", &bytes))
        return static_cast<long>(bytes);
    return static_cast<long>(mallinfo2().uordblks);
}

// Arguments: 0 .xls, 1 .xlsx; 0 values, 1 formulas.
void BM_OpenFormulaSheet(benchmark::State& state) {
    const char* dir = std::getenv("PELSORA_FORMULA_SHEETS");
    if (!dir) {
        state.SkipWithError("PELSORA_FORMULA_SHEETS names no folder (bench/make_formula_sheets.py)");
        return;
    }
    const bool xlsx = state.range(0) == 1;
    const std::string path =
        (std::filesystem::path(dir) /
         (std::string(state.range(1) ? "formulas" : "values") + (xlsx ? ".xlsx" : ".xls")))
            .string();
    double perRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const long before = HeapInUse();
        auto grid = std::make_unique<TDezeDataGrid>();
        state.ResumeTiming();
        if (xlsx)
            LoadFromXlsx(*grid, path, 0);
        else
            LoadFromXls(*grid, path, 0);
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        perRow = static_cast<double>(HeapInUse() - before) / kRows;
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_row"] = perRow;
}
BENCHMARK(BM_OpenFormulaSheet)
    ->ArgNames({"xlsx", "formulas"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
