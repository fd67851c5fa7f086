#include "grid/grid.h"

#include <algorithm>

#include "grid/auto_row_height.h"
#include "grid/shown_text.h"
#include "platform/builtin_formats.h"
#include "platform/number_text.h"
#include "platform/screen_metrics.h"

namespace pelsora {
namespace {

constexpr int kFirstCustomFormat = 49;

}  // namespace

// ---------------------------------------------------------------- format table

int TZcFormatTable::NumberOf(const std::u16string& text) {
    if (text.empty())
        return 0;
    for (int i = 1; i < kFirstCustomFormat; ++i) {
        if (text == BuiltInNumberFormat(static_cast<uint32_t>(i)))
            return i;
    }
    auto it = index_.find(text);
    if (it != index_.end())
        return it->second;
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
    size_t i = static_cast<size_t>(number - kFirstCustomFormat);
    return number >= kFirstCustomFormat && i < custom_.size() ? custom_[i] : std::u16string();
}

std::u16string ColumnRefName(int col) {
    std::u16string out;
    while (col > 0) {
        int d = (col - 1) % 26;
        out.insert(out.begin(), static_cast<char16_t>(u'A' + d));
        col = (col - 1) / 26;
    }
    return out;
}

// ---------------------------------------------------------------- grid

TDezeDataGrid::TDezeDataGrid() {
    defaultStyle_.SetBgColor(kColorWindow);
    rows_.resize(2);
    cols_.resize(2);
}

void TDezeDataGrid::SetColCount(int n) {
    n = std::clamp(n, 0, kMaxGridCols + 1);
    cols_.resize(static_cast<size_t>(n));
    for (auto& row : rows_) {
        if (row.Cells.Span() > n)
            row.Cells.EraseFrom(n);
    }
    merged_.erase(
        std::remove_if(merged_.begin(), merged_.end(), [n](const TZcRange& r) { return r.Left >= n; }),
        merged_.end());
    Changed();
}

void TDezeDataGrid::SetRowCount(int n) {
    n = std::clamp(n, 0, kMaxGridRows + 1);
    rows_.resize(static_cast<size_t>(n));
    merged_.erase(
        std::remove_if(merged_.begin(), merged_.end(), [n](const TZcRange& r) { return r.Top >= n; }),
        merged_.end());
    Changed();
}

void TDezeDataGrid::SetFixedColCount(int n) {
    fixedCols_ = std::max(n, 0);
}
void TDezeDataGrid::SetFixedRowCount(int n) {
    fixedRows_ = std::max(n, 0);
}

int TDezeDataGrid::ColWidth(int col) const {
    const ColumnData* c = ColumnIf(col);
    return c && c->Width >= 0 ? c->Width : defaultColWidth_;
}

void TDezeDataGrid::SetColWidth(int col, int px) {
    if (col < 0)
        return;
    ColumnAt(col).Width = std::max(px, 0);
    Changed();
}

bool TDezeDataGrid::HasCustomColWidth(int col) const {
    const ColumnData* c = ColumnIf(col);
    return c && c->Width >= 0;
}

int TDezeDataGrid::RowHeight(int row) const {
    const RowData* r = RowIf(row);
    return r && r->Height >= 0 ? r->Height : defaultRowHeight_;
}

void TDezeDataGrid::SetRowHeight(int row, int px) {
    if (row < 0)
        return;
    RowAt(row).Height = std::max(px, 0);
    Changed();
}

TDezeDataGrid::RowData& TDezeDataGrid::RowAt(int row) {
    if (row < 0 || row > kMaxGridRows)
        throw std::out_of_range("grid row out of range");
    if (row >= RowCount())
        rows_.resize(static_cast<size_t>(row) + 1);
    return rows_[static_cast<size_t>(row)];
}

TDezeDataGrid::ColumnData& TDezeDataGrid::ColumnAt(int col) {
    if (col < 0 || col > kMaxGridCols)
        throw std::out_of_range("grid column out of range");
    if (col >= ColCount())
        cols_.resize(static_cast<size_t>(col) + 1);
    return cols_[static_cast<size_t>(col)];
}

const TDezeDataGrid::RowData* TDezeDataGrid::RowIf(int row) const {
    return row >= 0 && row < RowCount() ? &rows_[static_cast<size_t>(row)] : nullptr;
}

const TDezeDataGrid::ColumnData* TDezeDataGrid::ColumnIf(int col) const {
    return col >= 0 && col < ColCount() ? &cols_[static_cast<size_t>(col)] : nullptr;
}

const TZcCell* TDezeDataGrid::CellAt(int col, int row) const {
    const RowData* r = RowIf(row);
    return r ? r->Cells.Find(col) : nullptr;
}

TZcCell* TDezeDataGrid::CellAt(int col, int row) {
    return const_cast<TZcCell*>(static_cast<const TDezeDataGrid*>(this)->CellAt(col, row));
}

TZcCell& TDezeDataGrid::EnsureCell(int col, int row) {
    if (static_cast<unsigned>(row) < rows_.size() && static_cast<unsigned>(col) < cols_.size()) {
        TZcRowCells& cells = rows_[static_cast<size_t>(row)].Cells;
        if (TZcCell* c = cells.Find(col))
            return *c;
        // The row being filled: the position is inside the grid, so the cell is simply added.
        if (growingRow_ == row)
            return cells.Ensure(col);
    }
    if (col < 0 || row < 0 || col > kMaxGridCols || row > kMaxGridRows)
        throw std::out_of_range("grid cell position out of range");
    if (col >= ColCount())
        cols_.resize(static_cast<size_t>(col) + 1);
    TZcRowCells& cells = RowAt(row).Cells;
    if (TZcCell* c = cells.Find(col))
        return *c;
    // Rows are mostly filled one after the other: a row done gives back its spare room.
    if (growingRow_ != row) {
        if (growingRow_ >= 0 && growingRow_ < RowCount())
            rows_[static_cast<size_t>(growingRow_)].Cells.Trim();
        growingRow_ = row;
    }
    return cells.Ensure(col);
}

void TDezeDataGrid::ReserveRowCells(int row, int count) {
    if (row < 0 || row > kMaxGridRows)
        return;
    RowAt(row).Cells.Reserve(count);
}

int TDezeDataGrid::RowCellSpan(int row) const {
    const RowData* r = RowIf(row);
    return r ? r->Cells.Span() : 0;
}

const TZcRowCells& TDezeDataGrid::RowCells(int row) const {
    static const TZcRowCells empty;
    const RowData* r = RowIf(row);
    return r ? r->Cells : empty;
}

void TDezeDataGrid::SetCellType(int col, int row, TZcCellType kind) {
    EnsureCell(col, row).SetCellType(kind);
    Changed();
}

void TDezeDataGrid::AddItem(int col, int row, std::u16string item) {
    EnsureCell(col, row).MutableExtra().Items.push_back(std::move(item));
}

void TDezeDataGrid::ClearItems(int col, int row) {
    TZcCell* c = CellAt(col, row);
    if (c && c->Extra())
        c->MutableExtra().Items.clear();
}

std::vector<std::u16string> TDezeDataGrid::Items(int col, int row) const {
    const TZcCell* c = CellAt(col, row);
    return c && c->Extra() ? c->Extra()->Items : std::vector<std::u16string>{};
}

void TDezeDataGrid::SetCellFormula(TZcCellRef, const std::u16string&, int, int) {}

void TDezeDataGrid::DeleteRows(int row, int count) {
    if (row < 0 || count <= 0 || row >= RowCount())
        return;
    int last = std::min(RowCount(), row + count);
    rows_.erase(rows_.begin() + row, rows_.begin() + last);
    int removed = last - row;
    // Merged areas below move up; areas over the deleted rows shrink, empty ones go.
    std::vector<TZcRange> kept;
    for (TZcRange m : merged_) {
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
    merged_ = std::move(kept);
    Changed();
}

void TDezeDataGrid::DeleteRowSet(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= RowCount(); }),
               rows.end());
    if (rows.empty())
        return;
    if (!merged_.empty()) {
        // Merged areas need the one-at-a-time rules; bottom up keeps the numbers valid.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            DeleteRows(*it, 1);
        return;
    }
    size_t out = static_cast<size_t>(rows.front());
    size_t next = 0;
    for (size_t in = out; in < rows_.size(); ++in) {
        if (next < rows.size() && static_cast<size_t>(rows[next]) == in) {
            ++next;
            continue;
        }
        if (out != in)
            rows_[out] = std::move(rows_[in]);
        ++out;
    }
    rows_.resize(out);
    Changed();
}

void TDezeDataGrid::MergeCells(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    merged_.push_back({left, top, right, bottom});
    Changed();
}

const TZcRange* TDezeDataGrid::MergedAreaAt(int col, int row) const {
    for (const auto& m : merged_) {
        if (m.Contains(col, row))
            return &m;
    }
    return nullptr;
}

void TDezeDataGrid::SetCurCell(int col, int row) {
    selection_.OldCurCol = selection_.CurCol;
    selection_.OldCurRow = selection_.CurRow;
    selection_.CurCol = col;
    selection_.CurRow = row;
    selection_.Left = selection_.Right = col;
    selection_.Top = selection_.Bottom = row;
    if (OnSelectionChange)
        OnSelectionChange(selection_.Range());
    Changed();
}

void TDezeDataGrid::SelectRange(int left, int top, int right, int bottom, bool keepCurrent) {
    int maxCol = std::max(ColCount() - 1, fixedCols_);
    int maxRow = std::max(RowCount() - 1, fixedRows_);
    auto clamp = [](int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); };
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    left = clamp(left, fixedCols_, maxCol);
    right = clamp(right, fixedCols_, maxCol);
    top = clamp(top, fixedRows_, maxRow);
    bottom = clamp(bottom, fixedRows_, maxRow);
    if (!keepCurrent) {
        selection_.OldCurCol = selection_.CurCol;
        selection_.OldCurRow = selection_.CurRow;
        selection_.CurCol = left;
        selection_.CurRow = top;
    }
    selection_.Left = left;
    selection_.Top = top;
    selection_.Right = right;
    selection_.Bottom = bottom;
    if (OnSelectionChange)
        OnSelectionChange(selection_.Range());
    Changed();
}

uint32_t TDezeDataGrid::InternStyle(const TZcStyle& s) {
    return styles_.Intern(s);
}

const TZcStyle& TDezeDataGrid::StyleById(uint32_t id) const {
    return id == 0 || id >= styles_.Size() ? defaultStyle_ : styles_.Get(id);
}

uint32_t TDezeDataGrid::InternFont(const TZcFont& f) {
    return fonts_.Intern(f);
}

const TZcFont& TDezeDataGrid::FontById(uint32_t id) const {
    return id == 0 || id >= fonts_.Size() ? font_ : fonts_.Get(id);
}

TColor TDezeDataGrid::CellColor(int col, int row) const {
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
    return defaultStyle_.BgColor;
}

const TZcFont& TDezeDataGrid::CellFont(int col, int row) const {
    if (const TZcCell* c = CellAt(col, row); c && c->FontId())
        return FontById(c->FontId());
    if (const RowData* r = RowIf(row); r && r->FontId)
        return FontById(r->FontId);
    if (const ColumnData* c = ColumnIf(col); c && c->FontId && c->UseColumnFont)
        return FontById(c->FontId);
    return font_;
}

const TZcStyle& TDezeDataGrid::CellStyle(int col, int row) const {
    if (const TZcCell* c = CellAt(col, row); c && c->styleId_)
        return StyleById(c->styleId_);
    if (const RowData* r = RowIf(row); r && r->StyleId)
        return StyleById(r->StyleId);
    if (const ColumnData* c = ColumnIf(col); c && c->StyleId)
        return StyleById(c->StyleId);
    return defaultStyle_;
}

void TDezeDataGrid::ClearGrid() {
    for (auto& r : rows_) {
        r.Cells.Clear();
        r.StyleId = 0;
        r.FontId = 0;
    }
    for (auto& c : cols_) {
        c.Width = -1;
        c.StyleId = 0;
        c.FontId = 0;
    }
    merged_.clear();
    Changed();
}

void TDezeDataGrid::ClearAll() {
    for (auto& r : rows_)
        r = RowData();
    for (auto& c : cols_)
        c = ColumnData();
    merged_.clear();
    pictures_.clear();
    Changed();
}

void TDezeDataGrid::ClearDataValues() {
    for (int row = fixedRows_; row < RowCount(); ++row) {
        for (TZcCell& cell : rows_[static_cast<size_t>(row)].Cells) {
            if (TZcRowCells::Column(cell) >= fixedCols_ && cell.ValueType() != zvtNull)
                cell.SetNull();
        }
    }
    Changed();
}

void TDezeDataGrid::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) {
        if (autoRowHeight_)
            FitRowHeights(*this);
        Changed();
    }
}

void TDezeDataGrid::SetAutoRowHeight(bool v) {
    autoRowHeight_ = v;
    if (v && updateCount_ == 0)
        FitRowHeights(*this);
}

void TDezeDataGrid::Refresh() {
    if (OnInvalidate)
        OnInvalidate();
}

void TDezeDataGrid::Changed() {
    if (updateCount_ == 0 && OnInvalidate)
        OnInvalidate();
}

void TDezeDataGrid::CellTextEdited(int col, int row, std::u16string_view text) {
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

TDezeDataGrid::ColumnData::ColumnData(const ColumnData& other) {
    *this = other;
}

TDezeDataGrid::ColumnData& TDezeDataGrid::ColumnData::operator=(const ColumnData& other) {
    if (this == &other)
        return *this;
    Width = other.Width;
    StyleId = other.StyleId;
    FontId = other.FontId;
    Hidden = other.Hidden;
    UseColumnFont = other.UseColumnFont;
    CellType = other.CellType;
    Texts.reset();
    if (other.Texts) {
        Texts = std::make_unique<std::u16string[]>(3);
        for (int i = 0; i < 3; ++i)
            Texts[i] = other.Texts[i];
    }
    return *this;
}

void TDezeDataGrid::AssignContent(const TDezeDataGrid& source) {
    if (this == &source)
        return;
    rows_.clear();
    rows_.resize(source.rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        RowData& to = rows_[i];
        const RowData& from = source.rows_[i];
        to.Cells.CopyFrom(from.Cells);
        if (from.Tag)
            to.Tag = std::make_unique<std::u16string>(*from.Tag);
        to.StyleId = from.StyleId;
        to.FontId = from.FontId;
        to.Height = from.Height;
        to.Level = from.Level;
        to.Hidden = from.Hidden;
        to.CustomHeight = from.CustomHeight;
        to.PageBreak = from.PageBreak;
    }
    growingRow_ = -1;
    cols_ = source.cols_;
    fixedCols_ = source.fixedCols_;
    fixedRows_ = source.fixedRows_;
    defaultColWidth_ = source.defaultColWidth_;
    defaultRowHeight_ = source.defaultRowHeight_;
    autoRowHeight_ = source.autoRowHeight_;
    viewLockCol_ = source.viewLockCol_;
    viewLockRow_ = source.viewLockRow_;
    leftCol_ = source.leftCol_;
    topRow_ = source.topRow_;
    protected_ = source.protected_;
    selection_ = source.selection_;
    merged_ = source.merged_;
    defaultStyle_ = source.defaultStyle_;
    font_ = source.font_;
    styles_ = source.styles_;
    fonts_ = source.fonts_;
    formats_ = source.formats_;
    pictures_ = source.pictures_;
    PrintSettings = source.PrintSettings;
    Changed();
}

std::u16string& TDezeDataGrid::ColumnText(ColumnData& c, int which) {
    if (!c.Texts)
        c.Texts = std::make_unique<std::u16string[]>(3);
    return c.Texts[which];
}

const std::u16string& TDezeDataGrid::ColumnText(const ColumnData& c, int which) {
    static const std::u16string empty;
    return c.Texts ? c.Texts[which] : empty;
}

// ---------------------------------------------------------------- cell handle

TZcCell* TZcCellRef::Find() const {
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
    if (TZcCell* c = Find())
        c->SetNull();
    grid_->Changed();
}

TColor TZcCellRef::Color() const {
    return grid_->CellColor(col_, row_);
}

void TZcCellRef::SetColor(TColor c) {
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
    return Get().MutableExtra();
}

// ---------------------------------------------------------------- row handle

bool TZcRowRef::Visible() const {
    auto* r = grid_->RowIf(row_);
    return !r || !r->Hidden;
}

void TZcRowRef::SetVisible(bool v) {
    grid_->RowAt(row_).Hidden = !v;
    grid_->Changed();
}

const std::u16string& TZcRowRef::Tag() const {
    static const std::u16string empty;
    auto* r = grid_->RowIf(row_);
    return r && r->Tag ? *r->Tag : empty;
}

void TZcRowRef::SetTag(std::u16string v) {
    auto& tag = grid_->RowAt(row_).Tag;
    if (v.empty())
        tag.reset();
    else if (tag)
        *tag = std::move(v);
    else
        tag = std::make_unique<std::u16string>(std::move(v));
}

bool TZcRowRef::HasOwnStyle() const {
    return StyleId() != 0;
}
TZcStyle TZcRowRef::Style() const {
    return grid_->StyleById(StyleId());
}
void TZcRowRef::SetStyle(const TZcStyle& s) {
    SetStyleId(grid_->InternStyle(s));
}

uint32_t TZcRowRef::StyleId() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->StyleId : 0;
}

void TZcRowRef::SetStyleId(uint32_t id) {
    grid_->RowAt(row_).StyleId = id;
    grid_->Changed();
}

bool TZcRowRef::HasOwnFont() const {
    return FontId() != 0;
}
TZcFont TZcRowRef::Font() const {
    return grid_->FontById(FontId());
}
void TZcRowRef::SetFont(const TZcFont& f) {
    SetFontId(grid_->InternFont(f));
}

uint32_t TZcRowRef::FontId() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->FontId : 0;
}

void TZcRowRef::SetFontId(uint32_t id) {
    grid_->RowAt(row_).FontId = id;
    grid_->Changed();
}

bool TZcRowRef::CustomHeight() const {
    auto* r = grid_->RowIf(row_);
    return r && r->CustomHeight;
}

void TZcRowRef::SetCustomHeight(bool v) {
    grid_->RowAt(row_).CustomHeight = v;
}

bool TZcRowRef::PageBreak() const {
    auto* r = grid_->RowIf(row_);
    return r && r->PageBreak;
}

void TZcRowRef::SetPageBreak(bool v) {
    grid_->RowAt(row_).PageBreak = v;
}

int TZcRowRef::Level() const {
    auto* r = grid_->RowIf(row_);
    return r ? r->Level : 0;
}

void TZcRowRef::SetLevel(int v) {
    grid_->RowAt(row_).Level = static_cast<int8_t>(v);
}

// ---------------------------------------------------------------- column handle

std::u16string TZcColumnRef::RefName() const {
    return ColumnRefName(col_);
}

bool TZcColumnRef::Visible() const {
    auto* c = grid_->ColumnIf(col_);
    return !c || !c->Hidden;
}

void TZcColumnRef::SetVisible(bool v) {
    grid_->ColumnAt(col_).Hidden = !v;
    grid_->Changed();
}

bool TZcColumnRef::HasOwnStyle() const {
    return StyleId() != 0;
}
TZcStyle TZcColumnRef::Style() const {
    return grid_->StyleById(StyleId());
}
void TZcColumnRef::SetStyle(const TZcStyle& s) {
    SetStyleId(grid_->InternStyle(s));
}

uint32_t TZcColumnRef::StyleId() const {
    auto* c = grid_->ColumnIf(col_);
    return c ? c->StyleId : 0;
}

void TZcColumnRef::SetStyleId(uint32_t id) {
    grid_->ColumnAt(col_).StyleId = id;
    grid_->Changed();
}

bool TZcColumnRef::HasOwnFont() const {
    return FontId() != 0;
}
TZcFont TZcColumnRef::Font() const {
    return grid_->FontById(FontId());
}
void TZcColumnRef::SetFont(const TZcFont& f) {
    SetFontId(grid_->InternFont(f));
}

uint32_t TZcColumnRef::FontId() const {
    auto* c = grid_->ColumnIf(col_);
    return c ? c->FontId : 0;
}

void TZcColumnRef::SetFontId(uint32_t id) {
    grid_->ColumnAt(col_).FontId = id;
    grid_->Changed();
}

bool TZcColumnRef::UseColumnFont() const {
    auto* c = grid_->ColumnIf(col_);
    return c && c->UseColumnFont;
}

void TZcColumnRef::SetUseColumnFont(bool v) {
    grid_->ColumnAt(col_).UseColumnFont = v;
}

TZcCellType TZcColumnRef::CellType() const {
    auto* c = grid_->ColumnIf(col_);
    return c ? c->CellType : cellDefault;
}

void TZcColumnRef::SetCellType(TZcCellType t) {
    grid_->ColumnAt(col_).CellType = t;
}

const std::u16string& TZcColumnRef::Name() const {
    static const std::u16string empty;
    auto* c = grid_->ColumnIf(col_);
    return c ? TDezeDataGrid::ColumnText(*c, 0) : empty;
}

void TZcColumnRef::SetName(std::u16string v) {
    TDezeDataGrid::ColumnText(grid_->ColumnAt(col_), 0) = std::move(v);
}

const std::u16string& TZcColumnRef::Tag() const {
    static const std::u16string empty;
    auto* c = grid_->ColumnIf(col_);
    return c ? TDezeDataGrid::ColumnText(*c, 1) : empty;
}

void TZcColumnRef::SetTag(std::u16string v) {
    TDezeDataGrid::ColumnText(grid_->ColumnAt(col_), 1) = std::move(v);
}

const std::u16string& TZcColumnRef::Formula() const {
    static const std::u16string empty;
    auto* c = grid_->ColumnIf(col_);
    return c ? TDezeDataGrid::ColumnText(*c, 2) : empty;
}

void TZcColumnRef::SetFormula(std::u16string v) {
    TDezeDataGrid::ColumnText(grid_->ColumnAt(col_), 2) = std::move(v);
}

}  // namespace pelsora
