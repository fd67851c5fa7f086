#pragma once
#include <string>

#include "grid/grid.h"
#include "platform/codepage.h"

namespace pelsora::test {

// A pane as text, one line per cell that exists: "col,row,type,colour,text" with the colour as RGB in
// hex, the text of AsString. Two panes that list alike hold the same values and marks.
inline std::string PaneListing(TDezeDataGrid& grid) {
    std::string out =
        "rows " + std::to_string(grid.RowCount()) + " cols " + std::to_string(grid.ColCount()) + "\n";
    for (int r = 1; r < grid.RowCount(); ++r) {
        for (int c = 1; c < grid.ColCount(); ++c) {
            TZcCellRef cell = grid.Cells(c, r);
            if (!cell.Exists())
                continue;
            char color[16];
            std::snprintf(color, sizeof color, "%06X", static_cast<unsigned>(ColorToRGB(cell.Color())));
            out += std::to_string(c) + "," + std::to_string(r) + "," +
                   std::to_string(static_cast<int>(cell.ValueType())) + "," + color + "," +
                   Utf16ToUtf8(cell.AsString()) + "\n";
        }
    }
    return out;
}

}  // namespace pelsora::test
