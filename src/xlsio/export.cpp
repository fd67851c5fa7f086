/*
 * Writes a rectangle of grid cells into a BIFF8 worksheet of the helper's workbook.
 * TGridExporter::ExportRange walks the rows of the range and picks, for each cell worth writing, a
 * style and font from the cell, its row or its column, along with a background. XFFor turns that
 * choice into an XF index. It goes through MakeXF, which adds the format, the font and the XF to
 * the workbook globals through AddUnique, and it can remember each style, font and background
 * combination. After the cells come the merged areas, column info, row info, frozen panes and
 * selection. The helper's ExportRange and ExportGrid build a fresh exporter for each call, so its
 * memos last for one export.
 */
#include "xlsio/export.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "xls/record_ids.h"
#include "xlsio/excel_helper.h"

namespace pelsora {

namespace {

// These are the limits used when shifted merges and selections are checked and clamped.
constexpr int kMaxRow = 0xFFFF;
constexpr int kMaxCol = 0xFF;  // SELECTION keeps columns in a byte

// Maps negatives to 0 and caps at max: ClampWord(-3) is 0 and ClampWord(300, kMaxCol) is 255.
uint16_t ClampWord(int v, int max = 0xFFFF) {
    return static_cast<uint16_t>(std::clamp(v, 0, max));
}

}  // namespace

// Converts to RGB and returns the palette slot holding that color, adding it when missing.
uint32_t PaletteIndex(TPaletteRecord& palette, TColor color) {
    return palette.FindOrAddColor(ColorToRGB(color));
}

std::unique_ptr<TFontRecord> MakeFontRecord(const TZcFont& font, TPaletteRecord& palette) {
    auto r = TFontRecord::Make(font.Name);
    // The grid's height is negative for the character height; a positive one (cell height) is taken
    // by its size so that it cannot wrap into a huge unsigned twips value.
    r->SetHeight(static_cast<uint16_t>(std::clamp(ScreenPixelsToTwips(std::abs(font.Height)), 0, 0x7FFF)));
    r->SetColorIndex(static_cast<uint16_t>(PaletteIndex(palette, font.Color)));
    r->SetCharset(134);  // GB2312, whatever the grid font says
    uint8_t style = (font.Bold() ? kFontBold : 0) | (font.Italic() ? kFontItalic : 0) |
                    (font.StrikeOut() ? kFontStrikeOut : 0);
    r->SetStyle(style);
    r->SetUnderline(font.Underline() ? 1 : 0);
    return r;
}

std::unique_ptr<TXFRecord> MakeXFRecord(const TZcStyle& style, TColor background, uint16_t fontIndex,
                                        uint16_t formatIndex, bool gridLines, TPaletteRecord& palette) {
    auto xf = TXFRecord::Make(fontIndex, style.VertAlign, style.HorzAlign);
    // Without a fill, the cell gets no pattern and the pattern color 64; any other background
    // becomes a solid pattern in the palette color.
    if (background == kColorNone || background == kColorWindow) {
        xf->SetPatternColor(64);
        xf->SetFillPattern(0);
    } else {
        xf->SetFillPattern(1);
        xf->SetPatternColor(static_cast<uint8_t>(PaletteIndex(palette, background)));
    }
    // Slots 0 to 3 are the sides; both diagonals go into the XF's one diagonal line.
    for (int slot = 0; slot < 6; ++slot) {
        const TZcLine& line = style.Lines[static_cast<size_t>(slot)];
        TColor color = line.Color == kColorNone ? kColorBlack : line.Color;
        // With gridLines on, every side that has no line is written as line style 1, so the grid's
        // lines show up as borders in the workbook.
        uint8_t lineStyle = line.Style == 0 && gridLines ? 1 : line.Style;
        xf->SetBorderStyle(slot, lineStyle);
        // An unset line color was replaced by black just above, and black, like any color whose
        // RGB is 0, is written as 64 rather than given a palette slot.
        uint8_t colorIndex = ColorToRGB(color) == 0
                                 ? 64
                                 : static_cast<uint8_t>(PaletteIndex(palette, color));  // 64: automatic
        xf->SetBorderColor(slot, colorIndex);
    }
    xf->SetFormat(formatIndex);
    // Only the low six bits of UsedAttributes are kept, moved up two bit positions.
    xf->SetUsedAttributes(static_cast<uint8_t>((style.UsedAttributes & 0x3F) << 2));
    TXFCellOptions options;
    options.Locked = style.Options & gcoLocked;
    options.Hidden = style.Options & gcoHidden;
    options.WrapText = style.Options & gcoWrapText;
    options.ShrinkToFit = style.Options & gcoShrinkToFit;
    options.Indent = style.Indent;
    options.ParentXF = 0;
    xf->SetCellOptions(options);
    return xf;
}

TGridExporter::TGridExporter(TEjWorkbook& book, const TDezeDataGrid& grid, bool gridLines)
    : book_(book), grid_(grid), gridLines_(gridLines) {}

// The format, the font and the XF are each added to the globals only if no equal one is there
// already, so equal styles share one index. The XF index has to fit the 16-bit field.
uint16_t TGridExporter::MakeXF(const TZcStyle& style, const TZcFont& font, TColor background) {
    TWorkbookGlobals& g = *book_.Workbook->Globals;
    uint16_t format = g.Formats.AddFormat(style.FormatString);
    TPaletteRecord& palette = g.GetPalette();
    auto fontIndex = static_cast<uint16_t>(g.Fonts.AddUnique(MakeFontRecord(font, palette)));
    size_t xf = g.XFs.AddUnique(MakeXFRecord(style, background, fontIndex, format, gridLines_, palette));
    if (xf > 0xFFFF)
        throw EFileError(TR_FORM("Engine", ".xls 文件最多有 65536 种单元格格式"),
                         TFileErrorKind::TooLargeForFormat);
    return static_cast<uint16_t>(xf);
}

uint16_t TGridExporter::XFFor(uint32_t styleId, uint32_t fontId, TColor background) {
    // With memoizing off, every call builds a new XF record, and AddUnique alone keeps the globals
    // free of duplicates.
    if (!memoize_)
        return MakeXF(grid_.StyleById(styleId), grid_.FontById(fontId), background);
    if (styleId >= memo_.size())
        memo_.resize(styleId + 1);
    // memo_[styleId] is a short list searched in order; a new font and background pair for the
    // same style is appended after it is made.
    for (const MemoEntry& e : memo_[styleId])
        if (e.fontId == fontId && e.background == background)
            return e.xf;
    uint16_t xf = MakeXF(grid_.StyleById(styleId), grid_.FontById(fontId), background);
    memo_[styleId].push_back({fontId, background, xf});
    return xf;
}

const TGridExporter::TStyleFacts& TGridExporter::LearnFacts(uint32_t styleId) {
    if (styleId >= styleFacts_.size())
        styleFacts_.resize(styleId + 1);
    TStyleFacts& facts = styleFacts_[styleId];
    const TZcStyle& s = grid_.StyleById(styleId);
    // A style counts as its own only when its id is not 0 and it differs from the grid's default
    // style.
    facts.Own = styleId != 0 && !(s == grid_.DefaultStyle()) ? 1 : 0;
    facts.Background = s.HasBackground();
    facts.Fill = s.BgColor;
    return facts;
}

bool TGridExporter::OwnStyle(uint32_t styleId) {
    return Facts(styleId).Own == 1;
}

TColor TGridExporter::OwnFill(uint32_t styleId) {
    const TStyleFacts& facts = Facts(styleId);
    // kColorNone unless the style is its own and has a background.
    return facts.Own == 1 && facts.Background ? facts.Fill : kColorNone;
}

void TGridExporter::ExportRange(std::u16string_view sheetName, const TZcRange& range, int destCol,
                                int destRow, TColor fixedRowColor, TColor fixedColColor) {
    book_.AddDefaults();
    // The grid's date system is copied, so date serials keep their meaning.
    book_.Workbook->Globals->Date1904 = grid_.Date1904();  // date serials keep their meaning
    int index = book_.Sheets.IndexOfName(sheetName);
    // An existing sheet of that name is written into; otherwise one is added.
    TEjWorksheet& sheet = index >= 0 ? book_.Sheets.Item(index) : book_.Sheets.Add(-1);
    if (index < 0) {
        std::u16string name(sheetName);
        if (name.empty()) {
            // The count is taken after the sheet is added, so a book holding two sheets names the
            // new one Sheet3.
            std::string number = std::to_string(book_.Sheets.Count());
            name = u"Sheet" + std::u16string(number.begin(), number.end());
        }
        sheet.SetName(std::move(name));
    }
    sheet.SetDefaultRowHeight(grid_.DefaultRowHeight());

    // The shifts map grid positions to sheet positions: with range.Left 1 and destCol 0, colShift
    // is -1, and grid column 1 becomes sheet column 0.
    int colShift = destCol - range.Left;
    int rowShift = destRow - range.Top;

    std::optional<TFormulaExport> ownFormulas;
    // A shared formula writer set on the exporter is used across sheets; otherwise a local one is
    // built from the names of every sheet in the book, the new one included.
    if (!formulas_) {
        std::vector<std::u16string> names;
        for (size_t s = 0; s < book_.Sheets.Count(); ++s)
            names.push_back(book_.Sheets.Item(static_cast<int64_t>(s)).Name());
        ownFormulas.emplace(book_, std::move(names));
    }
    TFormulaExport& formulas = formulas_ ? *formulas_ : *ownFormulas;
    formulas.BeginSheet();

    for (int i = range.Top; i <= range.Bottom; ++i) {
        // The cells the row holds, in column order.
        const TZcRowCells& cells = grid_.RowCells(i);
        for (const TZcCell* cell = cells.begin(); cell != cells.end(); ++cell) {
            const int j = TZcRowCells::Column(*cell);
            if (j < range.Left)
                continue;
            // Cells come in column order, so the first one past the right edge ends the row.
            if (j > range.Right)
                break;
            bool own = OwnStyle(cell->StyleId());
            bool topLeft = i == range.Top && j == range.Left;
            // A cell with no style of its own, no value and no formula is skipped, but the range's
            // top-left cell is written in any case.
            if (!own && cell->ValueType() == zvtNull && !topLeft && !cell->HasFormula())
                continue;

            uint32_t styleId = 0;
            uint32_t fontId = 0;
            TColor background;
            if (own) {
                styleId = cell->StyleId();
                fontId = cell->FontId();
                // The background is chosen in this order: the fixed-row color, the fixed-column
                // color, the cell's own fill, its row's own fill, and then its column's own fill.
                if (i < grid_.FixedRowCount() && fixedRowColor != kColorNone)
                    background = fixedRowColor;
                else if (j < grid_.FixedColCount() && fixedColColor != kColorNone)
                    background = fixedColColor;
                else if (const TStyleFacts& facts = Facts(styleId); facts.Background)
                    background = facts.Fill;
                else if (TColor rowFill = OwnFill(grid_.Rows(i).StyleId()); rowFill != kColorNone)
                    background = rowFill;  // shown through the cell, as CellColor walks the chain
                else
                    background = OwnFill(grid_.Columns(j).StyleId());
            } else {
                TZcRowView row = grid_.Rows(i);
                TZcColumnView column = grid_.Columns(j);
                // A row style wins over a column style. The column's font is used only when the
                // column says so; otherwise the cell's font is used. When neither the row nor the
                // column has a style, style 0 and font 0 are used.
                if (row.HasOwnStyle()) {
                    styleId = row.StyleId();
                    fontId = row.FontId();
                } else if (OwnStyle(column.StyleId())) {
                    styleId = column.StyleId();
                    fontId = column.UseColumnFont() ? column.FontId() : cell->FontId();
                }
                background = OwnFill(styleId);
            }
            uint16_t xf = XFFor(styleId, fontId, background);

            int col = j + colShift;
            int row = i + rowShift;
            // Write returns true when it has written the cell as a formula; otherwise the plain
            // value below is written.
            if (formulas.MayWrite(*cell) && formulas.Write(sheet, *cell, col, row, xf, colShift, rowShift))
                continue;
            switch (cell->ValueType()) {
                case zvtNull:
                    sheet.AddText(col, row, xf, u"");
                    break;
                case zvtString:
                    sheet.AddText(col, row, xf, cell->TextView());
                    break;
                case zvtNumber:
                case zvtInteger: {
                    // A NaN has no number in a workbook: spreadsheets hold it as the error #NUM!.
                    const double number = cell->AsFloat();
                    if (std::isnan(number))
                        sheet.AddBoolErr(col, row, xf, kErrorNum, true);
                    else
                        sheet.AddNumber(col, row, xf, number);
                    break;
                }
                case zvtBoolean:
                    sheet.AddBoolErr(col, row, xf, cell->Value().Integer != 0 ? 1 : 0, false);
                    break;
                case zvtError:
                    sheet.AddBoolErr(col, row, xf, static_cast<uint8_t>(cell->Value().Integer), true);
                    break;
                case zvtFormula: {
                    // A formula read without its result that could not be kept as one: a text that
                    // reads as a number is written as one.
                    double number = 0;
                    // ParseFloat decides between a number and a text.
                    if (ParseFloat(cell->TextView(), number))
                        sheet.AddNumber(col, row, xf, number);
                    else
                        sheet.AddText(col, row, xf, cell->TextView());
                    break;
                }
            }
        }
    }

    // Merged areas that lie before the range (in the fixed rows or columns, say) would land on
    // negative positions, and ones far beyond it past the sheet's end: they are left out.
    for (const TZcRange& m : grid_.MergedAreas()) {
        // Every merged area of the grid, not only those inside the range, is shifted and written
        // when its corners pass the test.
        int left = m.Left + colShift, top = m.Top + rowShift;
        int right = m.Right + colShift, bottom = m.Bottom + rowShift;
        if (left < 0 || top < 0 || right > 0xFFFF || bottom > kMaxRow)
            continue;
        sheet.AddMergedRange(left, top, right, bottom);
    }

    for (int j = range.Left; j <= range.Right; ++j) {
        TZcColumnView column = grid_.Columns(j);
        // Each column of the range gets column info (width, hidden flag and XF) whether or not it
        // holds cells. The font is 0 unless the column uses its own font.
        TColInfo& info = sheet.ColumnInfo(j + colShift);
        info.SetPixelWidth(grid_.ColWidth(j));
        info.SetHidden(!column.Visible());
        info.XF =
            XFFor(column.StyleId(), column.UseColumnFont() ? column.FontId() : 0, OwnFill(column.StyleId()));
    }

    for (int i = range.Top; i <= range.Bottom; ++i) {
        TZcRowView row = grid_.Rows(i);
        bool own = row.HasOwnStyle();
        // A row gets a row record only if its height differs from the default, it has its own
        // style, or it is hidden.
        if (grid_.RowHeight(i) == grid_.DefaultRowHeight() && !own && row.Visible())
            continue;
        uint16_t xf = own ? XFFor(row.StyleId(), row.FontId(), OwnFill(row.StyleId())) : 0;
        // The row is marked for automatic height only when the grid sizes rows automatically and
        // this row's height was not set by hand.
        sheet.SetRowInfo(i + rowShift, grid_.RowHeight(i), grid_.AutoRowHeight() && !row.CustomHeight(), xf,
                         !row.Visible());
    }

    WriteFrozenPanes(sheet, range, destCol, destRow);
    WriteSelection(sheet, colShift, rowShift);
    sheet.Sheet->GridLinesHidden = !grid_.GridLinesShown();
}

void TGridExporter::WriteFrozenPanes(TEjWorksheet& sheet, const TZcRange& range, int destCol, int destRow) {
    // The frozen counts are measured from the range's top-left corner: with ViewLockRow 3,
    // range.Top 1 and destRow 0, two rows are frozen and the split falls at y = 2.
    int frozenRows = std::max(0, grid_.ViewLockRow() - range.Top);
    int frozenCols = std::max(0, grid_.ViewLockCol() - range.Left);
    if (frozenRows == 0 && frozenCols == 0)
        return;
    int x = frozenCols > 0 ? frozenCols + destCol : 0;
    int y = frozenRows > 0 ? frozenRows + destRow : 0;
    // The first scrolled row and column, and the cursor, are moved into sheet positions in the
    // same way as the cells.
    int firstCol = std::max(0, grid_.LeftCol() - range.Left) + destCol;
    int firstRow = std::max(0, grid_.TopRow() - range.Top) + destRow;
    const TZcSelection& sel = grid_.Selection();
    int curCol = sel.CurCol - range.Left + destCol;
    int curRow = sel.CurRow - range.Top + destRow;
    // Panes: 0 lower right, 1 upper right, 2 lower left, 3 upper left.
    int pane;
    // With only rows frozen, the active pane is the upper one (3) when the cursor lies above the
    // first scrolled row, and otherwise the lower-left one (2). With only columns frozen, it is 3
    // or the upper-right one (1). With both frozen, the cursor is compared with the split point.
    if (x == 0) {
        pane = curRow < firstRow ? 3 : 2;
    } else if (y == 0) {
        pane = curCol < firstCol ? 3 : 1;
    } else {
        // In this case the cursor's offset is clamped at 0 before the shift, so a cursor in the
        // fixed area counts as the range's first cell.
        curCol = std::max(0, sel.CurCol - range.Left) + destCol;
        curRow = std::max(0, sel.CurRow - range.Top) + destRow;
        if (y > curRow)
            pane = x > curCol ? 3 : 1;
        else
            pane = x > curCol ? 2 : 0;
    }
    // Every position is clamped into 16 bits before being stored.
    sheet.Sheet->SetPane(ClampWord(x), ClampWord(y), static_cast<uint16_t>(pane), ClampWord(firstRow),
                         ClampWord(firstCol));
}

void TGridExporter::WriteSelection(TEjWorksheet& sheet, int colShift, int rowShift) {
    const TZcSelection& sel = grid_.Selection();
    // The first corner is clamped at 0 and the span is kept: with sel.Top 2, sel.Bottom 5 and
    // rowShift -3, the rows written are 0 to 3.
    int firstRow = std::max(0, sel.Top + rowShift);
    int lastRow = firstRow + sel.Bottom - sel.Top;
    int firstCol = std::max(0, sel.Left + colShift);
    int lastCol = firstCol + sel.Right - sel.Left;
    // The columns are clamped to kMaxCol, as SELECTION stores them in a byte.
    sheet.Sheet->SetSelection(std::clamp(sel.CurRow + rowShift, 0, kMaxRow),
                              std::clamp(sel.CurCol + colShift, 0, kMaxCol), ClampWord(firstRow),
                              ClampWord(lastRow), ClampWord(firstCol, kMaxCol), ClampWord(lastCol, kMaxCol));
}

// ---- the helper's export operations ----

void TDuvoRaroExcelHelper::ExportRange(std::u16string_view sheetName, const TDezeDataGrid& grid,
                                       const TZcRange& range, int destCol, int destRow, bool gridLines,
                                       TColor fixedRowColor, TColor fixedColColor) {
    // A new exporter for each call, so the style memos and facts are not shared between exports.
    TGridExporter exporter(*book_, grid, gridLines);
    exporter.ExportRange(sheetName, range, destCol, destRow, fixedRowColor, fixedColColor);
}

void TDuvoRaroExcelHelper::ExportGrid(std::u16string_view sheetName, const TDezeDataGrid& grid,
                                      bool gridLines) {
    // The range leaves out the fixed rows and columns and is written at 0,0, so the first
    // non-fixed cell becomes the sheet's A1. No fixed-area colors apply.
    TZcRange range{grid.FixedColCount(), grid.FixedRowCount(), grid.ColCount() - 1, grid.RowCount() - 1};
    ExportRange(sheetName, grid, range, 0, 0, gridLines, kColorNone, kColorNone);
}

}  // namespace pelsora
