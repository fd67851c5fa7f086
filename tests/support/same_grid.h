/*
 * Checks that a grid read back from a saved copy matches the grid it came from. Sheet-wide
 * settings and sizes are compared first, then every cell inside the larger of the two sizes, then
 * columns, merges, frozen panes and the scroll position. Cells are compared by value type and text
 * before anything else, so an empty cell on one side still shows up. Cell checks use ASSERT, so
 * the first differing cell ends the whole comparison, and the column and sheet checks after the
 * loops then do not run.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "grid/grid.h"
#include "platform/codepage.h"

namespace pelsora::test {

// What a reader of the saved copy must find again, cell by cell and for the sheet as a whole.
// Column widths may differ by widthTolerance pixels.
inline void ExpectSameGrid(TDezeDataGrid& a, TDezeDataGrid& b, const std::string& where,
                           int widthTolerance = 0) {
    EXPECT_EQ(a.Date1904(), b.Date1904()) << where;  // the serial numbers of dates mean the same days
    EXPECT_EQ(a.RowCount(), b.RowCount()) << where;
    EXPECT_EQ(a.ColCount(), b.ColCount()) << where;
    // The loops run over the larger of the two sizes, so a cell that only one grid has is still
    // reported. They start at 1, which skips row 0 and column 0.
    int rows = std::max(a.RowCount(), b.RowCount());
    int cols = std::max(a.ColCount(), b.ColCount());
    // Both fonts are measured at the pixels per inch of a, so a different value in b cannot make
    // equal fonts look different.
    int ppi = a.PixelsPerInch();
    for (int r = 1; r < rows; ++r) {
        EXPECT_EQ(a.RowHeight(r), b.RowHeight(r)) << where << " row " << r;
        for (int c = 1; c < cols; ++c) {
            std::string at = where + " cell (" + std::to_string(c) + ", " + std::to_string(r) + ")";
            TZcCellRef x = a.Cells(c, r);
            TZcCellRef y = b.Cells(c, r);
            // ASSERT returns from this function at the first cell that differs, so one bad cell
            // does not flood the report.
            ASSERT_EQ(x.ValueType(), y.ValueType()) << at;
            ASSERT_EQ(Utf16ToUtf8(x.AsString()), Utf16ToUtf8(y.AsString())) << at;
            // Colour, font and style are only compared when at least one of the two cells exists.
            if (!x.Exists() && !y.Exists())
                continue;
            ASSERT_EQ(ColorToRGB(x.Color()), ColorToRGB(y.Color())) << at;
            const TZcFont& fx = a.CellFont(c, r);
            const TZcFont& fy = b.CellFont(c, r);
            ASSERT_EQ(fx.Name, fy.Name) << at;
            ASSERT_EQ(fx.Size(ppi), fy.Size(ppi)) << at;
            ASSERT_EQ(fx.StyleBits, fy.StyleBits) << at;
            ASSERT_EQ(ColorToRGB(fx.Color), ColorToRGB(fy.Color)) << at;
            const TZcStyle& sx = a.CellStyle(c, r);
            const TZcStyle& sy = b.CellStyle(c, r);
            // Every side from kLineLeft through kLineBottom, both ends included.
            for (int side = kLineLeft; side <= kLineBottom; ++side) {
                ASSERT_EQ(sx.Lines[side].Style, sy.Lines[side].Style) << at << " side " << side;
                ASSERT_EQ(ColorToRGB(sx.Lines[side].Color), ColorToRGB(sy.Lines[side].Color)) << at;
            }
            ASSERT_EQ(sx.FormatString, sy.FormatString) << at;
            ASSERT_EQ(sx.HorzAlign, sy.HorzAlign) << at;
            ASSERT_EQ(sx.VertAlign, sy.VertAlign) << at;
            ASSERT_EQ(sx.Options, sy.Options) << at;
        }
    }
    for (int c = 1; c < cols; ++c) {
        // The width difference is taken as an absolute value. For example, widths 64 and 66 pass
        // with a tolerance of 2 and fail with the default of 0.
        EXPECT_LE(std::abs(a.ColWidth(c) - b.ColWidth(c)), widthTolerance)
            << where << " column " << c << ": " << a.ColWidth(c) << " and " << b.ColWidth(c);
        EXPECT_EQ(a.Columns(c).Visible(), b.Columns(c).Visible()) << where << " column " << c;
    }
    // The merged areas are compared as whole collections, not cell by cell.
    EXPECT_EQ(a.MergedAreas(), b.MergedAreas()) << where;
    EXPECT_EQ(a.ViewLockCol(), b.ViewLockCol()) << where;
    EXPECT_EQ(a.ViewLockRow(), b.ViewLockRow()) << where;
    EXPECT_EQ(a.LeftCol(), b.LeftCol()) << where;
    EXPECT_EQ(a.TopRow(), b.TopRow()) << where;
}

}  // namespace pelsora::test
