/*
 * Tests the data grid TDezeDataGrid and its cells. The cases cover how cells are created on first
 * write, how values convert and show as text, and how colour and font are looked up through cell,
 * row and column. They also cover sparse row storage, deleting rows one by one or as a set, size
 * limits, update nesting, and copying or swapping whole grids. Cells are addressed as (column,
 * row). RowCount and ColCount count index 0 too, so data rows run from 1 to RowCount() - 1.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "grid/grid.h"
#include "support/comma_locale.h"
#include "support/required.h"

using namespace pelsora;

// Reading through Cells gives an empty text and 0 for a cell that is not stored. FindCell only
// looks a cell up, and the cell exists only once a value is written.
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
    // A text starting with "=" becomes a formula only when something follows the "=".
    c.SetValue(TZcValue::FromString(u"="));
    EXPECT_EQ(c.ValueType(), zvtString);
    c.SetAsInteger(-7);
    EXPECT_EQ(c.ValueType(), zvtInteger);
    EXPECT_EQ(c.AsString(), u"-7");
}

// Booleans print as TRUE and FALSE. Error codes turn into their texts and back again, and a text
// outside the known set is refused.
TEST(Grid, BooleansAndErrorsShowAsSpreadsheetsShowThem) {
    TDezeDataGrid g;
    TZcCell& t = g.EnsureCell(1, 1);
    t.SetBoolean(true);
    EXPECT_EQ(t.ValueType(), zvtBoolean);
    EXPECT_EQ(t.AsString(), u"TRUE");
    EXPECT_THROW(t.AsFloat(), EConvertError) << "a boolean is no number, as the text TRUE was none";
    TZcCell& e = g.EnsureCell(2, 1);
    e.SetError(kErrorDiv0);
    EXPECT_EQ(e.ValueType(), zvtError);
    EXPECT_EQ(e.AsString(), u"#DIV/0!");
    EXPECT_THROW(e.AsInteger(), EConvertError);
    // Values copy through TZcValue, and a text set later frees nothing it should not.
    TZcCell& copy = g.EnsureCell(3, 1);
    copy.SetValue(e.Value());
    EXPECT_EQ(copy.Value(), TZcValue::FromError(kErrorDiv0));
    copy.SetValue(TZcValue::FromBoolean(false));
    EXPECT_EQ(copy.AsString(), u"FALSE");
    copy.SetString(u"text");
    EXPECT_EQ(copy.AsString(), u"text");

    struct Case {
        uint8_t code;
        std::u16string_view text;
    };
    const Case cases[] = {{kErrorNull, u"#NULL!"}, {kErrorDiv0, u"#DIV/0!"}, {kErrorValue, u"#VALUE!"},
                          {kErrorRef, u"#REF!"},   {kErrorName, u"#NAME?"},  {kErrorNum, u"#NUM!"},
                          {kErrorNA, u"#N/A"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorValueText(c.code), c.text);
        // The code starts at a value that is none of the expected ones, so the check proves that
        // ErrorValueCode wrote it.
        uint8_t code = 0xFF;
        EXPECT_TRUE(ErrorValueCode(c.text, code));
        EXPECT_EQ(code, c.code);
    }
    uint8_t code = 0;
    EXPECT_FALSE(ErrorValueCode(u"#SPILL!", code));
}

// The numbering is bijective base 26 and has no zero digit. 26 is Z, 27 carries to AA, 702 = 26·26
// + 26 is ZZ, and 703 starts AAA.
TEST(Grid, RefNameIsBijectiveBase26) {
    EXPECT_EQ(ColumnRefName(1), u"A");
    EXPECT_EQ(ColumnRefName(26), u"Z");
    EXPECT_EQ(ColumnRefName(27), u"AA");
    EXPECT_EQ(ColumnRefName(28), u"AB");
    EXPECT_EQ(ColumnRefName(702), u"ZZ");
    EXPECT_EQ(ColumnRefName(703), u"AAA");
}

// The background comes from the first one found of the cell's own colour, the row style, the
// column style and then kColorWindow. The steps add column, then row, then cell, so each later
// step must override the one before.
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
    // kColorNone counts as "no colour of its own", so the lookup falls through to the row again.
    plain.SetBgColor(kColorNone);
    g.Cells(1, 1).SetStyle(plain);
    EXPECT_EQ(g.Cells(1, 1).Color(), 0x00FF00u);
}

// Styles are interned: equal styles get one id. When one cell changes its colour it gets a new id,
// and the other cell keeps the old one.
TEST(Grid, EqualStylesShareOneId) {
    TDezeDataGrid g;
    g.Cells(1, 1).SetColor(0x123456);
    g.Cells(2, 1).SetColor(0x123456);
    EXPECT_EQ(g.Cells(1, 1).StyleId(), g.Cells(2, 1).StyleId());
    g.Cells(2, 1).SetColor(0x654321);
    EXPECT_NE(g.Cells(1, 1).StyleId(), g.Cells(2, 1).StyleId());
}

// Deleting row 2 out of RowCount 6 leaves 5. The old row 3's cell value and row tag both move to
// row 2.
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

// Deleting from the bottom up keeps the remaining indexes valid, so this is the reference result
// for DeleteRowSet. DeleteRowSet receives the same rows unsorted. With withMerge, the merge covers
// rows 10 to 12 and row 11 is among the deleted rows, so merged areas must shift and shrink the
// same way in both grids.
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
        // The loop stops before RowCount() because RowCount includes row 0.
        for (int r = 1; r < a.RowCount(); ++r)
            EXPECT_EQ(a.Cells(1, r).AsInteger(), b.Cells(1, r).AsInteger());
        EXPECT_EQ(a.MergedAreas(), b.MergedAreas());
    }
}

// SetCurCell keeps the previous current cell in OldCurCol and OldCurRow. SelectRange clamps its
// bounds to the grid: column 0 becomes 1, and column 9 becomes 4, the last column when ColCount is
// 5. The clamped range is what OnSelectionChange reports.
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

// BeginUpdate and EndUpdate are counted. The write inside them raises no repaint until the
// outermost EndUpdate, and then exactly one.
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

// ClearGrid drops the cells and merges and resets column widths to the default. Row heights stay
// as they were.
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

// Writing the last cell grows RowCount and ColCount to the maxima plus one, since index 0 is
// counted.
TEST(Grid, HoldsAFullWorksheet) {
    TDezeDataGrid g;
    g.Cells(kMaxGridCols, kMaxGridRows).SetAsString(u"XFD1048576");
    g.Cells(1, kMaxGridRows - 1).SetAsFloat(1.5);
    EXPECT_EQ(g.RowCount(), kMaxGridRows + 1);
    EXPECT_EQ(g.ColCount(), kMaxGridCols + 1);
    EXPECT_EQ(g.Cells(kMaxGridCols, kMaxGridRows).AsString(), u"XFD1048576");
    EXPECT_EQ(g.Cells(1, kMaxGridRows - 1).AsFloat(), 1.5);
    EXPECT_EQ(ColumnRefName(kMaxGridCols), u"XFD");

    struct Case {
        const char* name;
        int col, row;
    };
    const Case beyond[] = {
        {"one column too far", kMaxGridCols + 1, 1},
        {"one row too far", 1, kMaxGridRows + 1},
        {"a column a file may claim", 65535, 1},
        {"negative", -1, 1},
    };
    // An out-of-range EnsureCell throws std::out_of_range and leaves no cell behind. This includes
    // a column value that a loaded file might contain.
    for (const Case& c : beyond) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(g.EnsureCell(c.col, c.row), std::out_of_range);
        EXPECT_FALSE(g.FindCell(c.col, c.row).Exists());
    }
    // Oversized counts are clamped to the maxima rather than refused.
    g.SetRowCount(5000000);
    g.SetColCount(70000);
    EXPECT_EQ(g.RowCount(), kMaxGridRows + 1);
    EXPECT_EQ(g.ColCount(), kMaxGridCols + 1);
}

// A row stores only its written cells, so a cell at column 16000 costs one entry. RowCellSpan is
// the last column plus one, here 16001. Iteration runs in column order whatever the write order
// was. Shrinking ColCount to 201 drops the cell at 16000, so the row holds 2 cells and the span
// becomes 201.
TEST(Grid, SparseRowHoldsOnlyItsCells) {
    TDezeDataGrid g;
    g.Cells(16000, 3).SetAsString(u"far");
    EXPECT_EQ(g.RowCells(3).Size(), 1);
    EXPECT_EQ(g.RowCellSpan(3), 16001);
    EXPECT_FALSE(g.FindCell(15999, 3).Exists());
    EXPECT_FALSE(g.FindCell(1, 3).Exists());
    g.Cells(2, 3).SetAsInteger(2);
    g.Cells(200, 3).SetAsInteger(200);
    std::vector<int> cols;
    for (const TZcCell& cell : g.RowCells(3))
        cols.push_back(TZcRowCells::Column(cell));
    EXPECT_EQ(cols, (std::vector<int>{2, 200, 16000}));
    EXPECT_EQ(g.Cells(16000, 3).AsString(), u"far");
    EXPECT_EQ(g.Cells(200, 3).AsInteger(), 200);
    g.SetColCount(201);
    EXPECT_EQ(g.RowCells(3).Size(), 2);
    EXPECT_EQ(g.RowCellSpan(3), 201);
}

// Cells written in random order and places read back as a plain map of positions says.
TEST(Grid, RowCellsMatchAMapOfPositions) {
    // A fixed seed makes every run the same. About two writes in three land in columns 1 to 40,
    // and the rest land anywhere up to kMaxGridCols. This mixes dense and very sparse rows.
    std::mt19937 rng(11);
    TDezeDataGrid g;
    std::map<std::pair<int, int>, int> expected;  // (row, col) -> value
    for (int i = 0; i < 4000; ++i) {
        int row = 1 + static_cast<int>(rng() % 6);
        int col = rng() % 3 ? 1 + static_cast<int>(rng() % 40) : 1 + static_cast<int>(rng() % kMaxGridCols);
        g.Cells(col, row).SetAsInteger(i);
        // A repeated (row, column) overwrites in both the grid and the map, so only the last value
        // must survive.
        expected[{row, col}] = i;
        if (i % 500 == 0) {
            // Reading never creates cells.
            EXPECT_EQ(g.FindCell(col + 1, row).Exists(), expected.count({row, col + 1}) == 1);
        }
    }
    for (int row = 1; row <= 6; ++row) {
        std::vector<std::pair<int, int>> stored, wanted;
        for (const TZcCell& cell : g.RowCells(row))
            stored.push_back({TZcRowCells::Column(cell), cell.AsInteger()});
        // The map is ordered by (row, column), so lower_bound from column 0 walks one row's
        // entries in column order. This matches the order RowCells iterates in.
        for (auto it = expected.lower_bound({row, 0}); it != expected.end() && it->first.first == row; ++it)
            wanted.push_back({it->first.second, it->second});
        EXPECT_EQ(stored, wanted) << "row " << row;
        for (const auto& [col, value] : wanted)
            EXPECT_EQ(g.CellAt(col, row)->AsInteger(), value);
    }
}

// Append is Ensure for a row filled from the left: for any order of columns, with room reserved or not,
// both give the same row of cells.
TEST(Grid, AppendingCellsGivesTheRowEnsureGives) {
    struct Case {
        std::vector<int> cols;
        int reserved;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7}, 0},  // growing as it goes
        {{1, 2, 3, 4, 5, 6, 7}, 7},  // room for all
        {{0, 5, 9, 200, 16384}, 2},  // gaps, room for some
        {{3, 7, 5, 1, 8, 8, 2}, 4},  // out of order and twice: Ensure's work
        {{4, 4, 4}, 1},              // the same column again
        {{}, 3},                     // nothing
    };
    for (const Case& c : cases) {
        TZcRowCells appended, ensured;
        appended.Reserve(c.reserved);
        ensured.Reserve(c.reserved);
        for (size_t i = 0; i < c.cols.size(); ++i) {
            appended.Append(c.cols[i]).SetInteger(static_cast<int32_t>(i));
            ensured.Ensure(c.cols[i]).SetInteger(static_cast<int32_t>(i));
        }
        std::vector<std::pair<int, int32_t>> a, e;
        for (const TZcCell& cell : appended) {
            EXPECT_TRUE(cell.Exists());
            a.push_back({TZcRowCells::Column(cell), cell.AsInteger()});
        }
        for (const TZcCell& cell : ensured)
            e.push_back({TZcRowCells::Column(cell), cell.AsInteger()});
        EXPECT_EQ(a, e) << "case with " << c.cols.size() << " columns, " << c.reserved << " reserved";
        EXPECT_EQ(appended.Span(), ensured.Span());
    }
}

// Rows are not resized before the loop. The writes up to row 6 make RowCount 7, and two deletions
// leave 5.
TEST(Grid, DeletingRowsMovesSparseRowsWhole) {
    for (bool asSet : {false, true}) {
        SCOPED_TRACE(asSet ? "DeleteRowSet" : "DeleteRows");
        TDezeDataGrid g;
        g.SetColCount(3);
        for (int r = 1; r <= 6; ++r) {
            g.Cells(r * 2000, r).SetAsInteger(r);
            g.Rows(r).SetTag(std::u16string(1, char16_t(u'0' + r)));
        }
        if (asSet)
            g.DeleteRowSet({2, 4});
        else {
            // Deleting row 4 before row 2 keeps "4" meaning the original row 4.
            g.DeleteRows(4, 1);
            g.DeleteRows(2, 1);
        }
        ASSERT_EQ(g.RowCount(), 5);
        // These are the original rows that survive, in order. Each keeps its far-column cell
        // (was·2000) and its tag as it moves up.
        const int left[] = {1, 3, 5, 6};
        for (int i = 0; i < 4; ++i) {
            const int row = i + 1, was = left[i];
            EXPECT_EQ(g.RowCells(row).Size(), 1);
            EXPECT_EQ(g.Cells(was * 2000, row).AsInteger(), was);
            EXPECT_EQ(g.Rows(row).Tag(), std::u16string(1, char16_t(u'0' + was)));
        }
    }
}

// Font ids from 255 on and cell extra data are kept beside the cell; reading them and the font chain
// gives what was set, through copies too.
TEST(Grid, LargeFontIdsAndExtraDataKeepTheirCells) {
    // Each font gets a different height, so none of the 300 are equal and each gets its own id.
    // This makes ids of 255 and above exist.
    TDezeDataGrid g;
    uint32_t fontIds[300];
    for (int i = 0; i < 300; ++i) {
        TZcFont f;
        f.Height = -(8 + i);
        fontIds[i] = g.InternFont(f);
    }
    TZcFont rowFont;
    rowFont.Name = u"Row";
    g.Rows(2).SetFont(rowFont);
    struct Case {
        const char* name;
        uint32_t font;
        bool extra;
    };
    const Case cases[] = {
        {"small font id", fontIds[3], false},
        {"font id 255 on", fontIds[290], false},
        {"small font id with items", fontIds[3], true},
        {"large font id with items", fontIds[299], true},
    };
    int col = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcCellRef cell = g.Cells(col, 2);
        cell.SetAsString(u"text");
        cell.SetColor(0x123456);
        cell.SetFontId(c.font);
        if (c.extra) {
            g.SetCellType(col, 2, cellDropDownList);
            g.AddItem(col, 2, u"one");
            g.AddItem(col, 2, u"two");
        }
        EXPECT_EQ(cell.FontId(), c.font);
        EXPECT_EQ(&g.CellFont(col, 2), &g.FontById(c.font));
        EXPECT_EQ(cell.AsString(), u"text");
        EXPECT_EQ(cell.Color(), 0x123456u);
        EXPECT_EQ(g.Items(col, 2).size(), c.extra ? 2u : 0u);
        EXPECT_EQ(cell.CellType(), c.extra ? cellDropDownList : cellDefault);

        // A copy and then a move must carry the font id, the text and the extra data along with
        // the cell.
        TZcCell copy = *g.CellAt(col, 2);
        TZcCell moved = std::move(copy);
        EXPECT_EQ(moved.FontId(), c.font);
        EXPECT_EQ(moved.TextView(), u"text");
        EXPECT_EQ(moved.Extra() != nullptr, c.extra);

        // Font id 0 means the cell has no font of its own, so CellFont falls back to the row font.
        // Clearing the id keeps the text and items.
        cell.SetFontId(0);
        EXPECT_EQ(cell.FontId(), 0u);
        EXPECT_EQ(g.CellFont(col, 2).Name, u"Row");
        EXPECT_EQ(cell.AsString(), u"text");
        EXPECT_EQ(g.Items(col, 2).size(), c.extra ? 2u : 0u);
        ++col;
    }
}

// A reader that decodes a text straight into a cell gets the cell that SetString gives, whatever the
// cell held before: its style, font and extra data stay.
TEST(Grid, TextWrittenIntoTheCellEqualsTheTextSet) {
    // SetStringOfLength hands back room for exactly the given number of characters, which the
    // caller fills. The resulting cell must equal one filled by SetString, whatever value it held
    // before.
    TDezeDataGrid g;
    struct Case {
        const char* name;
        void (*before)(TZcCell&);
    };
    const Case cases[] = {
        {"new cell", [](TZcCell&) {}},
        {"number before", [](TZcCell& c) { c.SetNumber(2.5); }},
        {"longer text before", [](TZcCell& c) { c.SetString(u"a much longer text than the new one"); }},
        {"formula before", [](TZcCell& c) { c.SetFormula(u"=A1+1"); }},
        {"font id kept in a box", [](TZcCell& c) { c.SetFontId(299); }},
    };
    const std::u16string text = u"新的 text";
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZcCell& set = g.EnsureCell(1, row);
        TZcCell& written = g.EnsureCell(2, row);
        for (TZcCell* cell : {&set, &written}) {
            // Style id 3 is set before the earlier value, so the test checks that neither path
            // resets the style.
            cell->SetStyleId(3);
            c.before(*cell);
        }
        set.SetString(text);
        char16_t* chars = written.SetStringOfLength(text.size());
        std::copy(text.begin(), text.end(), chars);
        EXPECT_EQ(written.Value(), set.Value());
        EXPECT_EQ(written.ValueType(), zvtString);
        EXPECT_EQ(written.TextView(), text);
        EXPECT_EQ(written.StyleId(), 3u);
        EXPECT_EQ(written.FontId(), set.FontId());
        ++row;
    }
    // The fifth case wrote row 5, so its cell in column 2 still holds font id 299 after the text
    // was written.
    EXPECT_EQ(g.CellAt(2, 5)->FontId(), 299u);
}

// The window system sets the desktop's locale; a comma-decimal one changes no cell text or number.
TEST(GridLocale, NumberTextsAndTextNumbersIgnoreACommaDecimalLocale) {
    // TCommaLocale switches the process to a comma-decimal locale, and the test requires that
    // locale to be active. Cell texts must still use '.', and a comma text is no number.
    pelsora::test::TCommaLocale comma;
    PELSORA_REQUIRE(comma.Active(), "the de_DE.UTF-8 locale");
    pelsora::TDezeDataGrid grid;
    grid.Cells(1, 1).SetAsFloat(1234.5);
    EXPECT_EQ(grid.Cells(1, 1).AsString(), u"1234.5");
    grid.Cells(2, 1).SetAsString(u"2.25");
    EXPECT_EQ(grid.Cells(2, 1).AsFloat(), 2.25);
    grid.Cells(3, 1).SetAsString(u"2,25");
    EXPECT_THROW(grid.Cells(3, 1).AsFloat(), pelsora::EConvertError);
}

namespace {

// A copy of a grid's content is independent of the source (column texts, styles, cells) and leaves
// the target's own events in place.
TEST(Grid, AssignContentCopiesEverythingButTheEvents) {
    // Changes made to the source after AssignContent must not show in the copy. This proves the
    // copy holds its own cells, styles and column texts.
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
    // The copy's own OnInvalidate stays attached and fires. The source never had a handler, and it
    // still has none.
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

// Swapping exchanges everything the grids hold (a grid document's print settings too) and leaves each
// grid its own events; both repaint.
TEST(Grid, SwapContentExchangesTheContentAndKeepsTheEvents) {
    // Only the contents trade places, including PrintSettings. Each grid's OnInvalidate stays its
    // own, and both fire.
    TDezeDataGrid pane, loaded;
    pane.SetColCount(6);
    pane.Columns(3).SetVisible(false);
    pane.Cells(1, 1).SetAsString(u"旧");
    loaded.Cells(2, 2).SetAsString(u"新");
    loaded.PrintSettings.PageSetup.RowsPerPage = 40;
    int paneInvalidated = 0, loadedInvalidated = 0;
    pane.OnInvalidate = [&] { ++paneInvalidated; };
    loaded.OnInvalidate = [&] { ++loadedInvalidated; };

    pane.SwapContent(loaded);
    EXPECT_EQ(pane.Cells(2, 2).AsString(), u"新");
    EXPECT_EQ(pane.Cells(1, 1).AsString(), u"");
    EXPECT_TRUE(pane.Columns(3).Visible());
    EXPECT_EQ(pane.PrintSettings.PageSetup.RowsPerPage, 40);
    EXPECT_EQ(loaded.Cells(1, 1).AsString(), u"旧");
    EXPECT_FALSE(loaded.Columns(3).Visible());
    EXPECT_EQ(loaded.ColCount(), 6);
    EXPECT_GT(paneInvalidated, 0);
    EXPECT_GT(loadedInvalidated, 0);
    // After the swap each grid writes to its own storage, so a new cell in the pane does not
    // appear in the loaded grid.
    pane.Cells(5, 5).SetAsString(u"之后");  // the pane goes on growing in its own storage
    EXPECT_EQ(loaded.Cells(5, 5).AsString(), u"");
}

// A reader given the grid as const sees rows and columns through read-only handles.
TEST(Grid, ConstGridReadsRowsAndColumns) {
    // These reads go through the const overloads of Rows and Columns. A column with no name reads
    // as empty, and column 28 still names itself AB.
    TDezeDataGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.Rows(2).SetVisible(false);
    grid.Rows(3).SetTag(u"行");
    grid.Columns(1).SetName(u"名称");
    grid.Columns(2).SetUseColumnFont(true);
    const TDezeDataGrid& reader = grid;
    EXPECT_FALSE(reader.Rows(2).Visible());
    EXPECT_TRUE(reader.Rows(1).Visible());
    EXPECT_EQ(reader.Rows(3).Tag(), u"行");
    EXPECT_EQ(reader.Columns(1).Name(), u"名称");
    EXPECT_TRUE(reader.Columns(2).UseColumnFont());
    EXPECT_EQ(reader.Columns(3).Name(), u"");
    EXPECT_EQ(reader.Columns(28).RefName(), u"AB");
}

// What a hand-written copy of the members once missed: the date system, and the texts kept beside
// rows and columns.
TEST(Grid, AssignContentKeepsTheDateSystemAndTheTextsBesideCells) {
    // Serial 0 under the 1904 date system shows as 1904-01-01, so the copy must bring the date
    // system along with the cell's format.
    TDezeDataGrid source;
    source.SetDate1904(true);
    TZcStyle date;
    date.FormatString = u"yyyy-mm-dd";
    source.Cells(1, 1).SetAsFloat(0);
    source.Cells(1, 1).SetStyle(date);
    source.Columns(1).SetName(u"名称");
    source.Columns(1).SetFormula(u"=A1");
    source.Rows(1).SetTag(u"行");
    source.PrintSettings.PageSetup.RowsPerPage = 40;

    TDezeDataGrid copy;
    copy.AssignContent(source);
    source.Columns(1).SetName(u"改");
    source.Rows(1).SetTag(u"改");

    EXPECT_TRUE(copy.Date1904());
    EXPECT_EQ(copy.Cells(1, 1).Text(), u"1904-01-01");
    EXPECT_EQ(copy.Columns(1).Name(), u"名称");
    EXPECT_EQ(copy.Columns(1).Formula(), u"=A1");
    // Column 1 got a name and a formula but no tag, so its tag stays empty. The row tag is a
    // separate text and is copied.
    EXPECT_EQ(copy.Columns(1).Tag(), u"");
    EXPECT_EQ(copy.Rows(1).Tag(), u"行");
    EXPECT_EQ(copy.PrintSettings.PageSetup.RowsPerPage, 40);
}

}  // namespace

TEST(Grid, TextIsTheValueUnderItsNumberFormat) {
    struct Case {
        const char* Name;
        const char16_t* Format;
        TZcValue Value;
        bool Date1904;
        const char16_t* Text;
    };
    // The two date serials differ by 1462, the gap between the 1900 and 1904 date systems, so both
    // show the same day. An empty format acts as General. The fourth format section applies to
    // text, with "@" standing for the text itself. A text or a formula under a number-only format
    // shows unchanged.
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

// AsString gives the stored value and ignores the format. Text applies the format, and the date
// format shows only the day of 45351.5.
TEST(Grid, AsStringStaysTheStoredValue) {
    TDezeDataGrid g;
    TZcStyle style;
    style.FormatString = u"yyyy-mm-dd";
    g.Cells(1, 1).SetStyle(style);
    g.Cells(1, 1).SetAsFloat(45351.5);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"45351.5");
    EXPECT_EQ(g.Cells(1, 1).Text(), u"2024-02-29");
}

// A cell without its own format uses its row style's format, so 0.25 shows as "25.0%".
TEST(Grid, TextFollowsTheRowStyleFormat) {
    TDezeDataGrid g;
    TZcStyle style;
    style.FormatString = u"0.0%";
    g.Rows(2).SetStyle(style);
    g.Cells(1, 2).SetAsFloat(0.25);
    EXPECT_EQ(g.Cells(1, 2).Text(), u"25.0%");
}
