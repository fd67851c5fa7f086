// Applying a grid document to a grid.
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "griddoc/grid_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"

namespace pelsora {
namespace {

// Format numbers up to and including this one are read from the grid's own format table. Larger
// numbers are looked up among the document's format records.
constexpr uint16_t kLastBuiltinFormat = 48;

// True only when both indices lie below the grid's maximum column and row counts. Callers use it
// to skip records that address cells the grid cannot hold, instead of failing.
bool InGrid(uint32_t col, uint32_t row) {
    return col < static_cast<uint32_t>(kZcMaxGridCols) && row < static_cast<uint32_t>(kZcMaxGridRows);
}

// Gives the localized kind name used as %3 in RequireKind's message. Every kind other than a check
// box or radio box is named as a combo box.
const char* KindName(TZcCellType kind) {
    switch (kind) {
        case cellCheckBox:
            return TR_FORM("Engine", "复选框");
        case cellRadioBox:
            return TR_FORM("Engine", "单选框");
        default:
            return TR_FORM("Engine", "组合框");
    }
}

// The grid refuses data for a cell of another kind.
void RequireKind(TDezeDataGrid& grid, uint32_t col, uint32_t row, TZcCellType kind) {
    // The type read here was set earlier in ApplyToGrid by cell records and column infos, so this
    // check only holds after those are applied. A mismatch throws a Damaged file error naming the
    // column, row and expected kind.
    if (grid.Cells(static_cast<int>(col), static_cast<int>(row)).CellType() != kind)
        throw EFileError(TR_FORM("Engine", "单元格 (%1,%2) 不是%3单元格"), {col, row, TText(KindName(kind))},
                         TFileErrorKind::Damaged);
}

// Applies cell formats of one document to grid styles and fonts.
class StyleApplier {
  public:
    // Keeps references to the document's globals and to the grid, so both must outlive the
    // applier.
    StyleApplier(const TZcWorkbookGlobals& globals, TDezeDataGrid& grid) : globals_(globals), grid_(grid) {}

    // False for index 0 or an index beyond the list: nothing changes then.
    bool Apply(uint16_t index, TZcStyle& style, TZcFont* font) const {
        // XFs returns null for an index past the end of the list, so this one null check covers
        // both cases that leave the style and font untouched.
        const TZcXFRecord* xf = index != 0 ? globals_.XFs[index] : nullptr;
        if (!xf)
            return false;
        // Each border line takes its colour and style from the cell format. Style fields not
        // assigned in this method keep the values the caller passed in.
        for (int i = 0; i < kLineCount; ++i) {
            style.Lines[static_cast<size_t>(i)].Color = xf->LineColor(i);
            style.Lines[static_cast<size_t>(i)].Style = xf->LineStyle(i);
        }
        style.HorzAlign = xf->HorzAlign();
        style.VertAlign = xf->VertAlign();
        style.Options = xf->Options();
        style.Extra = xf->Extra();
        style.Mask = xf->Mask();
        // A style without a background of its own stores the default style's colour; in the grid
        // model such a style holds no colour at all.
        TColor background = xf->Background();
        // For example, a record whose mask lacks kAttrBackground ends with no colour even if it
        // stores one. A record with the bit but kColorNone also loses the bit, so the mask never
        // claims a background the style lacks.
        if ((style.Mask & kAttrBackground) == 0 || background == kColorNone) {
            style.BgColor = kColorNone;
            style.Mask &= static_cast<uint8_t>(~kAttrBackground);
        } else {
            style.BgColor = background;
        }
        uint16_t number = xf->FormatNumber();
        std::u16string format;
        if (number > kLastBuiltinFormat) {
            if (const TZcFormatRecord* record = globals_.Formats.Get(number))
                format = record->Text();
        } else {
            format = grid_.FormatTable().TextOf(number);
        }
        // The mask was just taken from the record, so the format bit is added on top of it
        // whenever the text differs from the incoming style's. For example, an incoming empty
        // format meeting "0.00" sets the bit. Equal texts leave the record's mask as it was.
        if (format != style.FormatString)
            style.Mask |= kAttrFormat;
        style.FormatString = std::move(format);

        // The font colour always comes from the cell format. Height, pitch, charset, style bits
        // and face name change only when the format names a non-zero font index that exists in the
        // list.
        if (font) {
            font->Color = xf->FontColor();
            const TZcFontRecord* record = xf->FontIndex() != 0 ? globals_.Fonts[xf->FontIndex()] : nullptr;
            if (record) {
                font->Height = record->Height();
                font->Pitch = record->Pitch();
                font->Charset = record->Charset();
                font->StyleBits = record->StyleBits();
                font->Name = record->FaceName();
            }
        }
        return true;
    }

    // The style and font ids a cell, row or column ends with; documents use few formats, so the
    // result for a (style, font, format) triple is worked out once.
    std::pair<uint32_t, uint32_t> ApplyIds(uint16_t index, uint32_t styleId, uint32_t fontId) {
        // The key includes the starting ids because one format applied onto different styles or
        // fonts yields different results. The memo lives as long as the applier, which is one
        // ApplyToGrid call.
        auto key = std::make_tuple(index, styleId, fontId);
        auto it = memo_.find(key);
        if (it != memo_.end())
            return it->second;
        TZcStyle style = grid_.StyleById(styleId);
        TZcFont font = grid_.FontById(fontId);
        std::pair<uint32_t, uint32_t> ids{styleId, fontId};
        // When Apply rejects the index, the starting ids come back unchanged, and that outcome is
        // memoized as well.
        if (Apply(index, style, &font))
            ids = {grid_.InternStyle(style), grid_.InternFont(font)};
        memo_.emplace(key, ids);
        return ids;
    }

  private:
    const TZcWorkbookGlobals& globals_;
    TDezeDataGrid& grid_;
    std::map<std::tuple<uint16_t, uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>> memo_;
};

// Writes one cell record into the grid and skips records outside the grid. The text buffer is
// shared by all calls, so each label or formula text is read into the same string.
void ApplyCell(TDezeDataGrid& grid, StyleApplier& styles, const TZcCellRecord& record, std::u16string& text) {
    uint32_t r = record.Row(), c = record.Col();
    if (!InGrid(c, r))
        return;
    int col = static_cast<int>(c), row = static_cast<int>(r);
    // Records at this layout version or later carry a cell kind and typed values. Older ones can
    // only set a text label, and any other older record empties the cell.
    if (record.LayoutVersion() >= 0x0700) {
        uint8_t kind = record.CellType();
        // A kind of cellDefault, or one above cellDropDownList, leaves the cell's type as it was.
        if (kind != cellDefault && kind <= cellDropDownList)
            grid.SetCellType(col, row, static_cast<TZcCellType>(kind));
        TZcCell& cell = grid.EnsureCell(col, row);
        // Values are set directly, never through an edit text: a text starting with "=" stays a text.
        switch (record.Id()) {
            case kZcNumber:
                cell.SetNumber(static_cast<const TZcNumberRecord&>(record).Number());
                break;
            case kZcLabel:
                static_cast<const TZcLabelRecord&>(record).Text(text);
                cell.SetString(text);
                break;
            case kZcFormula:
                static_cast<const TZcFormulaRecord&>(record).Formula(text);
                cell.SetFormula(text);
                break;
            // Check-box cell records carry their value in the same integer field as integer
            // records.
            case kZcInteger:
            case kZcCheckBoxCell:
                cell.SetInteger(record.CellValue().Integer);
                break;
            default:
                cell.SetNull();
                break;
        }
    } else {
        TZcCell& cell = grid.EnsureCell(col, row);
        if (record.Id() == kZcLabel) {
            static_cast<const TZcLabelRecord&>(record).Text(text);
            cell.SetString(text);
        } else {
            cell.SetNull();
        }
    }
    // The style is applied after the value, and only for a non-zero format index, merging the
    // format onto the cell's current style and font ids.
    if (uint16_t index = record.StyleIndex()) {
        TZcCellRef ref = grid.Cells(col, row);
        auto [styleId, fontId] = styles.ApplyIds(index, ref.StyleId(), ref.FontId());
        ref.SetStyleId(styleId);
        ref.SetFontId(fontId);
    }
}

}  // namespace

// Each document image adds one grid picture, an empty one when the image holds no picture data.
// This keeps the grid's picture list at one entry per image record.
void TZcGridFile::ApplyToGrid(TDezeDataGrid& grid) const {
    const TZcWorkbookGlobals& globals = Workbook.Globals;
    for (const auto& image : globals.Images) {
        TZcPicture picture;
        if (image->HasPicture()) {
            picture.Kind = image->Kind();
            picture.Data = image->PictureData();
        }
        grid.Pictures().push_back(std::move(picture));
    }
    // Without a sheet only the pictures are applied; otherwise only the first sheet is read.
    if (Workbook.Sheets.empty())
        return;
    const TZcWorkSheet& sheet = *Workbook.Sheets.front();
    const int ppi = grid.PixelsPerInch();
    StyleApplier styles(globals, grid);

    // Example: LastRow 9 gives 10 rows. The row count is worked out in 64 bits so adding one
    // cannot wrap, and all counts are then clamped to the grid's maxima.
    if (const TZcDimensionsRecord* d = sheet.Dimensions.get()) {
        // An all-ones last index is a grid without rows (columns).
        int64_t rows = d->LastRow() == 0xFFFFFFFFu ? 0 : int64_t{d->LastRow()} + 1;
        int cols = d->LastCol() == 0xFFFF ? 0 : d->LastCol() + 1;
        grid.SetFixedRowCount(static_cast<int>(std::min<uint32_t>(d->FixedRows(), kZcMaxGridRows)));
        grid.SetFixedColCount(std::min<int>(d->FixedCols(), kZcMaxGridCols));
        grid.SetRowCount(static_cast<int>(std::min<int64_t>(rows, kZcMaxGridRows)));
        grid.SetColCount(std::min(cols, kZcMaxGridCols));
    }

    // The loop stops at the first column past the grid's limit rather than skipping it. This
    // relies on entries coming in ascending column order.
    for (const auto& [c, info] : sheet.ColInfos.Entries()) {
        if (c >= kZcMaxGridCols)
            break;
        TZcColumnRef column = grid.Columns(c);
        // Widths are stored in twips and converted with the grid's pixels per inch; row heights
        // below are converted the same way.
        grid.SetColWidth(c, TwipsToPixels(info.Width, ppi));
        if (info.StyleIndex) {
            auto [styleId, fontId] = styles.ApplyIds(info.StyleIndex, column.StyleId(), column.FontId());
            column.SetStyleId(styleId);
            column.SetFontId(fontId);
        }
        if (info.CellType <= cellDropDownList)
            column.SetCellType(static_cast<TZcCellType>(info.CellType));
    }

    // Rows carry a style but no font of their own here. Font id 0 goes in, and only the style id
    // of the result is kept.
    for (const auto& record : sheet.Rows) {
        int r = record->RowIndex();
        TZcRowRef row = grid.Rows(r);
        grid.SetRowHeight(r, TwipsToPixels(record->Height(), ppi));
        if (uint16_t index = record->StyleIndex())
            row.SetStyleId(styles.ApplyIds(index, row.StyleId(), 0).first);
        uint16_t flags = record->Flags();
        row.SetCustomHeight((flags & kZcRowCustomHeight) != 0);
        row.SetPageBreak((flags & kZcRowPageBreak) != 0);
        row.SetVisible((flags & kZcRowHidden) == 0);
        uint16_t level = record->Level();
        // 0xFFFF, which saving writes for a negative level, becomes 0. Other levels are capped at
        // 127, so 300 becomes 127.
        row.SetLevel(level == 0xFFFF ? 0 : std::min<int>(level, 127));
    }

    std::u16string text;
    for (const auto& record : sheet.Cells.Cells)
        ApplyCell(grid, styles, *record, text);

    if (const TZcMergedCellsRecord* merged = sheet.Cells.Merged.get()) {
        for (size_t i = 0; i < merged->Count(); ++i) {
            TZcRange m = merged->Range(i);
            grid.MergeCells(m.Left, m.Top, m.Right, m.Bottom);
        }
    }

    // Gives the extra data of an addressed cell, or null for a record outside the grid, which the
    // loops below then skip.
    auto cellExtra = [&grid](const TZcRowColStringRecord& record) -> TZcCellExtra* {
        if (!InGrid(record.Col(), record.Row()))
            return nullptr;
        return &grid.Cells(static_cast<int>(record.Col()), static_cast<int>(record.Row())).MutableExtra();
    };
    for (const auto& record : sheet.Tags) {
        if (TZcCellExtra* extra = cellExtra(*record))
            extra->Tag = record->Text();
    }
    for (const auto& record : sheet.Hints) {
        if (TZcCellExtra* extra = cellExtra(*record))
            extra->Hint = record->Text();
    }
    for (const auto& record : sheet.Postils) {
        if (TZcCellExtra* extra = cellExtra(*record))
            extra->Postil = record->Text();
    }

    auto columnAt = [&grid](const TZcIndexStringRecord& record) -> std::optional<TZcColumnRef> {
        if (record.Index() >= static_cast<uint32_t>(kZcMaxGridCols))
            return std::nullopt;
        return grid.Columns(static_cast<int>(record.Index()));
    };
    for (const auto& record : sheet.ColNames) {
        if (auto column = columnAt(*record))
            column->SetName(record->Text());
    }
    for (const auto& record : sheet.ColTags) {
        if (auto column = columnAt(*record))
            column->SetTag(record->Text());
    }
    for (const auto& record : sheet.ColFormulas) {
        if (auto column = columnAt(*record))
            column->SetFormula(record->Text());
    }

    // Every cell name already in the grid is cleared first, so afterwards the only names are the
    // document's. Only cells inside each row's span are visited.
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.RowCellSpan(r); ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (cell && cell->Extra() && !cell->Extra()->Name.empty())
                grid.Cells(c, r).MutableExtra().Name.clear();
        }
    }
    for (const auto& record : sheet.CellNames) {
        if (TZcCellExtra* extra = cellExtra(*record))
            extra->Name = record->Text();
    }

    // Margins, print range and page setup change only when the document has them. Titles, headers
    // and footers are always cleared and rebuilt from the document.
    TZcPrintSettings& print = grid.PrintSettings;
    if (sheet.Margins)
        print.Margins = sheet.Margins->Margins();
    print.ReportTitles.clear();
    for (const auto& record : sheet.ReportTitles) {
        TZcReportTitle title;
        TZcStyle style;
        // A title starts from the grid's font and a default style. With format index 0 or an
        // unknown one, Apply changes nothing, leaving the grid font and the default alignment.
        title.Font = grid.Font();
        styles.Apply(record->StyleIndex(), style, &title.Font);
        title.Alignment = style.HorzAlign;
        title.Caption = record->Caption();
        title.Height = record->Height();
        title.PrintOnAllPages = record->PrintOnAllPages();
        print.ReportTitles.push_back(std::move(title));
    }
    // Builds one header or footer the same way as a title, but keeps the whole applied style
    // instead of only its alignment.
    auto headerFooter = [&](const TZcBasePageHeaderFooterRecord& record) {
        TZcPageHeaderFooter item;
        item.Font = grid.Font();
        styles.Apply(record.StyleIndex(), item.Style, &item.Font);
        item.Caption = record.Caption();
        item.Row = record.Row();
        item.Col = record.Col();
        item.Height = record.Height();
        item.PrintOnAllPages = record.PrintOnAllPages();
        return item;
    };
    print.PageHeaders.clear();
    for (const auto& record : sheet.PageHeaders)
        print.PageHeaders.push_back(headerFooter(*record));
    print.PageFooters.clear();
    for (const auto& record : sheet.PageFooters)
        print.PageFooters.push_back(headerFooter(*record));
    if (sheet.PrintRange)
        print.PrintRange = sheet.PrintRange->PrintRange();
    if (sheet.PageSetup)
        print.PageSetup = sheet.PageSetup->PageSetup();

    // Works like cellExtra but also requires the cell's type to be the given kind. That is why
    // these loops run after cell records and column infos have set the types.
    auto dataCell = [&grid](const TZcStringsDataRecord& record, TZcCellType kind) -> TZcCellExtra* {
        if (!InGrid(record.Col(), record.Row()))
            return nullptr;
        RequireKind(grid, record.Col(), record.Row(), kind);
        return &grid.Cells(static_cast<int>(record.Col()), static_cast<int>(record.Row())).MutableExtra();
    };
    for (const auto& record : sheet.CheckBoxData) {
        if (TZcCellExtra* extra = dataCell(*record, cellCheckBox)) {
            extra->Caption = record->Caption();
            extra->GroupName = record->GroupName();
        }
    }
    for (const auto& record : sheet.RadioBoxData) {
        if (TZcCellExtra* extra = dataCell(*record, cellRadioBox)) {
            // A radio box needs at least one button column. A value of 0 fails the whole load as
            // damaged, even though the cell kind matched.
            if (record->ButtonColumns() < 1)
                throw EFileError(TR_FORM("Engine", "单选框的列数无效"), TFileErrorKind::Damaged);
            extra->ButtonColumns = record->ButtonColumns();
            extra->Items = record->Items();
        }
    }
    for (const auto& record : sheet.ComboBoxData) {
        if (TZcCellExtra* extra = dataCell(*record, cellComboBox)) {
            extra->AllowTyping = record->AllowTyping();
            extra->DropDownRows = record->DropDownRows();
            extra->ItemIndex = record->ItemIndex();
            extra->Items = record->Items();
        }
    }
}

}  // namespace pelsora
