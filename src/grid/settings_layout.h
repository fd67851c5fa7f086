#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace pelsora {

// Where the settings sheet (Grid_set) keeps each value. Cells are (column, row); column 1 holds the
// labels, columns 2 and 3 the values.
constexpr int kSetRowMode = 1;           // (2,1) the mode
constexpr int kSetRowRegionAction = 2;   // (2,2) the region action
constexpr int kSetRowRangeHeadings = 3;  // "起始", "终止" above columns 2 and 3
constexpr int kSetRowFile1Rows = 4;      // first and last row of file 1
constexpr int kSetRowFile2Rows = 5;
constexpr int kSetRowFile1Cols = 6;  // key columns, or the first and last column of the region
constexpr int kSetRowFile2Cols = 7;
constexpr int kSetRowDifferColor = 8;  // the colours are the backgrounds of column 2
constexpr int kSetRowNoPartnerColor = 9;
constexpr int kSetRowSameColor = 10;
constexpr int kSetRowPairTitle = 11;  // settings files keep the sheet numbers in (2,11) and (3,11)
constexpr int kSetRowPairHeadings = 12;
constexpr int kSetFirstPairRow = 13;  // column pair rows: file 1 column, file 2 column, action

constexpr int kSetColLabel = 1;
constexpr int kSetColFirst = 2;  // the mode, first rows, first key columns, the colours
constexpr int kSetColLast = 3;   // last rows, second key columns

// The hidden row 0 keeps the comparison options: (1,0) the names of those that are on ("ignore-width
// ignore-case trim ignore-space by-value"), (2,0) and (3,0) the absolute and relative tolerance. A
// pair row keeps its own tolerance in its fixed cell (0,p) as "abs rel". Sheets without them (settings
// files of earlier versions) compare exactly. The fixed cell (0,0) names the region alignments that
// are on ("align-rows align-columns"); sheets without it align nothing. The word "unmatched-marked-only"
// among the option names keeps rows without a partner where they are (marked, never appended to the
// other file); sheets without it do what the colours and the first pair's action decide. The word
// "formula-color=N" there keeps the mark colour of formula differences (N the colour as a decimal
// 0x00BBGGRR) where it is not kDefaultFormulaColor.
constexpr int kSetRowOptions = 0;
constexpr int kPairColTolerance = 0;
constexpr int kSetColAlignment = 0;

constexpr int kPairColFile1 = 1;  // a column reference such as "3-C"
constexpr int kPairColFile2 = 2;
constexpr int kPairColAction = 3;

// The mark of a formula difference where the settings name no colour of their own: a pale violet,
// apart from the differ, no-partner and same colours of the template.
constexpr TColor kDefaultFormulaColor = 0x00FFC8E6;

// How far apart two numbers may lie and still be the same: |x - y| <= max(Abs, Rel * max(|x|, |y|)).
// Both are >= 0.
struct TTolerance {
    double Abs = 0;
    double Rel = 0;
    bool operator==(const TTolerance&) const = default;
};

// What counts as the same text in a comparison. All off (the default) compares texts exactly. The text
// options apply in this order to both texts of keys, pair cells and region cells: NFKC (IgnoreWidth),
// full case folding (IgnoreCase), then White_Space removed at both ends (Trim) or everywhere
// (IgnoreSpace). ByValue compares pair and region cells (never keys) whose texts both read as numbers
// by value, within Tolerance.
struct TCompareOptions {
    bool IgnoreWidth = false;
    bool IgnoreCase = false;
    bool Trim = false;
    bool IgnoreSpace = false;
    bool ByValue = false;
    TTolerance Tolerance;
    // 比较公式: cells of equal values whose formulas differ (compared through the rows and columns the run
    // paired) are differences too, and copies between the files copy formulas.
    bool Formulas = false;
    bool operator==(const TCompareOptions&) const = default;
};

// How a region comparison pairs the rows and columns of its two regions: by position (both off, the
// default), rows aligned as a sequence diff aligns lines (Rows, "行对齐"), columns paired by the
// titles in the first row of both regions (Columns, "列对齐").
struct TRegionAlignment {
    bool Rows = false;
    bool Columns = false;
    bool operator==(const TRegionAlignment&) const = default;
};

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
