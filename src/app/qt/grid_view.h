#pragma once
#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

#include "app/qt/grid_layout.h"
#include "app/qt/grid_painter.h"

class QMenu;
class QLineEdit;
class QComboBox;

namespace pelsora {

class TDezeDataGrid;

// The window of a TDezeDataGrid: draws the shown cells and turns mouse and keyboard input into the
// grid's selection, double-click and text-edit calls, which raise the grid's events. The grid stays
// the model; the view keeps only its scroll position (mirrored in the grid's TopRow and LeftCol).
class TZcGridView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TZcGridView(QWidget* parent = nullptr);
    ~TZcGridView() override;

    // The view takes the grid's OnInvalidate; nullptr detaches it.
    void SetGrid(TDezeDataGrid* grid);
    TDezeDataGrid* Grid() const { return grid_; }

    // Shown large in the middle of the view while no data cell holds a value.
    void SetWatermark(const QString& text);
    // The tooltip of a cell, asked before the whole text of a cell cut off is offered; an empty text
    // leaves the cell to that rule.
    void SetCellTip(std::function<QString(int col, int row)> tip) { cellTip_ = std::move(tip); }
    // Texts of the grid's own that the view shows in another words (the labels and list values of the
    // settings sheet in the window's language): cells (the words a number format shows too), their
    // tips, copies and list items show shown(col, row, text); the grid keeps its texts, and a list item
    // chosen stores the grid's item.
    void SetShownText(std::function<QString(int col, int row, const QString& text)> shown) {
        shownText_ = std::move(shown);
    }
    const QString& Watermark() const { return watermark_; }
    // The text a cell shows (its format and shownText applied); empty for an empty cell.
    QString ShownText(int col, int row) const;
    bool WatermarkShown();

    // The context menu; it opens on the right mouse button and the menu key.
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

    // Geometry, brought up to date with the grid first.
    const TZcGridLayout& Layout();
    QRect CellRect(int col, int row);  // viewport coordinates; empty when hidden
    bool CellAt(const QPoint& viewportPos, int& col, int& row);
    // Scrolls as little as needed to show the cell.
    void ScrollToCell(int col, int row);
    // Puts the row at the top of the scrolled rows (as far as the grid reaches).
    void ScrollToRow(int row);

    // In-place editing of the current cell: a line edit, or a list for drop-down list cells.
    bool CanEdit(int col, int row) const;
    bool BeginEdit(const QString* typed = nullptr);
    void CommitEdit();
    void CancelEdit();
    QWidget* Editor() const;
    // True when the cell (or the merged area it lies in) is a drop-down list cell.
    bool IsListCell(int col, int row) const;
    // The arrow button of a list cell in viewport coordinates (empty when not shown).
    QRect DropDownButton(int col, int row);

    // The selected cells as the pane shows them, tab-separated, a line per row, as spreadsheet
    // programs copy them (Ctrl+C puts this on the clipboard). Empty cells right of and below the
    // last value are left out, so a whole selected column of a full sheet stays small.
    QString SelectionText() const;

    // Lets one local file dragged from a file manager be dropped here (fileDropped).
    void AcceptFileDrops();

    // The view's zoom in percent: fonts, row heights and column widths are drawn that much larger
    // or smaller. Only the view changes; the grid keeps its sizes, so a save writes what was read.
    // The first shown row and column stay first.
    void SetZoom(int percent);
    int Zoom() const { return fonts_.Zoom(); }

    // Lets the user widen or narrow a column by dragging its right border (the split cursor shows
    // where). The widths set so are the grid's; the view keeps them and sets them again whenever the
    // grid is rebuilt with other widths (a reset or a load), for as long as the view lives.
    // fromHeaderOnly: only the borders in the column header drag (a sheet of data, where a drag over
    // the cells selects them, as in spreadsheets).
    void SetColumnsResizable(bool on, bool fromHeaderOnly = false);
    // A double click on a border fits the column to the widest text it shows; -1 for no such column.
    int FitColumn(int col);
    // The pane holds another file: the widths dragged for the last one no longer apply.
    void ForgetColumnWidths();
    // The column whose right border lies under a viewport position, or -1.
    int ColumnBorderAt(const QPoint& viewportPos);

    // Enter and Shift+Enter move the current cell down and up instead of opening the editor (F2 and
    // typing still edit), as in the sheets of a spreadsheet program.
    void SetEnterMovesDown(bool on) { enterMovesDown_ = on; }

  signals:
    // Ctrl+V with text on the clipboard: where it goes is the owner's to decide.
    void pasteRequested(const QString& text);
    // A key was typed into a cell that the grid's protection locks: nothing is edited.
    void lockedCellTyped(int col, int row);
    // One local file was dropped on the grid (only panes that call AcceptFileDrops take drops).
    void fileDropped(const QString& path);
    // Ctrl+wheel over the view: steps > 0 to zoom in, < 0 to zoom out, one per notch of the wheel.
    void zoomStepped(int steps);
    // Something the grid shows changed: a value, the selection, the content as a whole.
    void gridChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A tooltip over a cell whose text does not fit shows the whole text (a pair action cut off in the
    // settings sheet, a long ID in a pane).
    bool viewportEvent(QEvent* event) override;

  private:
    void Invalidated();
    void EnsureLayout();
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    // Moves the current cell (Shift extends the selection from it instead) and scrolls it into view;
    // sideways false keeps the view where it is sideways (a click on a cell cut at the view's side).
    void MoveTo(int col, int row, bool extend, bool sideways = true);
    void MoveBy(int dcol, int drow, bool extend, bool toEdge);
    void ExtendTo(int col, int row);
    void SelectFromHeader(int col, int row, bool extend);
    int FirstDataCol() const;
    int FirstDataRow() const;
    void CloseEditor(bool commit);
    // The current cell, or the top left cell of the merged area it lies in.
    void CurrentEditCell(int& col, int& row) const;
    // Opens the editor of the current cell, or says that a locked cell cannot be typed into.
    void EditOrSayLocked(const QString* typed);
    // A cell's text as the view shows it: under its number format, then through shownText_.
    QString ShownText(const TZcCell& cell, int col, int row) const;
    // The font of the row and column headers at the view's zoom.
    QFont HeaderFont() const;
    // The widths the user dragged, set again on a grid that was rebuilt without them (a change of the
    // grid sets them at once, so whatever reads the grid next, a save too, finds them).
    void KeepUserColumnWidths();

    TDezeDataGrid* grid_ = nullptr;
    TZcGridLayout layout_;
    TZcFontCache fonts_;
    bool dirty_ = true;
    bool empty_ = true;
    int syncedTopRow_ = -1, syncedLeftCol_ = -1;  // the grid's TopRow/LeftCol as last written or read
    QString watermark_;
    QPointer<QMenu> popup_;
    bool dragging_ = false;
    int wheelZoom_ = 0;  // eighths of a degree of Ctrl+wheel turned and not yet a whole notch
    bool resizableCols_ = false;
    bool enterMovesDown_ = false;
    bool resizeFromHeaderOnly_ = false;
    int resizingCol_ = -1;  // the column whose border is being dragged
    int resizeFromX_ = 0, resizeFromWidth_ = 0;
    std::map<int, int> userColWidths_;   // column -> width in the grid's pixels
    int extendCol_ = 0, extendRow_ = 0;  // the moving corner of a Shift or drag selection

    QLineEdit* lineEditor_ = nullptr;
    QComboBox* listEditor_ = nullptr;
    QPointer<QWidget> listPopup_;  // the list editor's popup
    std::function<QString(int, int)> cellTip_;
    std::function<QString(int, int, const QString&)> shownText_;
    // Where the view was scrolled sideways before a list editor (or the click that opened it) scrolled
    // its cell into view, and before the last mouse press.
    int listScrollX_ = 0;
    int pressScrollX_ = 0;
    int editCol_ = -1, editRow_ = -1;
    QString editOriginal_;
    bool closingEditor_ = false;
};

}  // namespace pelsora
