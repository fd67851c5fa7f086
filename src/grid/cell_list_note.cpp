/*
 * Builds a translated note that names the cells of a range chosen by the caller's predicate, for
 * example to point a user at them. The rows are walked top to bottom over the cells RowCells
 * yields, and those outside the range's columns or rejected by the predicate are skipped. Each
 * name is relative to the range: a column from ColumnRefName plus a row number counted from the
 * range top. At most ten are named; a larger total picks the counted form that also reports it.
 */
#include "grid/cell_list_note.h"

#include <vector>

#include "platform/codepage.h"

namespace pelsora {

TText CellListNote(const TDezeDataGrid& grid, const TZcRange& range,
                   const std::function<bool(const TZcCell&, int col, int row)>& listed) {
    constexpr int kNamed = 10;  // cells named before "等"
    std::vector<TTextPart> names;
    int count = 0;
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (const TZcCell& cell : grid.RowCells(r)) {
            const int c = TZcRowCells::Column(cell);
            if (c < range.Left || c > range.Right || !listed(cell, c, r))
                continue;
            // The count keeps rising past kNamed so the total reaches the note. For example, 14
            // listed cells give 10 names and a count of 14.
            if (++count <= kNamed)
                names.emplace_back(Utf16ToUtf8(ColumnRefName(c - range.Left + 1)) +
                                   std::to_string(r - range.Top + 1));
        }
    // No listed cell gives an empty text.
    if (count == 0)
        return {};
    if (count > kNamed)
        return TText::Counted(TR_COUNT_FORM("Engine", "单元格 %1 等 %n 个单元格"), count,
                              {TText::Listed(names)});
    return TText::Counted(TR_COUNT_FORM("Engine", "单元格 %1"), count, {TText::Listed(names)});
}

}  // namespace pelsora
