#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setup/compare_setup.h"

namespace pelsora {

// One column pair row: the texts of its three cells (UTF-8) and its own tolerance.
struct TSettingsPair {
    std::string bj_fieldcol;  // file 1 column reference, e.g. "3-C"
    std::string dz_fieldcol;  // file 2 column reference
    std::string cltype;       // action, e.g. "更新文件1"
    // Replaces the options' tolerance for this pair, and compares it by value.
    std::optional<TTolerance> tolerance = std::nullopt;
    bool operator==(const TSettingsPair&) const = default;
};

// The values of the settings sheet, named as a stored configuration names them. Texts are UTF-8.
struct TSettingsRecord {
    std::string bj_type;                          // (2,1) text: the mode
    std::string qy_chg_type;                      // (2,2) text: the region action
    int32_t bj_row_star = 0;                      // (2,4)
    int32_t bj_row_end = 0;                       // (3,4)
    int32_t dz_row_star = 0;                      // (2,5)
    int32_t dz_row_end = 0;                       // (3,5)
    int32_t bj_gjzd_1 = 0;                        // (2,6)
    int32_t bj_gjzd_2 = 0;                        // (3,6)
    int32_t dz_gjzd_1 = 0;                        // (2,7)
    int32_t dz_gjzd_2 = 0;                        // (3,7)
    TColor color_noeq = 0;                        // background of (2,8)
    TColor color_noin = 0;                        // background of (2,9)
    TColor color_eq = 0;                          // background of (2,10)
    TColor color_formula = kDefaultFormulaColor;  // the word "formula-color=N" in (1,0)
    std::vector<TSettingsPair> pairs;             // rows 13 .. RowCount-1, in sheet order
    TCompareOptions options;
    TRegionAlignment alignment;
    bool noin_mark_only = false;  // the word "unmatched-marked-only" in (1,0)
    bool operator==(const TSettingsRecord&) const = default;
};

}  // namespace pelsora
