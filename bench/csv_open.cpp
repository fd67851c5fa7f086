// Opening a 65 536 × 20 UTF-8 CSV (half the fields numbers) as a pane, whole process: pelsora-cli info,
// paired with pandas read_csv on the same file in a Python process of its own (the interpreter's and
// pandas' start included, as a script that reads the file pays them; BM_PythonPandasImport shows what
// that start costs alone). BM_CsvPaneInProcess times the reader alone. BM_CsvRoundTripProcess saves the
// pane back as text (pelsora-cli roundtrip), and BM_CsvWideEmptyRoundTripProcess does the same with a
// grid 16 384 columns wide and 40 001 rows without a cell (one line of commas, then empty lines): time
// and peak memory follow the cells, not the grid's width.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_process.h"
#include "csv/grid_entry.h"
#include "grid/grid.h"

using namespace pelsora;

namespace {

constexpr int kRows = 65536;
constexpr int kCols = 20;
constexpr const char* kPython = "/usr/bin/python3";

struct File {
    std::string dir, path;
    File() {
        char pattern[] = "/tmp/pelsora-bench-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/statement.csv";
        std::ofstream out(path, std::ios::binary);
        // Even columns: amounts with two decimals and whole counts; odd columns: names and codes in
        // Chinese and ASCII, some quoted with a comma inside.
        unsigned seed = 24;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        std::string line;
        for (int c = 0; c < kCols; ++c)
            line += (c ? ",col" : "col") + std::to_string(c);
        out << line << "\r\n";
        for (int r = 0; r < kRows - 1; ++r) {
            line.clear();
            for (int c = 0; c < kCols; ++c) {
                if (c)
                    line += ',';
                const unsigned v = next() >> 8;
                switch (c % 4) {
                    case 0:
                        line += std::to_string(v % 1000000) + "." + std::to_string(10 + v % 90);
                        break;
                    case 2:
                        line += std::to_string(v % 100000);
                        break;
                    case 1:
                        line += "客户" + std::to_string(v % 10000) + "号";
                        break;
                    case 3:
                        line += v % 8 == 0 ? "\"备注,第" + std::to_string(v % 97) + "条\""
                                           : "A" + std::to_string(v);
                        break;
                }
            }
            out << line << "\r\n";
        }
    }
    ~File() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const File& Data() {
    static File f;
    return f;
}

void BM_CsvPaneProcess(benchmark::State& state) {
    const File& f = Data();
    for (auto _ : state) {
        if (!bench::RunCli({"info", f.path}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_CsvPaneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void RunPython(benchmark::State& state, const std::string& script) {
    for (auto _ : state) {
        if (!bench::RunProgram(kPython, {"-c", script, Data().path}, state)) {
            state.SkipWithError("python3 with pandas failed (scripts/setup installs python3-pandas)");
            break;
        }
    }
}

void BM_PandasReadCsvProcess(benchmark::State& state) {
    RunPython(state, "import sys, pandas; pandas.read_csv(sys.argv[1])");
}
BENCHMARK(BM_PandasReadCsvProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

void BM_PythonPandasImport(benchmark::State& state) {
    RunPython(state, "import sys, pandas");
}
BENCHMARK(BM_PythonPandasImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_CsvPaneInProcess(benchmark::State& state) {
    const File& f = Data();
    for (auto _ : state) {
        TDezeDataGrid grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColCount(1);
        LoadFromCsv(grid, f.path);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}
BENCHMARK(BM_CsvPaneInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_CsvRoundTripProcess(benchmark::State& state) {
    const File& f = Data();
    for (auto _ : state) {
        if (!bench::RunCli({"roundtrip", f.path, f.dir + "/back.csv"}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_CsvRoundTripProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

void BM_CsvWideEmptyRoundTripProcess(benchmark::State& state) {
    const File& f = Data();
    const std::string wide = f.dir + "/wide.csv";
    std::ofstream(wide, std::ios::binary) << std::string(16383, ',') + std::string(40001, '\n');
    for (auto _ : state) {
        if (!bench::RunCli({"roundtrip", wide, f.dir + "/wide_back.csv"}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
    state.counters["saved_KB"] =
        static_cast<double>(std::filesystem::file_size(f.dir + "/wide_back.csv")) / 1024;
}
BENCHMARK(BM_CsvWideEmptyRoundTripProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
