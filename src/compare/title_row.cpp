#include "compare/title_row.h"

#include <string_view>
#include <vector>

namespace pelsora {
namespace {

// A character that a name is written with: a letter, or a character of a script beyond Latin-1 other
// than punctuation, symbols and the full-width digits and signs.
bool NamesSomething(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7)
        return false;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF20) ||
        (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) || c >= 0xFFE0)
        return false;
    return true;
}

bool IsTitleText(const TZcCell* cell) {
    if (!cell || cell->ValueType() != zvtString)
        return false;
    for (char16_t c : cell->TextView())
        if (NamesSomething(c))
            return true;
    return false;
}

}  // namespace

bool RowHasCells(const TDezeDataGrid& g, int row) {
    if (row < g.FixedRowCount() || row >= g.RowCount())
        return false;
    for (int col = g.FixedColCount(); col < g.ColCount(); ++col) {
        const TZcCell* cell = g.CellAt(col, row);
        if (cell && cell->ValueType() != zvtNull &&
            !(cell->ValueType() == zvtString && cell->TextView().empty()))
            return true;
    }
    return false;
}

bool IsTitleRow(const TDezeDataGrid& g, int row) {
    if (row < g.FixedRowCount() || row >= g.RowCount())
        return false;
    std::vector<int> titled;
    for (int col = g.FixedColCount(); col < g.ColCount(); ++col)
        if (IsTitleText(g.CellAt(col, row)))
            titled.push_back(col);
    if (titled.empty())
        return false;
    // A title that is not found again below is a title; a real title row stops at its first column.
    for (int col : titled) {
        const std::u16string_view title = g.CellAt(col, row)->TextView();
        bool again = false;
        for (int below = row + 1; below < g.RowCount() && !again; ++below) {
            const TZcCell* cell = g.CellAt(col, below);
            again = cell && cell->ValueType() == zvtString && cell->TextView() == title;
        }
        if (!again)
            return true;
    }
    return false;
}

}  // namespace pelsora
