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

namespace pelsora {

// A whole number of the set-up as it was typed. The run reads Value; a text that is no whole number
// keeps Value empty and is reported with its text before anything changes. An empty text reads 0.
struct TSetupNumber {
    std::optional<int32_t> Value = 0;
    std::u16string Text;
    static TSetupNumber Of(int32_t value);
    int32_t Or0() const { return Value.value_or(0); }
    bool operator==(const TSetupNumber&) const = default;
};

// A pair row's column reference such as "3-C" (ColumnReference writes it, ColumnNumber reads it):
// only the number counts; Col is empty when it is no whole number.
struct TColumnRef {
    std::u16string Text;
    std::optional<int32_t> Col;
    static TColumnRef Of(int32_t col);
    static TColumnRef Parse(std::u16string_view text);
    bool operator==(const TColumnRef&) const = default;
};

// One column pair: the two compared columns, the action (as typed, blanks included) and the pair's
// own tolerance, which replaces the options' and compares the pair by value.
struct TSetupPair {
    TColumnRef File1, File2;
    std::u16string Action;
    std::optional<TTolerance> Tolerance = std::nullopt;
    bool operator==(const TSetupPair&) const = default;
};

// One side of the comparison.
struct TSetupFile {
    std::string Name;  // the file name box, UTF-8
    int Sheet = 0;     // the compared sheet, from 0
    TSetupNumber FirstRow, LastRow;
    // Keyed comparison: the key columns (a key column counts when > 0). Region comparison: the first
    // and last column of the region as the settings show them; the run takes Region.
    TSetupNumber Key1, Key2;
    TZcRange Region;  // the pane region a region comparison compares
    bool operator==(const TSetupFile&) const = default;
};

// Everything a comparison is set up with, as the settings sheet shows it (texts as typed, so that the
// checks can name what is wrong) plus the files and regions the window keeps beside it.
struct TCompareSetup {
    std::u16string Mode;          // kModeKeyed, kModeRegion; another text compares nothing
    std::u16string RegionAction;  // kRegionMark ...
    TSetupFile File1, File2;
    std::vector<TSetupPair> Pairs;  // keyed comparison, in sheet order (the first on row 13)
    TMarkColors Colors;
    TCompareOptions Options;
    TRegionAlignment Alignment;
    // Keyed comparison: rows without a partner are only marked where they are instead of being
    // appended to the file the first pair's action writes.
    bool UnmatchedMarkedOnly = false;
    bool operator==(const TCompareSetup&) const = default;
};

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

// The set-up of a stored record (names, sheets and regions left empty), and back. A record keeps
// numbers only: a text that is no whole number gives 0.
TCompareSetup SetupOfRecord(const TSettingsRecord& record);
TSettingsRecord RecordOfSetup(const TCompareSetup& setup);

}  // namespace pelsora
