// The same workbook saved by LibreOffice as .xls and as .xlsx opens into the same grid: values,
// fonts, fills, borders, number formats, alignment, row heights, column widths, merges, frozen panes.
#include <gtest/gtest.h>

#include "support/same_grid.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::ExpectSameGrid;
using test::XlsxPath;

struct Case {
    const char* name;
    int sheet;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SameContentTest : public testing::TestWithParam<Case> {};

TEST_P(SameContentTest, XlsAndXlsxGiveTheSameGrid) {
    const Case& c = GetParam();
    TDezeDataGrid fromXls;
    TDezeDataGrid fromXlsx;
    OpenSheetAsPane(fromXls, XlsxPath("lo_features.xls"), c.sheet);
    OpenXlsxSheetAsPane(fromXlsx, XlsxPath("lo_features.xlsx"), c.sheet);
    // LibreOffice's .xls gives every one of its 256 columns a COLINFO record, which widens the pane
    // to them; its .xlsx gives the default width once. The columns beyond the data must show alike.
    ASSERT_EQ(fromXls.ColCount(), 257);
    ASSERT_LE(fromXlsx.ColCount(), fromXls.ColCount());
    fromXlsx.SetColCount(fromXls.ColCount());
    if (c.sheet == 0) {
        // LibreOffice keeps the text result of D3 (="a"&"b") in the .xlsx but writes 0 into the .xls
        // (xlrd reads 0 there too): the one cell whose content the two files do not share.
        ASSERT_EQ(fromXls.Cells(4, 3).AsString(), u"0");
        ASSERT_EQ(fromXlsx.Cells(4, 3).AsString(), u"ab");
        fromXls.Cells(4, 3).SetAsString(u"ab");
    }
    ExpectSameGrid(fromXls, fromXlsx, c.name);
    EXPECT_EQ(fromXls.IsProtected(), fromXlsx.IsProtected());
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, SameContentTest,
                         testing::Values(Case{"values, texts, formula results", 0},
                                         Case{"fonts, fills, borders, formats, layout", 1},
                                         Case{"the sheet LibreOffice made of a chart sheet", 2},
                                         Case{"the sheet after it", 3}),
                         [](const auto& instance) { return std::to_string(instance.param.sheet); });

}  // namespace
}  // namespace pelsora
