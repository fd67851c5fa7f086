#include <gtest/gtest.h>

#include <malloc.h>

#include "grid/grid.h"

using namespace pelsora;

namespace {

TZcFormula XlsFormula() {
    TZcFormula f;
    f.Text = u"=B2*C2";
    f.Biff8 = {0x44, 1, 0, 1, 0xC0, 0x44, 1, 0, 2, 0xC0, 0x05, 0xAA};  // two tRef, tMul, one extra byte
    f.Biff8Size = 11;
    return f;
}

TZcFormula ArrayFormula() {
    TZcFormula f;
    f.Text = u"=SUM(A1:A3*B1:B3)";
    f.IsArray = true;
    f.ArrayLeft = 4;
    f.ArrayTop = 70000;
    f.ArrayRight = 5;
    f.ArrayBottom = 70002;
    return f;
}

}  // namespace

// A formula is kept beside every kind of cached value, on plain cells and on cells that already keep
// a large font id or extra data in their box, and comes back whole.
TEST(CellFormula, KeptBesideTheCachedValue) {
    struct Case {
        const char* name;
        TZcValue value;
        TZcFormula formula;
        bool boxed;  // a large font id and a drop-down list beforehand
    };
    const Case cases[] = {
        {"number", TZcValue::FromNumber(2.5), XlsFormula(), false},
        {"text", TZcValue::FromString(u"ab"), ArrayFormula(), false},
        {"boolean", TZcValue::FromBoolean(true), XlsFormula(), true},
        {"error", TZcValue::FromError(kErrorDiv0), ArrayFormula(), true},
        {"empty", TZcValue::Null(), XlsFormula(), false},
    };
    TDezeDataGrid g;
    uint32_t bigFont = 0;
    for (int i = 0; i < 300; ++i) {
        TZcFont f;
        f.Height = -(8 + i);
        bigFont = g.InternFont(f);
    }
    int col = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcCellRef cell = g.Cells(col, 3);
        cell.SetValue(c.value);
        if (c.boxed) {
            cell.SetFontId(bigFont);
            g.SetCellType(col, 3, cellDropDownList);
            g.AddItem(col, 3, u"one");
        }
        EXPECT_FALSE(cell.HasFormula());
        cell.SetCellFormula(c.formula);
        EXPECT_TRUE(cell.HasFormula());
        EXPECT_EQ(cell.FormulaText(), c.formula.Text);
        EXPECT_EQ(cell.Formula(), c.formula);
        EXPECT_EQ(cell.Value(), c.value);
        EXPECT_EQ(cell.FontId(), c.boxed ? bigFont : 0u);
        EXPECT_EQ(g.Items(col, 3).size(), c.boxed ? 1u : 0u);

        TZcCell copy = *g.CellAt(col, 3);
        EXPECT_EQ(copy.Formula(), c.formula);
        TZcCell moved = std::move(copy);
        EXPECT_EQ(moved.Formula(), c.formula);
        EXPECT_FALSE(copy.HasFormula());

        cell.ClearFormula();
        EXPECT_FALSE(cell.HasFormula());
        EXPECT_EQ(cell.Value(), c.value);
        EXPECT_EQ(g.Items(col, 3).size(), c.boxed ? 1u : 0u);
        ++col;
    }
}

// A value set through any setter drops the formula; style, colour and font changes keep it.
TEST(CellFormula, AValueChangeDropsItAndALookChangeKeepsIt) {
    struct Case {
        const char* name;
        void (*change)(TZcCellRef);
        bool kept;
    };
    const Case cases[] = {
        {"SetAsString", [](TZcCellRef c) { c.SetAsString(u"[other]"); }, false},
        {"SetAsString of the formula text", [](TZcCellRef c) { c.SetAsString(c.FormulaText()); }, false},
        {"SetAsFloat", [](TZcCellRef c) { c.SetAsFloat(3); }, false},
        {"SetAsInteger", [](TZcCellRef c) { c.SetAsInteger(3); }, false},
        {"SetValue", [](TZcCellRef c) { c.SetValue(TZcValue::FromBoolean(false)); }, false},
        {"Clear", [](TZcCellRef c) { c.Clear(); }, false},
        {"SetColor", [](TZcCellRef c) { c.SetColor(0x00FF00); }, true},
        {"SetFont",
         [](TZcCellRef c) {
             TZcFont f;
             f.Name = u"Arial";
             c.SetFont(f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid g;
        g.Cells(1, 1).SetAsFloat(2.5);
        g.Cells(1, 1).SetCellFormula(XlsFormula());
        c.change(g.Cells(1, 1));
        EXPECT_EQ(g.HasFormula(1, 1), c.kept);
        if (!c.kept) {
            EXPECT_EQ(g.FormulaText(1, 1), u"");
        }
    }
}

// Rows that move, are deleted or are copied with the content carry their cells' formulas.
TEST(CellFormula, MovesWithItsRow) {
    TDezeDataGrid g;
    g.SetColCount(3);
    g.SetRowCount(6);
    for (int row = 1; row < 6; ++row) {
        g.Cells(1, row).SetAsFloat(row);
        TZcFormula f;
        f.Text = u"=A" + std::u16string(1, char16_t(u'0' + row));
        g.SetCellFormula(1, row, f);
    }
    g.DeleteRows(2, 2);
    EXPECT_EQ(g.FormulaText(1, 1), u"=A1");
    EXPECT_EQ(g.FormulaText(1, 2), u"=A4");
    EXPECT_EQ(g.FormulaText(1, 3), u"=A5");
    TDezeDataGrid copy;
    copy.AssignContent(g);
    EXPECT_EQ(copy.FormulaText(1, 3), u"=A5");
    EXPECT_EQ(copy.Cells(1, 3).AsInteger(), 5);
}

// A formula read without a cached value stays a zvtFormula value, and is the cell's formula.
TEST(CellFormula, AFormulaValueIsTheCellsFormula) {
    TDezeDataGrid g;
    g.Cells(1, 1).SetValue(TZcValue::FromFormula(u"=A1+1"));
    EXPECT_TRUE(g.HasFormula(1, 1));
    EXPECT_EQ(g.FormulaText(1, 1), u"=A1+1");
    EXPECT_EQ(g.Formula(1, 1).Text, u"=A1+1");
    g.Cells(1, 2).SetValue(TZcValue::FromFormula(u"="));
    EXPECT_FALSE(g.HasFormula(1, 2));
    // The grid's text entry point keeps a formula given without its "=".
    g.Cells(2, 2).SetAsFloat(1);
    g.SetCellFormula(g.Cells(2, 2), u"SUM(A1:A2)", 2, 2);
    EXPECT_EQ(g.FormulaText(2, 2), u"=SUM(A1:A2)");
}

// A formula costs its cell one heap block of at most 64 bytes for a short formula from an .xlsx or
// an .xls; a value cell none.
TEST(CellFormula, ShortFormulasCostAtMost64Bytes) {
    struct Case {
        const char* name;
        TZcFormula formula;
    };
    TZcFormula xlsx;
    xlsx.Text = u"=B2*C2";
    const Case cases[] = {{"from an .xlsx", xlsx}, {"from an .xls", XlsFormula()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcCell cell;
        cell.SetNumber(2.5);
        size_t before = mallinfo2().uordblks;
        cell.SetCellFormula(c.formula);
        size_t after = mallinfo2().uordblks;
        EXPECT_LE(after - before, 64u);
        // glibc counts the chunks it keeps in its thread cache as in use, so the block given back is
        // checked through the cell, not through mallinfo.
        cell.SetNumber(1);
        EXPECT_FALSE(cell.HasFormula());
    }
}

namespace {

// Renders the two-tRef product of XlsFormula's tokens, as the .xls reader's renderer would.
std::u16string RenderProduct(std::span<const uint8_t> bytes, size_t cce) {
    if (cce != 11 || bytes.size() < cce)
        return {};
    auto ref = [&](size_t at) {
        return std::u16string(1, static_cast<char16_t>(u'A' + (bytes[at + 2] & 0x3F))) +
               static_cast<char16_t>(u'1' + bytes[at]);
    };
    return u"=" + ref(1) + u"*" + ref(6);
}

}  // namespace

// A formula kept as its tokens alone has its text made by the renderer whenever it is asked, and is
// otherwise the formula a cell keeps: copied and dropped with the value, no heap block of its own
// beyond the box of the tokens.
TEST(CellFormula, KeptAsItsTokensAloneShowsTheRenderedText) {
    SetBiff8FormulaRenderer(&RenderProduct);
    const TZcFormula source = XlsFormula();
    TDezeDataGrid g;
    g.Cells(1, 1).SetAsFloat(2.5);
    TZcCell* cell = g.CellAt(1, 1);
    ASSERT_TRUE(cell->SetCellFormulaTokens(source.Biff8, source.Biff8Size));
    EXPECT_TRUE(g.HasFormula(1, 1));
    EXPECT_EQ(g.FormulaText(1, 1), u"=B2*C2");
    EXPECT_EQ(g.Formula(1, 1), source);
    EXPECT_EQ(g.Cells(1, 1).AsFloat(), 2.5);

    TZcCell copy = *cell;
    EXPECT_EQ(copy.Formula(), source);
    EXPECT_FALSE(cell->SetCellFormulaTokens({}, 0));
    g.Cells(1, 1).SetAsFloat(3);
    EXPECT_FALSE(g.HasFormula(1, 1));
    EXPECT_EQ(g.FormulaText(1, 1), u"");
    EXPECT_EQ(copy.FormulaText(), u"=B2*C2");
    SetBiff8FormulaRenderer(nullptr);
    EXPECT_EQ(copy.FormulaText(), u"");
    EXPECT_TRUE(copy.HasFormula());
}
