#pragma once
#include <vector>

#include "app/difference_marks.h"
#include "grid/grid.h"

namespace pelsora {

// "只显示差异行" of one pane: hides the shown data rows that hold no mark and remembers exactly those,
// so that showing them again leaves the rows that were hidden before (by the file or the person)
// hidden. Rows are only hidden, never deleted; the remembered rows are row numbers, so the filter must
// be lifted before anything adds, deletes or copies rows of the pane, and laid again after.
class TRowFilter {
  public:
    bool On() const { return on_; }
    // Hides the shown rows firstData.. that hold no cell of marks; the rows above (the title rows)
    // stay. False, and nothing hidden, when no shown row holds one.
    bool Lay(TDezeDataGrid& pane, const TMarkList& marks, int firstData = 1);
    // Shows the rows that Lay hid; the filter stays on or off as it was.
    void ShowHidden(TDezeDataGrid& pane);
    // Shows the rows that Lay hid and turns the filter off.
    void Off(TDezeDataGrid& pane) {
        ShowHidden(pane);
        on_ = false;
    }
    // The pane's content was replaced: its rows are other rows now.
    void Forget() {
        hidden_.clear();
        on_ = false;
    }

  private:
    bool on_ = false;
    std::vector<int> hidden_;
};

}  // namespace pelsora
