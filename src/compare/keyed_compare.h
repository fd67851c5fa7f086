#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compare/compare_options.h"
#include "compare/progress.h"
#include "compare/run_record.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"

namespace pelsora {

struct TColumnPair {
    int32_t Col1 = 0;                                    // column number of the file 1 reference (1,p)
    int32_t Col2 = 0;                                    // column number of the file 2 reference (2,p)
    std::u16string Action;                               // (3,p) as the sheet holds it, blanks included
    std::optional<TTolerance> Tolerance = std::nullopt;  // the pair's own, replacing the options'
};

// What keyed column comparison runs with (KeyedSettingsOf makes it from the set-up). A key column is
// used only when its number is greater than 0.
struct TKeyedSettings {
    int32_t First1 = 0, Last1 = 0;         // (2,4), (3,4)
    int32_t First2 = 0, Last2 = 0;         // (2,5), (3,5)
    int32_t File1Key1 = 0, File1Key2 = 0;  // (2,6), (3,6)
    int32_t File2Key1 = 0, File2Key2 = 0;  // (2,7), (3,7)
    TMarkColors Colors;
    std::vector<TColumnPair> Pairs;  // rows 13 .. RowCount - 1
    TCompareOptions Options;         // the text options also apply to the keys
    // Rows without a partner are appended to the file the first pair's action writes (true, as the
    // settings of earlier versions have it), or only marked where they are.
    bool AppendUnmatched = true;
};

// What a run does with the rows without a partner: the panes whose unmatched rows take the no-partner
// colour, and the panes that receive the other's unmatched rows. Nothing when the no-partner colour is
// white or black, there is no pair, or the first pair's action writes neither file. Appending, the
// action's file takes the other's rows and colours its own; marked only, both files colour their own.
struct TUnmatchedHandling {
    bool Mark1 = false, Mark2 = false;
    bool AppendTo1 = false, AppendTo2 = false;
    bool operator==(const TUnmatchedHandling&) const = default;
};
TUnmatchedHandling UnmatchedHandling(const TKeyedSettings& settings);

// Appends text in the user's code page to a row key: the bytes Codepage::FromUnicode gives, an ASCII
// text copied without a string of its own.
void AppendKeyText(std::string& key, std::u16string_view text);

// Matches every file 1 row of its range with the file 2 rows of theirs by the key columns and applies
// the column pair actions, marks rows without a partner, and appends or colours unmatched rows as the
// first pair's action says. Keys match when their texts under the text options are equal in the user's
// code page; pair cells are the same when equal under the options (by value where set). Uses the row tags of
// both panes as match marks and empties them at the end. Rows outside a pane (the fixed row, rows past the
// last) are not visited and fixed cells are never written. File 2 rows are found through an index of their
// keys; the result is that of examining every file 2 row of the range for every file 1 row in order. A
// listener, when given, hears every match, differing pair, row without a partner and appended row; without
// one nothing is recorded.
void RunKeyedComparison(TDezeDataGrid& excel1, TDezeDataGrid& excel2, const TKeyedSettings& settings,
                        TCompareProgress& progress, TCompareListener* listener = nullptr);

}  // namespace pelsora
