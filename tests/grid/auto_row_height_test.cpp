/*
 * Checks how wrapped cell text is counted in lines and how a grid turns that count into row
 * heights. WrappedLineCount is first tried alone on a table of texts and widths. Rows of a grid
 * are then checked with automatic row height off, then on, and finally during an update, where a
 * new text changes nothing until EndUpdate.
 */
#include "grid/auto_row_height.h"

#include <gtest/gtest.h>

#include "grid/grid.h"

using namespace pelsora;

namespace {

// FixedScreenMetrics: with the grid's font (height -11) a Latin character is 6 pixels wide, a CJK one 12.
void FillWrapped(TDezeDataGrid& g, int row, const std::u16string& text) {
    // The cell gets the wrap style before its text, so the text is set on a cell that already
    // wraps.
    TZcStyle wrap;
    wrap.Options = gcoWrapText;
    g.Cells(1, row).SetStyle(wrap);
    g.Cells(1, row).SetAsString(text);
}

}  // namespace

TEST(AutoRowHeight, WrappedLinesAreCounted) {
    struct Case {
        const char* Name;
        std::u16string Text;
        int Width;
        int Lines;
    };
    // Worked with 6 pixels a Latin character: 40 pixels hold six, so "abcde " fills the first
    // line; 60 hold ten, so twenty letters give 2 lines; 48 hold four CJK characters, so eight
    // give 2 lines.
    const Case cases[] = {
        {"fits on one line", u"abc def", 60, 1},
        {"breaks at the space", u"abcde fghij", 40, 2},
        {"line feeds start lines", u"a\nb\nc", 60, 3},
        {"a long word is broken inside", u"abcdefghijklmnopqrst", 60, 2},
        {"CJK characters break anywhere", u"一二三四五六七八", 48, 2},
    };
    TZcFont font;
    for (const Case& c : cases)
        EXPECT_EQ(WrappedLineCount(c.Text, c.Width, font, ScreenMetrics::Current()), c.Lines) << c.Name;
}

TEST(AutoRowHeight, RowsWithWrappedTextGrowWhenOn) {
    TDezeDataGrid g;
    g.SetColCount(3);
    g.SetRowCount(5);
    g.SetColWidth(1, 65);  // 60 pixels of text: ten Latin characters a line
    FillWrapped(g, 1, u"one two three four five six seven");  // four lines
    FillWrapped(g, 2, u"short");
    FillWrapped(g, 3, u"one two three four five six seven");
    g.Rows(3).SetCustomHeight(true);
    g.SetRowHeight(3, 19);
    g.Cells(1, 4).SetAsString(u"one two three four five six seven");  // not wrapped
    int defaultHeight = g.RowHeight(1);

    EXPECT_EQ(g.RowHeight(1), defaultHeight) << "off: nothing changes";
    g.SetAutoRowHeight(true);
    // At ten characters a line the text breaks as "one two", "three four", "five six", "seven":
    // four lines of the font's line height plus 3 pixels.
    EXPECT_EQ(g.RowHeight(1), 4 * LineHeight(g.Font()) + 3);
    EXPECT_EQ(g.RowHeight(2), defaultHeight) << "one line fits the default height";
    EXPECT_EQ(g.RowHeight(3), 19) << "a custom height stays";
    EXPECT_EQ(g.RowHeight(4), defaultHeight) << "texts without wrap do not grow rows";

    g.BeginUpdate();
    FillWrapped(g, 2, u"one two three four five six seven eight nine ten eleven");
    EXPECT_EQ(g.RowHeight(2), defaultHeight) << "nothing during an update";
    g.EndUpdate();
    EXPECT_GT(g.RowHeight(2), g.RowHeight(1));
}
