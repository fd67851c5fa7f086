/*
 * Grows rows to fit the wrapped text of their cells. FitRowHeights takes each wrapping cell's
 * shown text and counts its lines with WrappedLineCount, using the column width less padding and
 * the screen's text widths. LineHeight turns the font height into the pitch of one line, and a row
 * gets its tallest cell's need.
 */
#include "grid/auto_row_height.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "grid/grid.h"
#include "grid/shown_text.h"

namespace pelsora {
namespace {

// Every unit from U+2E80 up counts, surrogates included; each such unit is a piece of its own, so
// a line may break between any two.
bool IsCjk(char16_t c) {
    return c >= 0x2E80;
}

// Pixels a cell's text area gives up: the padding either side and the grid line (as the view draws).
constexpr int kPaddingX = 5;
constexpr int kPaddingY = 3;

}  // namespace

int LineHeight(const TZcFont& font) {
    // A negative height is the character height without internal leading; lines add about a quarter.
    int h = std::abs(font.Height);
    // Example: Height -12 gives 12 + 15/4 = 15 pixels, and Height 12 gives 13.
    return font.Height < 0 ? h + (h + 3) / 4 : h + 1;
}

int WrappedLineCount(std::u16string_view text, int width, const TZcFont& font, const ScreenMetrics& metrics) {
    // Clamped because a piece wider than the width is divided by it below.
    width = std::max(width, 1);
    auto widthOf = [&](std::u16string_view piece) {
        return metrics.TextWidth(font.Name, font.Height, font.Bold(), font.Italic(), piece);
    };
    int lines = 0;
    size_t start = 0;
    // The <= makes empty text count one line, and a text ending in a line break count an empty
    // last line, so "a\n" gives 2.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view para = text.substr(start, end - start);
        if (!para.empty() && para.back() == u'\r')
            para.remove_suffix(1);
        ++lines;
        int x = 0;
        for (size_t i = 0; i < para.size();) {
            // A piece: one CJK character, or a word with the spaces after it.
            size_t j = i + 1;
            if (!IsCjk(para[i])) {
                while (j < para.size() && para[j] != u' ' && !IsCjk(para[j]))
                    ++j;
            }
            size_t word = j;
            while (j < para.size() && para[j] == u' ')
                ++j;
            int w = widthOf(para.substr(i, word - i));
            // Spaces after a word are added to x without being tested against the width, so they
            // may hang past the edge without opening a new line.
            if (x > 0 && x + w > width) {
                ++lines;
                x = 0;
            }
            if (w > width) {  // broken inside
                // Example: with width 100, a piece of 250 adds 2 lines and leaves 50 on the last
                // one.
                lines += (w - 1) / width;
                w %= width;
            }
            x += w + (j > word ? widthOf(para.substr(word, j - word)) : 0);
            i = j;
        }
        start = end + 1;
    }
    return lines;
}

void FitRowHeights(TDezeDataGrid& grid) {
    const ScreenMetrics& metrics = ScreenMetrics::Current();
    std::u16string text;
    for (int r = grid.FixedRowCount(); r < grid.RowCount(); ++r) {
        // Rows sized by hand, and hidden rows, keep their height.
        if (grid.Rows(r).CustomHeight() || !grid.Rows(r).Visible())
            continue;
        int need = 0;
        int span = std::min(grid.RowCellSpan(r), grid.ColCount());
        for (int c = grid.FixedColCount(); c < span; ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (!cell || cell->ValueType() == zvtNull)
                continue;
            const TZcStyle& style = grid.CellStyle(c, r);
            if (!(style.Options & gcoWrapText) || grid.MergedAreaAt(c, r))
                continue;
            text.clear();
            TColor color = kColorNone;
            CellShownText(*cell, style, grid.Date1904(), text, color);
            const TZcFont& font = grid.CellFont(c, r);
            int lines = WrappedLineCount(text, grid.ColWidth(c) - kPaddingX, font, metrics);
            // Example: three lines in a font of Height -12 need 3 * 15 + 3 = 48 pixels.
            need = std::max(need, lines * LineHeight(font) + kPaddingY);
        }
        // Rows only grow, so a row already taller than its cells need keeps its height.
        if (need > grid.RowHeight(r))
            grid.SetRowHeight(r, need);
    }
}

}  // namespace pelsora
