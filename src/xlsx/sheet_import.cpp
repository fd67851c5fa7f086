#include "xlsx/sheet_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/formula_tokens.h"
#include "platform/screen_metrics.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"

namespace pelsora {

namespace {

// Column widths are in characters of the first font's "0"; the .xls import counts them in 1/256.
int ColumnPixels(double width, int charWidth) {
    auto raw = static_cast<int64_t>(std::lround(std::clamp(width, 0.0, 255.0) * 256));
    return static_cast<int>((raw * charWidth + 128) / 256);
}

// Fragments handed on and not yet placed at most: their items wait in memory.
constexpr size_t kFragmentsPlacing = 3;

int PointsToPixels(double points) {
    return TwipsToPixels(static_cast<int>(std::lround(std::clamp(points, 0.0, 4096.0) * 20)),
                         ScreenMetrics::Current().PixelsPerInch());
}

// The shared string a cell refers to. An index past the table (or a table that is missing) is an
// error that says so: the cell would otherwise be read as blank.
const TZcText& SharedString(const std::vector<TZcText>& strings, int64_t index,
                            const std::u16string& sheetName, int col, int row) {
    if (index >= 0 && static_cast<uint64_t>(index) < strings.size())
        return strings[static_cast<size_t>(index)];
    const std::string cell = Utf16ToUtf8(ColumnRefName(col + 1)) + std::to_string(row + 1);
    if (index < 0)
        throw EFileError(TR_FORM("Engine", "工作表 \"%1\" 的单元格 %2 的共享字符串编号无效"),
                         {Utf16ToUtf8(sheetName), cell}, TFileErrorKind::Damaged);
    throw EFileError(
        TR_FORM("Engine", "工作表 \"%1\" 的单元格 %2 引用第 %3 个共享字符串 (从 0 起)，%4"),
        {Utf16ToUtf8(sheetName), cell, index,
         strings.empty() ? TText(TR_FORM("Engine", "但工作簿没有共享字符串 (缺少共享字符串部件，或它是空的)"))
                         : TText(TR_FORM("Engine", "但共享字符串表只有 %1 个"), {strings.size()})},
        TFileErrorKind::Damaged);
}

}  // namespace

TSheetHandler::TSheetHandler(TDezeDataGrid& grid, const TXlsxStyles& styles,
                             const std::vector<TZcText>& strings, bool date1904,
                             const std::u16string& sheetName)
    : grid_(grid),
      styles_(styles),
      strings_(strings),
      sheetName_(sheetName),
      rowOffset_(grid.FixedRowCount()),
      colOffset_(grid.FixedColCount()),
      charWidth_(styles.CharWidth()),
      formats_(styles, grid),
      rows_(date1904, false) {}

void TSheetHandler::Start(std::string_view name, const TXmlAttrs& a) {
    WaitPlaced();
    if (rows_.InCell() || name == "c" || name == "row") {
        rows_.Start(name, a);
        Flush();
    } else if (name == "col") {
        Column(a);
    } else if (name == "sheetFormatPr") {
        defaultRowHeight_ = AttrDouble(a.Get("defaultRowHeight"), -1);
        // defaultColWidth is a width like those of <col>, padding included; baseColWidth counts
        // characters only, as the DEFCOLWIDTH of an .xls does.
        if (const char* width = a.Get("defaultColWidth")) {
            grid_.SetDefaultColWidth(ColumnPixels(AttrDouble(width, 0), charWidth_));
        } else {
            double base = AttrDouble(a.Get("baseColWidth"), 8);
            grid_.SetDefaultColWidth(static_cast<int>(std::clamp(base, 0.0, 255.0)) * charWidth_);
        }
    } else if (name == "mergeCell") {
        Merge(a.Get("ref"));
    } else if (name == "pane" && !paneSeen_) {
        Pane(a);
    } else if (name == "sheetView") {
        if (sheetViews_++ > 0)
            paneSeen_ = true;  // only the first view's pane counts
        else if (const char* shown = a.Get("showGridLines"))
            gridLines_ = AttrTrue(shown);
    } else if (name == "sheetProtection") {
        protected_ = AttrTrue(a.Get("sheet"));
    }
}

void TSheetHandler::End(std::string_view name) {
    WaitPlaced();
    if (rows_.InCell()) {
        rows_.End(name);
        Flush();
    }
}

void TSheetHandler::Text(std::string_view s) {
    rows_.Text(s);
}

void TSheetHandler::Apply(TSheetItems& items) {
    WaitPlaced();
    const std::vector<TSheetItem>& all = items.Items;
    for (size_t i = 0; i < all.size(); ++i) {
        const TSheetItem& item = all[i];
        switch (item.Kind) {
            case TSheetItem::kRow: {
                ApplyRow(item);
                // Room for the row's cells in one go.
                size_t cells = 0;
                while (i + 1 + cells < all.size() && all[i + 1 + cells].Kind == TSheetItem::kCell)
                    ++cells;
                if (cells > 1)
                    grid_.ReserveRowCells(rowOffset_ + row_, static_cast<int>(cells));
                break;
            }
            case TSheetItem::kCell:
                ApplyCell(item, items);
                break;
            case TSheetItem::kElement:
                Replay(items.Elements[static_cast<size_t>(item.Index)]);
                break;
            case TSheetItem::kError:
                Beyond(items.Errors[static_cast<size_t>(item.Index)]);
        }
    }
}

void TSheetHandler::PlaceElsewhere(std::function<void(std::vector<TSheetItem>&&)> recycle) {
    recycle_ = std::move(recycle);
}

void TSheetHandler::WaitPlaced() {
    if (!placing_)
        return;
    placing_ = false;
    placer_->Wait();
}

int TSheetHandler::PlaceableRows(const TSheetItems& items) const {
    if (!recycle_ || items.Items.empty())
        return -1;
    const TRowsForm form = items.Form ? *items.Form : RowsFormOf(items.Items);
    // Every row so far comes before the fragment's rows: they are fresh.
    if (!form.Plain || form.FirstRow <= std::max(row_, maxRow_) ||
        (form.MostShared >= 0 && static_cast<uint64_t>(form.MostShared) >= strings_.size()))
        return -1;
    return form.LastRow;
}

void TSheetHandler::ApplyFragment(TSheetItems& items) {
    const int lastRow = PlaceableRows(items);
    if (lastRow < 0) {
        Apply(items);
        return;
    }
    // Rows stay in place while the cells of earlier fragments are placed: room for them is made
    // before, while nothing is being placed.
    if (rowOffset_ + lastRow >= grid_.ReservedRows()) {
        WaitPlaced();
        grid_.ReserveRows(std::max(rowOffset_ + lastRow + 1, 2 * grid_.ReservedRows()));
    }
    // Rows and formats in document order, as Apply sets them up; the cells of each row go to the row's
    // storage, which nothing else touches until they are placed. A row's storage is given out once its
    // cells are counted, when the next row begins or the items end.
    auto fragment = std::make_shared<TSheetItems>(std::move(items));
    auto rows = std::make_shared<std::vector<TRowToFill>>();
    const std::vector<TSheetItem>& all = fragment->Items;
    size_t rowItem = 0;
    auto rowDone = [&](size_t end) {
        const auto cells = static_cast<int>(end - rowItem - 1);
        const int lastCol = cells ? colOffset_ + all[end - 1].Col : -1;
        rows->push_back({&grid_.RowCellsToFill(rowOffset_ + row_, lastCol), cells});
        if (cells) {
            maxRow_ = std::max(maxRow_, row_);
            col_ = all[end - 1].Col;
            nextCol_ = col_ + 1;
            maxCol_ = std::max(maxCol_, col_);
        }
    };
    uint32_t resolved = 0;
    bool anyResolved = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const TSheetItem& item = all[i];
        if (item.Kind == TSheetItem::kRow) {
            if (i > 0)
                rowDone(i);
            ApplyRow(item);
            rowItem = i;
        } else if (!anyResolved || item.Xf != resolved) {
            formats_.Resolve(item.Xf);
            resolved = item.Xf;
            anyResolved = true;
        }
    }
    rowDone(all.size());
    if (!placer_)
        placer_ = std::make_unique<TSerialWorker>();
    placing_ = true;
    placer_->Submit(kFragmentsPlacing, [this, fragment, rows] {
        PlaceCells(*fragment, *rows);
        fragment->Texts.clear();
        recycle_(std::move(fragment->Items));
    });
}

void TSheetHandler::PlaceCells(const TSheetItems& items, const std::vector<TRowToFill>& rows) const {
    const std::vector<TSheetItem>& all = items.Items;
    size_t r = 0;
    TZcRowCells* cells = nullptr;
    for (const TSheetItem& item : all) {
        if (item.Kind == TSheetItem::kRow) {
            // A row done gives back its spare room, as EnsureCell has it give it back.
            if (cells)
                cells->Trim();
            cells = rows[r].Cells;
            if (rows[r].Count > 1)
                cells->Reserve(rows[r].Count);
            ++r;
            continue;
        }
        TZcCell& cell = cells->Ensure(colOffset_ + item.Col);
        formats_.ApplyResolved(item.Xf, cell);
        SetValue(cell, item, items, item.Col, item.Row);
    }
    if (cells)
        cells->Trim();
}

void TSheetHandler::Finish() {
    WaitPlaced();
    ApplyColumns();
    if (maxCol_ >= 0)
        grid_.SetColCount(std::max(grid_.ColCount(), colOffset_ + maxCol_ + 1));
    if (maxRow_ >= 0)
        grid_.SetRowCount(std::max(grid_.RowCount(), rowOffset_ + maxRow_ + 1));
    if (frozen_) {
        grid_.SetViewLockCol(colOffset_ + paneCols_);
        grid_.SetViewLockRow(rowOffset_ + paneRows_);
        if (colOffset_ + leftCol_ < grid_.ColCount())
            grid_.SetLeftCol(colOffset_ + leftCol_);
        grid_.SetTopRow(rowOffset_ + topRow_);
    }
    grid_.SetIsProtected(protected_);
    grid_.SetGridLinesShown(gridLines_);
}

void TSheetHandler::Beyond(const TText& what) {
    throw EFileError(TR_FORM("Engine", "工作表 \"%1\" 的%2超出范围 (最多 1048576 行, 16384 列)"),
                     {Utf16ToUtf8(sheetName_), what}, TFileErrorKind::TooLarge);
}

void TSheetHandler::Flush() {
    TSheetItems& items = rows_.Items();
    if (items.Items.empty())
        return;
    Apply(items);
    items.Clear();
}

void TSheetHandler::Replay(const TSheetElement& element) {
    std::vector<TXmlAttr> attrs;
    size_t bytes = 0;
    for (size_t i = 0; i + 1 < element.Attrs.size(); i += 2) {
        attrs.push_back({element.Attrs[i].c_str(), element.Attrs[i + 1]});
        bytes += element.Attrs[i + 1].size() + 1;
    }
    std::vector<char> arena(bytes);
    Start(element.Name, TXmlAttrs(attrs.data(), attrs.size(), arena.data()));
}

void TSheetHandler::ApplyRow(const TSheetItem& item) {
    int row = item.HasRef ? item.Row : row_ + 1;
    if (row >= kXlsxMaxRows)
        Beyond(TText(TR_FORM("Engine", "第 ? 行")));
    row_ = row;
    nextCol_ = 0;
    int g = rowOffset_ + row_;
    double height = std::isnan(item.Number) ? defaultRowHeight_ : item.Number;
    if (height > 0) {
        grid_.SetRowHeight(g, PointsToPixels(height));
        grid_.Rows(g).SetCustomHeight(item.CustomHeight);
    }
    TZcRowRef ref = grid_.Rows(g);
    if (item.Hidden)
        ref.SetVisible(false);
    formats_.Apply(item.Xf, ref);
}

void TSheetHandler::ApplyCell(const TSheetItem& item, const TSheetItems& items) {
    if (item.HasRef) {
        col_ = item.Col;
        row_ = item.Row;  // a cell outside its row element: the row is taken from the reference
    } else {
        if (nextCol_ >= kXlsxMaxCols)
            Beyond(TText(TR_FORM("Engine", "第 %1 行的第 16385 列"), {row_ + 1}));
        col_ = nextCol_;
    }
    if (row_ < 0)
        row_ = 0;
    nextCol_ = col_ + 1;
    // The cell is filled through the stored cell itself, found once: the grid is in a bulk update,
    // so there is no view to tell of each change.
    TZcCell& cell = grid_.EnsureCell(colOffset_ + col_, rowOffset_ + row_);
    formats_.Apply(item.Xf, cell);
    SetValue(cell, item, items, col_, row_);
    if (item.Formula >= 0)
        ApplyFormula(cell, items.Formulas[static_cast<size_t>(item.Formula)]);
    maxCol_ = std::max(maxCol_, col_);
    maxRow_ = std::max(maxRow_, row_);
}

void TSheetHandler::SetValue(TZcCell& cell, const TSheetItem& item, const TSheetItems& items, int col,
                             int row) const {
    switch (item.Value) {
        case TSheetItem::kEmpty:
            cell.SetString(u"");
            break;
        case TSheetItem::kNumber:
            cell.SetNumber(item.Number);
            break;
        case TSheetItem::kShared:
            cell.SetString(SharedString(strings_, item.Index, sheetName_, col, row));
            break;
        case TSheetItem::kText:
            cell.SetString(items.Texts[static_cast<size_t>(item.Index)]);
            break;
        case TSheetItem::kFormula:
            cell.SetFormula(items.Texts[static_cast<size_t>(item.Index)]);
            break;
        case TSheetItem::kTrue:
            cell.SetBoolean(true);
            break;
        case TSheetItem::kFalse:
            cell.SetBoolean(false);
            break;
        case TSheetItem::kErrorValue: {
            const std::u16string& text = items.Texts[static_cast<size_t>(item.Index)];
            uint8_t code = 0;
            if (ErrorValueCode(text, code))
                cell.SetError(code);
            else
                cell.SetString(text);  // an error of a later Excel (#SPILL!...) stays its text
            break;
        }
    }
}

// The formula of the cell just applied, after its cached value. A shared formula's other cells take
// the master's text with its relative references moved by their distance from the master, as the
// spreadsheet that wrote them shows them; one whose master is missing keeps its value alone.
void TSheetHandler::ApplyFormula(TZcCell& cell, const TSheetFormula& f) {
    TZcFormula formula;
    if (f.Type == TSheetFormula::kShared) {
        if (!f.Text.empty()) {
            shared_[f.SharedIndex] = {f.Text, col_, row_};
            formula.Text = f.Text;
        } else if (auto master = shared_.find(f.SharedIndex); master != shared_.end()) {
            const TSharedMaster& m = master->second;
            formula.Text = ShiftFormula(m.Text, int64_t{row_} - m.Row, int64_t{col_} - m.Col);
        }
    } else {
        formula.Text = f.Text;
        if (f.Type == TSheetFormula::kArray) {
            formula.IsArray = true;
            bool ranged = f.Left >= 0 && f.Left <= f.Right && f.Top <= f.Bottom;
            formula.ArrayLeft = colOffset_ + (ranged ? f.Left : col_);
            formula.ArrayTop = rowOffset_ + (ranged ? f.Top : row_);
            formula.ArrayRight = colOffset_ + (ranged ? f.Right : col_);
            formula.ArrayBottom = rowOffset_ + (ranged ? f.Bottom : row_);
        }
    }
    if (!formula.Text.empty())
        cell.SetCellFormula(std::move(formula));
}

void TSheetHandler::Column(const TXmlAttrs& a) {
    int64_t first = AttrInt(a.Get("min"), 0);
    int64_t last = std::min<int64_t>(AttrInt(a.Get("max"), first), kXlsxMaxCols);
    if (first < 1 || last < first)
        return;
    const char* width = a.Get("width");
    const char* style = a.Get("style");
    columns_.push_back({static_cast<int>(first - 1), static_cast<int>(last - 1), width != nullptr,
                        AttrDouble(width, 0), AttrTrue(a.Get("hidden")), style != nullptr,
                        static_cast<uint32_t>(AttrInt(style, 0))});
}

// Writers give the columns beyond their data one range up to the sheet's last column (Gnumeric,
// Excel for a formatted whole row) or to their own limit (LibreOffice: 1024). Such columns hold
// nothing; a pane is not widened to 16 384 columns for them. Ranges are applied up to the last
// column with a cell or to the 256 columns of an .xls sheet, whichever is further.
void TSheetHandler::ApplyColumns() {
    int limit = std::max(maxCol_, 255);
    for (const TColumnInfo& info : columns_) {
        for (int c = info.First; c <= std::min(info.Last, limit); ++c) {
            int g = colOffset_ + c;
            if (info.HasWidth)
                grid_.SetColWidth(g, ColumnPixels(info.Width, charWidth_));
            TZcColumnRef ref = grid_.Columns(g);
            if (info.Hidden)
                ref.SetVisible(false);
            if (info.HasStyle)
                formats_.Apply(info.Style, ref);
        }
    }
}

void TSheetHandler::Merge(const char* ref) {
    if (!ref)
        return;
    std::string_view r(ref);
    size_t colon = r.find(':');
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (colon == std::string_view::npos || !ParseCellRef(r.substr(0, colon), c1, r1) ||
        !ParseCellRef(r.substr(colon + 1), c2, r2))
        return;
    grid_.MergeCells(colOffset_ + std::min(c1, c2), rowOffset_ + std::min(r1, r2),
                     colOffset_ + std::max(c1, c2), rowOffset_ + std::max(r1, r2));
}

void TSheetHandler::Pane(const TXmlAttrs& a) {
    paneSeen_ = true;
    const char* state = a.Get("state");
    if (!state || (std::strcmp(state, "frozen") != 0 && std::strcmp(state, "frozenSplit") != 0))
        return;
    frozen_ = true;
    paneCols_ = static_cast<int>(std::clamp<double>(AttrDouble(a.Get("xSplit"), 0), 0, kXlsxMaxCols));
    paneRows_ = static_cast<int>(std::clamp<double>(AttrDouble(a.Get("ySplit"), 0), 0, kXlsxMaxRows));
    int c = paneCols_, r = paneRows_;
    if (const char* topLeft = a.Get("topLeftCell"))
        if (!ParseCellRef(topLeft, c, r))
            c = paneCols_, r = paneRows_;
    leftCol_ = c;
    topRow_ = r;
}

}  // namespace pelsora
