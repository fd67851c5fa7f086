#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "grid/grid.h"

using namespace pelsora;

namespace {

// Where a cell's characters are stored: cells sharing one block see the same address.
const char16_t* Chars(const TDezeDataGrid& g, int col, int row) {
    return g.CellAt(col, row)->TextView().data();
}

}  // namespace

TEST(CellText, CellsGivenOneTextShareItAndOutliveIt) {
    TDezeDataGrid g;
    {
        TZcText text(u"共享 text");
        for (int row = 1; row <= 3; ++row)
            g.EnsureCell(1, row).SetString(text);
    }
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(g.Cells(1, row).ValueType(), zvtString);
        EXPECT_EQ(g.Cells(1, row).AsString(), u"共享 text");
    }
    EXPECT_EQ(Chars(g, 1, 1), Chars(g, 1, 3));
    // A cell's text handed on is the same block; a cell without a text hands on the empty text.
    EXPECT_EQ(g.CellAt(1, 1)->SharedText().View().data(), Chars(g, 1, 1));
    g.EnsureCell(2, 1).SetNumber(1);
    EXPECT_TRUE(g.CellAt(2, 1)->SharedText().Empty());
    // A cell given another value leaves the others their text.
    g.Cells(1, 2).SetAsString(u"own");
    g.Cells(1, 3).SetAsFloat(4);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"共享 text");
    EXPECT_EQ(g.Cells(1, 2).AsString(), u"own");
    EXPECT_NE(Chars(g, 1, 1), Chars(g, 1, 2));
}

TEST(CellText, SharedTextsBehaveAsTextsSet) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"one character", u"x"},
        {"long text", std::u16string(100000, u'长')},
        {"longest with a 16-bit length", std::u16string(0xFFFE, u'a')},
        {"shortest with a 32-bit length", std::u16string(0xFFFF, u'b')},
        {"formula-like text stays a text", u"=A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcCell shared, set;
        shared.SetString(TZcText(c.text));
        set.SetString(c.text);
        EXPECT_EQ(shared.Value(), set.Value());
        EXPECT_EQ(shared.TextView(), c.text);
    }
    // The empty text makes the cell empty, as SetString(u"") does.
    TZcCell cell;
    cell.SetString(TZcText(u"before"));
    cell.SetString(TZcText());
    EXPECT_EQ(cell.ValueType(), zvtNull);
    cell.SetString(TZcText(u""));
    EXPECT_EQ(cell.ValueType(), zvtNull);
}

TEST(CellText, SettingDropsTheFormulaAndTheCellsOwnTextMayBeSetAgain) {
    TZcText text(u"value");
    TZcCell cell;
    cell.SetNumber(3);
    TZcFormula f;
    f.Text = u"=1+2";
    ASSERT_TRUE(cell.SetCellFormula(f));
    cell.SetString(text);
    EXPECT_FALSE(cell.HasFormula());
    EXPECT_EQ(cell.TextView(), u"value");
    cell.SetString(text);  // the block the cell already holds
    cell.SetString(cell.TextView());
    EXPECT_EQ(cell.TextView(), u"value");
    EXPECT_EQ(text.View(), u"value");
}

// Copies (a grid's content copied for undo or a snapshot, single cells) share the blocks; changing
// either side afterwards leaves the other as it was.
TEST(CellText, CopiesShareTextsAndStayApart) {
    TDezeDataGrid source;
    TZcText text(u"repeated");
    for (int row = 1; row <= 50; ++row) {
        source.EnsureCell(1, row).SetString(text);
        source.EnsureCell(2, row).SetString(u"own " +
                                            std::u16string(1, static_cast<char16_t>(u'a' + row % 26)));
        source.EnsureCell(3, row).SetFormula(u"=B" + std::u16string(1, u'1'));
    }
    TDezeDataGrid copy;
    copy.AssignContent(source);
    EXPECT_EQ(Chars(copy, 1, 7), Chars(source, 1, 7));
    EXPECT_EQ(Chars(copy, 2, 7), Chars(source, 2, 7));

    source.Cells(1, 7).SetAsString(u"changed");
    source.Cells(2, 7).Clear();
    source.ClearGrid();
    EXPECT_EQ(copy.Cells(1, 7).AsString(), u"repeated");
    EXPECT_EQ(copy.Cells(2, 7).AsString(), u"own h");
    EXPECT_EQ(copy.Cells(3, 7).ValueType(), zvtFormula);
    EXPECT_EQ(copy.Cells(3, 7).AsString(), u"=B1");

    // Assigning back (an undo) gives the copied values again.
    source.AssignContent(copy);
    copy.ClearAll();
    EXPECT_EQ(source.Cells(1, 50).AsString(), u"repeated");
    EXPECT_EQ(source.Cells(2, 7).AsString(), u"own h");

    TZcCell one;
    one.SetString(text);
    TZcCell assigned;
    assigned.SetNumber(1);
    assigned = one;
    TZcCell moved = std::move(one);
    assigned.SetString(u"other");
    EXPECT_EQ(moved.TextView(), u"repeated");
    EXPECT_EQ(assigned.TextView(), u"other");
}

// More cells than one block's count holds: the text goes on in copies of the block.
TEST(CellText, OneTextGivenToMoreCellsThanABlockCounts) {
    TDezeDataGrid g;
    TZcText text(u"many");
    for (int row = 1; row <= 70000; ++row)
        g.EnsureCell(1, row).SetString(text);
    TDezeDataGrid copy;
    copy.AssignContent(g);
    g.ClearGrid();
    EXPECT_EQ(copy.Cells(1, 1).AsString(), u"many");
    EXPECT_EQ(copy.Cells(1, 70000).AsString(), u"many");
    EXPECT_EQ(text.View(), u"many");
}

// A reader's share of another cell's text (ShareStringOf) gives the cell what SetString of that cell's
// SharedText() gives, whatever the cell held before; a cell without a text shares nothing.
TEST(CellText, SharingACellsTextGivesWhatSettingItsSharedTextGives) {
    struct Before {
        const char* name;
        void (*make)(TZcCell&);
    };
    const Before befores[] = {
        {"new", [](TZcCell&) {}},
        {"number", [](TZcCell& c) { c.SetNumber(2.5); }},
        {"own text", [](TZcCell& c) { c.SetString(u"own"); }},
        {"the same text", [](TZcCell& c) { c.SetString(u"shared " + std::u16string(0xFFFF, u'x')); }},
        {"formula kept",
         [](TZcCell& c) {
             c.SetNumber(3);
             TZcFormula f;
             f.Text = u"=1+2";
             c.SetCellFormula(f);
         }},
        {"large font id",
         [](TZcCell& c) {
             c.SetString(u"boxed");
             c.SetFontId(300);
         }},
    };
    const std::u16string texts[] = {u"a", u"shared " + std::u16string(0xFFFF, u'x')};
    for (const std::u16string& text : texts) {
        TZcCell from;
        from.SetString(text);
        for (const Before& b : befores) {
            SCOPED_TRACE(b.name);
            TZcCell shared, set;
            b.make(shared);
            b.make(set);
            shared.SetStyleId(7);
            set.SetStyleId(7);
            EXPECT_TRUE(shared.ShareStringOf(from));
            set.SetString(from.SharedText());
            EXPECT_EQ(shared.Value(), set.Value());
            EXPECT_EQ(shared.HasFormula(), set.HasFormula());
            EXPECT_EQ(shared.FontId(), set.FontId());
            EXPECT_EQ(shared.StyleId(), set.StyleId());
            EXPECT_EQ(shared.TextView().data(), from.TextView().data());
        }
    }
    TZcCell number, cell;
    number.SetNumber(1);
    cell.SetString(u"kept");
    EXPECT_FALSE(cell.ShareStringOf(number));
    EXPECT_FALSE(cell.ShareStringOf(cell));
    EXPECT_EQ(cell.TextView(), u"kept");
}

// Shared from one cell by more cells than a block counts: the text goes on in copies, and every cell
// keeps it after the first is gone.
TEST(CellText, OneCellsTextSharedByMoreCellsThanABlockCounts) {
    std::vector<TZcCell> cells(70000);
    cells[0].SetString(u"many");
    for (size_t i = 1; i < cells.size(); ++i)
        ASSERT_TRUE(cells[i].ShareStringOf(cells[0]));
    EXPECT_NE(cells[69999].TextView().data(), cells[0].TextView().data());
    cells[0].SetNull();
    EXPECT_EQ(cells[1].TextView(), u"many");
    EXPECT_EQ(cells[69999].TextView(), u"many");
}

TEST(CellText, PoolGivesOneTextPerDistinctText) {
    TZcTextPool pool;
    const TZcText& a = pool.Intern(u"alpha");
    const TZcText& b = pool.Intern(u"beta");
    std::u16string again = u"alpha";
    EXPECT_EQ(pool.Intern(again).View().data(), a.View().data());
    EXPECT_NE(a.View().data(), b.View().data());
    EXPECT_TRUE(pool.Intern(u"").Empty());
    EXPECT_EQ(pool.Size(), 2u);

    // Texts taken from the pool stay when it is cleared.
    TDezeDataGrid g;
    for (int row = 1; row <= 1000; ++row)
        g.EnsureCell(1, row).SetString(pool.Intern(row % 2 ? u"alpha" : u"beta"));
    pool.Clear();
    EXPECT_EQ(g.Cells(1, 999).AsString(), u"alpha");
    EXPECT_EQ(g.Cells(1, 1000).AsString(), u"beta");
    EXPECT_EQ(Chars(g, 1, 1), Chars(g, 1, 999));
}

// Two threads set and copy cells of distinct rows from one text (the cells made beforehand: making
// cells is the grid's own business), and drop them again.
TEST(CellText, TextsAreSharedAcrossThreads) {
    TDezeDataGrid g;
    for (int row = 1; row <= 2000; ++row) {
        g.EnsureCell(1, row);
        g.EnsureCell(2, row);
    }
    TZcText text(u"both threads");
    auto fill = [&](int first) {
        for (int row = first; row < first + 1000; ++row) {
            g.CellAt(1, row)->SetString(text);
            TZcCell copy = *g.CellAt(1, row);
            *g.CellAt(2, row) = copy;
        }
    };
    std::thread other(fill, 1001);
    fill(1);
    other.join();
    for (int row : {1, 1000, 1001, 2000}) {
        EXPECT_EQ(g.Cells(1, row).AsString(), u"both threads");
        EXPECT_EQ(Chars(g, 2, row), text.View().data());
    }
    auto clear = [&](int first) {
        for (int row = first; row < first + 1000; ++row) {
            g.CellAt(1, row)->SetNull();
            g.CellAt(2, row)->SetNumber(row);
        }
    };
    std::thread clearing(clear, 1001);
    clear(1);
    clearing.join();
    EXPECT_EQ(text.View(), u"both threads");
}
