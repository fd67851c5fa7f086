#pragma once
// Pane pairs for the comparison benchmarks: realistic sheets of 20 columns, keyed on columns 1 and 2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "compare/keyed_compare.h"
#include "compare/progress.h"
#include "grid/grid.h"

namespace pelsora::bench {

constexpr int kColumns = 20;

// The workbench's progress: one clock read per row, a repaint at most every 50 ms (here: none).
class ClockProgress : public TCompareProgress {
  public:
    void SetMax(int max) override { max_ = max; }
    void SetPosition(int position) override { position_ = position; }
    int Position() const override { return position_; }
    void Repaint() override {
        auto now = std::chrono::steady_clock::now();
        if (now - last_ >= std::chrono::milliseconds(50))
            last_ = now;
    }

  private:
    int max_ = 0, position_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

inline std::u16string Text(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Row `id` of a sheet: column 1 an account code, column 2 a branch code (the two keys), then columns
// alternating between numbers and texts of about ten characters. `variant` changes one or two values.
inline void FillRow(TDezeDataGrid& g, int row, int id, int variant) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "AC%08d", id);
    g.Cells(1, row).SetAsString(Text(buf));
    std::snprintf(buf, sizeof buf, "BR%03d", id % 397);
    g.Cells(2, row).SetAsString(Text(buf));
    for (int c = 3; c <= kColumns; ++c) {
        int v = id * 31 + c * 7 + (variant && (c == 3 + variant % 18 || c == 3 + variant % 7) ? variant : 0);
        if (c % 2)
            g.Cells(c, row).SetAsFloat(v / 100.0);
        else {
            std::snprintf(buf, sizeof buf, "item-%05d", v % 100000);
            g.Cells(c, row).SetAsString(Text(buf));
        }
    }
}

// Two panes of `rows` rows: file 2 holds the same accounts in another order, ~5% of the common rows
// differ in one or two values, ~2% of each side's rows have no partner.
inline void MakeKeyedPair(TDezeDataGrid& e1, TDezeDataGrid& e2, int rows) {
    std::mt19937 rng(7);
    for (TDezeDataGrid* g : {&e1, &e2}) {
        g->SetRowCount(rows + 1);
        g->SetColCount(kColumns + 1);
    }
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    // Each pane is filled on its own, as opening a workbook fills it.
    for (int r = 1; r <= rows; ++r)
        FillRow(e1, r, rng() % 50 == 0 ? rows + r : r, 0);  // 2% only in file 1
    for (int r = 1; r <= rows; ++r) {
        int id2 = order[static_cast<size_t>(r - 1)] + 1;
        int variant = rng() % 20 == 0 ? 1 + static_cast<int>(rng() % 100) : 0;
        FillRow(e2, r, rng() % 50 == 0 ? 2 * rows + id2 : id2, variant);  // 2% only in file 2
    }
}

inline TKeyedSettings KeyedSettings(int rows) {
    TKeyedSettings s;
    s.First1 = s.First2 = 1;
    s.Last1 = s.Last2 = rows;
    s.File1Key1 = s.File2Key1 = 1;
    s.File1Key2 = s.File2Key2 = 2;
    s.Colors = {0x000000FF, 0x0090EE90, 0x0098F887};
    for (int c = 3; c <= kColumns; ++c)
        s.Pairs.push_back({c, c, u"文件1比对并设置颜色"});
    return s;
}

}  // namespace pelsora::bench
