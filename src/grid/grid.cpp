/*
 * Stores a spreadsheet-like grid in content_: rows that hold sparse cells, columns, merged areas,
 * selection, style and font tables and pictures, so AssignContent and SwapContent copy or exchange
 * it all at once. Reads go through RowIf, ColumnIf and CellAt, which return null past the end and
 * never grow anything. Writes go through RowAt, ColumnAt and EnsureCell, which grow the vectors up
 * to kMaxGridRows and kMaxGridCols and throw beyond. Most setters then call Changed, which fires
 * OnInvalidate only while updateCount_ is 0; EndUpdate fits row heights and invalidates once when
 * the outermost update ends. Style and font id 0 means "none of its own" and passes the lookup on
 * from cell to row to column to the grid default. The cell, row and column handles forward to
 * these paths; their view parts read and their ref parts write.
 */
#include "grid/grid.h"

#include <algorithm>
#include <utility>

#include "grid/auto_row_height.h"
#include "grid/shown_text.h"
#include "platform/builtin_formats.h"
#include "platform/column_letters.h"
#include "platform/number_text.h"
#include "platform/screen_metrics.h"

namespace pelsora {
namespace {

// Numbers below this belong to the formats BuiltInNumberFormat knows; custom texts get this number
// and up, in the order they are first seen.
constexpr int kFirstCustomFormat = 49;

}  // namespace

// ---------------------------------------------------------------- format table

int TZcFormatTable::NumberOf(const std::u16string& text) {
    if (text.empty())
        return 0;
    // A text equal to a built-in format gets that format's number before the custom table is
    // searched, so the custom table never repeats a built-in text.
    for (int i = 1; i < kFirstCustomFormat; ++i) {
        if (text == BuiltInNumberFormat(static_cast<uint32_t>(i)))
            return i;
    }
    auto it = index_.find(text);
    if (it != index_.end())
        return it->second;
    // Texts are only appended, so numbers stay stable: custom_[i] always holds number 49 + i, the
    // mapping TextOf reverses. The first two new texts get 49 and 50.
    int number = kFirstCustomFormat + static_cast<int>(custom_.size());
    custom_.push_back(text);
    index_.emplace(text, number);
    return number;
}

std::u16string TZcFormatTable::TextOf(int number) const {
    // 0 is General, which the grid keeps as the empty format text.
    if (number == 0)
        return {};
    if (number > 0 && number < kFirstCustomFormat)
        return std::u16string(BuiltInNumberFormat(static_cast<uint32_t>(number)));
    // A negative number wraps i to a huge value, but the number >= kFirstCustomFormat test rejects
    // it first; any unknown number gives empty text, which reads back as General.
    size_t i = static_cast<size_t>(number - kFirstCustomFormat);
    return number >= kFirstCustomFormat && i < custom_.size() ? custom_[i] : std::u16string();
}

std::u16string ColumnRefName(int col) {
    return ColumnLettersOf<char16_t>(col);
}

// ---------------------------------------------------------------- grid

TDezeDataGrid::TDezeDataGrid() {
    content_.DefaultStyle.SetBgColor(kColorWindow);
    // A new grid has 2 rows and 2 columns; later writes grow it through RowAt, ColumnAt and
    // EnsureCell.
    content_.Rows.resize(2);
    content_.Cols.resize(2);
}

void TDezeDataGrid::SetColCount(int n) {
    // Up to kMaxGridCols + 1 columns, since the largest index is kMaxGridCols. Shrinking cuts each
    // row's cells at column n and drops merged areas that start at or past n; an area that only
    // reaches past n is kept as it is.
    n = std::clamp(n, 0, kMaxGridCols + 1);
    content_.Cols.resize(static_cast<size_t>(n));
    for (auto& row : content_.Rows) {
        if (row.Cells.Span() > n)
            row.Cells.EraseFrom(n);
    }
    content_.Merged.erase(std::remove_if(content_.Merged.begin(), content_.Merged.end(),
                                         [n](const TZcRange& r) { return r.Left >= n; }),
                          content_.Merged.end());
    Changed();
}

void TDezeDataGrid::SetRowCount(int n) {
    // Rows from n on are dropped with their cells. Merged areas starting at or below row n go;
    // those that only reach past it stay.
    n = std::clamp(n, 0, kMaxGridRows + 1);
    content_.Rows.resize(static_cast<size_t>(n));
    content_.Merged.erase(std::remove_if(content_.Merged.begin(), content_.Merged.end(),
                                         [n](const TZcRange& r) { return r.Top >= n; }),
                          content_.Merged.end());
    Changed();
}

void TDezeDataGrid::SetFixedColCount(int n) {
    // Negative counts become 0. There is no upper bound and no Changed call here or in
    // SetFixedRowCount.
    content_.FixedCols = std::max(n, 0);
}
void TDezeDataGrid::SetFixedRowCount(int n) {
    content_.FixedRows = std::max(n, 0);
}

int TDezeDataGrid::ColWidth(int col) const {
    const ColumnData* c = ColumnIf(col);
    // Any negative width, such as the -1 that ClearGrid sets, means the column has no width of its
    // own. Columns past ColCount also use the default.
    return c && c->Width >= 0 ? c->Width : content_.DefaultColWidth;
}

void TDezeDataGrid::SetColWidth(int col, int px) {
    if (col < 0)
        return;
    // Stored as at least 0, so the column now counts as having a custom width; a column past the
    // end is created first.
    ColumnAt(col).Width = std::max(px, 0);
    Changed();
}

bool TDezeDataGrid::HasCustomColWidth(int col) const {
    const ColumnData* c = ColumnIf(col);
    return c && c->Width >= 0;
}

int TDezeDataGrid::RowHeight(int row) const {
    const RowData* r = RowIf(row);
    // As for columns: a negative height, or a row past the end, gives DefaultRowHeight.
    return r && r->Height >= 0 ? r->Height : content_.DefaultRowHeight;
}

void TDezeDataGrid::SetRowHeight(int row, int px) {
    if (row < 0)
        return;
    RowAt(row).Height = std::max(px, 0);
    Changed();
}

TDezeDataGrid::RowData& TDezeDataGrid::RowAt(int row) {
    // Grows the row vector so that row exists (row 5 in a grid of 2 rows makes rows 2 to 5).
    // Growing may move the vector, so RowData references and RowIf pointers taken earlier must not
    // be used afterwards.
    if (row < 0 || row > kMaxGridRows)
        throw std::out_of_range("grid row out of range");
    if (row >= RowCount())
        content_.Rows.resize(static_cast<size_t>(row) + 1);
    return content_.Rows[static_cast<size_t>(row)];
}

TDezeDataGrid::ColumnData& TDezeDataGrid::ColumnAt(int col) {
    if (col < 0 || col > kMaxGridCols)
        throw std::out_of_range("grid column out of range");
    if (col >= ColCount())
        content_.Cols.resize(static_cast<size_t>(col) + 1);
    return content_.Cols[static_cast<size_t>(col)];
}

const TDezeDataGrid::RowData* TDezeDataGrid::RowIf(int row) const {
    // A read-only lookup that never grows the grid; null for rows outside 0..RowCount()-1.
    return row >= 0 && row < RowCount() ? &content_.Rows[static_cast<size_t>(row)] : nullptr;
}

const TDezeDataGrid::ColumnData* TDezeDataGrid::ColumnIf(int col) const {
    return col >= 0 && col < ColCount() ? &content_.Cols[static_cast<size_t>(col)] : nullptr;
}

const TZcCell* TDezeDataGrid::CellAt(int col, int row) const {
    const RowData* r = RowIf(row);
    return r ? r->Cells.Find(col) : nullptr;
}

TZcCell* TDezeDataGrid::CellAt(int col, int row) {
    // Uses the const lookup, so it never creates a cell; EnsureCell is the creating path.
    return const_cast<TZcCell*>(static_cast<const TDezeDataGrid*>(this)->CellAt(col, row));
}

TZcCell& TDezeDataGrid::EnsureCell(int col, int row) {
    // Fast path with no range checks: the unsigned casts turn negative positions into huge values,
    // so they fail both tests and fall through to the checked path below.
    if (static_cast<unsigned>(row) < content_.Rows.size() &&
        static_cast<unsigned>(col) < content_.Cols.size()) {
        TZcRowCells& cells = content_.Rows[static_cast<size_t>(row)].Cells;
        if (TZcCell* c = cells.Find(col))
            return *c;
        // The row being filled: the position is inside the grid, so the cell is simply added.
        if (growingRow_ == row)
            return cells.Ensure(col);
    }
    // Checked only after the fast path, which handles positions inside the grid without these
    // tests.
    if (col < 0 || row < 0 || col > kMaxGridCols || row > kMaxGridRows)
        throw std::out_of_range("grid cell position out of range");
    if (col >= ColCount())
        content_.Cols.resize(static_cast<size_t>(col) + 1);
    TZcRowCells& cells = RowAt(row).Cells;
    if (TZcCell* c = cells.Find(col))
        return *c;
    // Rows are mostly filled one after the other: a row done gives back its spare room.
    if (growingRow_ != row) {
        // The previous growing row is trimmed only while it still exists; it is -1 after
        // AssignContent or SwapContent, and SetRowCount may have removed it.
        if (growingRow_ >= 0 && growingRow_ < RowCount())
            content_.Rows[static_cast<size_t>(growingRow_)].Cells.Trim();
        growingRow_ = row;
    }
    return cells.Ensure(col);
}

void TDezeDataGrid::ReserveRowCells(int row, int count) {
    // Rows out of range are ignored here, where RowAt itself would throw.
    if (row < 0 || row > kMaxGridRows)
        return;
    RowAt(row).Cells.Reserve(count);
}

TZcRowCells& TDezeDataGrid::RowCellsToFill(int row, int lastCol) {
    // ColumnAt widens the grid to at least lastCol + 1 columns first, so the cells the caller adds
    // up to lastCol lie inside ColCount. A negative lastCol leaves the columns as they are.
    if (lastCol >= 0)
        ColumnAt(lastCol);
    return RowAt(row).Cells;
}

void TDezeDataGrid::ReserveRows(int count) {
    // Reserves capacity only; RowCount does not change.
    content_.Rows.reserve(static_cast<size_t>(std::clamp(count, 0, kMaxGridRows + 1)));
}

int TDezeDataGrid::RowCellSpan(int row) const {
    const RowData* r = RowIf(row);
    return r ? r->Cells.Span() : 0;
}

const TZcRowCells& TDezeDataGrid::RowCells(int row) const {
    static const TZcRowCells empty;
    // Rows past the end give one shared empty row instead of null, so callers can iterate without
    // a check.
    const RowData* r = RowIf(row);
    return r ? r->Cells : empty;
}

void TDezeDataGrid::SetCellType(int col, int row, TZcCellType kind) {
    EnsureCell(col, row).SetCellType(kind);
    Changed();
}

void TDezeDataGrid::AddItem(int col, int row, std::u16string item) {
    // Creates the cell and its extra part if needed; no Changed is called.
    EnsureCell(col, row).MutableExtra().Items.push_back(std::move(item));
}

void TDezeDataGrid::ClearItems(int col, int row) {
    TZcCell* c = CellAt(col, row);
    // A cell without an extra part has no items, so none is created just to be cleared.
    if (c && c->Extra())
        c->MutableExtra().Items.clear();
}

std::vector<std::u16string> TDezeDataGrid::Items(int col, int row) const {
    const TZcCell* c = CellAt(col, row);
    return c && c->Extra() ? c->Extra()->Items : std::vector<std::u16string>{};
}

void TDezeDataGrid::SetCellFormula(TZcCellRef, const std::u16string& text, int col, int row) {
    // The handle parameter is not used. The text gets a leading "=" when it lacks one ("A1+1"
    // becomes "=A1+1"), and empty text clears the formula through the other overload.
    TZcFormula f;
    if (!text.empty())
        f.Text = text[0] == u'=' ? text : u"=" + text;
    SetCellFormula(col, row, std::move(f));
}

bool TDezeDataGrid::HasFormula(int col, int row) const {
    const TZcCell* c = CellAt(col, row);
    return c && c->HasFormula();
}

std::u16string TDezeDataGrid::FormulaText(int col, int row) const {
    const TZcCell* c = CellAt(col, row);
    return c ? c->FormulaText() : std::u16string();
}

TZcFormula TDezeDataGrid::Formula(int col, int row) const {
    const TZcCell* c = CellAt(col, row);
    return c ? c->Formula() : TZcFormula();
}

bool TDezeDataGrid::SetCellFormula(int col, int row, TZcFormula f) {
    // Empty text clears any formula and reports true. Otherwise the cell is created and its own
    // SetCellFormula decides whether the formula is kept, which is what this returns. Changed is
    // called in both cases.
    bool kept =
        f.Text.empty() ? (ClearFormula(col, row), true) : EnsureCell(col, row).SetCellFormula(std::move(f));
    Changed();
    return kept;
}

void TDezeDataGrid::ClearFormula(int col, int row) {
    // Does not create a cell; Changed is called even when there was none.
    if (TZcCell* c = CellAt(col, row))
        c->ClearFormula();
    Changed();
}

void TDezeDataGrid::DeleteRows(int row, int count) {
    if (row < 0 || count <= 0 || row >= RowCount())
        return;
    // A count past the end stops at RowCount: deleting 3 rows from row 8 of 10 removes rows 8 and
    // 9.
    int last = std::min(RowCount(), row + count);
    content_.Rows.erase(content_.Rows.begin() + row, content_.Rows.begin() + last);
    int removed = last - row;
    // Merged areas below move up; areas over the deleted rows shrink, empty ones go.
    std::vector<TZcRange> kept;
    for (TZcRange m : content_.Merged) {
        if (m.Top >= last) {
            m.Top -= removed;
            m.Bottom -= removed;
        } else if (m.Bottom >= row) {
            int top = m.Top < row ? m.Top : row;
            int bottom = m.Bottom >= last ? m.Bottom - removed : row - 1;
            if (bottom < top)
                continue;
            m.Top = top;
            m.Bottom = bottom;
        }
        kept.push_back(m);
    }
    content_.Merged = std::move(kept);
    Changed();
}

void TDezeDataGrid::DeleteRowSet(std::vector<int> rows) {
    // The rows are taken by value so they can be sorted, have duplicates removed and lose
    // out-of-range numbers; a row listed twice is deleted once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= RowCount(); }),
               rows.end());
    if (rows.empty())
        return;
    if (!content_.Merged.empty()) {
        // Merged areas need the one-at-a-time rules; bottom up keeps the numbers valid.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            DeleteRows(*it, 1);
        return;
    }
    // With no merged areas, one pass packs the rows together. Rows before the first deleted one
    // stay where they are and each kept row after it moves down over the gap: deleting {1, 3} from
    // rows 0 to 4 moves row 2 to 1 and row 4 to 2, leaving 3 rows.
    size_t out = static_cast<size_t>(rows.front());
    size_t next = 0;
    for (size_t in = out; in < content_.Rows.size(); ++in) {
        if (next < rows.size() && static_cast<size_t>(rows[next]) == in) {
            ++next;
            continue;
        }
        if (out != in)
            content_.Rows[out] = std::move(content_.Rows[in]);
        ++out;
    }
    content_.Rows.resize(out);
    Changed();
}

void TDezeDataGrid::MergeCells(int left, int top, int right, int bottom) {
    // The corners may come in any order. The area is appended as given, and MergedAreaAt returns
    // the first listed area that contains a cell.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    content_.Merged.push_back({left, top, right, bottom});
    Changed();
}

const TZcRange* TDezeDataGrid::MergedAreaAt(int col, int row) const {
    // A linear search over all merged areas, in the order they were added.
    for (const auto& m : content_.Merged) {
        if (m.Contains(col, row))
            return &m;
    }
    return nullptr;
}

void TDezeDataGrid::SetCurCell(int col, int row) {
    // Makes the selection this single cell and keeps the previous current cell in OldCurCol and
    // OldCurRow. Unlike SelectRange, the position is not clamped.
    content_.Selection.OldCurCol = content_.Selection.CurCol;
    content_.Selection.OldCurRow = content_.Selection.CurRow;
    content_.Selection.CurCol = col;
    content_.Selection.CurRow = row;
    content_.Selection.Left = content_.Selection.Right = col;
    content_.Selection.Top = content_.Selection.Bottom = row;
    if (OnSelectionChange)
        OnSelectionChange(content_.Selection.Range());
    Changed();
}

void TDezeDataGrid::SelectRange(int left, int top, int right, int bottom, bool keepCurrent) {
    // Keeps the selection out of the fixed rows and columns. maxCol is at least FixedCols, so the
    // clamp range never inverts in a grid with no scrolling columns. With FixedCols 1 and ColCount
    // 10, left -3 becomes 1 and right 40 becomes 9.
    int maxCol = std::max(ColCount() - 1, content_.FixedCols);
    int maxRow = std::max(RowCount() - 1, content_.FixedRows);
    auto clamp = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    left = clamp(left, content_.FixedCols, maxCol);
    right = clamp(right, content_.FixedCols, maxCol);
    top = clamp(top, content_.FixedRows, maxRow);
    bottom = clamp(bottom, content_.FixedRows, maxRow);
    // With keepCurrent the current cell stays put, even when it lies outside the new range.
    if (!keepCurrent) {
        content_.Selection.OldCurCol = content_.Selection.CurCol;
        content_.Selection.OldCurRow = content_.Selection.CurRow;
        content_.Selection.CurCol = left;
        content_.Selection.CurRow = top;
    }
    content_.Selection.Left = left;
    content_.Selection.Top = top;
    content_.Selection.Right = right;
    content_.Selection.Bottom = bottom;
    if (OnSelectionChange)
        OnSelectionChange(content_.Selection.Range());
    Changed();
}

uint32_t TDezeDataGrid::InternStyle(const TZcStyle& s) {
    return content_.Styles.Intern(s);
}

const TZcStyle& TDezeDataGrid::StyleById(uint32_t id) const {
    // Id 0 and ids past the table both give the grid's DefaultStyle, which is why 0 can mean "no
    // style of its own".
    return id == 0 || id >= content_.Styles.Size() ? content_.DefaultStyle : content_.Styles.Get(id);
}

uint32_t TDezeDataGrid::InternFont(const TZcFont& f) {
    return content_.Fonts.Intern(f);
}

const TZcFont& TDezeDataGrid::FontById(uint32_t id) const {
    // Id 0 and unknown ids give the grid's font.
    return id == 0 || id >= content_.Fonts.Size() ? content_.Font : content_.Fonts.Get(id);
}

TColor TDezeDataGrid::CellColor(int col, int row) const {
    // The background is looked for on the cell's style, then the row's, then the column's. A level
    // whose style has no background passes on to the next, so a cell style that only sets a font
    // still shows its row's colour.
    if (const TZcCell* c = CellAt(col, row); c && c->styleId_) {
        const TZcStyle& s = StyleById(c->styleId_);
        if (s.HasBackground())
            return s.BgColor;
    }
    if (const RowData* r = RowIf(row); r && r->StyleId) {
        const TZcStyle& s = StyleById(r->StyleId);
        if (s.HasBackground())
            return s.BgColor;
    }
    if (const ColumnData* c = ColumnIf(col); c && c->StyleId) {
        const TZcStyle& s = StyleById(c->StyleId);
        if (s.HasBackground())
            return s.BgColor;
    }
    return content_.DefaultStyle.BgColor;
}

const TZcFont& TDezeDataGrid::CellFont(int col, int row) const {
    if (const TZcCell* c = CellAt(col, row); c && c->FontId())
        return FontById(c->FontId());
    if (const RowData* r = RowIf(row); r && r->FontId)
        return FontById(r->FontId);
    // A column's font counts only when UseColumnFont is set. Otherwise a cell with no font of its
    // own and none on its row uses the grid font.
    if (const ColumnData* c = ColumnIf(col); c && c->FontId && c->UseColumnFont)
        return FontById(c->FontId);
    return content_.Font;
}

const TZcStyle& TDezeDataGrid::CellStyle(int col, int row) const {
    // Unlike CellColor, the first level with any style id wins as a whole; parts it leaves unset
    // are not taken from the row or column.
    if (const TZcCell* c = CellAt(col, row); c && c->styleId_)
        return StyleById(c->styleId_);
    if (const RowData* r = RowIf(row); r && r->StyleId)
        return StyleById(r->StyleId);
    if (const ColumnData* c = ColumnIf(col); c && c->StyleId)
        return StyleById(c->StyleId);
    return content_.DefaultStyle;
}

void TDezeDataGrid::ClearGrid() {
    // Keeps the row and column counts, row heights, hidden flags, tags, column texts and pictures.
    // It resets only cells, row and column styles and fonts, column widths and merged areas.
    for (auto& r : content_.Rows) {
        r.Cells.Clear();
        r.StyleId = 0;
        r.FontId = 0;
    }
    for (auto& c : content_.Cols) {
        c.Width = -1;
        c.StyleId = 0;
        c.FontId = 0;
    }
    content_.Merged.clear();
    Changed();
}

void TDezeDataGrid::ClearAll() {
    // Every row and column returns to a default RowData or ColumnData, but their counts stay;
    // pictures go too.
    for (auto& r : content_.Rows)
        r = RowData();
    for (auto& c : content_.Cols)
        c = ColumnData();
    content_.Merged.clear();
    content_.Pictures.clear();
    Changed();
}

void TDezeDataGrid::ClearDataValues() {
    // Only cells outside the fixed rows and columns lose their values. The cells stay in their
    // rows, and cells already null are left alone.
    for (int row = content_.FixedRows; row < RowCount(); ++row) {
        for (TZcCell& cell : content_.Rows[static_cast<size_t>(row)].Cells) {
            if (TZcRowCells::Column(cell) >= content_.FixedCols && cell.ValueType() != zvtNull)
                cell.SetNull();
        }
    }
    Changed();
}

void TDezeDataGrid::EndUpdate() {
    // Only the call that ends the outermost update fits row heights (when AutoRowHeight is on) and
    // invalidates; further calls at count 0 do nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) {
        if (content_.AutoRowHeight)
            FitRowHeights(*this);
        Changed();
    }
}

void TDezeDataGrid::SetAutoRowHeight(bool v) {
    content_.AutoRowHeight = v;
    // Turning it on fits heights at once unless an update is open; EndUpdate then does the
    // fitting.
    if (v && updateCount_ == 0)
        FitRowHeights(*this);
}

void TDezeDataGrid::Refresh() {
    // Invalidates even inside an update, unlike Changed.
    if (OnInvalidate)
        OnInvalidate();
}

void TDezeDataGrid::Changed() {
    // Does nothing while updateCount_ is above 0; EndUpdate calls it once when the count returns
    // to 0.
    if (updateCount_ == 0 && OnInvalidate)
        OnInvalidate();
}

void TDezeDataGrid::CellTextEdited(int col, int row, std::u16string_view text) {
    // Stores the edit through TZcValue::FromString and then calls OnCellTextChanged; Changed is
    // not called here.
    Cells(col, row).SetValue(TZcValue::FromString(std::u16string(text)));
    if (OnCellTextChanged)
        OnCellTextChanged(col, row);
}

void TDezeDataGrid::NotifyCellChanged(int col, int row) {
    if (OnCellChanged)
        OnCellChanged(col, row);
}

void TDezeDataGrid::DblClick() {
    if (OnDblClick)
        OnDblClick();
}

int TDezeDataGrid::PixelsPerInch() const {
    return ScreenMetrics::Current().PixelsPerInch();
}

void TDezeDataGrid::AssignContent(const TDezeDataGrid& source) {
    if (this == &source)
        return;
    // Copies every part of content_ at once. growingRow_ referred to the old rows, so it is reset.
    content_ = source.content_;
    growingRow_ = -1;
    Changed();
}

void TDezeDataGrid::SwapContent(TDezeDataGrid& other) {
    if (this == &other)
        return;
    std::swap(content_, other.content_);
    // Both grids now hold other rows, so both forget their growing row and both invalidate.
    growingRow_ = other.growingRow_ = -1;
    Changed();
    other.Changed();
}

const TDezeDataGrid::ColumnTexts& TDezeDataGrid::TextsOf(const ColumnData* c) {
    static const ColumnTexts none;
    // Columns with no text record, or past the end, share one static empty record, so Name, Tag
    // and Formula can return references.
    return c && c->Texts ? *c->Texts : none;
}

// ---------------------------------------------------------------- cell handle

TZcCell* TZcCellRef::Find() const {
    // Readers use Find, which never creates a cell. Writers use Get, which creates the cell
    // through EnsureCell and throws for positions out of range.
    return grid_->CellAt(col_, row_);
}
TZcCell& TZcCellRef::Get() const {
    return grid_->EnsureCell(col_, row_);
}
bool TZcCellRef::Exists() const {
    return Find() != nullptr;
}

TZcCellValueType TZcCellRef::ValueType() const {
    const TZcCell* c = Find();
    return c ? c->ValueType() : zvtNull;
}

std::u16string TZcCellRef::Text() const {
    std::u16string out;
    if (const TZcCell* c = Find()) {
        TColor color = kColorNone;
        // Formatted with the style the cell inherits and the grid's Date1904 setting; a missing
        // cell gives empty text, and the colour a format may choose is ignored.
        CellShownText(*c, grid_->CellStyle(col_, row_), grid_->Date1904(), out, color);
    }
    return out;
}

std::u16string TZcCellRef::AsString() const {
    const TZcCell* c = Find();
    return c ? c->AsString() : std::u16string();
}

double TZcCellRef::AsFloat() const {
    const TZcCell* c = Find();
    return c ? c->AsFloat() : 0;
}

int32_t TZcCellRef::AsInteger() const {
    const TZcCell* c = Find();
    return c ? c->AsInteger() : 0;
}

TZcValue TZcCellRef::Value() const {
    const TZcCell* c = Find();
    return c ? c->Value() : TZcValue();
}

void TZcCellRef::SetAsString(std::u16string_view v) {
    Get().SetString(v);
    grid_->Changed();
}

void TZcCellRef::SetAsFloat(double v) {
    Get().SetNumber(v);
    grid_->Changed();
}

void TZcCellRef::SetAsInteger(int32_t v) {
    Get().SetInteger(v);
    grid_->Changed();
}

void TZcCellRef::SetValue(const TZcValue& v) {
    Get().SetValue(v);
    grid_->Changed();
}

void TZcCellRef::Clear() {
    // Does not create a cell; Changed is called even when there was none.
    if (TZcCell* c = Find())
        c->SetNull();
    grid_->Changed();
}

bool TZcCellRef::HasFormula() const {
    return grid_->HasFormula(col_, row_);
}

std::u16string TZcCellRef::FormulaText() const {
    return std::as_const(*grid_).FormulaText(col_, row_);
}

TZcFormula TZcCellRef::Formula() const {
    return grid_->Formula(col_, row_);
}

bool TZcCellRef::SetCellFormula(TZcFormula f) {
    return grid_->SetCellFormula(col_, row_, std::move(f));
}

void TZcCellRef::ClearFormula() {
    grid_->ClearFormula(col_, row_);
}

TColor TZcCellRef::Color() const {
    return grid_->CellColor(col_, row_);
}

void TZcCellRef::SetColor(TColor c) {
    // Starts from the cell's own style (DefaultStyle when it has none, not the row's or column's),
    // changes only the background and interns the result as the cell's own style.
    TZcStyle s = Style();
    s.SetBgColor(c);
    SetStyle(s);
}

bool TZcCellRef::HasOwnStyle() const {
    const TZcCell* c = Find();
    return c && c->styleId_ != 0;
}

TZcStyle TZcCellRef::Style() const {
    const TZcCell* c = Find();
    // Unlike the grid's CellStyle, this ignores row and column styles: a cell with no style of its
    // own gives DefaultStyle.
    return grid_->StyleById(c ? c->styleId_ : 0);
}

void TZcCellRef::SetStyle(const TZcStyle& s) {
    SetStyleId(grid_->InternStyle(s));
}

uint32_t TZcCellRef::StyleId() const {
    const TZcCell* c = Find();
    return c ? c->styleId_ : 0;
}

void TZcCellRef::SetStyleId(uint32_t id) {
    // The id is stored as given; an id outside the table reads back as DefaultStyle through
    // StyleById.
    Get().styleId_ = id;
    grid_->Changed();
}

bool TZcCellRef::HasOwnFont() const {
    const TZcCell* c = Find();
    return c && c->FontId() != 0;
}

TZcFont TZcCellRef::Font() const {
    const TZcCell* c = Find();
    return grid_->FontById(c ? c->FontId() : 0);
}

void TZcCellRef::SetFont(const TZcFont& f) {
    SetFontId(grid_->InternFont(f));
}

uint32_t TZcCellRef::FontId() const {
    const TZcCell* c = Find();
    return c ? c->FontId() : 0;
}

void TZcCellRef::SetFontId(uint32_t id) {
    Get().SetFontId(id);
    grid_->Changed();
}

TZcCellType TZcCellRef::CellType() const {
    const TZcCell* c = Find();
    return c ? c->CellType() : cellDefault;
}

const TZcCellExtra* TZcCellRef::Extra() const {
    const TZcCell* c = Find();
    return c ? c->Extra() : nullptr;
}

TZcCellExtra& TZcCellRef::MutableExtra() {
    // Creates the cell if needed; no Changed is called.
    return Get().MutableExtra();
}

// ---------------------------------------------------------------- row handle

bool TZcRowView::Visible() const {
    auto* r = grid_->RowIf(row_);
    // Rows past the end count as visible. Row views read grid_ and never create a row.
    return !r || !r->Hidden;
}

void TZcRowRef::SetVisible(bool v) {
    // Writing through RowAt creates the row when it is past the end and throws outside
    // 0..kMaxGridRows.
    target_->RowAt(row_).Hidden = !v;
    target_->Changed();
}

const std::u16string& TZcRowView::Tag() const {
    static const std::u16string empty;
    auto* r = grid_->RowIf(row_);
    return r && r->Tag ? *r->Tag : empty;
}

void TZcRowRef::SetTag(std::u16string v) {
    // An empty tag frees the row's tag storage instead of keeping an empty string; no Changed is
    // called.
    auto& tag = target_->RowAt(row_).Tag;
    if (v.empty())
        tag.reset();
    else
        tag.Ensure() = std::move(v);
}

bool TZcRowView::HasOwnStyle() const {
    return StyleId() != 0;
}
TZcStyle TZcRowView::Style() const {
    return grid_->StyleById(StyleId());
}
void TZcRowRef::SetStyle(const TZcStyle& s) {
    SetStyleId(target_->InternStyle(s));
}

uint32_t TZcRowView::StyleId() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->StyleId : 0;
}

void TZcRowRef::SetStyleId(uint32_t id) {
    target_->RowAt(row_).StyleId = id;
    target_->Changed();
}

bool TZcRowView::HasOwnFont() const {
    return FontId() != 0;
}
TZcFont TZcRowView::Font() const {
    return grid_->FontById(FontId());
}
void TZcRowRef::SetFont(const TZcFont& f) {
    SetFontId(target_->InternFont(f));
}

uint32_t TZcRowView::FontId() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->FontId : 0;
}

void TZcRowRef::SetFontId(uint32_t id) {
    target_->RowAt(row_).FontId = id;
    target_->Changed();
}

bool TZcRowView::CustomHeight() const {
    auto* r = grid_->RowIf(row_);
    return r && r->CustomHeight;
}

void TZcRowRef::SetCustomHeight(bool v) {
    // SetCustomHeight, SetPageBreak and SetLevel store their values without calling Changed.
    target_->RowAt(row_).CustomHeight = v;
}

bool TZcRowView::PageBreak() const {
    auto* r = grid_->RowIf(row_);
    return r && r->PageBreak;
}

void TZcRowRef::SetPageBreak(bool v) {
    target_->RowAt(row_).PageBreak = v;
}

int TZcRowView::Level() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->Level : 0;
}

void TZcRowRef::SetLevel(int v) {
    // Stored as int8_t, so values outside -128..127 are reduced modulo 256.
    target_->RowAt(row_).Level = static_cast<int8_t>(v);
}

// ---------------------------------------------------------------- column handle

std::u16string TZcColumnView::RefName() const {
    return ColumnRefName(col_);
}

bool TZcColumnView::Visible() const {
    // Columns past the end count as visible.
    auto* c = grid_->ColumnIf(col_);
    return !c || !c->Hidden;
}

void TZcColumnRef::SetVisible(bool v) {
    target_->ColumnAt(col_).Hidden = !v;
    target_->Changed();
}

bool TZcColumnView::HasOwnStyle() const {
    return StyleId() != 0;
}
TZcStyle TZcColumnView::Style() const {
    return grid_->StyleById(StyleId());
}
void TZcColumnRef::SetStyle(const TZcStyle& s) {
    SetStyleId(target_->InternStyle(s));
}

uint32_t TZcColumnView::StyleId() const {
    auto* c = grid_->ColumnIf(col_);
    return c ? c->StyleId : 0;
}

void TZcColumnRef::SetStyleId(uint32_t id) {
    target_->ColumnAt(col_).StyleId = id;
    target_->Changed();
}

bool TZcColumnView::HasOwnFont() const {
    return FontId() != 0;
}
TZcFont TZcColumnView::Font() const {
    return grid_->FontById(FontId());
}
void TZcColumnRef::SetFont(const TZcFont& f) {
    SetFontId(target_->InternFont(f));
}

uint32_t TZcColumnView::FontId() const {
    auto* c = grid_->ColumnIf(col_);
    return c ? c->FontId : 0;
}

void TZcColumnRef::SetFontId(uint32_t id) {
    target_->ColumnAt(col_).FontId = id;
    target_->Changed();
}

bool TZcColumnView::UseColumnFont() const {
    auto* c = grid_->ColumnIf(col_);
    // Off unless set, so CellFont ignores a column's font until this is turned on.
    return c && c->UseColumnFont;
}

void TZcColumnRef::SetUseColumnFont(bool v) {
    target_->ColumnAt(col_).UseColumnFont = v;
}

TZcCellType TZcColumnView::CellType() const {
    auto* c = grid_->ColumnIf(col_);
    // A column past the end gives cellDefault and is not created.
    return c ? c->CellType : cellDefault;
}

void TZcColumnRef::SetCellType(TZcCellType t) {
    target_->ColumnAt(col_).CellType = t;
}

const std::u16string& TZcColumnView::Name() const {
    // Read through TextsOf, so a column without texts gives an empty string without allocating
    // anything.
    return TDezeDataGrid::TextsOf(grid_->ColumnIf(col_)).Name;
}

void TZcColumnRef::SetName(std::u16string v) {
    // Setting any of the three texts allocates the column's text record, even for an empty value,
    // and copies of the column then copy that record too.
    target_->ColumnAt(col_).Texts.Ensure().Name = std::move(v);
}

const std::u16string& TZcColumnView::Tag() const {
    return TDezeDataGrid::TextsOf(grid_->ColumnIf(col_)).Tag;
}

void TZcColumnRef::SetTag(std::u16string v) {
    target_->ColumnAt(col_).Texts.Ensure().Tag = std::move(v);
}

const std::u16string& TZcColumnView::Formula() const {
    return TDezeDataGrid::TextsOf(grid_->ColumnIf(col_)).Formula;
}

void TZcColumnRef::SetFormula(std::u16string v) {
    target_->ColumnAt(col_).Texts.Ensure().Formula = std::move(v);
}

}  // namespace pelsora
