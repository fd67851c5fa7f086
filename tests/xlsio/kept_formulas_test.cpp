// Formulas of an .xls file kept beside their cached results: the text the formula text code renders,
// the token bytes (a shared formula's moved to each cell), an array formula with its range. The file
// is the XlsxWriter formula workbook saved by LibreOffice as Excel 97
// (tests/data/gen/make_formula_workbooks.py).
#include <gtest/gtest.h>

#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

TEST(XlsKeptFormulas, AreReadBesideTheirCachedResults) {
    struct Case {
        const char* cell;
        int col, row;  // of the pane: one fixed row and column
        const char16_t* formula;
        TZcValue value;  // Null: not checked (the text result is the reader's business, import_test.cpp)
        bool array;
    };
    const Case cases[] = {
        {"C1", 3, 1, u"=A1*B1", TZcValue::FromNumber(10), false},
        {"C3", 3, 3, u"=A3*B3", TZcValue::FromNumber(90), false},
        {"C4", 3, 4, u"=A4*B4", TZcValue::FromNumber(160), false},
        {"E1", 5, 1, u"=SUM(A1:A4*B1:B4)", TZcValue::FromNumber(300), true},
        {"F1", 6, 1, u"=IF(A1>1,\"big\",\"small\")", TZcValue::Null(), false},
        {"F2", 6, 2, u"=A1>0", TZcValue::FromBoolean(true), false},
        {"F3", 6, 3, u"=1/0", TZcValue::FromError(kErrorDiv0), false},
        {"F4", 6, 4, u"=Other!A1*2", TZcValue::FromNumber(14), false},
        {"G2", 7, 2, u"=SUM($A$1:A2)", TZcValue::FromNumber(3), false},
    };
    TDezeDataGrid grid;
    OpenSheetAsPane(grid, test::DataPath("formulas_libreoffice.xls"), 0, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        TZcFormula f = grid.Formula(c.col, c.row);
        EXPECT_EQ(f.Text, c.formula);
        EXPECT_EQ(f.IsArray, c.array);
        EXPECT_GT(f.Biff8Size, 0);
        EXPECT_LE(f.Biff8Size, f.Biff8.size());
        if (c.value.Type != zvtNull) {
            EXPECT_EQ(grid.Cells(c.col, c.row).Value(), c.value);
        }
    }
    // The tokens of a cell of the filled-down formula name its own row, as its own FORMULA would:
    // tRef A3 (row 2, column 0, both relative), tRef B3, tMul.
    const std::vector<uint8_t> c3 = {0x44, 2, 0, 0, 0xC0, 0x44, 2, 0, 1, 0xC0, 0x05};
    EXPECT_EQ(grid.Formula(3, 3).Biff8, c3);
    TZcFormula e1 = grid.Formula(5, 1);
    EXPECT_EQ(std::vector<int>({e1.ArrayLeft, e1.ArrayTop, e1.ArrayRight, e1.ArrayBottom}),
              std::vector<int>({5, 1, 5, 1}));
    EXPECT_FALSE(grid.HasFormula(1, 1));
}

}  // namespace
}  // namespace pelsora
