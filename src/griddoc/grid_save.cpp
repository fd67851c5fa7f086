// Building a grid document from a grid.
#include <algorithm>

#include "griddoc/grid_file.h"
#include "platform/screen_metrics.h"

namespace pelsora {
namespace {

// Clamps into 0..65535, so -3 gives 0 and 70000 gives 65535.
uint16_t ClampU16(int v) {
    return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF));
}

// The whole number a radio-box cell holds as its selected button.
uint16_t RadioValue(const TZcCell& cell) {
    // A number is truncated toward zero before clamping, so 2.7 gives 2. Any other value type
    // gives 0.
    switch (cell.ValueType()) {
        case zvtInteger:
            return ClampU16(cell.AsInteger());
        case zvtNumber:
            return ClampU16(static_cast<int>(cell.AsFloat()));
        default:
            return 0;
    }
}

}  // namespace

// AddUnique compares record bytes, so an equal font reuses the stored index and the new record is
// freed.
uint16_t TZcGridFile::FontIndexOf(const TZcFont& font) {
    return static_cast<uint16_t>(Workbook.Globals.Fonts.AddUnique(std::make_unique<TZcFontRecord>(font)));
}

// Memoized per font id in fontMemo_, which belongs to the file object and so lasts across calls on
// it.
uint16_t TZcGridFile::FontIndexOfId(const TDezeDataGrid& grid, uint32_t fontId) {
    auto it = fontMemo_.find(fontId);
    if (it != fontMemo_.end())
        return it->second;
    uint16_t index = FontIndexOf(grid.FontById(fontId));
    fontMemo_.emplace(fontId, index);
    return index;
}

// The grid's format table turns the format string into a number. A format record is added to the
// document only when none has that number yet. The cell format also takes the default style's
// background, and equal cell formats share one index.
uint16_t TZcGridFile::StyleIndexOf(TDezeDataGrid& grid, const TZcStyle& style, uint16_t fontIndex,
                                   TColor fontColor) {
    TZcFormatTable& table = grid.FormatTable();
    auto number = static_cast<uint16_t>(table.NumberOf(style.FormatString));
    if (!Workbook.Globals.Formats.Get(number))
        Workbook.Globals.Formats.Set(std::make_unique<TZcFormatRecord>(number, table.TextOf(number)));
    auto xf = std::make_unique<TZcXFRecord>(style, fontIndex, number, fontColor, grid.DefaultStyle().BgColor);
    return static_cast<uint16_t>(Workbook.Globals.XFs.AddUnique(std::move(xf)));
}

uint16_t TZcGridFile::StyleIndexOfId(TDezeDataGrid& grid, uint32_t styleId, uint16_t fontIndex,
                                     TColor fontColor) {
    // The key includes the font index and colour, since one style written with different fonts
    // produces different cell formats.
    auto key = std::make_tuple(styleId, fontIndex, fontColor);
    auto it = styleMemo_.find(key);
    if (it != styleMemo_.end())
        return it->second;
    uint16_t index = StyleIndexOf(grid, grid.StyleById(styleId), fontIndex, fontColor);
    styleMemo_.emplace(key, index);
    return index;
}

// Writes images, one bound sheet and one sheet, then rows with their cells, merges, columns, cell
// names and print settings. With includeFixed 0, rows and cells of the fixed area are left out,
// but columns, merges and cell names are still written in full.
void TZcGridFile::BuildFromGrid(TDezeDataGrid& grid, int includeFixed) {
    TZcWorkbookGlobals& globals = Workbook.Globals;
    const int ppi = grid.PixelsPerInch();

    for (const TZcPicture& picture : grid.Pictures())
        globals.Images.Add(std::make_unique<TZcImageRecord>(picture.Kind, picture.Data));

    globals.BoundSheets.Add(std::make_unique<TZcBoundSheetRecord>(u"DuvoRaro"));
    TZcWorkSheet& sheet = Workbook.AddSheet();

    const int firstRow = includeFixed ? 0 : grid.FixedRowCount();
    const int firstCol = includeFixed ? 0 : grid.FixedColCount();
    sheet.Dimensions = std::make_unique<TZcDimensionsRecord>(
        static_cast<uint32_t>(grid.FixedRowCount()), grid.RowCount() - 1, ClampU16(grid.FixedColCount()),
        grid.ColCount() - 1);

    // Cell format 0 is the grid's default style and font 0 the grid's own font.
    StyleIndexOfId(grid, 0, 0, kColorWindowText);
    // GridFontIndex is the index the grid's own font received. WriteCell gives format 0 to plain
    // cells that use that font.
    GridFontIndex = FontIndexOfId(grid, 0);

    const TZcStyle& defaultStyle = grid.DefaultStyle();
    for (int r = firstRow; r < grid.RowCount(); ++r) {
        TZcRowRef row = grid.Rows(r);
        uint16_t flags = 0;
        if (row.CustomHeight())
            flags |= kZcRowCustomHeight;
        if (row.PageBreak())
            flags |= kZcRowPageBreak;
        if (!row.Visible())
            flags |= kZcRowHidden;
        bool plainStyle = row.StyleId() == 0 || grid.StyleById(row.StyleId()) == defaultStyle;
        // Grid rows always have an outline level of 0 or more, so every visited row gets a record.
        // ROW records address rows with 16 bits; rows beyond them keep only their cells.
        bool needed =
            grid.RowHeight(r) != grid.DefaultRowHeight() || !plainStyle || row.Level() >= 0 || flags != 0;
        if (needed && r <= 0xFFFF) {
            // Row formats use font index 0 and the window text colour, so they carry the style
            // only; loading reads back only the style id.
            uint16_t styleIndex = StyleIndexOfId(grid, row.StyleId(), 0, kColorWindowText);
            sheet.Rows.Add(std::make_unique<TZcRowRecord>(
                static_cast<uint16_t>(r), ClampU16(firstCol), ClampU16(grid.ColCount()),
                ClampU16(PixelsToTwips(grid.RowHeight(r), ppi)), styleIndex,
                static_cast<uint16_t>(row.Level() < 0 ? 0xFFFF : row.Level()), flags));
        }
        // Cells past the column count are not written, even when a row spans further.
        int span = std::min(grid.RowCellSpan(r), grid.ColCount());
        for (int c = firstCol; c < span; ++c)
            WriteCell(grid, sheet, c, r);
    }

    sheet.Cells.Merged = std::make_unique<TZcMergedCellsRecord>(grid.MergedAreas());

    // Columns are visited from 0 whatever includeFixed says, and only indices that fit in 16 bits.
    // A column info is written only when width, font, style or cell type differs from the
    // defaults.
    for (int c = 0; c < grid.ColCount() && c <= 0xFFFF; ++c) {
        TZcColumnRef column = grid.Columns(c);
        uint32_t fontId = column.FontId();
        uint16_t fontIndex = FontIndexOfId(grid, fontId);
        bool plainStyle = column.StyleId() == 0 || grid.StyleById(column.StyleId()) == defaultStyle;
        if (grid.ColWidth(c) != grid.DefaultColWidth() || fontIndex != 0 || !plainStyle ||
            column.CellType() != cellDefault) {
            TZcColInfo& info = sheet.ColInfos.LookupOrInsert(static_cast<uint16_t>(c));
            info.Width = ClampU16(PixelsToTwips(grid.ColWidth(c), ppi));
            // The column's format pairs its style with its font index and that font's colour.
            info.StyleIndex = StyleIndexOfId(grid, column.StyleId(), fontIndex, grid.FontById(fontId).Color);
            info.CellType = column.CellType();
        }
        // Names, tags and formulas are written for each column in range, with or without a column
        // info.
        auto index = static_cast<uint32_t>(c);
        if (!column.Name().empty())
            sheet.ColNames.Add(std::make_unique<TZcColNameRecord>(index, column.Name()));
        if (!column.Tag().empty())
            sheet.ColTags.Add(std::make_unique<TZcColTagRecord>(index, column.Tag()));
        if (!column.Formula().empty())
            sheet.ColFormulas.Add(std::make_unique<TZcColFormulaRecord>(index, column.Formula()));
    }

    // Cell names are gathered from every row, fixed ones included. Loading clears the grid's names
    // before applying these.
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.RowCellSpan(r); ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (cell && cell->Extra() && !cell->Extra()->Name.empty())
                sheet.CellNames.Add(std::make_unique<TZcCellNameRecord>(
                    static_cast<uint32_t>(r), static_cast<uint32_t>(c), cell->Extra()->Name));
        }
    }

    const TZcPrintSettings& print = grid.PrintSettings;
    // Margins, print range and page setup always get a record. Titles, headers and footers go
    // through the unmemoized StyleIndexOf and FontIndexOf, which still share records through
    // AddUnique.
    sheet.Margins = std::make_unique<TZcPageMarginRecord>(print.Margins);
    for (const TZcReportTitle& title : print.ReportTitles) {
        // A title's format holds only its horizontal alignment, the one style field loading reads
        // back for titles.
        TZcStyle style;
        style.HorzAlign = title.Alignment;
        style.Mask = kAttrAlign;
        uint16_t index = StyleIndexOf(grid, style, FontIndexOf(title.Font), title.Font.Color);
        sheet.ReportTitles.Add(std::make_unique<TZcReportTitleRecord>(index, title.Height,
                                                                      title.PrintOnAllPages, title.Caption));
    }
    for (const TZcPageHeaderFooter& item : print.PageHeaders) {
        uint16_t index = StyleIndexOf(grid, item.Style, FontIndexOf(item.Font), item.Font.Color);
        sheet.PageHeaders.Add(std::make_unique<TZcPageHeaderRecord>(index, item));
    }
    for (const TZcPageHeaderFooter& item : print.PageFooters) {
        uint16_t index = StyleIndexOf(grid, item.Style, FontIndexOf(item.Font), item.Font.Color);
        sheet.PageFooters.Add(std::make_unique<TZcPageFooterRecord>(index, item));
    }
    sheet.PrintRange = std::make_unique<TZcPrintRangeRecord>(print.PrintRange);
    sheet.PageSetup = std::make_unique<TZcPageSetupRecord>(print.PageSetup);
}

// Writes the records of one cell; an absent cell writes nothing. Tags, hints, postils and kind
// data are written even when the cell record itself is skipped below.
void TZcGridFile::WriteCell(TDezeDataGrid& grid, TZcWorkSheet& sheet, int col, int row) {
    const TZcCell* cell = grid.CellAt(col, row);
    if (!cell)
        return;
    auto r = static_cast<uint32_t>(row);
    auto c = static_cast<uint32_t>(col);
    TZcShareStrList& strings = Workbook.Globals.ShareStrings;

    if (const TZcCellExtra* extra = cell->Extra()) {
        if (!extra->Tag.empty())
            sheet.Tags.Add(std::make_unique<TZcTagRecord>(r, c, extra->Tag));
        if (!extra->Hint.empty())
            sheet.Hints.Add(std::make_unique<TZcHintRecord>(r, c, extra->Hint));
        if (!extra->Postil.empty())
            sheet.Postils.Add(std::make_unique<TZcPostilRecord>(r, c, extra->Postil));
    }
    // A cell without extra data writes its kind data from a default-constructed extra.
    const TZcCellExtra noExtra;
    const TZcCellExtra& extra = cell->Extra() ? *cell->Extra() : noExtra;
    switch (cell->CellType()) {
        case cellCheckBox:
            sheet.CheckBoxData.Add(
                std::make_unique<TZcCheckBoxDataRecord>(r, c, extra.Caption, extra.GroupName, strings));
            break;
        case cellRadioBox:
            sheet.RadioBoxData.Add(std::make_unique<TZcRadioBoxDataRecord>(
                r, c, RadioValue(*cell), ClampU16(extra.ButtonColumns), extra.Items, strings));
            break;
        case cellComboBox:
            sheet.ComboBoxData.Add(std::make_unique<TZcComboBoxDataRecord>(
                r, c, extra.AllowTyping, extra.ItemIndex, extra.DropDownRows, extra.Items, strings));
            break;
        default:
            break;
    }

    const uint16_t fontIndex = FontIndexOfId(grid, cell->FontId());
    const TColor fontColor = grid.FontById(cell->FontId()).Color;
    const bool plainStyle = cell->StyleId() == 0 || grid.StyleById(cell->StyleId()) == grid.DefaultStyle();
    const TZcCellType kind = cell->CellType();
    // A cell with no value, plain style, font index 0 and window text colour is skipped when its
    // kind is cellDefault or matches its column's. In that case the column info already restores
    // the kind.
    if (cell->ValueType() == zvtNull && plainStyle && fontIndex == 0 && fontColor == kColorWindowText &&
        (kind == cellDefault || kind == grid.Columns(col).CellType()))
        return;

    // Format 0 is used when the style is plain and the cell uses the grid's own font in the grid
    // font's colour, as an unstyled cell in the grid font does. Any other cell gets a memoized
    // cell format.
    uint16_t styleIndex = plainStyle && fontIndex == GridFontIndex && fontColor == grid.Font().Color
                              ? 0
                              : StyleIndexOfId(grid, cell->StyleId(), fontIndex, fontColor);
    std::unique_ptr<TZcCellRecord> record;
    switch (cell->ValueType()) {
        case zvtNull:
            record = std::make_unique<TZcBlankRecord>(r, c, styleIndex, kind);
            break;
        case zvtNumber:
            record = std::make_unique<TZcNumberRecord>(r, c, styleIndex, kind, cell->AsFloat());
            break;
        case zvtString:
            // An empty string is written as a blank, which loading turns into an empty cell rather
            // than an empty text.
            if (cell->TextView().empty())
                record = std::make_unique<TZcBlankRecord>(r, c, styleIndex, kind);
            else
                record = std::make_unique<TZcLabelRecord>(r, c, styleIndex, kind, cell->TextView());
            break;
        case zvtFormula:
            record = std::make_unique<TZcFormulaRecord>(r, c, styleIndex, kind, cell->TextView());
            break;
        case zvtInteger:
            record = std::make_unique<TZcIntegerRecord>(r, c, styleIndex, kind, cell->AsInteger());
            break;
        case zvtBoolean:
        case zvtError:
            // Grid documents hold no such records: the text shown, which every reader of them reads.
            record = std::make_unique<TZcLabelRecord>(r, c, styleIndex, kind, cell->AsString());
            break;
    }
    sheet.Cells.Cells.Add(std::move(record));
}

}  // namespace pelsora
