#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "platform/colors.h"
#include "setup/compare_options.h"

namespace pelsora {

// The two modes of a comparison, as the settings sheet and stored configurations name them.
inline constexpr std::u16string_view kModeKeyed = u"列式比较";
inline constexpr std::u16string_view kModeRegion = u"区域比较";

// What a mode text names: keyed column comparison, region comparison, or neither (an empty or any other
// text, which compares nothing). The one place that tells the modes apart.
enum class TSetupMode { None, Keyed, Region };
TSetupMode SetupModeOf(std::u16string_view mode);

// The mark of a formula difference where the settings name no colour of their own: a pale violet,
// apart from the differ, no-partner and same colours of the template.
constexpr TColor kDefaultFormulaColor = 0x00FFC8E6;

// The backgrounds a comparison marks cells with.
struct TMarkColors {
    TColor Differ = 0;                      // (2,8)
    TColor NoPartner = 0;                   // (2,9)
    TColor Same = 0;                        // (2,10)
    TColor Formula = kDefaultFormulaColor;  // formula differences (比较公式): a word in (1,0)
    bool operator==(const TMarkColors&) const = default;
};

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
    // The region the rows and key columns name, (Key1, FirstRow) to (Key2, LastRow): the pane region
    // that loading stored settings sets.
    TZcRange SettingsRegion() const { return {Key1.Or0(), FirstRow.Or0(), Key2.Or0(), LastRow.Or0()}; }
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

    TSetupMode Kind() const { return SetupModeOf(Mode); }
    bool IsKeyed() const { return Kind() == TSetupMode::Keyed; }
    bool IsRegion() const { return Kind() == TSetupMode::Region; }
    // What a stored configuration keeps: every number as a whole number (a text that is none as 0) and
    // no regions; the rest as it is.
    TCompareSetup Stored() const;
    bool operator==(const TCompareSetup&) const = default;
};

}  // namespace pelsora
