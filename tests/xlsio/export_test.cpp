// A grid into a worksheet: cells, formats and their records, panes, merges, and the memoised XF
// lookups against a literal linear version.
#include <gtest/gtest.h>

#include "platform/builtin_formats.h"
#include "platform/codepage.h"
#include "xls/record_ids.h"
#include "xlsio/excel_helper.h"
#include "xlsio/export.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

// The workbook's XF count before any cell, row or column adds its own; tests compare against this
// number plus the XFs they expect to be added.
constexpr size_t kDefaultXFs = 21;
// The font count before export, used as the baseline when counting fonts added for the cells.
constexpr size_t kDefaultFonts = 6;

// Holds the helper through a unique_ptr so that Export can return the whole result by value.
// Globals and Sheet reach the first sheet of the exported book. XFOf dereferences the cell record
// unchecked, so it may only be asked for a position that holds a record.
struct Exported {
    std::unique_ptr<TDuvoRaroExcelHelper> helper = std::make_unique<TDuvoRaroExcelHelper>();
    TWorkbookGlobals& Globals() { return *helper->Book().Workbook->Globals; }
    TWorkSheet& Sheet() { return *helper->Book().Sheets.Item(0).Sheet; }
    const TXFRecord& XFOf(int col, int row) { return *Globals().XFs.Get(Sheet().GetCell(col, row)->GetXF()); }
};

// Each call exports into a fresh helper, so counts taken from the result start from a new
// workbook.
Exported Export(const TDezeDataGrid& grid) {
    Exported e;
    e.helper->ExportGrid(u"Sheet", grid, false);
    return e;
}

// Counts cell records row by row; a row slot without a TRow gives null and adds nothing.
int CellCount(TWorkSheet& sheet) {
    int n = 0;
    for (size_t r = 0; r < sheet.CellStore.CellRows.Count(); ++r)
        if (const TRow* row = sheet.CellStore.CellRows.Get(static_cast<int64_t>(r)))
            n += static_cast<int>(row->Count());
    return n;
}

// Gives a cell a style of its own, so it gets its own XF even when the background is kColorNone.
TZcStyle Styled(TColor background) {
    TZcStyle s;
    s.HorzAlign = haRight;  // differs from the grid's default style
    s.SetBgColor(background);
    return s;
}

// Cells that exist in the grid but have no value and no style give no records of their own. The
// one BLANK left sits at sheet position (0,0), which is grid cell (1,1).
TEST(Export, EmptyCellsWithoutStylesGiveOneBlankAtA1) {
    TDezeDataGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(5);
    grid.EnsureCell(1, 1);
    grid.EnsureCell(3, 2);
    Exported e = Export(grid);
    EXPECT_EQ(CellCount(e.Sheet()), 1);
    ASSERT_NE(e.Sheet().GetCell(0, 0), nullptr);
    EXPECT_EQ(e.Sheet().GetCell(0, 0)->Id(), kRecBlank);
}

// The first two cells have equal styles and fonts, so they share one XF. All three use the same
// font, so only one FONT record is added.
TEST(Export, EqualFormatsShareOneXFAndAFontIsAddedOnce) {
    TDezeDataGrid grid;
    grid.SetColCount(4);
    grid.Cells(1, 1).SetStyle(Styled(0x00CCFFCC));
    grid.Cells(2, 1).SetStyle(Styled(0x00CCFFCC));
    grid.Cells(3, 1).SetStyle(Styled(0x00FFCCCC));  // only the background differs
    for (int c = 1; c <= 3; ++c)
        grid.Cells(c, 1).SetAsString(u"x");
    Exported e = Export(grid);
    uint16_t a = e.Sheet().GetCell(0, 0)->GetXF();
    EXPECT_EQ(e.Sheet().GetCell(1, 0)->GetXF(), a);
    EXPECT_NE(e.Sheet().GetCell(2, 0)->GetXF(), a);
    // the cells' two XFs, and the columns' XF of the grid's default style
    EXPECT_EQ(e.Globals().XFs.Count(), kDefaultXFs + 3);
    EXPECT_EQ(e.Globals().Fonts.Count(), kDefaultFonts + 1);
}

// Each case is one row. The colour of the top line goes to a palette index, and the background
// goes to the XF's pattern colour and fill. Window colour and "no colour" both give pattern 64 and
// no fill.
TEST(Export, BackgroundsAndBorderColours) {
    struct Case {
        const char* what;
        TColor background;
        TColor border;
        uint8_t pattern, fill;  // pattern colour index and fill pattern of the XF
        uint8_t borderColor;
    } const cases[] = {
        {"window colour: no fill", kColorWindow, kColorBlack, 64, 0, 64},
        {"no colour: no fill", kColorNone, kColorWindowText, 64, 0, 64},
        {"red: solid fill, red border", 0x0000FF, 0x0000FF, 2, 1, 2},
        {"white: solid fill", 0xFFFFFF, kColorNone, 1, 1, 64},
    };
    TDezeDataGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(5);
    // Case i goes to grid cell (1, i + 1), which is sheet position (0, i), the position XFOf reads
    // below.
    for (int i = 0; i < 4; ++i) {
        TZcStyle s = Styled(cases[i].background);
        s.Lines[kLineTop] = {1, cases[i].border};
        grid.Cells(1, i + 1).SetStyle(s);
    }
    Exported e = Export(grid);
    for (int i = 0; i < 4; ++i) {
        const TXFRecord& xf = e.XFOf(0, i);
        EXPECT_EQ(xf.GetPatternColor(), cases[i].pattern) << cases[i].what;
        // Takes the top 6 bits of the 32-bit word at offset 14 of the XF body, where this test
        // reads the fill pattern.
        EXPECT_EQ(xf.GetLong(14) >> 26, cases[i].fill) << cases[i].what;
        EXPECT_EQ(xf.GetBorderStyle(kLineTop), 1) << cases[i].what;
        EXPECT_EQ(xf.GetBorderColor(kLineTop), cases[i].borderColor) << cases[i].what;
    }
}

// The pane's white background is how the window shows empty cells: saved as a fill it would hide the
// grid lines in every spreadsheet program.
TEST(Export, ThePanesWhiteBackgroundIsNoFillACellsOwnFillIsKept) {
    // Grid positions are one more than sheet positions, so grid cell (2,1) is sheet (1,0) in the
    // cases below.
    TDezeDataGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(3);
    grid.SetColor(kColorWhite);  // as a workbook pane sets it
    TZcStyle rowStyle = Styled(0x0000FF00);
    grid.Rows(2).SetStyle(rowStyle);
    grid.Cells(1, 1).SetAsString(u"plain");
    TZcStyle right;
    right.HorzAlign = haRight;
    grid.Cells(2, 1).SetStyle(right);
    grid.Cells(2, 1).SetAsString(u"own style, no fill");
    grid.Cells(3, 1).SetStyle(Styled(0x000000FF));
    grid.Cells(3, 1).SetAsString(u"red");
    grid.Cells(1, 2).SetStyle(right);
    grid.Cells(1, 2).SetAsString(u"in a green row");
    Exported e = Export(grid);
    struct Case {
        const char* what;
        int col, row;  // sheet position
        uint8_t fill;
        TColor color;
    } const cases[] = {
        {"no style", 0, 0, 0, 0},
        {"a style of its own without a background", 1, 0, 0, 0},
        {"its own fill", 2, 0, 1, 0x000000FF},
        {"the fill of its row", 0, 1, 1, 0x0000FF00},
    };
    // For a filled XF, the palette turns the stored pattern index back into an RGB value to
    // compare with the colour that was set.
    TPaletteRecord& palette = e.Globals().GetPalette();
    for (const Case& c : cases) {
        const TXFRecord& xf = e.XFOf(c.col, c.row);
        EXPECT_EQ(xf.GetFillPattern(), c.fill) << c.what;
        if (c.fill) {
            EXPECT_EQ(palette.GetColor(xf.GetPatternColor()), c.color) << c.what;
        }
    }
    // Column 0 of the sheet gets a COLINFO whose XF comes from the grid's default style; with the
    // white pane colour, that XF must also have no fill.
    size_t at = 0;
    ASSERT_TRUE(e.Sheet().ColInfos.Find(0, at));
    EXPECT_EQ(e.Globals().XFs.Get(e.Sheet().ColInfos.Get(static_cast<int64_t>(at))->XF)->GetFillPattern(), 0)
        << "a column of the grid's default style";
}

// row_fill.xls: row 2 and column C have a yellow fill, their cells with records none (a cell record
// shows its own XF's fill). Saved, those cells keep no fill; the row and the column keep theirs.
TEST(Export, CellsWithoutAFillInAFilledRowOrColumnAreSavedWithout) {
    // The file's row 2 is grid row 2 and sheet row 1.
    TDezeDataGrid grid;
    OpenSheetAsPane(grid, test::DataPath("row_fill.xls"), 0);
    grid.SetColor(kColorWhite);  // as a workbook pane sets it
    EXPECT_EQ(ColorToRGB(grid.Cells(4, 2).Color()), 0x0000FFFFu)
        << "an empty cell of the row shows the row's fill";
    Exported e = Export(grid);
    struct Case {
        const char* what;
        int col, row;  // sheet position
    } const cases[] = {
        {"in the row", 0, 1}, {"in the row", 1, 1}, {"in the column", 2, 3}, {"elsewhere", 3, 4}};
    for (const Case& c : cases) {
        // Each case checks the grid at its sheet position plus one, because the grid's row 0 and
        // column 0 are the fixed headers.
        EXPECT_EQ(ColorToRGB(grid.Cells(c.col + 1, c.row + 1).Color()), 0x00FFFFFFu) << c.what;
        EXPECT_EQ(e.XFOf(c.col, c.row).GetFillPattern(), 0) << c.what << " " << c.col << "," << c.row;
    }
    // Sheet row 1 is the filled row; its ROW record keeps an XF with a fill.
    const TRowRecord* row = e.Sheet().CellStore.GetRowRecord(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(e.Globals().XFs.Get(row->GetXF())->GetFillPattern(), 1) << "the row keeps its fill";
}

// A height of -16 pixels at 96 dpi is 12 points, or 240 twentieths of a point. Bold gives weight
// 700 and sets bit 0 of the option word at offset 2. The single underline is the value 1 in the
// byte at offset 10.
TEST(Export, FontRecordOfABoldUnderlinedTwelvePointFont) {
    TDezeDataGrid grid;
    TZcFont f;
    f.Name = u"Arial";
    f.Height = -16;  // 12 points at 96 pixels per inch
    f.SetStyleBit(fsBold, true);
    f.SetStyleBit(fsUnderline, true);
    f.Charset = 0;
    grid.Cells(1, 1).SetStyle(Styled(kColorNone));
    grid.Cells(1, 1).SetFont(f);
    Exported e = Export(grid);
    const TFontRecord* font = e.Globals().Fonts.FontOfIndex(e.XFOf(0, 0).GetFont());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontName(), u"Arial");
    EXPECT_EQ(font->GetHeight(), 240);
    EXPECT_EQ(font->GetWeight(), 700);
    EXPECT_EQ(font->GetWord(2), 0x0001);
    EXPECT_EQ(font->GetByte(10), 1);
    EXPECT_EQ(font->GetCharset(), 134);
}

// A formula whose text is a plain number is saved as that number. A formula with a cell reference
// stays a FORMULA with no cached text. A formula naming "Total" cannot be kept, so its text is
// saved as a string.
TEST(Export, ValuesByType) {
    struct Case {
        const char* what;
        TZcValue value;
        uint16_t record;
        const char* text;
    } const cases[] = {
        {"text", TZcValue::FromString(u"abc"), kRecLabelSst, "abc"},
        {"number", TZcValue::FromNumber(2.5), kRecNumber, "2.5"},
        {"whole number", TZcValue::FromInteger(7), kRecNumber, "7"},
        {"formula whose text is a number", TZcValue::FromFormula(u"42"), kRecNumber, "42"},
        {"formula read without its result", TZcValue::FromFormula(u"=A1&\"x\""), kRecFormula, ""},
        {"formula that cannot be kept: its text", TZcValue::FromFormula(u"=Total&\"x\""), kRecLabelSst,
         "=Total&\"x\""},
        {"empty styled cell", TZcValue::Null(), kRecBlank, ""},
    };
    constexpr int kCases = static_cast<int>(std::size(cases));
    TDezeDataGrid grid;
    // Rows 1 to kCases hold the cases; row 0 is the fixed header row.
    grid.SetRowCount(kCases + 2);
    for (int i = 0; i < kCases; ++i) {
        grid.Cells(1, i + 1).SetStyle(Styled(kColorNone));
        grid.Cells(1, i + 1).SetValue(cases[i].value);
    }
    Exported e = Export(grid);
    for (int i = 0; i < kCases; ++i) {
        TCellRecord* cell = e.Sheet().GetCell(0, i);
        ASSERT_NE(cell, nullptr) << cases[i].what;
        EXPECT_EQ(cell->Id(), cases[i].record) << cases[i].what;
        // A LABELSST record holds only an index, so it needs the shared string table before
        // GetText can return the string.
        if (cell->Id() == kRecLabelSst)
            static_cast<TLabelSSTRecord*>(cell)->SetStringList(&e.Globals().SharedStrings);
        EXPECT_EQ(Utf16ToUtf8(cell->GetText()), cases[i].text) << cases[i].what;
    }
}

// Grid columns 3 to 6 of grid row 2 become sheet columns 2 to 5 of sheet row 1; the ROW record
// reports 2 and 5. A height of 40 pixels becomes 600, that is 40 × 15.
TEST(Export, RowRecordsSpanTheirCells) {
    TDezeDataGrid grid;
    grid.SetColCount(8);
    for (int c = 3; c <= 6; ++c)
        grid.Cells(c, 2).SetAsFloat(c);
    grid.SetRowHeight(3, 40);
    Exported e = Export(grid);
    const TRowRecord* row = e.Sheet().CellStore.GetRowRecord(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetFirstCol(), 2);
    EXPECT_EQ(row->GetLastCol(), 5);
    const TRowRecord* tall = e.Sheet().CellStore.GetRowRecord(2);
    ASSERT_NE(tall, nullptr) << "a row of its own height gets a ROW record without cells";
    EXPECT_EQ(tall->GetHeight(), 600);
}

// Each split is the lock minus one: lockRow 2 gives SplitY 1, and lockCol 1 gives no column split.
// The pane's top row and left column are topRow − 1 and leftCol − 1. The active pane follows where
// the current cell lies. For frozen rows it is 3 inside the frozen rows and 2 below them. For
// frozen columns it is 3 left of the split and 1 right of it. With both, it is 3 upper left and 0
// lower right.
TEST(Export, FrozenPanesAndActivePane) {
    struct Case {
        const char* what;
        int lockCol, lockRow, leftCol, topRow, curCol, curRow;
        uint16_t x, y, pane, paneTop, paneLeft;
    } const cases[] = {
        {"rows, current cell in the frozen row", 1, 2, 1, 2, 1, 1, 0, 1, 3, 1, 0},
        {"rows, current cell below", 1, 2, 1, 2, 1, 5, 0, 1, 2, 1, 0},
        {"columns, current cell left of the split", 3, 1, 3, 1, 1, 1, 2, 0, 3, 0, 2},
        {"columns, current cell right of it", 3, 1, 3, 1, 4, 1, 2, 0, 1, 0, 2},
        {"both, current cell lower right", 2, 3, 2, 3, 5, 5, 1, 2, 0, 2, 1},
        {"both, current cell upper left", 2, 3, 2, 3, 1, 1, 1, 2, 3, 2, 1},
    };
    for (const Case& c : cases) {
        TDezeDataGrid grid;
        grid.SetColCount(8);
        grid.SetRowCount(8);
        grid.SetViewLockCol(c.lockCol);
        grid.SetViewLockRow(c.lockRow);
        grid.SetLeftCol(c.leftCol);
        grid.SetTopRow(c.topRow);
        grid.SetCurCell(c.curCol, c.curRow);
        Exported e = Export(grid);
        const TPaneRecord* pane = e.Sheet().Pane.get();
        ASSERT_NE(pane, nullptr) << c.what;
        EXPECT_EQ(pane->GetSplitX(), c.x) << c.what;
        EXPECT_EQ(pane->GetSplitY(), c.y) << c.what;
        EXPECT_EQ(pane->GetActivePane(), c.pane) << c.what;
        EXPECT_EQ(pane->GetTopRow(), c.paneTop) << c.what;
        EXPECT_EQ(pane->GetLeftCol(), c.paneLeft) << c.what;
        EXPECT_EQ(e.Sheet().ActiveRow, c.curRow - 1) << c.what;
        EXPECT_EQ(e.Sheet().ActiveCol, c.curCol - 1) << c.what;
    }
    TDezeDataGrid plain;
    // A grid with no locked rows or columns gets no PANE record at all.
    EXPECT_EQ(Export(plain).Sheet().Pane, nullptr) << "no frozen rows or columns: no PANE";
}

// Merges are given as (col1, row1, col2, row2) in grid positions. The ones touching header row 0
// or header column 0 are dropped. The third merge covers grid columns 2–3 and rows 2–4, which is
// sheet rows 1–3 and columns 1–2, so TCellRange{1,3,1,2} lists the rows first.
TEST(Export, MergedAreasOutsideTheSheetAreLeftOut) {
    TDezeDataGrid grid;
    grid.SetColCount(6);
    grid.SetRowCount(6);
    grid.MergeCells(1, 0, 3, 0);  // in the fixed header row
    grid.MergeCells(0, 2, 0, 4);  // in the fixed header column
    grid.MergeCells(2, 2, 3, 4);
    Exported e = Export(grid);
    ASSERT_EQ(e.Sheet().MergedRanges.GetCount(), 1u);
    EXPECT_EQ(e.Sheet().MergedRanges.GetRange(0), (TCellRange{1, 3, 1, 2}));
}

// SelectRange(2,3,4,5) covers grid columns 2–4 and rows 3–5. That becomes sheet rows 2–4 and
// columns 1–3, and the active cell is its top-left corner. Grid column 2 (width 120) is sheet
// column 1, and hidden grid column 3 is sheet column 2.
TEST(Export, SelectionAndColumnsOfTheRange) {
    TDezeDataGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(6);
    grid.SetColWidth(2, 120);
    grid.Columns(3).SetVisible(false);
    grid.SelectRange(2, 3, 4, 5);
    Exported e = Export(grid);
    ASSERT_NE(e.Sheet().SelectedRange, nullptr);
    EXPECT_EQ(*e.Sheet().SelectedRange, (TCellRange{2, 4, 1, 3}));
    EXPECT_EQ(e.Sheet().ActiveRow, 2);
    EXPECT_EQ(e.Sheet().ActiveCol, 1);
    size_t at = 0;
    for (int col = 0; col < 4; ++col)
        EXPECT_TRUE(e.Sheet().ColInfos.Find(static_cast<uint16_t>(col), at)) << "every column of the range";
    EXPECT_EQ(e.Sheet().ColInfos.GetOrAdd(1).PixelWidth, 120);
    EXPECT_TRUE(e.Sheet().ColInfos.GetOrAdd(2).IsHidden());
}

// Make an XF as written out: the FORMAT, FONT and XF lists scanned from the start for a record with
// the same text or bytes, for every cell, without anything kept between calls.
class LinearExporter : public TGridExporter {
  public:
    // Clears the base's memoize_ flag at construction, before any export runs. The MakeXF override
    // below also keeps nothing between calls.
    LinearExporter(TEjWorkbook& book, const TDezeDataGrid& grid) : TGridExporter(book, grid, false) {
        memoize_ = false;
    }

  protected:
    // Picks the format number in three steps. First an existing FORMAT record with the same
    // string. Then a built-in number below 164 that no FORMAT record has taken, whose text
    // matches. Otherwise the first free number from 164 up, which gets a new FORMAT record. The
    // font and the XF are each found by their bytes, or appended. The XF's list position is its
    // index.
    uint16_t MakeXF(const TZcStyle& style, const TZcFont& font, TColor background) override {
        TWorkbookGlobals& g = *book_.Workbook->Globals;
        uint16_t format = 0;
        if (!style.FormatString.empty()) {
            bool found = false;
            for (size_t i = 0; i < g.Formats.Count() && !found; ++i)
                if (g.Formats.Get(i)->GetFormatString() == style.FormatString) {
                    format = g.Formats.Get(i)->GetIndex();
                    found = true;
                }
            for (uint32_t n = 0; n < 164 && !found; ++n) {
                bool taken = false;
                for (size_t i = 0; i < g.Formats.Count(); ++i)
                    taken = taken || g.Formats.Get(i)->GetIndex() == n;
                if (!taken && BuiltInNumberFormat(n) == style.FormatString) {
                    format = static_cast<uint16_t>(n);
                    found = true;
                }
            }
            if (!found) {
                uint32_t number = 164;
                // Moves up one number at a time until no FORMAT record uses it; if 164 and 165 are
                // taken, the new format gets 166.
                for (bool taken = true; taken;) {
                    taken = false;
                    for (size_t i = 0; i < g.Formats.Count(); ++i)
                        if (g.Formats.Get(i)->GetIndex() == number)
                            taken = true;
                    number += taken ? 1 : 0;
                }
                g.Formats.Add(TFormatRecord::Make(static_cast<uint16_t>(number), style.FormatString));
                format = static_cast<uint16_t>(number);
            }
        }
        TPaletteRecord& palette = g.GetPalette();
        auto fontRecord = MakeFontRecord(font, palette);
        size_t position = Find(g.Fonts, *fontRecord);
        if (position == g.Fonts.Count())
            g.Fonts.Add(std::move(fontRecord));
        // Font indices skip 4: list positions 0–3 keep their number, and position 4 becomes index
        // 5, position 5 becomes 6.
        auto fontIndex = static_cast<uint16_t>(position > 3 ? position + 1 : position);
        auto xf = MakeXFRecord(style, background, fontIndex, format, gridLines_, palette);
        size_t xfPosition = Find(g.XFs, *xf);
        if (xfPosition == g.XFs.Count())
            g.XFs.Add(std::move(xf));
        return static_cast<uint16_t>(xfPosition);
    }

  private:
    // Returns Count() when no record has the same bytes. An Add at that point puts the new record
    // at exactly that position, so callers can use the returned value as the index either way.
    template <typename List, typename Record>
    static size_t Find(const List& list, const Record& r) {
        for (size_t i = 0; i < list.Count(); ++i)
            if (list.Get(static_cast<int64_t>(i))->SameData(r))
                return i;
        return list.Count();
    }
};

// The whole workbook stream as bytes, so that two exports can be compared byte for byte.
std::vector<uint8_t> Saved(TEjWorkbook& book) {
    TMemoryStream s;
    book.Workbook->SaveToStream(s);
    return s.TakeBytes();
}

// Equal bytes mean the memoised lookups give the same FORMAT, FONT and XF records, with the same
// indices and in the same order, as scanning the lists from the start for every cell.
TEST(Export, MemoisedXFsGiveTheBytesOfTheLinearLookup) {
    // Many formats: number formats, fills, borders, alignment, fonts, rows and columns of their own,
    // and cells without a style of their own that take the row's or the column's.
    TDezeDataGrid grid;
    grid.SetColCount(41);
    grid.SetRowCount(61);
    const char16_t* formats[] = {u"", u"0.00", u"#,##0", u"yyyy-mm-dd", u"0.0%", u"@"};
    for (int r = 0; r < 61; ++r) {
        for (int c = 0; c < 41; ++c) {
            TZcCellRef cell = grid.Cells(c, r);
            // Every cell with (r + c) divisible by 11 is left without a style of its own, so it
            // takes its row's or its column's style.
            if ((r + c) % 11 == 0) {
                cell.SetAsFloat(r);
                continue;  // no style of its own
            }
            TZcStyle s;
            // The index (r * c) % 6 picks one of the six format strings; the empty first one
            // leaves the cell with no number format.
            s.FormatString = formats[(r * c) % 6];
            s.HorzAlign = static_cast<uint8_t>(c % 4);
            s.Options = static_cast<uint8_t>(r % 3 == 0 ? gcoWrapText : 0);
            s.Lines[kLineBottom] = {static_cast<uint8_t>(r % 3), r % 2 ? kColorBlack : 0x00336699};
            if ((r * 7 + c) % 5)
                s.SetBgColor(0x00102030u * static_cast<uint32_t>((r + c) % 9));
            cell.SetStyle(s);
            TZcFont f;
            f.Height = -11 - (c % 3);
            f.SetStyleBit(fsBold, r % 4 == 0);
            f.Color = (c % 5 == 0) ? 0x000000FFu : kColorWindowText;
            cell.SetFont(f);
            cell.SetValue(c % 2 ? TZcValue::FromNumber(r * c) : TZcValue::FromString(u"t"));
        }
    }
    TZcStyle rowStyle;
    rowStyle.SetBgColor(0x0000FF00);
    grid.Rows(5).SetStyle(rowStyle);
    TZcStyle columnStyle;
    columnStyle.FormatString = u"0.000";
    grid.Columns(9).SetStyle(columnStyle);

    TEjWorkbook memoised;
    TGridExporter(memoised, grid, false).ExportRange(u"Sheet", {0, 0, 40, 60}, 0, 0, 0x00C0C0C0, 0x00E0E0E0);
    TEjWorkbook linear;
    LinearExporter(linear, grid).ExportRange(u"Sheet", {0, 0, 40, 60}, 0, 0, 0x00C0C0C0, 0x00E0E0E0);
    // More than kDefaultXFs + 100 XFs shows the lookups were exercised over a long list, not just
    // a handful of entries.
    EXPECT_GT(memoised.Workbook->Globals->XFs.Count(), kDefaultXFs + 100);
    EXPECT_EQ(Saved(memoised), Saved(linear));
}

}  // namespace
}  // namespace pelsora
