/*
 * Checks region comparison without row or column pairing: each cell of file 1's region is compared
 * with the cell at the same offset from file 2's top-left corner, and the action text decides
 * whether file 1's differing cell is replaced, annotated, coloured or both replaced and coloured.
 * File 2's pane is never changed. RegionOfFile2 is checked on its own for how file 2's extent
 * follows from file 1's region when its end is not given, and further tests pin progress calls,
 * reads past file 2's end, repeated runs and clamping of file 1's region to its data area.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "compare/region_compare.h"
#include "compare_fixture.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// kBlue is the starting colour of the tested cell, so a case can tell a kept colour from the
// differ colour.
constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;

// Only region2's top-left corner goes into the settings; rows and columns are not aligned.
TRegionSettings Region(TZcRange region1, TZcRange region2, std::u16string action) {
    return {region1, region2.Left, region2.Top, std::move(action), kDiffer};
}

struct ActionCase {
    const char* name;
    std::u16string action;
    TZcValue file1, file2;
    std::u16string text;
    TZcCellValueType type;
    TColor color;
};

TEST(RegionComparison, ActsOnFile1sDifferingCell) {
    const auto num = TZcValue::FromNumber;
    const auto str = TZcValue::FromString;
    // Texts are compared, not types: number 5 against text "5" is equal and leaves the cell a
    // number. The annotating action appends file 2's text in brackets, so 12 against 13 becomes
    // the string "12[13]"; an action text the run does not know is treated as marking.
    const ActionCase cases[] = {
        {"equal texts of different types are left alone", u"更改并标色", num(5), str(u"5"), u"5", zvtNumber,
         kBlue},
        {"annotate without a blank", u"比对并标色", num(12), num(13), u"12[13]", zvtString, kDiffer},
        {"replace keeps the colour", u"直接更改", str(u"a"), str(u"b"), u"b", zvtString, kBlue},
        {"a number arrives as its text", u"直接更改", str(u"a"), num(13), u"13", zvtString, kBlue},
        {"replace and mark", u"更改并标色", str(u"a"), str(u"b"), u"b", zvtString, kDiffer},
        {"mark", u"颜色标示", str(u"a"), str(u"b"), u"a", zvtString, kDiffer},
        {"an empty action marks", u"", str(u"a"), str(u"b"), u"a", zvtString, kDiffer},
        {"any other action marks", u"直接", str(u"a"), TZcValue(), u"a", zvtString, kDiffer},
        {"case matters", u"直接更改", str(u"a"), str(u"A"), u"A", zvtString, kBlue},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        // Every case uses cell (2,2) of a 2x2 pane, starting blue in file 1.
        FillPane(e1, {{u"", u""}, {u"", u""}});
        FillPane(e2, {{u"", u""}, {u"", u""}});
        e1.Cells(2, 2).SetValue(c.file1);
        e1.Cells(2, 2).SetColor(kBlue);
        e2.Cells(2, 2).SetValue(c.file2);
        const std::string before2 = Dump(e2);
        TProgressRecorder progress;
        RunRegionComparison(e1, e2, Region({2, 2, 2, 2}, {2, 2, 2, 2}, c.action), progress);
        EXPECT_EQ(e1.Cells(2, 2).AsString(), c.text);
        EXPECT_EQ(e1.Cells(2, 2).ValueType(), c.type);
        EXPECT_EQ(e1.Cells(2, 2).Color(), c.color);
        EXPECT_EQ(Dump(e2), before2);  // file 2 is never changed
    }
}

// An end of file 2's region that is not given (before its start; a stored configuration holds 0 there)
// is file 1's extent from file 2's start; an end that is given stays, whatever its size.
TEST(RegionComparison, File2sRegionWithoutItsEndTakesFile1sExtent) {
    struct Case {
        const char* name;
        TZcRange region1, region2, taken;
    };
    // Worked numbers: file 1's region is 4 columns (2 to 5) and 10 rows (3 to 12); with neither
    // end given, file 2 from (3,4) gets columns 3 to 6 and rows 4 to 13. A reversed file 1 region
    // counts as one cell, and an extent starting at INT32_MAX stops there instead of wrapping.
    const Case cases[] = {
        {"given in full: as it is", {2, 3, 5, 12}, {1, 4, 6, 20}, {1, 4, 6, 20}},
        {"last column 0", {2, 3, 5, 12}, {2, 3, 0, 12}, {2, 3, 5, 12}},
        {"last column 0 from column 1", {2, 3, 5, 12}, {1, 3, 0, 12}, {1, 3, 4, 12}},
        {"last row before the first", {2, 3, 5, 12}, {2, 5, 5, 1}, {2, 5, 5, 14}},
        {"neither end given", {2, 3, 5, 12}, {3, 4, 0, 0}, {3, 4, 6, 13}},
        {"a one-cell file 2 region is given", {2, 3, 5, 12}, {4, 4, 4, 4}, {4, 4, 4, 4}},
        {"file 1's region empty: one cell", {5, 3, 2, 12}, {2, 3, 0, 12}, {2, 3, 2, 12}},
        {"no overflow at the last int", {1, 1, 10, 10}, {INT32_MAX, 1, 0, 10}, {INT32_MAX, 1, INT32_MAX, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegionOfFile2(c.region1, c.region2), c.taken) << c.name;
}

TEST(RegionComparison, File2RegionIsAnchoredAtItsTopLeftWithFile1sExtent) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"x", u"a", u"b"}, {u"x", u"c", u"d"}, {u"x", u"x", u"x"}});
    FillPane(e2, {{u"y", u"y", u"y", u"y"},
                  {u"y", u"y", u"a", u"B"},
                  {u"y", u"y", u"C", u"d"},
                  {u"y", u"y", u"y", u"y"}});
    TProgressRecorder progress;
    // File 2's region is one cell; only its corner counts.
    RunRegionComparison(e1, e2, Region({2, 1, 3, 2}, {3, 2, 3, 2}, u"直接更改"), progress);
    // File 1's columns 2 to 3 and rows 1 to 2 read file 2's columns 3 to 4 and rows 2 to 3.
    EXPECT_EQ(e1.Cells(2, 1).AsString(), u"a");
    EXPECT_EQ(e1.Cells(3, 1).AsString(), u"B");
    EXPECT_EQ(e1.Cells(2, 2).AsString(), u"C");
    EXPECT_EQ(e1.Cells(3, 2).AsString(), u"d");
    EXPECT_EQ(e1.Cells(1, 1).AsString(), u"x");  // outside the region
    EXPECT_EQ(e1.Cells(2, 3).AsString(), u"x");
    EXPECT_EQ(progress.Max, 1);
    EXPECT_EQ(progress.Repaints, 2);
    EXPECT_EQ(progress.Positions, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(e1.UpdateCount(), 0);
}

TEST(RegionComparison, AReadBeyondFile2sEndComparesWithEmptyCells) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"a", u""}, {u"b", u"c"}});
    FillPane(e2, {{u"a"}});
    TProgressRecorder progress;
    // File 2 has a single data cell; the other three compared cells read as empty.
    RunRegionComparison(e1, e2, Region({1, 1, 2, 2}, {1, 1, 1, 1}, u"颜色标示"), progress);
    EXPECT_EQ(e1.Cells(1, 1).Color(), kColorWindow);
    EXPECT_EQ(e1.Cells(2, 1).Color(), kColorWindow);  // empty against nothing
    EXPECT_EQ(e1.Cells(1, 2).Color(), kDiffer);
    EXPECT_EQ(e1.Cells(2, 2).Color(), kDiffer);
    // Reading past file 2's end does not grow its pane.
    EXPECT_EQ(e2.RowCount(), 2);
}

TEST(RegionComparison, ASecondAnnotatingRunAnnotatesAgain) {
    TDezeDataGrid e1, e2;
    FillPane(e1, {{u"12"}});
    FillPane(e2, {{u"13"}});
    TProgressRecorder progress;
    for (int run = 0; run < 2; ++run)
        RunRegionComparison(e1, e2, Region({1, 1, 1, 1}, {1, 1, 1, 1}, u"比对并标色"), progress);
    // The second run compares "12[13]" with "13", finds them different and appends again.
    EXPECT_EQ(e1.Cells(1, 1).AsString(), u"12[13][13]");
}

struct BoundsCase {
    const char* name;
    TZcRange region1, region2;
    int changedCells;
};

// File 2's corner cell holds text, so a run that read row or column 0 would show it; a region
// touching row or column 0 or reaching past the pane still changes only the 4 data cells, and a
// reversed region changes none.
TEST(RegionComparison, VisitsOnlyFile1sDataArea) {
    const BoundsCase cases[] = {
        {"regions of 0 compare nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"last row before the first", {1, 2, 2, 1}, {1, 1, 1, 1}, 0},
        {"last column before the first", {2, 1, 1, 2}, {1, 1, 1, 1}, 0},
        {"a region over the fixed row and column", {0, 0, 2, 2}, {0, 0, 0, 0}, 4},
        {"a region past the last row and column", {1, 1, 99, 99}, {1, 1, 1, 1}, 4},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"a", u"b"}, {u"c", u"d"}});
        FillPane(e2, {{u"1", u"2"}, {u"3", u"4"}});
        e2.Cells(0, 0).SetAsString(u"corner");
        TProgressRecorder progress;
        RunRegionComparison(e1, e2, Region(c.region1, c.region2, u"更改并标色"), progress);
        int changed = 0;
        for (int r = 0; r < e1.RowCount(); ++r) {
            for (int col = 0; col < e1.ColCount(); ++col)
                changed += e1.Cells(col, r).Color() == kDiffer;
        }
        EXPECT_EQ(changed, c.changedCells);
        EXPECT_EQ(e1.Cells(0, 0).AsString(), u"");
        EXPECT_EQ(e1.RowCount(), 3);
        EXPECT_EQ(e1.ColCount(), 3);
    }
}

}  // namespace
