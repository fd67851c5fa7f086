// The settings reset: the sheet loses every row but row 0 and loads the settings template file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

namespace {

using namespace pelsora;

std::string TemplatePath() {
    // Runs once per process: the template is built and saved on the first call, and later calls
    // only return the path.
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "pelsora_bench_baseset.con").string();
        TDezeDataGrid grid;
        BuildSettingsTemplate(grid);
        SaveToFile(grid, p, 1);
        return p;
    }();
    return path;
}

void BM_ResetSettingsSheetFromTemplate(benchmark::State& state) {
    const std::string path = TemplatePath();
    TDezeDataGrid sheet;
    LoadFromFile(sheet, path);
    for (auto _ : state) {
        // Deletes from the last row upward, one row per call, keeping row 0; the loop runs inside
        // the timed region, so the time covers both the deletion and the reload.
        for (int r = sheet.RowCount() - 1; r >= 1; --r)
            sheet.DeleteRows(r, 1);
        LoadFromFile(sheet, path);
        benchmark::DoNotOptimize(sheet.RowCount());
    }
}
BENCHMARK(BM_ResetSettingsSheetFromTemplate)->Unit(benchmark::kMicrosecond)->Repetitions(10);

}  // namespace

BENCHMARK_MAIN();
