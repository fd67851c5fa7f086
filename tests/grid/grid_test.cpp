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

namespace {

// A copy of a grid's content is independent of the source (column texts, styles, cells) and leaves
// the target's own events in place.
TEST(Grid, AssignContentCopiesEverythingButTheEvents) {
    TDezeDataGrid source;
    source.SetColCount(5);
    source.SetRowCount(6);
    source.Cells(2, 3).SetAsString(u"文本");
    source.Cells(3, 3).SetAsFloat(1.5);
    source.Cells(2, 3).SetColor(0x000000FF);
    source.Columns(4).SetVisible(false);
    source.Columns(2).SetTag(u"列");
    source.Rows(5).SetVisible(false);
    source.SetColWidth(3, 120);
    source.MergeCells(1, 1, 2, 1);
    source.SetCurCell(3, 4);

    TDezeDataGrid copy;
    int invalidated = 0;
    copy.OnInvalidate = [&] { ++invalidated; };
    copy.AssignContent(source);
    EXPECT_GT(invalidated, 0) << "the copy repaints";
    EXPECT_FALSE(source.OnInvalidate) << "the source's events are not taken";
    source.Cells(2, 3).SetAsString(u"改");
    source.Columns(2).SetTag(u"改");
    source.Columns(4).SetVisible(true);

    EXPECT_EQ(copy.RowCount(), 6);
    EXPECT_EQ(copy.ColCount(), 5);
    EXPECT_EQ(copy.Cells(2, 3).AsString(), u"文本");
    EXPECT_EQ(copy.Cells(3, 3).ValueType(), zvtNumber);
    EXPECT_EQ(copy.Cells(2, 3).Color(), 0x000000FFu);
    EXPECT_FALSE(copy.Columns(4).Visible());
    EXPECT_EQ(copy.Columns(2).Tag(), u"列");
    EXPECT_FALSE(copy.Rows(5).Visible());
    EXPECT_EQ(copy.ColWidth(3), 120);
    EXPECT_EQ(copy.MergedAreas().size(), 1u);
    EXPECT_EQ(copy.Selection().CurRow, 4);
}

}  // namespace
