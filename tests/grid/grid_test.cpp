#include <gtest/gtest.h>

#include "grid/grid.h"

using namespace pelsora;

TEST(Grid, CellsAreCreatedOnFirstWrite) {
    TDezeDataGrid g;
    g.SetColCount(5);
    g.SetRowCount(5);
    EXPECT_FALSE(g.FindCell(2, 2).Exists());
    EXPECT_EQ(g.Cells(2, 2).AsString(), u"");
    EXPECT_EQ(g.Cells(2, 2).AsInteger(), 0);
    g.Cells(2, 2).SetAsString(u"abc");
    EXPECT_TRUE(g.FindCell(2, 2).Exists());
    EXPECT_EQ(g.Cells(2, 2).ValueType(), zvtString);
}

TEST(Grid, ValueConversions) {
    TDezeDataGrid g;
    auto c = g.Cells(1, 1);
    c.SetAsFloat(12);
    EXPECT_EQ(c.AsString(), u"12");
    EXPECT_EQ(c.AsInteger(), 12);
    c.SetAsFloat(12.5);
    EXPECT_THROW(c.AsInteger(), EConvertError);
    c.SetAsString(u" 42 ");
    EXPECT_EQ(c.AsInteger(), 42);
    c.SetAsString(u"x1");
    EXPECT_THROW(c.AsInteger(), EConvertError);
    c.SetValue(TZcValue::FromString(u"=A1"));
    EXPECT_EQ(c.ValueType(), zvtFormula);
    c.SetValue(TZcValue::FromString(u"="));
    EXPECT_EQ(c.ValueType(), zvtString);
    c.SetAsInteger(-7);
    EXPECT_EQ(c.ValueType(), zvtInteger);
    EXPECT_EQ(c.AsString(), u"-7");
}

TEST(Grid, RefNameIsBijectiveBase26) {
    EXPECT_EQ(ColumnRefName(1), u"A");
    EXPECT_EQ(ColumnRefName(26), u"Z");
    EXPECT_EQ(ColumnRefName(27), u"AA");
    EXPECT_EQ(ColumnRefName(28), u"AB");
    EXPECT_EQ(ColumnRefName(702), u"ZZ");
    EXPECT_EQ(ColumnRefName(703), u"AAA");
}

TEST(Grid, BackgroundFollowsCellRowColumnGridChain) {
    TDezeDataGrid g;
    g.SetColCount(4);
    g.SetRowCount(4);
    EXPECT_EQ(g.Cells(1, 1).Color(), kColorWindow);
    TZcStyle col;
    col.SetBgColor(0x0000FF);
    g.Columns(1).SetStyle(col);
    EXPECT_EQ(g.Cells(1, 1).Color(), 0x0000FFu);
    TZcStyle row;
    row.SetBgColor(0x00FF00);
    g.Rows(1).SetStyle(row);
    EXPECT_EQ(g.Cells(1, 1).Color(), 0x00FF00u);
    g.Cells(1, 1).SetColor(0xFF0000);
    EXPECT_EQ(g.Cells(1, 1).Color(), 0xFF0000u);
    // A cell style without a background of its own shows the row's.
    TZcStyle plain = g.Cells(1, 1).Style();
    plain.SetBgColor(kColorNone);
    g.Cells(1, 1).SetStyle(plain);
    EXPECT_EQ(g.Cells(1, 1).Color(), 0x00FF00u);
}

TEST(Grid, EqualStylesShareOneId) {
    TDezeDataGrid g;
    g.Cells(1, 1).SetColor(0x123456);
    g.Cells(2, 1).SetColor(0x123456);
    EXPECT_EQ(g.Cells(1, 1).StyleId(), g.Cells(2, 1).StyleId());
    g.Cells(2, 1).SetColor(0x654321);
    EXPECT_NE(g.Cells(1, 1).StyleId(), g.Cells(2, 1).StyleId());
}

TEST(Grid, DeleteRowsMovesLaterRowsUp) {
    TDezeDataGrid g;
    g.SetColCount(2);
    g.SetRowCount(6);
    for (int r = 1; r < 6; ++r) {
        g.Cells(1, r).SetAsInteger(r);
        g.Rows(r).SetTag(std::u16string(1, char16_t(u'0' + r)));
    }
    g.DeleteRows(2, 1);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cells(1, 2).AsInteger(), 3);
    EXPECT_EQ(g.Rows(2).Tag(), u"3");
}

TEST(Grid, DeleteRowSetEqualsDeletingBottomUp) {
    for (bool withMerge : {false, true}) {
        TDezeDataGrid a, b;
        for (auto* g : {&a, &b}) {
            g->SetColCount(3);
            g->SetRowCount(40);
            for (int r = 1; r < 40; ++r)
                g->Cells(1, r).SetAsInteger(r);
            if (withMerge)
                g->MergeCells(1, 10, 2, 12);
        }
        std::vector<int> rows = {3, 7, 8, 11, 20, 39, 1};
        std::vector<int> sorted = rows;
        std::sort(sorted.rbegin(), sorted.rend());
        for (int r : sorted)
            a.DeleteRows(r, 1);
        b.DeleteRowSet(rows);
        ASSERT_EQ(a.RowCount(), b.RowCount());
        for (int r = 1; r < a.RowCount(); ++r)
            EXPECT_EQ(a.Cells(1, r).AsInteger(), b.Cells(1, r).AsInteger());
        EXPECT_EQ(a.MergedAreas(), b.MergedAreas());
    }
}

TEST(Grid, SelectRangeClampsAndReports) {
    TDezeDataGrid g;
    g.SetColCount(5);
    g.SetRowCount(5);
    TZcRange seen{};
    g.OnSelectionChange = [&](const TZcRange& r) { seen = r; };
    g.SetCurCell(2, 3);
    g.SetCurCell(4, 4);
    EXPECT_EQ(g.Selection().OldCurCol, 2);
    EXPECT_EQ(g.Selection().OldCurRow, 3);
    g.SelectRange(0, 2, 9, 3);
    EXPECT_EQ(seen, (TZcRange{1, 2, 4, 3}));
}

TEST(Grid, UpdateCounterNests) {
    TDezeDataGrid g;
    int paints = 0;
    g.OnInvalidate = [&] { ++paints; };
    g.BeginUpdate();
    g.BeginUpdate();
    g.Cells(1, 1).SetAsString(u"x");
    g.EndUpdate();
    EXPECT_EQ(paints, 0);
    g.EndUpdate();
    EXPECT_EQ(paints, 1);
}

TEST(Grid, ClearGridKeepsRowHeights) {
    TDezeDataGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    g.SetRowHeight(1, 30);
    g.SetColWidth(1, 100);
    g.Cells(1, 1).SetAsString(u"a");
    g.MergeCells(1, 1, 2, 1);
    g.ClearGrid();
    EXPECT_FALSE(g.FindCell(1, 1).Exists());
    EXPECT_TRUE(g.MergedAreas().empty());
    EXPECT_EQ(g.RowHeight(1), 30);
    EXPECT_EQ(g.ColWidth(1), g.DefaultColWidth());
}

TEST(Grid, TextIsTheValueUnderItsNumberFormat) {
    struct Case {
        const char* Name;
        const char16_t* Format;
        TZcValue Value;
        bool Date1904;
        const char16_t* Text;
    };
    const Case cases[] = {
        {"a date", u"yyyy-mm-dd", TZcValue::FromNumber(45351), false, u"2024-02-29"},
        {"a date in the 1904 system", u"yyyy-mm-dd", TZcValue::FromNumber(43889), true, u"2024-02-29"},
        {"a percentage", u"0.00%", TZcValue::FromNumber(0.5), false, u"50.00%"},
        {"an amount", u"#,##0.00", TZcValue::FromNumber(1234567.891), false, u"1,234,567.89"},
        {"a whole number", u"0.0", TZcValue::FromInteger(-7), false, u"-7.0"},
        {"no format is General", u"", TZcValue::FromNumber(0.1), false, u"0.1"},
        {"a text through the text section", u"0;-0;0;\"<\"@\">\"", TZcValue::FromString(u"x"), false, u"<x>"},
        {"a text under a number format", u"0.00", TZcValue::FromString(u"abc"), false, u"abc"},
        {"a formula shows its text", u"0.00", TZcValue::FromFormula(u"=A1+1"), false, u"=A1+1"},
    };
    for (const Case& c : cases) {
        TDezeDataGrid g;
        g.SetDate1904(c.Date1904);
        TZcStyle style;
        style.FormatString = c.Format;
        g.Cells(1, 1).SetStyle(style);
        g.Cells(1, 1).SetValue(c.Value);
        EXPECT_EQ(g.Cells(1, 1).Text(), c.Text) << c.Name;
    }
}

TEST(Grid, AsStringStaysTheStoredValue) {
    TDezeDataGrid g;
    TZcStyle style;
    style.FormatString = u"yyyy-mm-dd";
    g.Cells(1, 1).SetStyle(style);
    g.Cells(1, 1).SetAsFloat(45351.5);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"45351.5");
    EXPECT_EQ(g.Cells(1, 1).Text(), u"2024-02-29");
}

TEST(Grid, TextFollowsTheRowStyleFormat) {
    TDezeDataGrid g;
    TZcStyle style;
    style.FormatString = u"0.0%";
    g.Rows(2).SetStyle(style);
    g.Cells(1, 2).SetAsFloat(0.25);
    EXPECT_EQ(g.Cells(1, 2).Text(), u"25.0%");
}
