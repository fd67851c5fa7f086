/*
 * Fills a grid with the settings sheet's template from constant tables. kCells gives each stored
 * cell's text or number, background, font and lines; kRowStyles gives row backgrounds and
 * alignment; the twips arrays give column widths and row heights. BuildSettingsTemplate first
 * clears the grid inside a bulk update and sets the default style, grid font and dimensions. It
 * then styles rows, then cells, and merges ranges last. CellStyle turns a background, an alignment
 * and an edge bitmask into a TZcStyle, adding to the mask only the attributes that are actually
 * used. SongFont builds the fixed font that most cells use.
 */
#include "griddoc/settings_template.h"

#include <cstdint>

#include "grid/bulk_update.h"
#include "grid/settings_layout.h"
#include "platform/screen_metrics.h"

namespace pelsora {
namespace {

// kGridFont keeps the grid's own font, recoloured only when needed. kSong and kSongBold both use
// SongFont, with bold off or on.
enum FontKind : uint8_t { kGridFont, kSong, kSongBold };

// Edges of a cell's own lines.
constexpr uint8_t kL = 1, kT = 2, kR = 4, kB = 8, kAll = kL | kT | kR | kB;

constexpr TColor kGreen = 0x0000FF00;
constexpr TColor kPaleGreen = 0x00C8FFC8;
constexpr TColor kPaleYellow = 0x00C8FFFF;
constexpr TColor kPaleCyan = 0x00FFFFC8;
constexpr TColor kLightYellow = 0x0092FFFF;
constexpr TColor kBlue = 0x00FF0000;
// The no-partner colour: a blue, so that it is not taken for the same colour's green (or the differ
// colour's yellow), and black text stays readable on it.
constexpr TColor kPaleBlue = 0x00FFCC99;

// Col and Row are grid indexes that count the fixed column and row, so columns 1 to 3 and rows 1
// to 12 are the non-fixed cells.
struct CellLayout {
    int Col, Row;
    const char16_t* Text;  // nullptr: no text
    int Number;            // a whole number when nonzero (the template only holds 1s)
    TColor Background;     // kColorNone: the cell's style has no background of its own
    FontKind Font;
    TColor FontColor;
    // One of the ha* values. haGeneral leaves alignment out of the style mask.
    uint8_t Align;
    // A bitmask of kL, kT, kR and kB. Bit i maps to edges[i] in CellStyle, so the values 1, 2, 4
    // and 8 must stay in the order left, top, right, bottom.
    uint8_t Lines;
};

// Every stored cell of the template. Cells without a background of their own show their row's
// background, or the grid's window colour when the row has none.
const CellLayout kCells[] = {
    {1, 1, u"处理方式", 0, kGreen, kSong, kColorWindowText, haGeneral, 0},
    {2, 1, nullptr, 0, kGreen, kSong, kColorWindowText, haGeneral, kB},
    {3, 1, nullptr, 0, kGreen, kSong, kColorWindowText, haGeneral, kB},
    {1, 2, nullptr, 0, kGreen, kSong, kColorWindowText, haGeneral, 0},
    {2, 2, nullptr, 0, kColorNone, kSong, kColorWindowText, haGeneral, kT},
    {3, 2, nullptr, 0, kColorNone, kSong, kColorWindowText, haGeneral, kT},
    {1, 3, nullptr, 0, kColorNone, kSong, kColorBlack, haGeneral, 0},
    {2, 3, u"起始", 0, kPaleGreen, kSong, kColorBlack, haCenter, 0},
    {3, 3, u"终止", 0, kPaleGreen, kSong, kColorBlack, haCenter, 0},
    {1, 4, u"比较文件比较行", 0, kLightYellow, kGridFont, kColorWindowText, haGeneral, kAll},
    {2, 4, nullptr, 1, kColorNone, kGridFont, kColorWindowText, haLeft, kAll},
    {3, 4, nullptr, 1, kColorNone, kSong, kColorWindowText, haLeft, kAll},
    {1, 5, u"对照数据比较行", 0, kLightYellow, kGridFont, kColorWindowText, haGeneral, kAll},
    {2, 5, nullptr, 1, kPaleGreen, kGridFont, kColorWindowText, haLeft, kAll},
    {3, 5, nullptr, 1, kPaleGreen, kSong, kColorWindowText, haLeft, kAll},
    {1, 6, u"比较文件关键字段列", 0, kPaleYellow, kSong, kColorWindowText, haGeneral, kAll},
    {2, 6, nullptr, 1, kPaleYellow, kSong, kColorWindowText, haLeft, kAll},
    {3, 6, nullptr, 0, kColorWhite, kSong, kColorWindowText, haLeft, kAll},
    {1, 7, u"对照数据关键字段列", 0, kPaleCyan, kSong, kColorWindowText, haGeneral, kAll},
    {2, 7, nullptr, 1, kPaleCyan, kSong, kColorWindowText, haLeft, kAll},
    {3, 7, nullptr, 0, kPaleCyan, kSong, kColorWindowText, haLeft, kAll},
    {1, 8, u"不同标示颜色", 0, kLightYellow, kSong, kColorWindowText, haGeneral, kAll},
    {2, 8, nullptr, 0, kColorNone, kSong, kColorWindowText, haGeneral, kL | kT | kB},
    {3, 8, nullptr, 0, kColorNone, kSong, kColorWindowText, haGeneral, kT | kR | kB},
    {1, 9, u"无对应记录标示", 0, kColorNone, kSong, kColorWindowText, haGeneral, kAll},
    {2, 9, nullptr, 0, kPaleBlue, kSong, kColorWindowText, haGeneral, kL | kT | kB},
    {3, 9, nullptr, 0, kPaleBlue, kSong, kColorWindowText, haGeneral, kT | kR | kB},
    {1, 10, u"相同设置颜色", 0, kGreen, kSong, kColorWindowText, haGeneral, 0},
    {2, 10, nullptr, 0, kGreen, kSong, kColorWindowText, haGeneral, kT | kB},
    {3, 10, nullptr, 0, kGreen, kSong, kColorWindowText, haGeneral, kT | kB},
    {1, 11, u"比较内容设置", 0, kBlue, kSongBold, kColorWhite, haCenter, kL | kT | kB},
    {2, 11, nullptr, 0, kBlue, kSongBold, kColorWhite, haCenter, kT | kB},
    {3, 11, nullptr, 0, kBlue, kSongBold, kColorWhite, haCenter, kT | kR | kB},
    {1, 12, u"比较文件字段", 0, kBlue, kSongBold, kColorWhite, haGeneral, kAll},
    {2, 12, u"对照数据字段", 0, kBlue, kSongBold, kColorWhite, haGeneral, kAll},
    {3, 12, u"处理方式", 0, kBlue, kSongBold, kColorWhite, haCenter, kAll},
};

// A row-wide style. CellStyle is always given 0 lines for these, so rows never get borders of
// their own.
struct RowLayout {
    int Row;
    TColor Background;
    uint8_t Align;
};

// Rows that are not listed keep the window-coloured default style set in BuildSettingsTemplate.
const RowLayout kRowStyles[] = {
    {1, kGreen, haGeneral},      {3, kPaleGreen, haGeneral}, {5, kPaleGreen, haGeneral},
    {6, kPaleYellow, haGeneral}, {7, kPaleCyan, haGeneral},  {8, kLightYellow, haGeneral},
    {11, kBlue, haCenter},       {12, kBlue, haGeneral},
};

// Twips: 465, 1860, 1260 and 1335 are 31, 124, 84 and 89 pixels at 96 ppi.
const int kColumnWidthsTwips[kSetColLast + 1] = {465, 1860, 1260, 1335};
// 285 twips = 19 pixels, 300 twips = 20 pixels at 96 ppi.
const int kRowHeightsTwips[kSetFirstPairRow] = {285, 285, 285, 285, 300, 300, 300,
                                                300, 300, 300, 285, 300, 300};

// Merged after every cell has its value and style, so the merged ranges cover cells that are
// already styled.
const TZcRange kMerged[] = {{2, 1, 3, 1}, {2, 2, 3, 2}, {2, 8, 3, 8}, {2, 10, 3, 10}, {1, 11, 3, 11}};

TZcFont SongFont(bool bold, TColor color) {
    TZcFont f;
    f.Name = u"宋体";
    f.Height = -12;
    f.Charset = 134;  // GB2312
    // The bold bit is set or cleared explicitly, so the result does not depend on TZcFont's
    // default style bits.
    f.SetStyleBit(fsBold, bold);
    f.Color = color;
    return f;
}

// Only what is used goes into the mask: alignment only when it is not haGeneral, and lines only
// when at least one edge bit is set.
TZcStyle CellStyle(TColor background, uint8_t align, uint8_t lines) {
    TZcStyle s;
    s.SetBgColor(background);
    s.HorzAlign = align;
    if (align != haGeneral)
        s.Mask |= kAttrAlign;
    const int edges[] = {kLineLeft, kLineTop, kLineRight, kLineBottom};
    // For lines = kL | kT | kB (11), bits 0, 1 and 3 give thin left, top and bottom lines, and the
    // right edge stays unset.
    for (int i = 0; i < 4; ++i) {
        if (lines & (1 << i))
            s.Lines[static_cast<size_t>(edges[i])].Style = 1;  // thin solid
    }
    if (lines)
        s.Mask |= kAttrLines;
    return s;
}

}  // namespace

// The order matters. ClearAll runs before any setting so nothing old survives, and rows get their
// styles before their cells are styled.
void BuildSettingsTemplate(TDezeDataGrid& grid) {
    // Held until the function returns, so every change below happens under the bulk update.
    TBulkUpdate bulk(grid);
    grid.ClearAll();
    TZcStyle window;
    window.SetBgColor(kColorWindow);
    grid.SetDefaultStyle(window);
    grid.SetFont(TZcFont{});  // Tahoma, -11
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    // kSetFirstPairRow rows, one for each entry of kRowHeightsTwips, fixed row 0 included.
    grid.SetRowCount(kSetFirstPairRow);
    grid.SetColCount(kSetColLast + 1);

    // Sizes are kept in twips and converted at the grid's own ppi. At 120 ppi, for example, column
    // 1's 1860 twips become 155 pixels.
    const int ppi = grid.PixelsPerInch();
    for (int c = 0; c <= kSetColLast; ++c)
        grid.SetColWidth(c, TwipsToPixels(kColumnWidthsTwips[c], ppi));
    for (int r = 0; r < kSetFirstPairRow; ++r)
        grid.SetRowHeight(r, TwipsToPixels(kRowHeightsTwips[r], ppi));

    for (const RowLayout& entry : kRowStyles)
        grid.Rows(entry.Row).SetStyle(CellStyle(entry.Background, entry.Align, 0));

    for (const CellLayout& entry : kCells) {
        TZcCellRef cell = grid.Cells(entry.Col, entry.Row);
        // Text wins over a number. A cell with neither gets no value but still receives the cell
        // type, style and font below.
        if (entry.Text)
            cell.SetAsString(entry.Text);
        else if (entry.Number)
            cell.SetAsInteger(entry.Number);
        // Every template cell becomes a text box, including the cells that hold numbers.
        grid.SetCellType(entry.Col, entry.Row, cellTextBox);
        cell.SetStyle(CellStyle(entry.Background, entry.Align, entry.Lines));
        // A kGridFont cell gets a font of its own only when its colour differs from the grid
        // font's colour. The copy keeps the grid font's other attributes and changes only the
        // colour.
        if (entry.Font != kGridFont)
            cell.SetFont(SongFont(entry.Font == kSongBold, entry.FontColor));
        else if (entry.FontColor != grid.Font().Color) {
            TZcFont f = grid.Font();
            f.Color = entry.FontColor;
            cell.SetFont(f);
        }
    }

    for (const TZcRange& m : kMerged)
        grid.MergeCells(m.Left, m.Top, m.Right, m.Bottom);
}

}  // namespace pelsora
