#pragma once
#include "grid/grid.h"

namespace pelsora {

// Keeps one or two grids in bulk-update state (BeginUpdate: nothing is painted until the end) for its
// lifetime, also when the work throws. A load (kLoad) also turns automatic row heights off, so the
// heights the file gives stay. The destructor undoes the constructor in reverse order: row heights
// first, then EndUpdate, so the one repaint at the end sees the grid as it stays.
class TBulkUpdate {
  public:
    enum TKind { kPaint, kLoad };

    explicit TBulkUpdate(TDezeDataGrid& grid, TKind kind = kPaint) : grids_{&grid, nullptr}, kind_(kind) {
        autoRowHeight_[0] = grid.AutoRowHeight();
        grid.BeginUpdate();
        if (kind_ == kLoad)
            grid.SetAutoRowHeight(false);
    }
    TBulkUpdate(TDezeDataGrid& first, TDezeDataGrid& second) : grids_{&first, &second}, kind_(kPaint) {
        first.BeginUpdate();
        second.BeginUpdate();
    }
    ~TBulkUpdate() {
        for (int i = 1; i >= 0; --i) {
            TDezeDataGrid* grid = grids_[i];
            if (!grid)
                continue;
            if (kind_ == kLoad)
                grid->SetAutoRowHeight(autoRowHeight_[i]);
            grid->EndUpdate();
        }
    }
    TBulkUpdate(const TBulkUpdate&) = delete;
    TBulkUpdate& operator=(const TBulkUpdate&) = delete;

  private:
    TDezeDataGrid* grids_[2];
    bool autoRowHeight_[2] = {true, true};
    TKind kind_;
};

}  // namespace pelsora
