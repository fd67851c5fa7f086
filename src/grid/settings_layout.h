#pragma once
#include <cstdint>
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

constexpr int kPairColFile1 = 1;  // a column reference such as "3-C"
constexpr int kPairColFile2 = 2;
constexpr int kPairColAction = 3;

// One column pair row: the texts of its three cells (UTF-8).
struct TSettingsPair {
    std::string bj_fieldcol;  // file 1 column reference, e.g. "3-C"
    std::string dz_fieldcol;  // file 2 column reference
    std::string cltype;       // action, e.g. "更新文件1"
    bool operator==(const TSettingsPair&) const = default;
};

// The values of the settings sheet, named as a stored configuration names them. Texts are UTF-8.
struct TSettingsRecord {
    std::string bj_type;               // (2,1) text: the mode
    std::string qy_chg_type;           // (2,2) text: the region action
    int32_t bj_row_star = 0;           // (2,4)
    int32_t bj_row_end = 0;            // (3,4)
    int32_t dz_row_star = 0;           // (2,5)
    int32_t dz_row_end = 0;            // (3,5)
    int32_t bj_gjzd_1 = 0;             // (2,6)
    int32_t bj_gjzd_2 = 0;             // (3,6)
    int32_t dz_gjzd_1 = 0;             // (2,7)
    int32_t dz_gjzd_2 = 0;             // (3,7)
    TColor color_noeq = 0;             // background of (2,8)
    TColor color_noin = 0;             // background of (2,9)
    TColor color_eq = 0;               // background of (2,10)
    std::vector<TSettingsPair> pairs;  // rows 13 .. RowCount-1, in sheet order
    bool operator==(const TSettingsRecord&) const = default;
};

}  // namespace pelsora
