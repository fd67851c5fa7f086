// Shown texts of numbers under number formats: the work a pane does per painted number cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/number_format.h"
#include "grid/shown_text.h"

using namespace pelsora;

namespace {

// Twenty formats as workbooks of accounts and dates carry them.
const char16_t* const kFormats[20] = {
    u"yyyy-mm-dd",
    u"#,##0.00",
    u"0.00%",
    u"General",
    u"m/d/yy h:mm",
    u"#,##0",
    u"0.0%",
    u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    u"yyyy\"年\"m\"月\"d\"日\"",
    u"0.00",
    u"d-mmm-yy",
    u"h:mm:ss",
    u"#,##0.00 [$€-407]",
    u"0.00E+00",
    u"[$¥-804]#,##0.00;[Red][$¥-804]-#,##0.00",
    u"dddd, mmmm dd, yyyy",
    u"0",
    u"#,##0,\"K\"",
    u"[h]:mm",
    u"# ?/?",
};

constexpr int kCells = 1000000;

// Cells as a sheet holds them, row by row: each of the 20 columns has its own format, so consecutive
// cells change format.
struct Sheet {
    Sheet() {
        for (const char16_t* f : kFormats) {
            TZcStyle s;
            s.FormatString = f;
            styles.push_back(s);
        }
        cells.resize(kCells);
        for (int i = 0; i < kCells; ++i) {
            int col = i % 20;
            double v = col % 5 == 0   ? 30000 + (i * 7919 % 20000) + (i % 97) / 97.0  // dates
                       : col % 5 == 1 ? (i * 104729 % 10000000) / 100.0 - 20000       // amounts
                       : col % 5 == 2 ? (i % 1000) / 997.0                            // fractions
                       : col % 5 == 3 ? i * 3.25
                                      : (i % 86400) / 86400.0;
            cells[static_cast<size_t>(i)].SetNumber(v);
        }
    }
    std::vector<TZcStyle> styles;
    std::vector<TZcCell> cells;
};

void BM_ShownTextOfMillionNumbers(benchmark::State& state) {
    static Sheet sheet;
    std::u16string out;
    size_t chars = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCells; ++i) {
            out.clear();
            TColor color;
            CellShownText(sheet.cells[static_cast<size_t>(i)], sheet.styles[static_cast<size_t>(i % 20)],
                          false, out, color);
            chars += out.size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kCells);
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kCells),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShownTextOfMillionNumbers)->Unit(benchmark::kMillisecond);

// Compiling a format text: done once per distinct text.
void BM_CompileFormat(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        TNumberFormat f(kFormats[i++ % 20]);
        benchmark::DoNotOptimize(&f);
    }
}
BENCHMARK(BM_CompileFormat);

}  // namespace

BENCHMARK_MAIN();
