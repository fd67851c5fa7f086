#pragma once
#include "grid/grid.h"

namespace pelsora {

// The status bar's progress bar as the comparisons drive it. Repaint is asked for once per row; the
// receiver decides how often it really paints.
class TCompareProgress {
  public:
    virtual ~TCompareProgress() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
    virtual int Position() const = 0;
    virtual void Repaint() = 0;
};

// Keeps both panes in bulk-update state for its lifetime, also when a comparison throws.
class TBulkUpdate {
  public:
    TBulkUpdate(TDezeDataGrid& first, TDezeDataGrid& second) : first_(first), second_(second) {
        first_.BeginUpdate();
        second_.BeginUpdate();
    }
    ~TBulkUpdate() {
        first_.EndUpdate();
        second_.EndUpdate();
    }
    TBulkUpdate(const TBulkUpdate&) = delete;
    TBulkUpdate& operator=(const TBulkUpdate&) = delete;

  private:
    TDezeDataGrid& first_;
    TDezeDataGrid& second_;
};

}  // namespace pelsora
