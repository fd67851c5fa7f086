#include "grid/cell_list_note.h"

#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {

std::string CellListNote(const TDezeDataGrid& grid, const TZcRange& range,
                         const std::function<bool(const TZcCell&, int col, int row)>& listed) {
    constexpr int kNamed = 10;  // cells named before "等"
    std::string names;
    int count = 0;
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (const TZcCell& cell : grid.RowCells(r)) {
            const int c = TZcRowCells::Column(cell);
            if (c < range.Left || c > range.Right || !listed(cell, c, r))
                continue;
            if (++count <= kNamed)
                names += (count > 1 ? SaidInUi(TR_FORM("Engine", "、")) : "") +
                         Utf16ToUtf8(ColumnRefName(c - range.Left + 1)) + std::to_string(r - range.Top + 1);
        }
    if (count == 0)
        return {};
    return "单元格 " + names + (count > kNamed ? " 等 " + std::to_string(count) + " 个单元格" : "");
}

}  // namespace pelsora
