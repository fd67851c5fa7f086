/*
 * Tests row pruning: PruneRows deletes, within a row range of a grid, either the rows carrying one
 * of the mark colours or the rows carrying none, and PruneRowsCommand reads that range from a
 * compare setup before pruning. Pane builds rows named r1, r2 and so on with an optional colour in
 * column 2, and Names lists the rows that remain below the fixed row 0. Colours are compared by
 * RGB value, so system colour constants match the plain colour they stand for.
 */
#include <gtest/gtest.h>

#include "compare/row_pruning.h"
#include "compare/settings_record.h"
#include "compare_fixture.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// kBlue is not among the mark colours and serves as a colour that marks nothing.
constexpr TColor kRed = 0x000000FF, kYellow = 0x0000FFFF, kGreen = 0x0098F887, kBlue = 0x00FF0000;
const TMarkColors kMarks{kRed, kYellow, kGreen};

// Rows 1..n named by their column 1 text; colours[i] colours column 2 of row i + 1 (0: none).
void Pane(TDezeDataGrid& g, const std::vector<TColor>& colors) {
    std::vector<std::vector<std::u16string>> rows;
    for (size_t i = 0; i < colors.size(); ++i) {
        std::string name = "r" + std::to_string(i + 1);
        rows.push_back({std::u16string(name.begin(), name.end()), u"", u""});
    }
    FillPane(g, rows);
    for (size_t i = 0; i < colors.size(); ++i) {
        // A zero entry leaves the cell uncoloured; the colour goes to column 2 of row i + 1, since
        // Cells takes the column first.
        if (colors[i])
            g.Cells(2, static_cast<int>(i) + 1).SetColor(colors[i]);
    }
}

std::u16string Names(TDezeDataGrid& g) {
    std::u16string out;
    // Starting at row 1 leaves out the fixed row 0, and each name is followed by a space, which is
    // why every expected text ends in one.
    for (int r = 1; r < g.RowCount(); ++r)
        out += g.Cells(1, r).AsString() + u" ";
    return out;
}

struct PruneCase {
    const char* name;
    std::vector<TColor> colors;
    TMarkColors marks;
    int first, last;
    bool removeMarked;
    std::u16string left;
};

TEST(RowPruning, RemovesMarkedOrUnmarkedRowsOfTheRange) {
    // In the first case red, yellow and green rows r1, r3 and r4 carry mark colours, so removing
    // marked rows leaves "r2 r5 " and removing unmarked ones leaves "r1 r3 r4 ". In the range 0 to
    // 9, past the last row, only r1 is unmarked and goes, while row 0 stays.
    const PruneCase cases[] = {
        {"marked rows go", {kRed, 0, kYellow, kGreen, 0}, kMarks, 1, 5, true, u"r2 r5 "},
        {"unmarked rows go", {kRed, 0, kYellow, kGreen, 0}, kMarks, 1, 5, false, u"r1 r3 r4 "},
        {"a colour that is no mark colour is unmarked", {kBlue, kRed}, kMarks, 1, 2, true, u"r1 "},
        {"white cells stay unmarked with a white mark colour",
         {kColorWhite, 0},
         {kColorWhite, kRed, kRed},
         1,
         2,
         true,
         u"r1 r2 "},
        {"a system mark colour matches its RGB value",
         {kColorWhite, 0},
         {kColorWindow, kRed, kRed},
         1,
         2,
         true,
         u"r1 r2 "},
        {"a system cell colour matches by RGB",
         {kColorWindowText, 0},
         {kColorBlack, kRed, kRed},
         1,
         2,
         true,
         u"r2 "},
        {"an all-unmarked range empties; rows after it move up",
         {0, 0, 0, kRed},
         kMarks,
         1,
         3,
         false,
         u"r4 "},
        {"first row after the last removes nothing", {kRed, kRed}, kMarks, 2, 1, true, u"r1 r2 "},
        {"rows outside the range stay", {kRed, kRed, kRed, kRed}, kMarks, 2, 3, true, u"r1 r4 "},
        {"a range from 0 never deletes the fixed row", {0, kRed}, kMarks, 0, 9, false, u"r2 "},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid g;
        Pane(g, c.colors);
        g.Cells(1, 0).SetAsString(u"head");
        PruneRows(g, c.first, c.last, c.marks, c.removeMarked);
        EXPECT_EQ(Names(g), c.left);
        // Row 0 holds "head" in every case and must survive the prune unchanged.
        EXPECT_EQ(g.Cells(1, 0).AsString(), u"head");
    }
}

TEST(RowPruning, ARowStyleColourMarksTheRow) {
    TDezeDataGrid g;
    Pane(g, {0, 0});
    TZcStyle s;
    s.SetBgColor(kYellow);
    g.Rows(2).SetStyle(s);
    // Only the row style carries yellow, with no cell coloured, yet row 2 counts as marked and is
    // removed.
    PruneRows(g, 1, 2, kMarks, true);
    EXPECT_EQ(Names(g), u"r1 ");
}

TEST(RowPruning, CommandReadsThePanesRangeAndRejectsBadNumbers) {
    TSheet sheet;
    sheet.F1First = u"2";
    sheet.F1Last = u"3";
    sheet.F2First = u"x";
    sheet.Differ = kRed;
    TDezeDataGrid set;
    sheet.Fill(set);
    TDezeDataGrid g1, g2;
    Pane(g1, {kRed, kRed, kRed});
    Pane(g2, {kRed, kRed, kRed});
    // With true the command reads file 1's range 2 to 3 and removes r2 and r3, returning an empty
    // message; with false it reads file 2's start "x" and returns the error while leaving g2
    // untouched.
    EXPECT_EQ(PruneRowsCommand(g1, ReadCompareSetup(set), true, true).Chinese(), "");
    EXPECT_EQ(Names(g1), u"r1 ");
    EXPECT_EQ(PruneRowsCommand(g2, ReadCompareSetup(set), false, true).Chinese(), "文件2起始行“x”不是整数");
    EXPECT_EQ(Names(g2), u"r1 r2 r3 ");
}

}  // namespace
