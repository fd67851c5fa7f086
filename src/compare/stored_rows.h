#pragma once
#include <vector>

#include "compare/compare_setup.h"
#include "grid/grid.h"

namespace pelsora {

// The rows a stored set-up compares on the files of today: an end row of kLastUsedRow follows the
// file, a fixed end row stays where it was set, and a fixed one that stops short of the data is told
// before the run rather than leaving the rows below it uncompared without a word.

// The set-up with every end row of kLastUsedRow, and every pane region bottom of kLastUsedRow, made the
// pane's last row (file 1's from excel1, file 2's from excel2).
TCompareSetup WithLastUsedRows(TCompareSetup setup, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);

// The last row of the pane that holds a value; 0 when none does.
int LastDataRow(const TDezeDataGrid& pane);

// A file whose fixed end row lies above the last row of its data.
struct TShortRange {
    int File = 1;     // 1 or 2
    int LastRow = 0;  // the end row as set
    int DataRow = 0;  // the last row that holds a value
    bool operator==(const TShortRange&) const = default;
};

// The files of a keyed set-up whose compared rows stop short of their data, file 1 first. An end row of
// kLastUsedRow, 0, or above the first row is never short. A region is a rectangle chosen in the pane,
// often a part of the data on purpose: region comparison has none.
std::vector<TShortRange> ShortRanges(const TCompareSetup& setup, const TDezeDataGrid& excel1,
                                     const TDezeDataGrid& excel2);

// The set-up with the end rows of the given files made kLastUsedRow: what "全部比较" stores.
void CompareToLastUsedRows(TCompareSetup& setup, const std::vector<TShortRange>& files);

}  // namespace pelsora
