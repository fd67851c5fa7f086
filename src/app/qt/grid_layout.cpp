/*
 * Maps grid rows and columns to view pixels for a scrolled, zoomed view with frozen rows and
 * columns. Each axis stores prefix sums of item sizes, with hidden items counting zero, so finding
 * the item under a pixel is a binary search and an item's start is one index. The layout rebuilds
 * both axes from the grid, then re-clamps the scroll position whenever the grid or viewport
 * changes. Bands split each axis into a frozen part at the view's origin and a scrolled part after
 * it. Hit tests, edge positions and scroll targets add or subtract the scroll only in the scrolled
 * band.
 */
#include "app/qt/grid_layout.h"

#include <algorithm>

#include "grid/grid.h"

namespace pelsora {

int ZoomedSize(int size, int zoomPercent) {
    // Rounded to the nearest pixel; a shown item never shrinks to nothing.
    const int zoomed = static_cast<int>((static_cast<long long>(size) * zoomPercent + 50) / 100);
    return size > 0 ? std::max(zoomed, 1) : zoomed;
}

int TZcGridAxis::Start(int i) const {
    if (i <= 0)
        return 0;
    // An index past Count() is clamped to the total, so Size(Count()) is 0.
    return starts_[static_cast<size_t>(std::min(i, Count()))];
}

int TZcGridAxis::IndexAt(int px) const {
    if (px < 0 || px >= Total())
        return -1;
    // The last start not after px; a hidden item shares its start with the next one, so the
    // search lands on the shown item.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), px);
    // Example with sizes 20, 0 and 30: the starts are 0, 20, 20, 50. For px 25, upper_bound lands
    // on index 3, which gives 2, the shown item, not the hidden item 1.
    return static_cast<int>(it - starts_.begin()) - 1;
}

int TZcGridAxis::NextShown(int i, int step, int lo, int hi) const {
    lo = std::max(lo, 0);
    hi = std::min(hi, Count() - 1);
    // Hidden items of size 0 are skipped. When nothing is found in [lo, hi], i comes back
    // unchanged, so a move at an edge does nothing.
    for (int j = i + step; j >= lo && j <= hi; j += step) {
        if (Size(j) > 0)
            return j;
    }
    return i;
}

void TZcGridLayout::Rebuild(const TDezeDataGrid& grid, int zoomPercent) {
    // The usual zoom of 100 takes the sizes as they are: no scaling in the loop over every row.
    if (zoomPercent == 100) {
        rows_.Rebuild(grid.RowCount(), [&](int r) { return grid.Rows(r).Visible() ? grid.RowHeight(r) : 0; });
        cols_.Rebuild(grid.ColCount(),
                      [&](int c) { return grid.Columns(c).Visible() ? grid.ColWidth(c) : 0; });
    } else {
        rows_.Rebuild(grid.RowCount(), [&](int r) {
            return grid.Rows(r).Visible() ? ZoomedSize(grid.RowHeight(r), zoomPercent) : 0;
        });
        cols_.Rebuild(grid.ColCount(), [&](int c) {
            return grid.Columns(c).Visible() ? ZoomedSize(grid.ColWidth(c), zoomPercent) : 0;
        });
    }
    // Clamping keeps the counts within the rebuilt axis even when the grid reports more fixed rows
    // than rows.
    fixedRows_ = std::clamp(grid.FixedRowCount(), 0, rows_.Count());
    fixedCols_ = std::clamp(grid.FixedColCount(), 0, cols_.Count());
    // ViewLockRow counts the fixed rows too: one frozen data row under one fixed row is 2.
    frozenRows_ = std::clamp(std::max(grid.FixedRowCount(), grid.ViewLockRow()), 0, rows_.Count());
    frozenCols_ = std::clamp(std::max(grid.FixedColCount(), grid.ViewLockCol()), 0, cols_.Count());
    defaultRowHeight_ = std::max(ZoomedSize(grid.DefaultRowHeight(), zoomPercent), 1);
    // Re-applying the scroll clamps it to the new maximum, because a rebuild can shrink the
    // totals.
    SetScroll(scrollX_, scrollY_);
}

void TZcGridLayout::SetViewport(int width, int height) {
    viewW_ = std::max(width, 0);
    viewH_ = std::max(height, 0);
    SetScroll(scrollX_, scrollY_);
}

int TZcGridLayout::MaxScrollX() const {
    // The total includes the frozen band, so the maximum is total minus view: 1000 px of columns
    // in a 400 px view gives 600.
    return std::max(0, cols_.Total() - viewW_);
}

int TZcGridLayout::MaxScrollY() const {
    return std::max(0, rows_.Total() - viewH_);
}

void TZcGridLayout::SetScroll(int x, int y) {
    scrollX_ = std::clamp(x, 0, MaxScrollX());
    scrollY_ = std::clamp(y, 0, MaxScrollY());
}

TZcSpan TZcGridLayout::BandItems(const TZcGridAxis& axis, int frozen, int band, int length,
                                 int offset) const {
    TZcSpan span;
    if (length <= 0)
        return span;
    // Band 0 covers items [0, frozen) and band 1 covers [frozen, Count()); a band with no items
    // returns an empty span.
    int lo = band == 0 ? 0 : frozen;
    int hi = band == 0 ? frozen - 1 : axis.Count() - 1;
    if (hi < lo)
        return span;
    int first = axis.IndexAt(offset);
    if (first < 0)
        return span;
    int last = axis.IndexAt(offset + length - 1);
    // When the band reaches past the last item, IndexAt gives -1 and the span runs to the last
    // item.
    if (last < 0)
        last = axis.Count() - 1;
    span.First = std::max(first, lo);
    span.Last = std::min(last, hi);
    return span;
}

TZcBand TZcGridLayout::RowBand(int band) const {
    TZcBand b;
    int frozenH = FrozenHeight();
    if (band == 0) {
        b.Origin = 0;
        b.Length = std::min(frozenH, viewH_);
        b.Offset = 0;
    } else {
        b.Origin = frozenH;
        b.Length = std::max(0, viewH_ - frozenH);
        // The scrolled band shows grid pixel frozenH + scrollY at its top, so scrolling never
        // moves the frozen rows.
        b.Offset = frozenH + scrollY_;
    }
    b.Items = BandItems(rows_, frozenRows_, band, b.Length, b.Offset);
    return b;
}

TZcBand TZcGridLayout::ColBand(int band) const {
    TZcBand b;
    int frozenW = FrozenWidth();
    if (band == 0) {
        b.Origin = 0;
        b.Length = std::min(frozenW, viewW_);
        b.Offset = 0;
    } else {
        b.Origin = frozenW;
        b.Length = std::max(0, viewW_ - frozenW);
        b.Offset = frozenW + scrollX_;
    }
    b.Items = BandItems(cols_, frozenCols_, band, b.Length, b.Offset);
    return b;
}

int TZcGridLayout::RowY(int row) const {
    // Frozen rows keep their grid position; rows in the scrolled band move up by the scroll.
    return row < frozenRows_ ? rows_.Start(row) : rows_.Start(row) - scrollY_;
}

int TZcGridLayout::ColX(int col) const {
    return col < frozenCols_ ? cols_.Start(col) : cols_.Start(col) - scrollX_;
}

bool TZcGridLayout::HitTest(int x, int y, int& col, int& row) const {
    if (x < 0 || y < 0 || x >= viewW_ || y >= viewH_)
        return false;
    // In the scrolled band the grid pixel is the view pixel plus the scroll position.
    int r = rows_.IndexAt(y < FrozenHeight() ? y : y + scrollY_);
    int c = cols_.IndexAt(x < FrozenWidth() ? x : x + scrollX_);
    if (r < 0 || c < 0)
        return false;
    col = c;
    row = r;
    return true;
}

int TZcGridLayout::TopRow() const {
    int r = rows_.IndexAt(FrozenHeight() + scrollY_);
    // When the frozen height plus the scroll lies past the total, the last row is used. The result
    // is never a frozen row.
    return r < 0 ? std::max(frozenRows_, rows_.Count() - 1) : std::max(r, frozenRows_);
}

int TZcGridLayout::LeftCol() const {
    int c = cols_.IndexAt(FrozenWidth() + scrollX_);
    return c < 0 ? std::max(frozenCols_, cols_.Count() - 1) : std::max(c, frozenCols_);
}

int TZcGridLayout::ScrollYForRow(int row) const {
    // Example: a row starting at 500 under a 40 px frozen band needs a scroll of 460, clamped to
    // the maximum.
    return std::clamp(rows_.Start(row) - FrozenHeight(), 0, MaxScrollY());
}

int TZcGridLayout::ScrollXForCol(int col) const {
    return std::clamp(cols_.Start(col) - FrozenWidth(), 0, MaxScrollX());
}

namespace {

// The scroll position along one axis that shows the item [start, start + size) in a window of
// length pixels now at pos.
int ShowItem(int start, int size, int pos, int length) {
    // An item that starts above the window, or is at least as long as the window, is aligned to
    // its top. An item that ends below the window scrolls just enough for its end to meet the
    // window's end. Otherwise the position stays. Example: pos 100, length 300, an item at 350 of
    // size 80 ends at 430 > 400, so the result is 130.
    if (start < pos || size >= length)
        return start;
    if (start + size > pos + length)
        return start + size - length;
    return pos;
}

}  // namespace

void TZcGridLayout::ScrollToShow(int col, int row, int& x, int& y) const {
    x = scrollX_;
    y = scrollY_;
    // Frozen items are always in view, so only scrolled ones move the position. The window length
    // is at least 1, so a view no taller than the frozen band still gives a defined result.
    if (row >= frozenRows_ && row < rows_.Count())
        y = ShowItem(rows_.Start(row) - FrozenHeight(), rows_.Size(row), scrollY_,
                     std::max(1, viewH_ - FrozenHeight()));
    if (col >= frozenCols_ && col < cols_.Count())
        x = ShowItem(cols_.Start(col) - FrozenWidth(), cols_.Size(col), scrollX_,
                     std::max(1, viewW_ - FrozenWidth()));
    x = std::clamp(x, 0, MaxScrollX());
    y = std::clamp(y, 0, MaxScrollY());
}

int TZcGridLayout::PageRows() const {
    // Paging uses the default row height rather than the actual rows: a 400 px view with a 20 px
    // frozen band and a row height of 19 gives 380 / 19 = 20 rows.
    return std::max(1, (viewH_ - FrozenHeight()) / defaultRowHeight_);
}

}  // namespace pelsora
