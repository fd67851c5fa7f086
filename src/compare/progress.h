#pragma once
#include "grid/bulk_update.h"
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

}  // namespace pelsora
