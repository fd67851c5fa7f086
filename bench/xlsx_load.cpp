// Opening and saving a 65 536 x 20 worksheet as .xlsx, beside the same sheet as .xls (xlsio_load,
// xlsio_save). The sheet is the one of xlsio_data.h, written once per process with SaveToXlsx.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "xlsio_data.h"
#include "xlsx/grid_entry.h"
#include "xlsx/writer.h"

namespace {

using namespace pelsora;

std::string LargeXlsxPath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsx.xlsx").string();
        TDezeDataGrid grid;
        bench::FillLargeGrid(grid);
        SaveToXlsx(grid, p, u"Sheet1");
        return p;
    }();
    return path;
}

void BM_LoadFromXlsx(benchmark::State& state) {
    std::string path = LargeXlsxPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TDezeDataGrid>();
        state.ResumeTiming();
        LoadFromXlsx(*grid, path, 0);
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromXlsx)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

void SaveLargeGrid(benchmark::State& state, bool date1904, TSheetRowsPath rows = TSheetRowsPath::Pieces) {
    TDezeDataGrid grid;
    bench::FillLargeGrid(grid);
    grid.SetDate1904(date1904);
    std::string path = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsx_save.xlsx").string();
    for (auto _ : state)
        SaveToXlsx(grid, path, u"Sheet1", rows);
    std::filesystem::remove(path);
}

void BM_SaveToXlsx(benchmark::State& state) {
    SaveLargeGrid(state, false);
}
BENCHMARK(BM_SaveToXlsx)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// The same pane in the 1904 date system: the workbook part is rewritten too.
void BM_SaveToXlsxDate1904(benchmark::State& state) {
    SaveLargeGrid(state, true);
}
BENCHMARK(BM_SaveToXlsxDate1904)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

// The same pane with its rows packed by libxlsxwriter itself (zlib's default level, one thread), as
// saves were made before the rows were deflated in pieces.
void BM_SaveToXlsxLibraryPacking(benchmark::State& state) {
    SaveLargeGrid(state, false, TSheetRowsPath::Library);
}
BENCHMARK(BM_SaveToXlsxLibraryPacking)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
