// Opening a 65 536 x 20 worksheet into an empty pane grid: in-process, and as whole processes
// (pelsora-cli info beside xlrd opening the same file). Run from the build's bin directory for the
// whole-process figures (they need pelsora-cli next to the benchmark).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "cli_process.h"
#include "xlsio_data.h"

namespace {

using namespace pelsora;

void BM_LoadFromXls(benchmark::State& state) {
    std::string path = bench::LargeXlsPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TDezeDataGrid>();
        state.ResumeTiming();
        LoadFromXls(*grid, path, 0);
        benchmark::DoNotOptimize(grid->RowCount());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromXls)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Paired runs: each iteration starts pelsora-cli info and then xlrd's open_workbook on the same file,
// so that both see the same load of the machine. The time is Pelsora's; xlrd_s is the peer's and
// ratio Pelsora's over the peer's. peak_MB and cpu_s are Pelsora's.
void BM_InfoProcessBesideXlrd(benchmark::State& state) {
    std::string path = bench::LargeXlsPath();
    const std::vector<std::string> xlrd = {"-c", "import sys, xlrd; xlrd.open_workbook(sys.argv[1])", path};
    double peerSeconds = 0;
    double ratio = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!bench::RunCli({"info", path}, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
        auto own = std::chrono::steady_clock::now() - start;
        double peak = state.counters["peak_MB"];
        double cpu = state.counters["cpu_s"];
        start = std::chrono::steady_clock::now();
        if (!bench::RunProgram("/usr/bin/python3", xlrd, state)) {
            state.SkipWithError("xlrd failed (python3-xlrd)");
            break;
        }
        auto other = std::chrono::steady_clock::now() - start;
        state.counters["peak_MB"] = peak;
        state.counters["cpu_s"] = cpu;
        state.SetIterationTime(Seconds(own));
        peerSeconds += Seconds(other);
        ratio += Seconds(own) / Seconds(other);
    }
    state.counters["xlrd_s"] = benchmark::Counter(peerSeconds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InfoProcessBesideXlrd)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7);

}  // namespace

BENCHMARK_MAIN();
