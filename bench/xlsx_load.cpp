// Opening and saving a 65 536 x 20 worksheet as .xlsx, beside the same sheet as .xls (xlsio_load,
// xlsio_save). The sheet is the one of xlsio_data.h, written once per process with SaveToXlsx.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xlsio_data.h"
#include "xlsx/grid_entry.h"
#include "xlsx/sheet_items.h"
#include "xlsx/writer.h"
#include "xlsx/xml_fragment.h"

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

// One fragment of a sheet as LibreOffice writes it (about 2 MB, 3 000 rows of 20 cells) parsed into the
// items of its rows, as a worker thread of the open does: by the direct scan (0) or by pugixml (1).
void BM_SheetFragmentParse(benchmark::State& state) {
    std::string rows;
    for (int r = 1; r <= 3000; ++r) {
        std::string n = std::to_string(r);
        rows += "<row r=\"" + n +
                "\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" "
                "outlineLevel=\"0\" collapsed=\"false\">";
        for (int c = 0; c < 20; ++c) {
            std::string ref = std::string(1, static_cast<char>('A' + c)) + n;
            rows += c % 3 == 0
                        ? "<c r=\"" + ref + "\" s=\"0\" t=\"s\"><v>" + std::to_string(r * 7 + c) + "</v></c>"
                        : "<c r=\"" + ref + "\" s=\"0\" t=\"n\"><v>" + std::to_string(r % 9000) + "." +
                              std::to_string(c + 10) + "</v></c>";
        }
        rows += "</row>";
    }
    auto parse = state.range(0) == 0 ? ScanXmlFragmentInPlace : ParseXmlFragmentInPlace;
    std::vector<char> bytes;
    for (auto _ : state) {
        bytes.assign(rows.begin(), rows.end());
        bytes.push_back('\0');
        TSheetFragment fragment(false, rows.size());
        if (!parse(bytes.data(), rows.size(), fragment.Handler()))
            state.SkipWithError("the fragment was refused");
        benchmark::DoNotOptimize(fragment.parser.Items().Items.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_SheetFragmentParse)->ArgName("pugixml")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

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
