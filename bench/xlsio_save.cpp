// Saving a 65 536 x 20 pane grid as a new .xls file, and as CSV text (UTF-8 with its byte order mark, numbers
// in General form); the counter allocations_per_cell is the heap allocations of a save over the pane's cells.
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "csv/grid_entry.h"
#include "xlsio_data.h"

namespace {

using namespace pelsora;

void BM_SaveToXls(benchmark::State& state) {
    TDezeDataGrid grid;
    bench::FillLargeGrid(grid);
    std::string path = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsio_save.xls").string();
    const uint64_t before = bench::Allocations();
    for (auto _ : state)
        SaveToXls(grid, path, u"文件变更1");
    state.counters["allocations_per_cell"] = static_cast<double>(bench::Allocations() - before) /
                                             state.iterations() / (bench::kSheetRows * bench::kSheetCols);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToXls)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly();

void BM_SaveToCsv(benchmark::State& state) {
    TDezeDataGrid grid;
    bench::FillLargeGrid(grid);
    std::string path = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsio_save.csv").string();
    const uint64_t before = bench::Allocations();
    for (auto _ : state)
        SaveToCsv(grid, path, TCsvFormat{});
    state.counters["allocations_per_cell"] = static_cast<double>(bench::Allocations() - before) /
                                             state.iterations() / (bench::kSheetRows * bench::kSheetCols);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToCsv)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
