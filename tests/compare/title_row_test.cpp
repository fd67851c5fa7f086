// Whether a sheet's first row is a row of titles, as a whole-workbook run decides whether to pair columns
// by their titles or to compare the sheet cell by cell.
#include <gtest/gtest.h>

#include "compare/compare_fixture.h"
#include "compare/title_row.h"

namespace pelsora {
namespace {

using testing::FillPane;
using Rows = std::vector<std::vector<std::u16string>>;

// Each case gives the grid rows in order and whether IsTitleRow should count row 1 as a row of
// titles.
struct TitleCase {
    const char* name;
    Rows rows;
    bool title;
};

TEST(TitleRow, TextsThatNameSomethingAndDoNotRecurAsData) {
    const TitleCase cases[] = {
        {"Titles", {{u"编号", u"名称"}, {u"A1", u"螺钉"}}, true},
        {"LatinTitles", {{u"id", u"Amount"}, {u"1", u"5"}}, true},
        {"TitlesWithDigits", {{u"Q1", u"2024年"}, {u"5", u"6"}}, true},
        {"OneTitleAlsoAValue", {{u"状态", u"金额"}, {u"状态", u"5"}}, true},
        {"NumbersAsText", {{u"11", u"12"}, {u"21", u"22"}}, false},
        {"DatesAndAmountsAsText", {{u"2024-01-01", u"6,075.72", u"-3%", u"１２"}, {u"x", u"y"}}, false},
        {"RowRepeatedAsData", {{u"甲", u"乙"}, {u"丙", u"丁"}, {u"甲", u"乙"}}, false},
        {"EmptyRow", {{u"", u""}, {u"编号", u"名称"}}, false},
    };
    // Every case fills a new grid, so no cells from an earlier case remain, and SCOPED_TRACE names
    // the case that fails.
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid g;
        FillPane(g, c.rows);
        EXPECT_EQ(IsTitleRow(g, 1), c.title);
    }
}

// Row 1 holds a float and an integer value, so it has cells but is no title row; row 2 holds a
// single string value and counts as titles. Rows 0, 3 and -1 are outside the two filled rows, and
// both functions must answer false there.
TEST(TitleRow, NumberCellsAreNoTitlesAndRowsOutOfTheGridNone) {
    TDezeDataGrid g;
    FillPane(g, {{u"", u""}, {u"", u""}});
    g.Cells(1, 1).SetValue(TZcValue::FromNumber(11));
    g.Cells(2, 1).SetValue(TZcValue::FromInteger(12));
    g.Cells(1, 2).SetValue(TZcValue::FromString(u"合计"));
    EXPECT_TRUE(RowHasCells(g, 1));
    EXPECT_FALSE(IsTitleRow(g, 1));
    EXPECT_TRUE(IsTitleRow(g, 2));
    for (int row : {0, 3, -1}) {
        EXPECT_FALSE(IsTitleRow(g, row)) << row;
        EXPECT_FALSE(RowHasCells(g, row)) << row;
    }
}

}  // namespace
}  // namespace pelsora
