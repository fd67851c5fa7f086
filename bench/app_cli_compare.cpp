// pelsora-cli compare over two 65 536 x 20 workbooks keyed on two columns with 18 column pairs: the
// whole process (start, open both files, compare, save file 1), beside pandas doing the same, and the
// three phases in-process.
// Run from the build's bin directory (it needs pelsora-cli and baseset.con next to it).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "cli_process.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "platform/program_dir.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;

namespace {

constexpr int kRows = 65536;  // a full BIFF8 sheet
constexpr int kCols = 20;

// Row i of the data (0-based): key 1 a code shared by four rows, key 2 the branch 1..4, then 18 values
// of mixed kinds. version 2 changes a price in every 20th row and a name in every 50th.
void FillRow(TDezeDataGrid& g, int row, int i, int version) {
    char code[16];
    std::snprintf(code, sizeof code, "K%06d", i / 4);
    g.Cells(1, row).SetAsString(Utf8ToUtf16(code));
    g.Cells(2, row).SetAsInteger(i % 4 + 1);
    for (int c = 3; c <= kCols; ++c) {
        switch (c % 3) {
            case 0: {
                double price = (i % 977) * 0.25 + c;
                if (version == 2 && c == 3 && i % 20 == 0)
                    price += 1;
                g.Cells(c, row).SetAsFloat(price);
                break;
            }
            case 1:
                g.Cells(c, row).SetAsInteger((i * 7 + c) % 10000);
                break;
            default: {
                std::string name = "品名" + std::to_string((i + c) % 5000);
                if (version == 2 && c == 5 && i % 50 == 0)
                    name += "新";
                g.Cells(c, row).SetAsString(Utf8ToUtf16(name));
            }
        }
    }
}

// File 1 holds rows 0 .. kRows-1 in order; file 2 the same rows in blocks of 1000 taken from the end,
// without the first 100 rows and with 100 rows file 1 lacks.
void MakeWorkbooks(const std::string& file1, const std::string& file2) {
    {
        TDezeDataGrid g;
        g.SetColCount(kCols + 1);
        g.SetRowCount(kRows + 1);
        for (int i = 0; i < kRows; ++i)
            FillRow(g, i + 1, i, 1);
        SaveToXls(g, file1, u"Sheet1");
    }
    TDezeDataGrid g;
    g.SetColCount(kCols + 1);
    g.SetRowCount(kRows + 1);
    int row = 1;
    for (int block = (kRows - 1) / 1000; block >= 0; --block) {
        for (int i = block * 1000; i < std::min(kRows, block * 1000 + 1000); ++i) {
            if (i >= 100)
                FillRow(g, row++, i, 2);
        }
    }
    for (int i = kRows; i < kRows + 100; ++i)
        FillRow(g, row++, i, 2);
    SaveToXls(g, file2, u"Sheet1");
}

// The files live in a fresh temporary directory, removed at the end; PELSORA_BENCH_KEEP names a
// directory that takes them instead and keeps them (to time or profile pelsora-cli compare by hand:
// pelsora-cli compare --db DIR/Pelsora.con --config 000001).
struct Fixture {
    std::string dir, db, file1, file2, out1;
    bool keep = false;
    Fixture() {
        char pattern[] = "/tmp/pelsora-bench-XXXXXX";
        const char* kept = std::getenv("PELSORA_BENCH_KEEP");
        keep = kept && *kept;
        if (keep)
            std::filesystem::create_directories(kept);
        dir = keep ? std::string(kept) : std::string(mkdtemp(pattern));
        db = dir + "/Pelsora.con";
        file1 = dir + "/file1.xls";
        file2 = dir + "/file2.xls";
        out1 = dir + "/out1.xls";
        MakeWorkbooks(file1, file2);
        // Unmarked rows without a partner: appending file 2's 100 new rows to a full file 1 would take
        // it past the 65 536 rows a sheet can hold, and the save would fail.
        bench::StoreKeyedConfig(db, file1, file2, kRows, kCols, "文件1比对并设置颜色", "文件1设置颜色");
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

class SilentUi : public UiPort {
  public:
    void ShowMessage(const TText& text) override { std::fprintf(stderr, "%s\n", text.Chinese().c_str()); }
    std::optional<std::string> OpenFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<TColor> PickColor(TColor) override { return std::nullopt; }
    void StateChanged() override {}
    void ProcessMessages() override {}
};

// The whole process as a script runs it.
void BM_CliCompareProcess(benchmark::State& state) {
    Fixture& f = Data();
    std::vector<std::string> args = {"compare", "--db", f.db, "--config", "000001"};
    if (state.range(0))
        args.insert(args.end(), {"--save1", f.out1});
    for (auto _ : state) {
        if (!bench::RunCli(args, state)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
    }
}
BENCHMARK(BM_CliCompareProcess)
    ->ArgName("save1")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// What a script does with pandas for the same question: both sheets read (through xlrd: pandas'
// read_excel wants a newer xlrd than Debian's), the rows of file 1 matched to file 2's on the two keys,
// and the 18 column pairs compared.
constexpr const char* kPandasCompare = R"(
import sys, xlrd, pandas as pd
def frame(path):
    s = xlrd.open_workbook(path).sheet_by_index(0)
    return pd.DataFrame([s.row_values(r) for r in range(s.nrows)])
a, b = frame(sys.argv[1]), frame(sys.argv[2])
m = a.merge(b, on=[0, 1], how="left", suffixes=("_1", "_2"))
differing = sum(int((m[f"{c}_1"] != m[f"{c}_2"]).sum()) for c in range(2, 20))
)";

// pelsora-cli compare (both files opened, keyed compare, no save) beside the pandas script
// (bench::RunCliBesidePeer).
void BM_CliCompareBesidePandas(benchmark::State& state) {
    Fixture& f = Data();
    bench::RunCliBesidePeer(state, {"compare", "--db", f.db, "--config", "000001"}, "pandas",
                            "/usr/bin/python3", {"-c", kPandasCompare, f.file1, f.file2},
                            "pandas failed (python3-pandas, python3-xlrd)");
}
BENCHMARK(BM_CliCompareBesidePandas)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7);

enum class Phase { Open, Compare, Save };

// One phase in-process, the phases before it untimed: open = the configuration load (settings reset,
// database read, both workbooks opened into the panes), compare = the compare command, save = file 1
// written as "另存文件" writes it.
void BM_CliComparePhase(benchmark::State& state) {
    Fixture& f = Data();
    const auto phase = static_cast<Phase>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SilentUi ui;
        auto wb = std::make_unique<Workbench>(ui, ProgramDirectory());
        wb->Configs().OpenDatabase(f.db);
        if (phase == Phase::Open)
            state.ResumeTiming();
        wb->Configs().LoadConfig("000001");
        if (phase == Phase::Compare)
            state.ResumeTiming();
        if (phase != Phase::Open)
            wb->Compare();
        if (phase == Phase::Save)
            state.ResumeTiming();
        if (phase == Phase::Save)
            wb->Panes().SavePane(Pane::File1, f.out1);
        state.PauseTiming();
        benchmark::DoNotOptimize(wb->Grid(Pane::File1).RowCount());
        wb.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CliComparePhase)
    ->ArgName("phase")  // 0 open, 1 compare, 2 save
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
