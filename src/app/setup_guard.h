#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compare/quick_setup.h"
#include "compare/run_record.h"
#include "compare/settings_record.h"
#include "grid/grid.h"

namespace pelsora {

// What keeps a comparison set up by hand from comparing nothing without a word: the compared rows a
// fresh settings sheet leaves (1 to 1, the title row alone) filled in from the pane, and a run over
// fewer than two data rows said as such. Texts are UTF-8.

// The first and last compared row of a file's side of the settings sheet: its numbers, 0 for nothing,
// -1 for a text that is no whole number.
std::pair<int32_t, int32_t> SettingsRows(TDezeDataGrid& set, TSetupSide file);

// True when the side names no data row: both rows empty, 0 or 1, as a fresh sheet has them.
bool RowsUnset(TDezeDataGrid& set, TSetupSide file);

// The rows a pane's data fills: the row below the title row to the pane's last row, as the quick
// set-up takes them; nullopt-like {0, 0} when the pane has no row below the title row.
std::pair<int32_t, int32_t> DataRowsOf(const TDezeDataGrid& pane);

// Said first in the summary of a run that compared fewer than two data rows of a file; empty otherwise.
TText FewRowsWarning(const TRunSummary& summary);

// Said in the summary of a run of aligned rows (行对齐) that matched almost no rows (fewer than a
// quarter of the smaller region's): why that may be and what to try. Empty otherwise.
TText AlignedRowsHint(const TRunSetup& setup, const TRunSummary& summary);

// The titles 按标题配对 leaves out because of the key columns: the titles of the key columns themselves,
// and titles whose one partner in the other file is a key column (without the keys they would pair).
struct TKeyTitles {
    std::vector<std::string> Keys1, Keys2;
    std::vector<std::string> KeyPartners1, KeyPartners2;
};
TKeyTitles KeyTitlesLeftOut(TDezeDataGrid& g1, int titleRow1, TDezeDataGrid& g2, int titleRow2,
                            const TCompareOptions& options, std::span<const int32_t> keys1,
                            std::span<const int32_t> keys2);

// The message of 按标题配对 on what it left unpaired: the titles without a partner (those whose partner is
// a key column taken out of them), then the titles left out because of the keys. Empty when there is
// nothing to say.
TText LeftOutTitlesMessage(TTitlePairing pairing, const TKeyTitles& keys);

}  // namespace pelsora
