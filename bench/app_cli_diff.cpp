// pelsora-cli diff beside pelsora-cli compare on the same pair: two 60 000-row .xlsx workbooks keyed on
// their first column, 1 % of the rows changed in one cell. diff prints every difference from the run
// record that compare also makes; the figure is the ratio of the two whole processes' times (ratio,
// and cpu_ratio, which a busy machine disturbs less), paired run by run.
// Run from the build's bin directory (it needs pelsora-cli and baseset.con next to it):
//   bench/app_cli_diff --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli_process.h"
#include "platform/codepage.h"
#include "platform/program_dir.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;

namespace {

constexpr int kRows = 60000;
constexpr int kCols = 8;

// Title row, then rows keyed "K000001"...; version 2 changes the price of every 100th row.
void MakeWorkbook(const std::string& file, int version) {
    TDezeDataGrid g;
    g.SetColCount(kCols + 1);
    g.SetRowCount(kRows + 2);
    const char* titles[kCols] = {"编号", "品名", "规格", "单位", "单价", "数量", "仓库", "备注"};
    for (int c = 1; c <= kCols; ++c)
        g.Cells(c, 1).SetAsString(Utf8ToUtf16(titles[c - 1]));
    for (int i = 0; i < kRows; ++i) {
        const int row = i + 2;
        char key[16];
        std::snprintf(key, sizeof key, "K%06d", i + 1);
        g.Cells(1, row).SetAsString(Utf8ToUtf16(key));
        g.Cells(2, row).SetAsString(Utf8ToUtf16("品名" + std::to_string(i % 5000)));
        g.Cells(3, row).SetAsString(Utf8ToUtf16("规格" + std::to_string(i % 37)));
        g.Cells(4, row).SetAsString(u"件");
        g.Cells(5, row).SetAsFloat((i % 977) * 0.25 + (version == 2 && i % 100 == 0 ? 1 : 0));
        g.Cells(6, row).SetAsInteger((i * 7) % 10000);
        g.Cells(7, row).SetAsString(Utf8ToUtf16("仓" + std::to_string(i % 9)));
        g.Cells(8, row).SetAsString(i % 3 == 0 ? u"" : u"备注");
    }
    SaveToXlsx(g, file, u"Sheet1");
}

struct Fixture {
    std::string dir, file1, file2;
    Fixture() {
        char pattern[] = "/tmp/pelsora-bench-XXXXXX";
        dir = mkdtemp(pattern);
        file1 = dir + "/old.xlsx";
        file2 = dir + "/new.xlsx";
        MakeWorkbook(file1, 1);
        MakeWorkbook(file2, 2);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

// Each iteration runs diff (exit code 1: differences) and then compare on the same files.
void BM_DiffBesideCompare(benchmark::State& state) {
    Fixture& f = Data();
    bench::RunCliBesidePeer(state, {"diff", f.file1, f.file2, "--key", "编号", "--color", "always"},
                            "compare", ProgramDirectory() + "/pelsora-cli",
                            {"compare", f.file1, f.file2, "--key", "编号"}, "pelsora-cli compare failed", 1);
}
BENCHMARK(BM_DiffBesideCompare)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
