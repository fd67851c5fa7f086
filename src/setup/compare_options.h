#pragma once

namespace pelsora {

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

}  // namespace pelsora
