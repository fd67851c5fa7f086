// pelsora-cli compare --all-sheets over two workbooks of 4 sheets x 60 000 rows x 5 columns, keyed on
// the column 编号, beside the four one-sheet runs of the same pairs one after another (paired runs: each
// iteration starts the whole-workbook run, then the four others, so that both see the same load of
// the machine). The benchmark's (manual) time is the whole-workbook run's wall time; four_s is the
// four runs' wall time together, ratio the one over the other.
// BM_WorkbookRunNotingChanges times the same run in the process with and without the window's noting
// of changed workbooks.
// Run from the build's bin directory (it needs pelsora-cli and baseset.con next to it).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/workbook_run.h"
#include "cli_process.h"
#include "compare/settings_record.h"
#include "griddoc/settings_template.h"
#include "platform/codepage.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;

namespace {

constexpr int kSheets = 4;
constexpr int kRows = 60000;
constexpr int kCols = 5;

// Sheet s of version 1 or 2: the titles, then key K<s><row> and four values; version 2 has every 25th
// row's amount changed, its first 200 rows dropped and 200 rows of its own at the end.
void FillSheet(TDezeDataGrid& g, int s, int version) {
    const char* titles[] = {"编号", "名称", "数量", "单价", "金额"};
    g.SetColCount(kCols + 1);
    g.SetRowCount(kRows + 2);
    for (int c = 1; c <= kCols; ++c)
        g.Cells(c, 1).SetAsString(Utf8ToUtf16(titles[c - 1]));
    int row = 2;
    const int first = version == 2 ? 200 : 0;
    const int last = version == 2 ? kRows + 200 : kRows;
    for (int i = first; i < last; ++i, ++row) {
        char key[24];
        std::snprintf(key, sizeof key, "K%d%07d", s, i);
        g.Cells(1, row).SetAsString(Utf8ToUtf16(key));
        g.Cells(2, row).SetAsString(Utf8ToUtf16("品名" + std::to_string(i % 3000)));
        g.Cells(3, row).SetAsInteger(i % 500);
        g.Cells(4, row).SetAsFloat((i % 977) * 0.25);
        g.Cells(5, row).SetAsFloat(i * 1.5 + (version == 2 && i % 25 == 0 ? 1 : 0));
    }
    g.SetRowCount(row);
}

void MakeWorkbook(const std::string& file, int version) {
    std::vector<TDezeDataGrid> grids(kSheets);
    std::vector<TXlsxSheetToSave> sheets;
    for (int s = 0; s < kSheets; ++s) {
        FillSheet(grids[static_cast<size_t>(s)], s, version);
        sheets.push_back({&grids[static_cast<size_t>(s)], u"表" + Utf8ToUtf16(std::to_string(s + 1))});
    }
    SaveSheetsToXlsx(sheets, file);
}

// The files live in a fresh temporary directory, removed at the end; PELSORA_BENCH_KEEP names a
// directory that takes them instead and keeps them.
struct Fixture {
    std::string dir, file1, file2;
    bool keep = false;
    Fixture() {
        char pattern[] = "/tmp/pelsora-bench-XXXXXX";
        const char* kept = std::getenv("PELSORA_BENCH_KEEP");
        keep = kept && *kept;
        if (keep)
            std::filesystem::create_directories(kept);
        dir = keep ? std::string(kept) : std::string(mkdtemp(pattern));
        file1 = dir + "/books1.xlsx";
        file2 = dir + "/books2.xlsx";
        MakeWorkbook(file1, 1);
        MakeWorkbook(file2, 2);
    }
    ~Fixture() {
        std::error_code ec;
        if (!keep)
            std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void BM_WholeWorkbookBesideFourSheetRuns(benchmark::State& state) {
    Fixture& f = Data();
    auto seconds = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double>(d).count();
    };
    double four = 0, ratio = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!bench::RunCli({"compare", f.file1, f.file2, "--all-sheets", "--key", "编号"}, state)) {
            state.SkipWithError("pelsora-cli compare --all-sheets failed");
            break;
        }
        const double whole = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSheets; ++s) {
            const std::string sheet = std::to_string(s);
            if (!bench::RunCli(
                    {"compare", f.file1, f.file2, "--sheet1", sheet, "--sheet2", sheet, "--key", "编号"},
                    state)) {
                state.SkipWithError("pelsora-cli compare failed");
                break;
            }
        }
        const double sheets = seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(whole);
        four += sheets;
        ratio += whole / sheets;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["four_s"] = four / n;
        state.counters["ratio"] = ratio / n;
    }
}
BENCHMARK(BM_WholeWorkbookBesideFourSheetRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

// The same whole-workbook run in the process, as "比较整个工作簿" runs it: without (0) and with (1) the
// copy of each sheet pair by which the window tells which workbook the run changed.
void BM_WorkbookRunNotingChanges(benchmark::State& state) {
    Fixture& f = Data();
    TDezeDataGrid set;
    BuildSettingsTemplate(set);
    TNumberReader numbers;
    const TCompareSetup defaults = ReadStoredSetup(set, numbers);
    TWorkbookRequest request;
    request.Compare.File1 = f.file1;
    request.Compare.File2 = f.file2;
    request.Compare.Key = TQuickRequest::TKey::Columns;
    request.Compare.KeyColumns = {"编号"};
    for (auto _ : state) {
        TWorkbookRun run;
        run.SetChangesNoted(state.range(0) != 0);
        run.Run(request, defaults, "bench", "-", "2026-01-01 00:00:00");
        benchmark::DoNotOptimize(run.Changed(Pane::File1));
    }
}
BENCHMARK(BM_WorkbookRunNotingChanges)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
