// Saving and loading a 65 536 x 20 grid as a grid document.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "griddoc/grid_file.h"

namespace {

using namespace pelsora;

constexpr int kRows = 65536;
constexpr int kCols = 20;

// Mixed content as a pane holds it: texts, numbers, whole numbers, a few styled cells.
void FillGrid(TDezeDataGrid& grid) {
    grid.SetRowCount(kRows);
    grid.SetColCount(kCols + 1);
    TZcStyle marked;
    marked.SetBgColor(0x0098F887);
    uint32_t markedId = grid.InternStyle(marked);
    for (int r = 1; r < kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            TZcCell& cell = grid.EnsureCell(c, r);
            // Column number mod 4 picks the content, so the cell types repeat every four columns:
            // 1, 5, 9… fractional numbers; 2, 6… whole numbers r*c; 3, 7… one fixed text; 4, 8…
            // "text " plus a letter that cycles with the row (r = 27 gives 'B').
            switch (c % 4) {
                case 0:
                    cell.SetString(u"text " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26)));
                    break;
                case 1:
                    cell.SetNumber(r * 0.25 + c);
                    break;
                case 2:
                    cell.SetInteger(r * c);
                    break;
                default:
                    cell.SetString(u"客户名称");
                    break;
            }
        }
        // The style is interned once before the loop, so every tenth row's column-1 cell shares
        // the one style id.
        if (r % 10 == 0)
            grid.Cells(1, r).SetStyleId(markedId);
    }
}

// Each call builds the same temp path, so every save overwrites one file.
std::string LargePath() {
    return (std::filesystem::temp_directory_path() / "pelsora_bench_large.cong").string();
}

void BM_SaveLargeGrid(benchmark::State& state) {
    TDezeDataGrid grid;
    FillGrid(grid);
    for (auto _ : state)
        SaveToFile(grid, LargePath(), 1);
    // Size of the file left by the last save; each iteration writes the same content.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(LargePath()));
}
BENCHMARK(BM_SaveLargeGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_LoadLargeGrid(benchmark::State& state) {
    {
        TDezeDataGrid grid;
        FillGrid(grid);
        // Saved once before timing, in its own scope so the filled grid is freed before the loads.
        SaveToFile(grid, LargePath(), 1);
    }
    for (auto _ : state) {
        // A fresh grid for each load, so no iteration loads into cells left by the previous one.
        auto grid = std::make_unique<TDezeDataGrid>();
        LoadFromFile(*grid, LargePath());
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();  // freeing the grid is not part of the load
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLargeGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
