// Saving a 65 536 x 20 pane grid as a new .xls file.
#include <benchmark/benchmark.h>

#include "xlsio_data.h"

namespace {

using namespace pelsora;

void BM_SaveToXls(benchmark::State& state) {
    TDezeDataGrid grid;
    bench::FillLargeGrid(grid);
    std::string path = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsio_save.xls").string();
    for (auto _ : state)
        SaveToXls(grid, path, u"文件变更1");
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveToXls)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
