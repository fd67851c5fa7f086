#pragma once
#include <climits>
#include <cstddef>
#include <vector>

#include "grid/grid.h"

namespace pelsora {

// A size in pixels at a view's zoom (100 is the grid's own size).
int ZoomedSize(int size, int zoomPercent);

// Pixel positions along one axis of a grid (rows or columns) as prefix sums of the sizes, hidden
// items counting 0: finding the item under a pixel is a binary search, placing an item one lookup.
class TZcGridAxis {
  public:
    // sizeOf(i) gives the size of item i in pixels (0 for a hidden item).
    template <typename SizeOf>
    void Rebuild(int count, SizeOf sizeOf) {
        starts_.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, 0);
        int pos = 0;
        for (int i = 0; i < count; ++i) {
            starts_[static_cast<size_t>(i)] = pos;
            int size = sizeOf(i);
            pos += size < 0 ? 0 : (size > kMaxItemSize ? kMaxItemSize : size);
        }
        starts_.back() = pos;
    }

    int Count() const { return static_cast<int>(starts_.size()) - 1; }
    // The start of item i; i == Count() gives the total.
    int Start(int i) const;
    int Size(int i) const { return Start(i + 1) - Start(i); }
    int Total() const { return starts_.back(); }
    // The shown item that holds the pixel, -1 before the first or after the last item.
    int IndexAt(int px) const;
    // The next shown item from i in the direction step (+1 or -1) within [lo, hi], or i itself.
    int NextShown(int i, int step, int lo, int hi) const;

  private:
    // Keeps the total of a full sheet's rows (and columns) below INT_MAX whatever a file claims:
    // 2047 pixels, more than the tallest row (409 points) and the widest column (255 characters).
    static constexpr int kMaxItemSize = INT_MAX / (kMaxGridRows + 1);
    static_assert(kMaxItemSize >= 2000);
    std::vector<int> starts_{0};
};

// The part of an axis a view shows: items from First to Last, both included (empty when Last < First).
struct TZcSpan {
    int First = 0, Last = -1;
    bool Empty() const { return Last < First; }
};

// One band of a view along an axis: the frozen band (fixed and locked items, never scrolled) or the
// scrolled band below or right of it. A grid pixel p of the band is drawn at Origin + p - Offset.
struct TZcBand {
    int Origin = 0;  // view pixel where the band starts
    int Length = 0;  // view pixels the band covers
    int Offset = 0;  // grid pixel drawn at Origin
    TZcSpan Items;   // the items at least partly shown
};

// Where the cells of a grid lie in a view of a given size and scroll position. Frozen rows are the
// fixed rows plus those up to ViewLockRow; likewise for columns. Qt-free so it can be tested alone.
class TZcGridLayout {
  public:
    // O(rows + columns): run after the grid changed, not per paint. zoomPercent scales every row
    // height and column width for the view only; the grid keeps its own sizes.
    void Rebuild(const TDezeDataGrid& grid, int zoomPercent = 100);
    void SetViewport(int width, int height);
    // Clamped to [0, MaxScroll].
    void SetScroll(int x, int y);

    const TZcGridAxis& Rows() const { return rows_; }
    const TZcGridAxis& Cols() const { return cols_; }
    int FrozenRows() const { return frozenRows_; }
    int FrozenCols() const { return frozenCols_; }
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    int ViewWidth() const { return viewW_; }
    int ViewHeight() const { return viewH_; }
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }
    int MaxScrollX() const;
    int MaxScrollY() const;
    int FrozenWidth() const { return cols_.Start(frozenCols_); }
    int FrozenHeight() const { return rows_.Start(frozenRows_); }

    // Band 0 is the frozen band, band 1 the scrolled one.
    TZcBand RowBand(int band) const;
    TZcBand ColBand(int band) const;
    // The band a row or column is drawn in.
    int RowBandOf(int row) const { return row < frozenRows_ ? 0 : 1; }
    int ColBandOf(int col) const { return col < frozenCols_ ? 0 : 1; }
    // The view position of a row's top or a column's left edge (in its own band).
    int RowY(int row) const;
    int ColX(int col) const;

    // The cell under a view pixel; false outside the cells.
    bool HitTest(int x, int y, int& col, int& row) const;
    // The first scrolled row and column at least partly shown (the grid's TopRow and LeftCol).
    int TopRow() const;
    int LeftCol() const;
    // The scroll position that puts a row at the top (a column at the left) of the scrolled band.
    int ScrollYForRow(int row) const;
    int ScrollXForCol(int col) const;
    // The scroll position that shows the cell whole (as far as it fits), moving as little as possible.
    void ScrollToShow(int col, int row, int& x, int& y) const;
    // Rows that fit in one page of the scrolled band (at least 1).
    int PageRows() const;

  private:
    TZcSpan BandItems(const TZcGridAxis& axis, int frozen, int band, int length, int offset) const;

    TZcGridAxis rows_, cols_;
    int frozenRows_ = 0, frozenCols_ = 0;
    int fixedRows_ = 0, fixedCols_ = 0;
    int defaultRowHeight_ = 19;
    int viewW_ = 0, viewH_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
};

}  // namespace pelsora
