// Region comparison with rows aligned against the positional run, on 65 536 x 6 regions, and the
// alignment alone on growing unrelated sides with the peak of the memory it takes. One run each, so
// that callgrind counts one: on a busy machine compare instruction counts, or take the median of
// --benchmark_repetitions=5.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "compare/region_compare.h"
#include "compare/row_alignment.h"
#include "compare/run_record.h"
#include "compare_data.h"

namespace {

// Heap bytes in use and their peak since it was last set, for the alignment's memory figure.
std::atomic<long> heapInUse{0}, heapPeak{0};

void Track(void* p, long sign) {
    if (!p)
        return;
    const long now =
        heapInUse.fetch_add(sign * long(malloc_usable_size(p))) + sign * long(malloc_usable_size(p));
    for (long peak = heapPeak.load(); now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
    }
}

}  // namespace

// GCC takes the malloc inside these for the allocation that a sized delete of a make_unique object
// must match, and warns although both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Track(p, 1);
    return p;
}
void operator delete(void* p) noexcept {
    Track(p, -1);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    Track(p, -1);
    std::free(p);
}

using namespace pelsora;

namespace {

constexpr int kCols = 6;

// Row `id` of a schedule: a code, a branch, then numbers and texts; `variant` changes one value.
void FillRow(TDezeDataGrid& g, int row, int id, int variant) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "AC%08d", id);
    g.Cells(1, row).SetAsString(bench::Text(buf));
    std::snprintf(buf, sizeof buf, "BR%03d", id % 397);
    g.Cells(2, row).SetAsString(bench::Text(buf));
    for (int c = 3; c <= kCols; ++c) {
        const int v = id * 31 + c * 7 + (variant && c == 3 + variant % (kCols - 2) ? variant : 0);
        if (c % 2) {
            g.Cells(c, row).SetAsFloat(v / 100.0);
        } else {
            std::snprintf(buf, sizeof buf, "item-%05d", v % 100000);
            g.Cells(c, row).SetAsString(bench::Text(buf));
        }
    }
}

enum Pair { kEdited, kUnrelated };

// File 1 holds rows 1..rows. Edited: file 2 is file 1 with ~5 % of the rows changed (a third deleted,
// a third with a row inserted before them, a third with one value edited). Unrelated: file 2 holds
// other rows only.
void MakePanes(TDezeDataGrid& e1, TDezeDataGrid& e2, int rows, Pair pair) {
    e1.SetRowCount(rows + 1);
    e1.SetColCount(kCols + 1);
    e2.SetColCount(kCols + 1);
    std::mt19937 rng(65536);
    e2.SetRowCount(rows + rows / 20 + 2);
    int row2 = 0;
    for (int r = 1; r <= rows; ++r) {
        FillRow(e1, r, r, 0);
        if (pair == kUnrelated) {
            FillRow(e2, ++row2, 10'000'000 + r, 0);
            continue;
        }
        const unsigned roll = rng() % 60;
        if (roll == 0)
            continue;
        if (roll == 1)
            FillRow(e2, ++row2, 20'000'000 + r, 0);
        FillRow(e2, ++row2, r, roll == 2 ? 1 + r % 97 : 0);
    }
    e2.SetRowCount(row2 + 1);
}

void BM_RegionRun(benchmark::State& state) {
    const int rows = int(state.range(0));
    const Pair pair = Pair(state.range(1));
    const bool aligned = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e1 = std::make_unique<TDezeDataGrid>();
        auto e2 = std::make_unique<TDezeDataGrid>();
        MakePanes(*e1, *e2, rows, pair);
        TRegionSettings s{{1, 1, kCols, rows}, 1, 1, u"颜色标示", 0x000000FF};
        s.AlignRows = aligned;
        s.Bottom2 = e2->RowCount() - 1;
        s.NoPartnerColor = 0x0000FFFF;
        bench::ClockProgress progress;
        auto record = std::make_unique<TRunRecord>();
        state.ResumeTiming();
        RunRegionComparison(*e1, *e2, s, progress, record.get());
        state.PauseTiming();
        state.counters["differences"] = double(record->Differences().size());
        record.reset();
        e1.reset();
        e2.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegionRun)
    ->ArgNames({"rows", "unrelated", "aligned"})
    ->ArgsProduct({{65536}, {kEdited, kUnrelated}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Rows of texts made on demand ("<row number>:<column>"), so that the sides take no memory of their own.
class TNumberedRows : public TRowSource {
  public:
    TNumberedRows(int rows, int offset) : rows_(rows), offset_(offset) {}
    int Rows() const override { return rows_; }
    int Cols() const override { return kCols; }
    std::u16string_view Cell(int row, int col, std::u16string& scratch) const override {
        scratch.clear();
        for (int n = offset_ + row; n > 0; n /= 10)
            scratch += char16_t(u'0' + n % 10);
        scratch += u':';
        scratch += char16_t(u'0' + col);
        return scratch;
    }

  private:
    int rows_, offset_;
};

// Two unrelated sides: the memory the alignment takes per row stays the same as the rows grow
// (linear in the rows).
void BM_AlignUnrelated(benchmark::State& state) {
    const int rows = int(state.range(0));
    const TNumberedRows side1(rows, 0), side2(rows, 100'000'000);
    for (auto _ : state) {
        const long before = heapInUse.load();
        heapPeak.store(before);
        auto aligned = AlignRows(side1, side2);
        benchmark::DoNotOptimize(aligned.data());
        state.counters["peakBytesPerRow"] = double(heapPeak.load() - before) / rows;
    }
}
BENCHMARK(BM_AlignUnrelated)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
