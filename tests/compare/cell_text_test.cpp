// The text a comparison reads from a number cell is the text the cell gives (AsString), also where
// CellText writes a whole number without the general form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "platform/codepage.h"

namespace pelsora {
namespace {

TEST(CellText, NumbersReadAsTheCellWritesThem) {
    const double values[] = {0.0,
                             -0.0,
                             1,
                             -1,
                             4,
                             1234567,
                             -98765432101234,
                             999999999999999,  // 15 digits: the last whole number written whole
                             1e15,             // 1E+15
                             -1e15,
                             123456789012345678.0,
                             2.5,
                             -0.25,
                             1e-7,
                             0.1 + 0.2,
                             std::nan(""),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        TDezeDataGrid grid;
        grid.Cells(1, 1).SetAsFloat(v);
        std::u16string scratch;
        EXPECT_EQ(CellText(grid, 1, 1, scratch), grid.CellAt(1, 1)->AsString()) << v;
    }
}

}  // namespace
}  // namespace pelsora
