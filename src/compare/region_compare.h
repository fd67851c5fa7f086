#pragma once
#include <string>

#include "compare/compare_options.h"
#include "compare/progress.h"
#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// What region comparison runs with (RegionSettingsOf makes it from the set-up): the pane regions (not
// the row and column numbers of the settings), the region action, the differ colour, the comparison
// options and alignment and, when rows are aligned, the no-partner colour.
struct TRegionSettings {
    TZcRange Region1;         // file 1: Left, Top, Right, Bottom
    int Left2 = 0, Top2 = 0;  // file 2's region starts here; its extent is that of file 1's
    std::u16string Action;
    TColor DifferColor = 0;
    // Rows aligned as a sequence diff aligns lines instead of paired by position; file 2's rows then
    // run from Top2 to Bottom2.
    bool AlignRows = false;
    int Bottom2 = 0;
    TColor NoPartnerColor = 0;
    TColor FormulaColor = kDefaultFormulaColor;  // 比较公式: cells of equal values whose formulas differ
    TCompareOptions Options{};  // cells the same under them are left alone; aligned rows follow them too
    // Columns paired by the titles in the first row of both regions instead of by position; file 2's
    // columns then run from Left2 to Right2.
    bool AlignColumns = false;
    int Right2 = 0;
};

// File 2's region as a run takes it. Its top-left cell is its own; an end that is not given (before
// its start: a stored configuration that gives only file 2's top-left cell holds 0 there) takes file
// 1's extent, for the rows and the columns each, so that such a region is never measured as empty.
TZcRange RegionOfFile2(const TZcRange& region1, const TZcRange& region2);

// Compares file 1's region cell by cell with the region of the same size at file 2's top-left cell and
// marks, overwrites or annotates file 1's differing cells. Only cells of file 1's data area are visited:
// a region over the fixed row or column, or past the last row or column, compares nothing there.
// A listener, when given, hears every pair of differing cells.
//
// With AlignRows, file 1's rows Top..Bottom and file 2's rows Top2..Bottom2 (both clipped to the data
// area) are aligned first: equal rows are matched, similar rows between them paired and compared as
// positional rows are, and the region cells of a row without a partner take the no-partner colour in
// its own pane (unless that colour is white or black). The listener hears every matched or paired row
// and every row without a partner, with the texts of its first two region columns as its keys.
//
// With AlignColumns, the first row of each region (clipped to the data area) holds the column titles:
// each column of file 1's region is compared with the column of file 2's region whose title pairs with
// its title as 按标题配对 pairs them (PairByTitles: the same under the text options, once in each
// region), the title rows themselves are not compared, and columns without a partner are left alone
// and told to the listener in the setup. When no title has a partner, the first rows hold no titles and
// the columns pair by position, as without the option.
void RunRegionComparison(TDezeDataGrid& excel1, TDezeDataGrid& excel2, const TRegionSettings& settings,
                         TCompareProgress& progress, TCompareListener* listener = nullptr);

}  // namespace pelsora
