#pragma once
#include <string>

#include "compare/compare_options.h"
#include "compare/progress.h"
#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// What region comparison reads: the pane regions (not the settings sheet cells), the region action of
// (2,2) and the differ colour of (2,8).
struct TRegionSettings {
    TZcRange Region1;         // file 1: Left, Top, Right, Bottom
    int Left2 = 0, Top2 = 0;  // file 2's region starts here; its extent is that of file 1's
    std::u16string Action;
    TColor DifferColor = 0;
    TCompareOptions Options;
};

TRegionSettings ReadRegionSettings(TDezeDataGrid& settings, const TZcRange& region1, const TZcRange& region2);

// Compares file 1's region cell by cell with the region of the same size at file 2's top-left cell and
// marks, overwrites or annotates file 1's differing cells (cells the same under the options are left
// alone). Only cells of file 1's data area are visited:
// a region over the fixed row or column, or past the last row or column, compares nothing there.
// A listener, when given, hears every pair of differing cells.
void RunRegionComparison(TDezeDataGrid& excel1, TDezeDataGrid& excel2, const TRegionSettings& settings,
                         TCompareProgress& progress, TCompareListener* listener = nullptr);

}  // namespace pelsora
