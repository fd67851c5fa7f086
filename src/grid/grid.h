#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/cell.h"
#include "grid/copied_ptr.h"
#include "grid/print_setup.h"
#include "grid/row_cells.h"
#include "grid/style.h"
#include "platform/message_text.h"

namespace pelsora {

class TDezeDataGrid;

// What one grid holds: a full worksheet of 1 048 576 rows and 16 384 columns (A to XFD). Data rows
// and columns count from 1, so RowCount and ColCount reach one more with the fixed row and column.
inline constexpr int kMaxGridRows = 1048576;
inline constexpr int kMaxGridCols = 16384;

// An inclusive rectangle of grid cells.
struct TZcRange {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int RowCount() const { return Bottom - Top + 1; }
    int ColCount() const { return Right - Left + 1; }
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    bool operator==(const TZcRange&) const = default;
};

struct TZcSelection {
    int CurCol = 1, CurRow = 1;
    int OldCurCol = 1, OldCurRow = 1;  // the current cell before the last move
    int Left = 1, Top = 1, Right = 1, Bottom = 1;
    int RowCount() const { return Bottom - Top + 1; }
    int ColCount() const { return Right - Left + 1; }
    TZcRange Range() const { return {Left, Top, Right, Bottom}; }
};

// A picture of the grid's picture list, kept in its own file format.
struct TZcPicture {
    uint16_t Kind = 0;  // 1 bitmap, 2 JPEG, 3 metafile, 4 icon; 0 an empty slot
    std::vector<uint8_t> Data;
};

// Number-format texts and their numbers: 0 to 48 built in, custom texts numbered from 49 on first use.
class TZcFormatTable {
  public:
    int NumberOf(const std::u16string& text);
    std::u16string TextOf(int number) const;

  private:
    std::vector<std::u16string> custom_;
    std::unordered_map<std::u16string, int> index_;
};

// Interns equal values so that cells, rows and columns hold a 32-bit id. Id 0 means "none of its own".
template <typename T, size_t (*Hash)(const T&)>
class TInternPool {
  public:
    TInternPool() { items_.emplace_back(); }
    uint32_t Intern(const T& v) {
        auto it = index_.find(v);
        if (it != index_.end())
            return it->second;
        auto id = static_cast<uint32_t>(items_.size());
        items_.push_back(v);
        index_.emplace(v, id);
        return id;
    }
    const T& Get(uint32_t id) const { return items_[id < items_.size() ? id : 0]; }
    size_t Size() const { return items_.size(); }

  private:
    struct Hasher {
        size_t operator()(const T& v) const { return Hash(v); }
    };
    std::vector<T> items_;
    std::unordered_map<T, uint32_t, Hasher> index_;
};

// A handle on one cell position. Reading a position without a cell object gives the defaults;
// writing creates the cell. Stays valid while the grid lives (it names a position, not an object).
class TZcCellRef {
  public:
    TZcCellRef(TDezeDataGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    int Col() const { return col_; }
    int Row() const { return row_; }
    bool Exists() const;
    explicit operator bool() const { return Exists(); }

    TZcCellValueType ValueType() const;
    std::u16string AsString() const;
    std::u16string AsWideString() const { return AsString(); }
    std::u16string Text() const;  // the shown text: the value under its number format
    double AsFloat() const;
    int32_t AsInteger() const;
    TZcValue Value() const;
    void SetAsString(std::u16string_view v);
    void SetAsFloat(double v);
    void SetAsInteger(int32_t v);
    // A text of two or more characters starting with "=" becomes a formula.
    void SetValue(const TZcValue& v);
    void Clear();  // the value only (and so its formula)

    // The cell's formula beside its value (TZcCell): the value setters above drop it.
    bool HasFormula() const;
    std::u16string FormulaText() const;  // empty when none
    TZcFormula Formula() const;
    bool SetCellFormula(TZcFormula f);
    void ClearFormula();

    // The displayed background: the first style of cell, row, column, grid with a background.
    TColor Color() const;
    void SetColor(TColor c);  // sets the cell's own style's background

    bool HasOwnStyle() const;
    TZcStyle Style() const;  // own style, else a copy of the grid's default style
    void SetStyle(const TZcStyle& s);
    uint32_t StyleId() const;
    void SetStyleId(uint32_t id);
    bool HasOwnFont() const;
    TZcFont Font() const;  // own font, else the grid's font
    void SetFont(const TZcFont& f);
    uint32_t FontId() const;
    void SetFontId(uint32_t id);

    TZcCellType CellType() const;
    const TZcCellExtra* Extra() const;
    TZcCellExtra& MutableExtra();

  private:
    TZcCell* Find() const;
    TZcCell& Get() const;
    TDezeDataGrid* grid_;
    int col_, row_;
};

// Read-only handles on a row and a column of a grid, for code that only reads one (the writers, the
// layout); the Ref classes add the setters.
class TZcRowView {
  public:
    TZcRowView(const TDezeDataGrid* grid, int row) : grid_(grid), row_(row) {}
    bool Visible() const;
    const std::u16string& Tag() const;
    bool HasOwnStyle() const;
    TZcStyle Style() const;
    uint32_t StyleId() const;
    bool HasOwnFont() const;
    TZcFont Font() const;
    uint32_t FontId() const;
    bool CustomHeight() const;
    bool PageBreak() const;
    int Level() const;

  protected:
    const TDezeDataGrid* grid_;
    int row_;
};

class TZcRowRef : public TZcRowView {
  public:
    TZcRowRef(TDezeDataGrid* grid, int row) : TZcRowView(grid, row), target_(grid) {}
    void SetVisible(bool v);
    void SetTag(std::u16string v);
    void SetStyle(const TZcStyle& s);
    void SetStyleId(uint32_t id);
    void SetFont(const TZcFont& f);
    void SetFontId(uint32_t id);
    void SetCustomHeight(bool v);
    void SetPageBreak(bool v);
    void SetLevel(int v);

  private:
    TDezeDataGrid* target_;
};

class TZcColumnView {
  public:
    TZcColumnView(const TDezeDataGrid* grid, int col) : grid_(grid), col_(col) {}
    std::u16string RefName() const;
    bool Visible() const;
    bool HasOwnStyle() const;
    TZcStyle Style() const;
    uint32_t StyleId() const;
    bool HasOwnFont() const;
    TZcFont Font() const;
    uint32_t FontId() const;
    bool UseColumnFont() const;
    TZcCellType CellType() const;
    const std::u16string& Name() const;
    const std::u16string& Tag() const;
    const std::u16string& Formula() const;

  protected:
    const TDezeDataGrid* grid_;
    int col_;
};

class TZcColumnRef : public TZcColumnView {
  public:
    TZcColumnRef(TDezeDataGrid* grid, int col) : TZcColumnView(grid, col), target_(grid) {}
    void SetVisible(bool v);
    void SetStyle(const TZcStyle& s);
    void SetStyleId(uint32_t id);
    void SetFont(const TZcFont& f);
    void SetFontId(uint32_t id);
    void SetUseColumnFont(bool v);
    void SetCellType(TZcCellType t);
    void SetName(std::u16string v);
    void SetTag(std::u16string v);
    void SetFormula(std::u16string v);

  private:
    TDezeDataGrid* target_;
};

// Bijective base 26 column letters: 1 "A", 26 "Z", 27 "AA".
std::u16string ColumnRefName(int col);

// The spreadsheet grid model: cells, rows, columns, styles, fonts, merged areas, selection, the
// update counter and the events. No window and no files: the Qt view draws it, the file layers
// fill it. Cells are created on first access; a row holds only the cells it has, sorted by column
// (TZcRowCells). Positions beyond kMaxGridRows and kMaxGridCols hold no cells.
class TDezeDataGrid {
  public:
    TDezeDataGrid();
    TDezeDataGrid(const TDezeDataGrid&) = delete;
    TDezeDataGrid& operator=(const TDezeDataGrid&) = delete;

    // ---- size ----
    int ColCount() const { return static_cast<int>(content_.Cols.size()); }
    void SetColCount(int n);  // at most kMaxGridCols + 1
    int RowCount() const { return static_cast<int>(content_.Rows.size()); }
    void SetRowCount(int n);  // adds or drops rows at the end; at most kMaxGridRows + 1
    int FixedColCount() const { return content_.FixedCols; }
    void SetFixedColCount(int n);
    int FixedRowCount() const { return content_.FixedRows; }
    void SetFixedRowCount(int n);

    int DefaultColWidth() const { return content_.DefaultColWidth; }
    void SetDefaultColWidth(int px) { content_.DefaultColWidth = px; }
    int DefaultRowHeight() const { return content_.DefaultRowHeight; }
    void SetDefaultRowHeight(int px) { content_.DefaultRowHeight = px; }
    int ColWidth(int col) const;
    void SetColWidth(int col, int px);
    bool HasCustomColWidth(int col) const;
    int RowHeight(int row) const;
    void SetRowHeight(int row, int px);
    // When on, rows without a custom height grow to fit their wrapped texts, when it is switched on
    // and at the end of every outermost update.
    bool AutoRowHeight() const { return content_.AutoRowHeight; }
    void SetAutoRowHeight(bool v);

    // ---- view state ----
    int ViewLockCol() const { return content_.ViewLockCol; }
    void SetViewLockCol(int v) { content_.ViewLockCol = v; }
    int ViewLockRow() const { return content_.ViewLockRow; }
    void SetViewLockRow(int v) { content_.ViewLockRow = v; }
    int LeftCol() const { return content_.LeftCol; }
    void SetLeftCol(int v) { content_.LeftCol = v; }
    int TopRow() const { return content_.TopRow; }
    void SetTopRow(int v) { content_.TopRow = v; }
    bool IsProtected() const { return content_.Protected; }
    void SetIsProtected(bool v) { content_.Protected = v; }
    // Date serials count from 1 January 1904 (serial 0) instead of 0 January 1900: the workbook's
    // date system, which shown texts of dates follow.
    bool Date1904() const { return content_.Date1904; }
    void SetDate1904(bool v) { content_.Date1904 = v; }
    // The sheet shows its gridlines (a sheet's own view setting, which readers and writers carry).
    bool GridLinesShown() const { return content_.GridLinesShown; }
    void SetGridLinesShown(bool v) { content_.GridLinesShown = v; }

    // ---- cells ----
    TZcCellRef Cells(int col, int row) { return TZcCellRef(this, col, row); }
    TZcCellRef FindCell(int col, int row) { return TZcCellRef(this, col, row); }
    // The stored cell, or nullptr when there is no cell object at the position.
    const TZcCell* CellAt(int col, int row) const;
    TZcCell* CellAt(int col, int row);
    // Creates the cell object (and grows the counts when the position lies outside). Throws
    // std::out_of_range beyond kMaxGridCols or kMaxGridRows. A new cell moves the cells right of it
    // in its row: pointers to those are no longer valid.
    TZcCell& EnsureCell(int col, int row);
    // One past the last column of a row that holds a cell (positions 0 .. n-1 may hold cells).
    int RowCellSpan(int row) const;
    // Room for count more cells in the row, for a reader that knows how many it is about to add.
    void ReserveRowCells(int row, int count);
    // The cells stored in a row, in column order (empty for a row outside the grid); the column of a
    // cell is TZcRowCells::Column(cell).
    const TZcRowCells& RowCells(int row) const;
    // For a reader that fills whole rows on another thread: the cells of a row (made when missing,
    // growing RowCount), with none of the grid's bookkeeping. The storage of rows stays in place while
    // RowCount stays within what ReserveRows made room for, so one thread may fill rows given out
    // before while another adds and sets up the rows after them.
    // lastCol: the last column the row's cells take (ColCount grows as EnsureCell grows it), or -1.
    TZcRowCells& RowCellsToFill(int row, int lastCol);
    void ReserveRows(int count);
    int ReservedRows() const { return static_cast<int>(content_.Rows.capacity()); }

    TZcRowRef Rows(int row) { return TZcRowRef(this, row); }
    TZcRowView Rows(int row) const { return TZcRowView(this, row); }
    TZcColumnRef Columns(int col) { return TZcColumnRef(this, col); }
    TZcColumnView Columns(int col) const { return TZcColumnView(this, col); }

    void SetCellType(int col, int row, TZcCellType kind);
    void AddItem(int col, int row, std::u16string item);
    void ClearItems(int col, int row);
    std::vector<std::u16string> Items(int col, int row) const;

    // Keeps the formula text (given without or with its leading "=") beside the cell's value, which
    // stays as it was.
    void SetCellFormula(TZcCellRef cell, const std::u16string& text, int col, int row);
    // The formula of the cell at a position (TZcCell::SetCellFormula); none where there is no cell.
    bool HasFormula(int col, int row) const;
    std::u16string FormulaText(int col, int row) const;
    TZcFormula Formula(int col, int row) const;
    bool SetCellFormula(int col, int row, TZcFormula f);
    void ClearFormula(int col, int row);

    // ---- rows ----
    void DeleteRows(int row, int count);
    // Deletes the given rows (any order, duplicates ignored) in one pass; the same result as
    // deleting them one at a time from the bottom up.
    void DeleteRowSet(std::vector<int> rows);

    // ---- merged areas ----
    void MergeCells(int left, int top, int right, int bottom);
    const std::vector<TZcRange>& MergedAreas() const { return content_.Merged; }
    // The merged area holding the cell, or nullptr.
    const TZcRange* MergedAreaAt(int col, int row) const;

    // ---- selection ----
    const TZcSelection& Selection() const { return content_.Selection; }
    // Moves the current cell (the old one is remembered) and selects it alone; raises OnSelectionChange.
    void SetCurCell(int col, int row);
    // Selects a range (clamped to the data area); the current cell becomes its top-left corner unless
    // keepCurrent is set. Raises OnSelectionChange.
    void SelectRange(int left, int top, int right, int bottom, bool keepCurrent = false);

    // ---- styles and fonts ----
    const TZcStyle& DefaultStyle() const { return content_.DefaultStyle; }
    void SetDefaultStyle(const TZcStyle& s) { content_.DefaultStyle = s; }
    TColor Color() const { return content_.DefaultStyle.BgColor; }  // the grid's background
    void SetColor(TColor c) { content_.DefaultStyle.SetBgColor(c); }
    const TZcFont& Font() const { return content_.Font; }
    void SetFont(const TZcFont& f) { content_.Font = f; }
    uint32_t InternStyle(const TZcStyle& s);       // an equal to the default style still gets an id
    const TZcStyle& StyleById(uint32_t id) const;  // id 0 gives the default style
    uint32_t InternFont(const TZcFont& f);
    const TZcFont& FontById(uint32_t id) const;  // id 0 gives the grid's font
    TZcFormatTable& FormatTable() { return content_.Formats; }

    // The displayed background of a cell position through the chain cell, row, column, grid.
    TColor CellColor(int col, int row) const;
    // The font a cell is drawn with: the cell's, else the row's, else the column's when it uses its
    // font, else the grid's.
    const TZcFont& CellFont(int col, int row) const;
    // The style a cell is drawn with (first of cell, row, column, grid that has one).
    const TZcStyle& CellStyle(int col, int row) const;

    // ---- pictures, cell names ----
    std::vector<TZcPicture>& Pictures() { return content_.Pictures; }
    const std::vector<TZcPicture>& Pictures() const { return content_.Pictures; }

    // ---- clearing ----
    // Drops all cells, styles and merged areas; column widths return to default, row heights stay.
    void ClearGrid();
    // Empties the grid completely: cells, cell kinds, merged areas, pictures, row heights and column
    // widths; the counts stay.
    void ClearAll();
    // Clears the values of the cells of the data area (styles, kinds, merges and sizes stay).
    void ClearDataValues();
    // Makes this grid's content a copy of source's: cells, rows, columns, styles, fonts, formats,
    // merged areas, pictures, sizes, selection and scroll position. The events stay this grid's own.
    void AssignContent(const TDezeDataGrid& source);
    // Exchanges the content of two grids without copying a cell (a file loaded aside takes a pane's
    // place in one step). The events stay each grid's own.
    void SwapContent(TDezeDataGrid& other);

    // ---- updates and events ----
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    void Refresh();
    // Raised by the view after an in-place edit; not by value writes or loads.
    void CellTextEdited(int col, int row, std::u16string_view text);
    void NotifyCellChanged(int col, int row);
    void DblClick();

    std::function<void(int col, int row)> OnCellTextChanged;
    std::function<void(const TZcRange&)> OnSelectionChange;
    std::function<void()> OnDblClick;
    std::function<void(TDezeDataGrid&, const TZcRange&)> OnAfterPaste;
    std::function<void(int col, int row)> OnCellChanged;
    std::function<void()> OnInvalidate;  // something visible changed; the view repaints when idle
    // Shown by file loaders that report a fault and go on (the grid itself has no window).
    std::function<void(const TText& message)> OnMessage;

    // Screen pixels per inch used by the file layers for twip conversion.
    int PixelsPerInch() const;

  private:
    friend class TZcCellRef;
    friend class TZcRowView;
    friend class TZcRowRef;
    friend class TZcColumnView;
    friend class TZcColumnRef;

    // A row's cells are moved with their row; they are copied only with the whole content.
    struct CopiedRowCells : TZcRowCells {
        CopiedRowCells() = default;
        CopiedRowCells(const CopiedRowCells& other) : TZcRowCells() { CopyFrom(other); }
        CopiedRowCells& operator=(const CopiedRowCells& other) {
            CopyFrom(other);
            return *this;
        }
        CopiedRowCells(CopiedRowCells&&) noexcept = default;
        CopiedRowCells& operator=(CopiedRowCells&&) noexcept = default;
    };
    struct RowData {
        CopiedRowCells Cells;
        TCopiedPtr<std::u16string> Tag;  // allocated when set
        uint32_t StyleId = 0;
        uint32_t FontId = 0;
        int Height = -1;  // -1: the default row height
        int8_t Level = 0;
        bool Hidden = false;
        bool CustomHeight = false;
        bool PageBreak = false;
    };
    struct ColumnTexts {
        std::u16string Name, Tag, Formula;
    };
    struct ColumnData {
        int Width = -1;  // -1: the default column width
        uint32_t StyleId = 0;
        uint32_t FontId = 0;
        bool Hidden = false;
        bool UseColumnFont = false;
        TZcCellType CellType = cellDefault;
        TCopiedPtr<ColumnTexts> Texts;  // allocated when one is set
    };

    // Everything the grid holds but its events and its update state, as one value: copying it is
    // AssignContent, and a member added here is copied with the rest.
    struct Content {
        // Rows in the order of their numbers: deleting rows moves the later row objects, not cells.
        std::vector<RowData> Rows;
        std::vector<ColumnData> Cols;
        int FixedCols = 1, FixedRows = 1;
        int DefaultColWidth = 64, DefaultRowHeight = 19;
        bool AutoRowHeight = false;
        int ViewLockCol = 0, ViewLockRow = 0;
        int LeftCol = 1, TopRow = 1;
        bool Protected = false;
        bool Date1904 = false;
        bool GridLinesShown = true;
        TZcSelection Selection;
        std::vector<TZcRange> Merged;
        TZcStyle DefaultStyle;
        TZcFont Font;
        TInternPool<TZcStyle, HashStyle> Styles;
        TInternPool<TZcFont, HashFont> Fonts;
        TZcFormatTable Formats;
        std::vector<TZcPicture> Pictures;
        TZcPrintSettings PrintSettings;
    };

    RowData& RowAt(int row);  // grows RowCount when needed
    ColumnData& ColumnAt(int col);
    const RowData* RowIf(int row) const;
    const ColumnData* ColumnIf(int col) const;
    void Changed();
    static const ColumnTexts& TextsOf(const ColumnData* c);

    Content content_;
    // The row that last got a new cell: its spare room is given back once cells go to another row.
    int growingRow_ = -1;
    int updateCount_ = 0;

  public:
    // ---- print settings (kept for grid documents; nothing prints them yet) ----
    TZcPrintSettings& PrintSettings = content_.PrintSettings;
};

}  // namespace pelsora
