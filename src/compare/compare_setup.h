#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/keyed_compare.h"
#include "compare/region_compare.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "setup/compare_setup.h"

namespace pelsora {

// The settings sheet row of pair `index`, by which the checks name a pair.
inline int PairRow(size_t index) {
    return kSetFirstPairRow + static_cast<int>(index);
}

// The validation report: every missing item in order, the first message "文件1未设置" as it is and
// every later one after a carriage return. Empty when nothing is missing.
TText CompareReport(const TCompareSetup& setup);

// What keyed column comparison runs with. Numbers that are no whole number read 0 and are reported
// through numbers, in sheet order (rows, key columns, then the pairs' column references), as are key
// columns and references beyond a pane's columns.
TKeyedSettings KeyedSettingsOf(const TCompareSetup& setup, TNumberReader& numbers);

// What region comparison runs with: the regions, not the row and column numbers of the sheet.
TRegionSettings RegionSettingsOf(const TCompareSetup& setup);

}  // namespace pelsora
