#include "xlsio/import.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <variant>

#include "grid/bulk_update.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xls/formula_compile.h"
#include "xls/formula_expand.h"
#include "xls/formula_text.h"
#include "xls/name_defs.h"
#include "xls/record_ids.h"
#include "xlsio/excel_helper.h"

namespace pelsora {

// ---- formula texts and results ----

namespace {

FormulaNameResolver ResolverFor(const TWorkbook& workbook) {
    return [&workbook](uint16_t externSheetIndex, int extra) {
        std::string text;
        ResolveReferenceName(workbook, kRefExternSheet, externSheetIndex, text, extra);
        return text;
    };
}

// Offsets of the token lists: FORMULA keeps them from 22, SHRFMLA from 10. Constant data of tArray
// tokens follows the list up to the end of the body.
constexpr int32_t kFormulaTokens = 22;
constexpr int32_t kSharedFormulaTokens = 10;

}  // namespace

namespace {

// The extent the sheet claims: its DIMENSIONS record (limits one past the last row and column), else
// its ROW records (other writers hold the column limit there, last column + 1).
TUsedRange ClaimedRange(const TWorkSheet& sheet) {
    static constexpr int64_t kMaxRow = 0xFFFF;
    static constexpr int64_t kMaxCol = kSheetColumns - 1;
    auto clampRow = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, kMaxRow)); };
    auto clampCol = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, kMaxCol)); };
    TUsedRange u;
    if (const TDimensionsRecord* d = sheet.Dimensions.get()) {
        u.FirstRow = clampRow(d->GetFirstRow());
        u.LastRow = clampRow(static_cast<int64_t>(d->GetLastRow()) - 1);
        u.FirstCol = clampCol(d->GetFirstCol());
        u.LastCol = clampCol(static_cast<int64_t>(d->GetLastCol()) - 1);
        return u;
    }
    const TRowRecordList& rows = sheet.CellStore.RowRecords;
    bool any = false;
    int64_t minCol = 0;
    int64_t maxLimit = 0;
    for (size_t r = 0; r < rows.Count(); ++r) {
        const TRowRecord* row = rows.Get(static_cast<int64_t>(r));
        if (!row)
            continue;
        if (!any) {
            u.FirstRow = static_cast<int>(r);
            minCol = row->GetFirstCol();
            maxLimit = row->GetLastCol();
            any = true;
        }
        u.LastRow = static_cast<int>(r);
        minCol = std::min<int64_t>(minCol, row->GetFirstCol());
        maxLimit = std::max<int64_t>(maxLimit, row->GetLastCol());
    }
    if (!any)
        return TUsedRange{};
    u.FirstCol = clampCol(minCol);
    u.LastCol = clampCol(maxLimit - 1);
    return u;
}

}  // namespace

TUsedRange GetUsedRange(const TWorkSheet& sheet) {
    TUsedRange u = ClaimedRange(sheet);
    // The cells themselves: writers leave DIMENSIONS at 0 x 0 or short of cells they wrote, and
    // every reader shows those cells.
    int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
    bool any = sheet.DeferredCells.Empty() ? sheet.CellStore.CellExtent(firstRow, lastRow, firstCol, lastCol)
                                           : sheet.DeferredCells.Extent(firstRow, lastRow, firstCol, lastCol);
    if (!any)
        return u;
    if (u.Empty())
        return TUsedRange{firstRow, lastRow, firstCol, lastCol};
    return TUsedRange{std::min(u.FirstRow, firstRow), std::max(u.LastRow, lastRow),
                      std::min(u.FirstCol, firstCol), std::max(u.LastCol, lastCol)};
}

std::string FormulaText(const TWorkbook& workbook, const TFormulaRecord& formula) {
    std::span<const uint8_t> tokens = formula.Tokens();
    auto available = static_cast<size_t>(formula.DataSize() - kFormulaTokens);
    return RenderFormula(tokens.data(), tokens.size(), available, formula.GetRowIndex(),
                         formula.GetColIndex(), ResolverFor(workbook));
}

std::string SharedFormulaText(const TWorkSheet& sheet, int col, int row) {
    return SharedFormulaText(sheet, sheet.SharedFormulaAt(col, row), col, row);
}

std::string SharedFormulaText(const TWorkSheet& sheet, const TShrFmlaRecord* shared, int col, int row) {
    if (!shared)
        return {};
    std::span<const uint8_t> tokens = shared->Tokens();
    auto available = static_cast<size_t>(shared->DataSize() - kSharedFormulaTokens);
    if (!sheet.Workbook)
        return RenderFormula(tokens.data(), tokens.size(), available, row, col,
                             [](uint16_t, int) { return std::string("#NAME!"); });
    return RenderFormula(tokens.data(), tokens.size(), available, row, col, ResolverFor(*sheet.Workbook));
}

namespace {

// Whether the renderer made a formula of the tokens rather than the marks it leaves where it could not.
bool IsRenderedFormula(const std::string& text) {
    return !text.empty() && text != "[ERROR]" && text.find("Unknown ptg[") == std::string::npos &&
           text.find("<Val missing>") == std::string::npos;
}

// The text of tokens that need no table of their workbook, for the cells that keep such a formula as
// its tokens alone; empty for tokens the renderer cannot make a formula of.
std::u16string RenderStandAlone(std::span<const uint8_t> bytes, size_t cce) {
    try {
        std::string text = RenderFormula(bytes.data(), cce, bytes.size(), 0, 0, FormulaNameResolver());
        if (IsRenderedFormula(text))
            return u"=" + Codepage::ToUnicode(text);
    } catch (const EFileError&) {
    }
    return {};
}

// An error result: the result word at 12 is 0xFFFF, the kind byte at 6 is 2, the code at 8.
bool IsErrorResult(const TFormulaRecord& f) {
    return f.HasBytes(6, 8) && f.GetWord(12) == 0xFFFF && f.GetByte(6) == 2;
}

// A code that names an error value (the others are kept as the text they read as).
bool IsErrorCode(uint8_t code) {
    uint8_t named = 0;
    return ErrorValueCode(ErrorValueText(code), named) && named == code;
}

}  // namespace

std::u16string FormulaResultText(const TFormulaRecord& formula) {
    if (IsErrorResult(formula)) {
        std::string text = ErrorText(formula.GetByte(8));
        return std::u16string(text.begin(), text.end());
    }
    return XlsValueToText(formula.CachedValue);
}

// ---- the import ----

namespace {

constexpr uint32_t kKeep = 0xFFFFFFFFu;  // an id cache slot not filled: the target keeps what it has
constexpr int kLastColumn = kSheetColumns - 1;

// Imports the records of one sheet into one grid. Each XF and FONT record is decoded once per helper
// (the helper's caches keep the decoded style and font); on top of that, the grid's interned ids of
// each XF's style and font are kept for this grid, so a repeated XF costs two array reads.
class TSheetImporter {
  public:
    TSheetImporter(TDuvoRaroExcelHelper& helper, TDezeDataGrid& grid, TWorkSheet& sheet)
        : helper_(helper), grid_(grid), sheet_(sheet), globals_(*helper.Globals) {
        size_t xfs = globals_.XFs.Count();
        if (helper_.StyleByXF.size() < xfs)
            helper_.StyleByXF.resize(xfs);
        if (helper_.FontPositionByXF.size() < xfs)
            helper_.FontPositionByXF.resize(xfs, -1);
        if (helper_.FontByPosition.size() < globals_.Fonts.Count())
            helper_.FontByPosition.resize(globals_.Fonts.Count());
        styleIds_.assign(helper_.StyleByXF.size(), kKeep);
        fontIds_.assign(helper_.StyleByXF.size(), kKeep);
        SetBiff8FormulaRenderer(&RenderStandAlone);
    }

    // Gives a cell, row or column (target) the style and font of XF x. Where the XF has no record,
    // or its font none, the target keeps what it has. An XF met before costs two array reads: that
    // part is inlined into the loops over cells.
    template <typename Target>
    [[gnu::always_inline]] void ApplyXF(uint16_t x, Target& target) {
        if (x < styleIds_.size() && styleIds_[x] != kKeep) {
            target.SetStyleId(styleIds_[x]);
            if (fontIds_[x] != kKeep)
                target.SetFontId(fontIds_[x]);
            return;
        }
        LearnXF(x, target);
    }

    // ApplyXF for an XF not met before in this grid.
    template <typename Target>
    [[gnu::noinline]] void LearnXF(uint16_t x, Target& target) {
        if (x >= helper_.StyleByXF.size())
            return;
        if (!helper_.StyleByXF[x])
            Decode(x, target.StyleId(), target.FontId());
        if (!helper_.StyleByXF[x])
            return;  // no XF record at x
        styleIds_[x] = grid_.InternStyle(*helper_.StyleByXF[x]);
        int position = helper_.FontPositionByXF[x];
        if (position >= 0 && static_cast<size_t>(position) < helper_.FontByPosition.size() &&
            helper_.FontByPosition[static_cast<size_t>(position)])
            fontIds_[x] = grid_.InternFont(*helper_.FontByPosition[static_cast<size_t>(position)]);
        ApplyXF(x, target);
    }

    void ImportRows(int rowOffset) {
        const TRowRecordList& rows = sheet_.CellStore.RowRecords;
        for (size_t r = 0; r < rows.Count(); ++r) {
            const TRowRecord* row = rows.Get(static_cast<int64_t>(r));
            if (!row)
                continue;
            int g = rowOffset + static_cast<int>(r);
            TZcRowRef ref = grid_.Rows(g);
            if (row->GetHeight() != 0) {
                grid_.SetRowHeight(g, TwipsToScreenPixels(row->GetHeight()));
                ref.SetCustomHeight((row->GetOptions() & kRowCustomHeight) != 0);
            }
            ApplyXF(row->GetXF(), ref);
            if (row->IsHidden())
                ref.SetVisible(false);
        }
    }

    void ImportColumns(int colOffset) {
        TColInfoList& infos = sheet_.ColInfos;
        size_t position = 0;
        infos.Find(0, position);  // sorts the list when it is not
        for (size_t i = 0; i < infos.Count(); ++i) {
            const TColInfo* info = infos.Get(static_cast<int64_t>(i));
            // Excel and LibreOffice end their last COLINFO at column 256, one past the sheet's last.
            if (!info || info->Column > kLastColumn)
                continue;
            int g = colOffset + info->Column;
            grid_.SetColWidth(g, info->PixelWidth);
            TZcColumnRef ref = grid_.Columns(g);
            if (info->IsHidden())
                ref.SetVisible(false);
            ApplyXF(info->XF, ref);
        }
    }

    // Every cell record of the used range, placed at (c + colShift, r + rowShift), row by row and
    // from the first column to the last; visit gets each grid position after its cell was imported.
    // With releaseRows each row's cell records are freed once imported (for a workbook that is
    // dropped after this import): the grid's cells then reuse their memory.
    template <typename Visit>
    void ImportCells(const TUsedRange& used, int colShift, int rowShift, bool releaseRows, Visit&& visit) {
        // Cells left in the stream come in stream order: when that is row by row and from the left
        // in each row, as the cell store would give them, they are imported from there.
        if (!sheet_.DeferredCells.InOrder())
            sheet_.MaterializeDeferredCells();
        if (!sheet_.DeferredCells.Empty()) {
            ImportDeferredCells(used, colShift, rowShift, visit);
            return;
        }
        TOwningList<TRow>& cellRows = sheet_.CellStore.CellRows;
        auto lastRow =
            static_cast<int>(std::min<int64_t>(used.LastRow, static_cast<int64_t>(cellRows.Count()) - 1));
        int firstCol = std::max(used.FirstCol, 0);
        for (int r = std::max(used.FirstRow, 0); r <= lastRow; ++r) {
            const TRow* row = cellRows.Get(r);
            if (!row)
                continue;
            // The cells of the used range: the row's cells are in column order.
            size_t begin = 0;
            size_t end = row->Count();
            while (begin < end && row->Column(begin) < firstCol)
                ++begin;
            while (end > begin && row->Column(end - 1) > used.LastCol)
                --end;
            if (begin == end)
                continue;
            // The grid row takes room for its cells at once; they then arrive in column order and are
            // appended.
            grid_.ReserveRowCells(r + rowShift, static_cast<int>(end - begin));
            for (size_t i = begin; i < end; ++i) {
                int c = row->Column(i);
                ImportCell(c + colShift, r + rowShift, *row->At(i));
                visit(c + colShift, r + rowShift);
            }
            if (releaseRows)
                cellRows.Put(static_cast<size_t>(r), nullptr);
        }
    }

    template <typename Visit>
    void ImportDeferredCells(const TUsedRange& used, int colShift, int rowShift, Visit&& visit) {
        int firstRow = std::max(used.FirstRow, 0);
        int firstCol = std::max(used.FirstCol, 0);
        int filledRow = -1;
        TZcRowCells* rowCells = nullptr;
        // The grid cell of (c, r) when the used range holds it, else null. The cells come row by row and
        // from the left (InOrder), so each is appended to its row, which takes room for them at once
        // and gives back what it did not use once the next row starts, as EnsureCell would. A column
        // the grid does not hold yet goes through EnsureCell, which grows the grid or refuses the cell.
        int colLimit = grid_.ColCount();
        auto startRow = [&](int r) __attribute__((noinline)) {
            if (rowCells)
                rowCells->Trim();
            rowCells = nullptr;
            filledRow = r;
            if (r + rowShift < 0 || r + rowShift > kMaxGridRows)
                return;  // EnsureCell refuses the row's cells
            rowCells = &grid_.RowCellsToFill(r + rowShift, -1);
            rowCells->Reserve(sheet_.DeferredCells.CellsOfRow(r));
        };
        auto beyond = [&](int c, int r) __attribute__((noinline)) {
            TZcCell* cell = &grid_.EnsureCell(c + colShift, r + rowShift);
            colLimit = grid_.ColCount();
            return cell;
        };
        auto target = [&](int c, int r) __attribute__((always_inline))->TZcCell* {
            if (r < firstRow || r > used.LastRow || c < firstCol || c > used.LastCol)
                return nullptr;
            if (r != filledRow)
                startRow(r);
            if (!rowCells || static_cast<unsigned>(c + colShift) >= static_cast<unsigned>(colLimit))
                return beyond(c, r);
            return &rowCells->Append(c + colShift);
        };
        const TShareStrList& strings = sheet_.Workbook->Globals->SharedStrings;
        // Each entry of the string table is decoded into the first cell that holds it; the sheet's
        // other cells holding it share the text of the last cell given it, found by its position (a
        // row's cells move when it is trimmed). No cell is given twice (InOrder): a holder keeps its text.
        struct THolder {
            int Col = 0;
            int Row = -1;  // none yet
        };
        std::vector<THolder> holders(strings.Count());
        sheet_.ForEachDeferredCell(
            // Inlined into the loop over the records: called once per cell.
            [&](const TCellFields& f) __attribute__((always_inline)) {
                TZcCell* cell = target(f.Col, f.Row);
                if (!cell)
                    return;
                ApplyXF(f.XF, *cell);
                if (f.Kind == kValueNumber) {
                    cell->SetNumber(f.Number);
                } else if (f.Kind == kValueText) {
                    THolder* holder = f.SSTIndex < holders.size() ? &holders[f.SSTIndex] : nullptr;
                    const TZcCell* from =
                        holder && holder->Row >= 0 ? grid_.CellAt(holder->Col, holder->Row) : nullptr;
                    if (!from || !cell->ShareStringOf(*from)) {
                        // Straight from the string table into the cell's own text.
                        TXlsStringLayout text = strings.Layout(f.SSTIndex);
                        if (text.CharCount == 0)
                            cell->SetString(u"");
                        else
                            text.CopyText(cell->SetStringOfLength(text.CharCount));
                    }
                    if (holder && cell->ValueType() == zvtString)
                        *holder = {f.Col + colShift, f.Row + rowShift};
                } else {
                    cell->SetString(u"");
                }
                visit(f.Col + colShift, f.Row + rowShift);
            },
            [&](const TCellRecord& record) {
                if (TZcCell* cell = target(record.GetColIndex(), record.GetRowIndex())) {
                    FillCell(*cell, record);
                    visit(record.GetColIndex() + colShift, record.GetRowIndex() + rowShift);
                }
            });
        if (rowCells)
            rowCells->Trim();
    }

    // A cell record shows its own XF's fill, none included, whatever fill its row or column has (as
    // Excel and LibreOffice show it); in the grid a cell without a background shows its row's or
    // column's through it, which a save then writes into the cell. Such cells of a filled row or
    // column get the window colour: painted as no fill, saved as none.
    void KeepCellsOffLineFills(const TUsedRange& used, int rowShift) {
        // A fill of its own: the grid's default style (its background the pane's) is none.
        auto filled = [this](uint32_t styleId) {
            if (styleId == 0)
                return false;
            const TZcStyle& style = grid_.StyleById(styleId);
            return style.HasBackground() && !(style == grid_.DefaultStyle());
        };
        std::vector<bool> filledColumn(static_cast<size_t>(grid_.ColCount()));
        bool any = false;
        for (int c = 0; c < grid_.ColCount(); ++c)
            any |= filledColumn[static_cast<size_t>(c)] = filled(grid_.Columns(c).StyleId());
        std::unordered_map<uint32_t, uint32_t> windowStyle;  // a cell's style -> with the window colour
        std::vector<int> columns;
        for (int r = std::max(used.FirstRow, 0); r <= used.LastRow; ++r) {
            int g = rowShift + r;
            bool rowFill = filled(grid_.Rows(g).StyleId());
            if (!rowFill && !any)
                continue;
            columns.clear();
            const TZcRowCells& cells = std::as_const(grid_).RowCells(g);
            for (const TZcCell* cell = cells.begin(); cell != cells.end(); ++cell) {
                int c = TZcRowCells::Column(*cell);
                if ((rowFill || filledColumn[static_cast<size_t>(c)]) && !filled(cell->StyleId()))
                    columns.push_back(c);
            }
            for (int c : columns) {
                TZcCell* cell = grid_.CellAt(c, g);
                auto [it, added] = windowStyle.try_emplace(cell->StyleId(), 0);
                if (added) {
                    TZcStyle style = grid_.StyleById(cell->StyleId());
                    style.SetBgColor(kColorWindow);
                    it->second = grid_.InternStyle(style);
                }
                cell->SetStyleId(it->second);
            }
        }
    }

    void ImportMergedRanges(int colShift, int rowShift) {
        const TMergedRangeList& merged = sheet_.MergedRanges;
        for (size_t i = 0; i < merged.GetCount(); ++i) {
            const TCellRange& m = merged.GetRange(i);
            if (m.FirstCol > kLastColumn)
                continue;  // beyond the sheet, like the cells there
            grid_.MergeCells(colShift + m.FirstCol, rowShift + m.FirstRow,
                             colShift + std::min<int>(m.LastCol, kLastColumn), rowShift + m.LastRow);
        }
    }

  private:
    // The cell is filled through the stored cell itself, found once: the grid is in a bulk update,
    // so there is no view to tell of each change.
    void ImportCell(int col, int row, const TCellRecord& record) {
        FillCell(grid_.EnsureCell(col, row), record);
    }

    void FillCell(TZcCell& cell, const TCellRecord& record) {
        ApplyXF(record.GetXF(), cell);
        if (record.IsFormula()) {
            ImportFormula(cell, static_cast<const TFormulaRecord&>(record));
            return;
        }
        if (record.Id() == kRecBoolErr) {
            const auto& boolErr = static_cast<const TBoolErrRecord&>(record);
            if (!boolErr.IsError())
                cell.SetBoolean(boolErr.GetByte(6) != 0);
            else if (IsErrorCode(boolErr.GetByte(6)))
                cell.SetError(boolErr.GetByte(6));
            else
                cell.SetString(record.GetText());  // a code that names no error keeps its text (#???)
            return;
        }
        switch (record.GetValueKind()) {
            case kValueNumber:
                cell.SetNumber(record.GetNumber());
                break;
            case kValueText:
            case kValueBoolean:
                if (record.Id() == kRecLabelSst && static_cast<const TLabelSSTRecord&>(record).StringList) {
                    // Straight from the string table into a reused buffer.
                    const auto& sst = static_cast<const TLabelSSTRecord&>(record);
                    sst.StringList->GetText(sst.GetSSTIndex(), text_);
                    cell.SetString(text_);
                } else if (record.Id() == kRecLabel) {
                    cell.SetString(
                        static_cast<const TLabelRecord&>(record).TextOf(globals_.NarrowIsLatin1()));
                } else {
                    cell.SetString(record.GetText());
                }
                break;
            default:
                cell.SetString(u"");
                break;
        }
    }

    // The cached result becomes the value (a number, a text, a boolean or an error); the formula is
    // handed to the grid: as its tokens alone where they need no table of the workbook (its text made
    // when asked), else with its text rendered here.
    void ImportFormula(TZcCell& cell, const TFormulaRecord& f) {
        if (IsErrorResult(f) && IsErrorCode(f.GetByte(8)))
            cell.SetError(f.GetByte(8));
        else if (IsErrorResult(f))
            cell.SetString(FormulaResultText(f));
        else if (f.ResultKind == kValueNumber)
            cell.SetNumber(f.GetNumber());
        else if (f.ResultKind == kValueBoolean)
            cell.SetBoolean(f.GetByte(8) == 1);
        else
            cell.SetString(FormulaResultText(f));

        int c = f.GetColIndex();
        int r = f.GetRowIndex();
        uint16_t masterRow = 0;
        uint16_t masterCol = 0;
        const bool shared = f.IsSharedFormulaRef(masterRow, masterCol);
        std::string text;
        try {
            if (!helper_.PendingFormulas && KeepTokensAlone(cell, f, shared, c, r))
                return;
            text =
                shared ? SharedFormulaText(sheet_, SharedAt(c, r), c, r) : FormulaText(*sheet_.Workbook, f);
        } catch (const EFileError&) {
            // A token list that cannot be rendered loses the formula, not the cell's result or the
            // rest of the sheet.
            return;
        }
        int gridCol = grid_.FixedColCount() + c;
        int gridRow = grid_.FixedRowCount() + r;
        if (helper_.PendingFormulas) {
            helper_.PendingFormulas->push_back({&grid_, gridCol, gridRow, std::move(text)});
            return;
        }
        if (!IsRenderedFormula(text))
            return;
        TZcFormula formula;
        formula.Text = u"=" + Codepage::ToUnicode(text);
        try {
            KeepTokens(f, shared, c, r, formula);
        } catch (const EFileError&) {
            return;
        }
        cell.SetCellFormula(std::move(formula));
    }

    // The formula's parsed expression as the cell holds it: its own (tokens and their constant data),
    // a shared formula's moved to the cell, or an array formula's from the ARRAY record after its first
    // cell. A cell inside an array formula other than its first keeps no formula of its own (its
    // tExp names the first cell, which holds the formula and its range).
    // The shared formula of a cell: the one of the cell before it again, as a filled-down formula's
    // cells come one after another, else looked up.
    const TShrFmlaRecord* SharedAt(int c, int r) {
        if (!lastShared_ || !lastShared_->HasBytes(0, 6) || !lastShared_->Contains(c, r))
            lastShared_ = sheet_.SharedFormulaAt(c, r);
        return lastShared_;
    }

    // A formula whose tokens need no table of the workbook is kept as its tokens alone, its text made
    // when asked. Whether they render is found once for a shared formula, whose cells' tokens differ
    // in their references only; a formula of its own is rendered here once.
    bool KeepTokensAlone(TZcCell& cell, const TFormulaRecord& f, bool shared, int c, int r) {
        if (shared) {
            const TShrFmlaRecord* master = SharedAt(c, r);
            if (!master)
                return false;
            const size_t cce = master->Tokens().size();
            const auto masterAll =
                std::span<const uint8_t>(master->Data() + kSharedFormulaTokens,
                                         static_cast<size_t>(master->DataSize() - kSharedFormulaTokens));
            if (!ExpandSharedFormula(masterAll, cce, r, c, tokens_))
                return false;
            if (master != checkedShared_) {
                checkedShared_ = master;
                sharedStandsAlone_ =
                    TokensStandAlone(tokens_, cce) && !RenderStandAlone(tokens_, cce).empty();
            }
            return sharedStandsAlone_ && cell.SetCellFormulaTokens(tokens_, static_cast<uint16_t>(cce));
        }
        const size_t cce = f.Tokens().size();
        const auto all = std::span<const uint8_t>(f.Data() + kFormulaTokens,
                                                  static_cast<size_t>(f.DataSize() - kFormulaTokens));
        return TokensStandAlone(all, cce) && !RenderStandAlone(all, cce).empty() &&
               cell.SetCellFormulaTokens(all, static_cast<uint16_t>(cce));
    }

    void KeepTokens(const TFormulaRecord& f, bool shared, int c, int r, TZcFormula& formula) {
        std::span<const uint8_t> tokens = f.Tokens();
        const auto all = std::span<const uint8_t>(f.Data() + kFormulaTokens,
                                                  static_cast<size_t>(f.DataSize() - kFormulaTokens));
        if (shared) {
            const TShrFmlaRecord* master = SharedAt(c, r);
            if (!master)
                return;
            std::span<const uint8_t> masterTokens = master->Tokens();
            const auto masterAll =
                std::span<const uint8_t>(master->Data() + kSharedFormulaTokens,
                                         static_cast<size_t>(master->DataSize() - kSharedFormulaTokens));
            if (ExpandSharedFormula(masterAll, masterTokens.size(), r, c, formula.Biff8))
                formula.Biff8Size = static_cast<uint16_t>(masterTokens.size());
            return;
        }
        if (!tokens.empty() && tokens[0] == 0x01) {  // tExp: part of an array formula
            const TXlsRecord* array = sheet_.ArrayFormulaAt(c, r);
            if (!array || !array->HasBytes(0, 14) || !array->HasBytes(14, array->GetWord(12))) {
                formula.Text.clear();  // not its first cell: the first holds the formula
                return;
            }
            formula.IsArray = true;
            formula.ArrayLeft = grid_.FixedColCount() + array->GetByte(4);
            formula.ArrayRight = grid_.FixedColCount() + std::max<int>(array->GetByte(5), array->GetByte(4));
            formula.ArrayTop = grid_.FixedRowCount() + array->GetWord(0);
            formula.ArrayBottom = grid_.FixedRowCount() + std::max<int>(array->GetWord(2), array->GetWord(0));
            std::string text = RenderFormula(array->Data() + 14, array->GetWord(12),
                                             static_cast<size_t>(array->DataSize() - 14), r, c,
                                             ResolverFor(*sheet_.Workbook));
            if (!IsRenderedFormula(text)) {
                formula.Text.clear();
                return;
            }
            formula.Text = u"=" + Codepage::ToUnicode(text);
            formula.Biff8.assign(array->Data() + 14, array->Data() + array->DataSize());
            formula.Biff8Size = array->GetWord(12);
            return;
        }
        formula.Biff8.assign(all.begin(), all.end());
        formula.Biff8Size = static_cast<uint16_t>(tokens.size());
    }

    void Decode(uint16_t x, uint32_t currentStyleId, uint32_t currentFontId) {
        const TXFRecord* xf = globals_.XFs.Get(x);
        if (!xf)
            return;
        TPaletteRecord& palette = globals_.GetPalette();
        TZcStyle s = grid_.StyleById(currentStyleId);

        uint8_t pattern = xf->GetPatternColor();
        // A cell without a fill pattern has no fill, whatever colour the XF names (SheetJS names the
        // window background there): saving the cell again must not give it one.
        if (pattern == 64 || xf->GetFillPattern() == 0)
            s.SetBgColor(kColorNone);
        else if (pattern == 8)
            s.SetBgColor(kColorWindow);
        else
            s.SetBgColor(palette.GetColor(pattern));

        s.FormatString = globals_.Formats.GetFormatText(xf->GetFormat());

        for (int side = kLineLeft; side <= kLineBottom; ++side) {
            s.Lines[side].Style = xf->GetBorderStyle(side);
            uint8_t color = xf->GetBorderColor(side);
            s.Lines[side].Color = color == 64 ? kColorWindowText : palette.GetColor(color);
        }

        // BIFF8 font indexes skip 4.
        uint16_t fontIndex = xf->GetFont();
        int position = fontIndex >= 5 ? fontIndex - 1 : fontIndex;
        helper_.FontPositionByXF[x] = position;
        auto p = static_cast<size_t>(position);
        if (p < helper_.FontByPosition.size() && !helper_.FontByPosition[p]) {
            if (const TFontRecord* record = globals_.Fonts.Get(position))
                helper_.FontByPosition[p] = DecodeFont(*record, grid_.FontById(currentFontId), palette);
        }

        s.HorzAlign = xf->GetHorzAlign();
        s.VertAlign = xf->GetVertAlign();
        TXFCellOptions options = xf->GetCellOptions();
        if (options.Hidden)
            s.Options |= gcoHidden;
        if (options.WrapText)
            s.Options |= gcoWrapText;
        if (options.ShrinkToFit)
            s.Options |= gcoShrinkToFit;
        s.UsedAttributes = static_cast<uint8_t>((xf->GetUsedAttributes() >> 2) & 0x3F);
        helper_.StyleByXF[x] = std::move(s);
    }

    static TZcFont DecodeFont(const TFontRecord& record, TZcFont f, const TPaletteRecord& palette) {
        f.Name = Codepage::ToUnicode(Codepage::FromUnicode(record.GetFontName()));
        f.Charset = record.GetCharset();
        f.Color = palette.GetColor(record.GetColorIndex());
        // Negative: the character height without internal leading, as the FONT record means it.
        f.Height = -TwipsToScreenPixels(record.GetHeight());
        uint16_t options = record.GetWord(2);
        f.SetStyleBit(fsBold, record.GetWeight() == 700);
        f.SetStyleBit(fsItalic, (options & 0x0002) != 0);
        f.SetStyleBit(fsStrikeOut, (options & 0x0008) != 0);
        f.SetStyleBit(fsUnderline, record.GetUnderline() != 0);  // single, double and the accounting ones
        return f;
    }

    TDuvoRaroExcelHelper& helper_;
    TDezeDataGrid& grid_;
    TWorkSheet& sheet_;
    const TShrFmlaRecord* lastShared_ = nullptr;
    const TShrFmlaRecord* checkedShared_ = nullptr;  // the shared formula sharedStandsAlone_ tells of
    bool sharedStandsAlone_ = false;
    std::vector<uint8_t> tokens_;  // a shared formula's tokens moved to the cell
    TWorkbookGlobals& globals_;
    std::vector<uint32_t> styleIds_;
    std::vector<uint32_t> fontIds_;
    std::u16string text_;
};

int OrDefault(int value, int fallback) {
    return value <= -1 ? fallback : value;
}

}  // namespace

namespace {

void ImportWholeSheet(TDuvoRaroExcelHelper& helper, TDezeDataGrid& grid, int sheetIndex, int rowOffset,
                      int colOffset, bool releaseRows) {
    TEjWorksheet& ejSheet = helper.Book().Sheets.Item(sheetIndex);
    TWorkSheet& sheet = *ejSheet.Sheet;
    TSheetImporter importer(helper, grid, sheet);
    TUsedRange used = GetUsedRange(sheet);

    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    rowOffset = OrDefault(rowOffset, grid.FixedRowCount());
    colOffset = OrDefault(colOffset, grid.FixedColCount());
    grid.SetColCount(std::max(grid.ColCount(), colOffset + used.LastCol + 1));
    grid.SetRowCount(std::max(grid.RowCount(), rowOffset + used.LastRow + 1));
    grid.SetDefaultColWidth(ejSheet.DefaultColumnWidth());

    importer.ImportRows(rowOffset);
    importer.ImportColumns(colOffset);
    importer.ImportCells(used, colOffset, rowOffset, releaseRows, [](int, int) {});
    importer.KeepCellsOffLineFills(used, rowOffset);
    importer.ImportMergedRanges(colOffset, rowOffset);

    if (sheet.Window2 && sheet.Window2->IsFrozen() && sheet.Pane) {
        grid.SetViewLockCol(colOffset + sheet.Pane->GetSplitX());
        grid.SetViewLockRow(rowOffset + sheet.Pane->GetSplitY());
        if (colOffset + sheet.Pane->GetLeftCol() < grid.ColCount())
            grid.SetLeftCol(colOffset + sheet.Pane->GetLeftCol());
        grid.SetTopRow(rowOffset + sheet.Pane->GetTopRow());
    }
    grid.SetIsProtected(sheet.IsSheetProtected());
    grid.SetGridLinesShown(!sheet.Window2 || sheet.Window2->GridLinesShown());
    grid.SetDate1904(helper.Globals->Date1904);
}

}  // namespace

void TDuvoRaroExcelHelper::ImportSheet(TDezeDataGrid& grid, int sheetIndex, int rowOffset, int colOffset) {
    ImportWholeSheet(*this, grid, sheetIndex, rowOffset, colOffset, false);
}

void ImportSheetOnce(TDuvoRaroExcelHelper& helper, TDezeDataGrid& grid, int sheetIndex) {
    ImportWholeSheet(helper, grid, sheetIndex, -1, -1, true);
}

bool TDuvoRaroExcelHelper::GetFrozenPanes(int sheetIndex, int& frozenRows, int& frozenCols) {
    const TWorkSheet& sheet = *book_->Sheets.Item(sheetIndex).Sheet;
    if (sheet.Window2 && sheet.Window2->IsFrozen() && sheet.Pane) {
        frozenRows = sheet.Pane->GetSplitY();
        frozenCols = sheet.Pane->GetSplitX();
        return true;
    }
    frozenRows = -1;
    frozenCols = -1;
    return false;
}

void TDuvoRaroExcelHelper::ImportSheetAt(TDezeDataGrid& grid, int sheetIndex, int col, int row) {
    TWorkSheet& sheet = *book_->Sheets.Item(sheetIndex).Sheet;
    TSheetImporter importer(*this, grid, sheet);
    TUsedRange used = GetUsedRange(sheet);
    col = OrDefault(col, grid.FixedColCount());
    row = OrDefault(row, grid.FixedRowCount());
    int colShift = col - used.FirstCol;
    int rowShift = row - used.FirstRow;

    std::vector<std::pair<int, int>> imported;
    {
        TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
        grid.SetColCount(std::max(grid.ColCount(), col + used.LastCol - used.FirstCol + 1));
        grid.SetRowCount(std::max(grid.RowCount(), rowShift + used.LastRow + 1));
        importer.ImportCells(used, colShift, rowShift, false,
                             [&](int c, int r) { imported.emplace_back(c, r); });
        importer.ImportMergedRanges(colShift, rowShift);
    }
    for (const auto& [c, r] : imported)
        grid.NotifyCellChanged(c, r);
    TZcRange range{used.FirstCol + colShift, used.FirstRow + rowShift, used.LastCol + colShift,
                   used.LastRow + rowShift};
    grid.SelectRange(range.Left, range.Top, range.Right, range.Bottom);
    if (grid.OnAfterPaste)
        grid.OnAfterPaste(grid, range);
}

void TDuvoRaroExcelHelper::ImportSheetByName(TDezeDataGrid& grid, std::u16string_view sheetName) {
    int index = IndexOfSheet(sheetName);
    if (index >= 0)
        ImportSheet(grid, index, -1, -1);
}

void TDuvoRaroExcelHelper::BeginFormulaFixup() {
    PendingFormulas = std::make_unique<std::vector<TPendingFormula>>();
}

void TDuvoRaroExcelHelper::EndFormulaFixup() {
    if (!PendingFormulas)
        return;
    std::unique_ptr<std::vector<TPendingFormula>> pending = std::move(PendingFormulas);
    for (const TPendingFormula& p : *pending)
        p.Grid->SetCellFormula(p.Grid->Cells(p.Col, p.Row), Codepage::ToUnicode(p.Text), p.Col, p.Row);
}

}  // namespace pelsora
