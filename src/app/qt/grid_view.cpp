#include "app/qt/grid_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>

#include "grid/grid.h"
#include "grid/shown_text.h"

namespace pelsora {
TZcGridView::TZcGridView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TZcGridView::~TZcGridView() {
    CloseEditor(false);
    if (grid_)
        grid_->OnInvalidate = nullptr;
}

void TZcGridView::SetGrid(TDezeDataGrid* grid) {
    CloseEditor(false);
    if (grid_)
        grid_->OnInvalidate = nullptr;
    grid_ = grid;
    if (grid_)
        grid_->OnInvalidate = [this] { Invalidated(); };
    syncedTopRow_ = syncedLeftCol_ = -1;
    dirty_ = true;
    viewport()->update();
}

void TZcGridView::SetWatermark(const QString& text) {
    watermark_ = text;
    viewport()->update();
}

bool TZcGridView::WatermarkShown() {
    EnsureLayout();
    return empty_ && !watermark_.isEmpty();
}

// Called for every change of the grid, often many times per command: only mark and schedule.
void TZcGridView::Invalidated() {
    // A grid cut down below the first shown row starts again at the top, as a fresh load expects.
    if (grid_->TopRow() >= grid_->RowCount())
        grid_->SetTopRow(grid_->FixedRowCount());
    if (grid_->LeftCol() >= grid_->ColCount())
        grid_->SetLeftCol(grid_->FixedColCount());
    KeepUserColumnWidths();
    dirty_ = true;
    viewport()->update();
    emit gridChanged();
}

const TZcGridLayout& TZcGridView::Layout() {
    EnsureLayout();
    return layout_;
}

void TZcGridView::EnsureLayout() {
    if (layout_.ViewWidth() != viewport()->width() || layout_.ViewHeight() != viewport()->height()) {
        layout_.SetViewport(viewport()->width(), viewport()->height());
        if (!dirty_)
            UpdateScrollBars();
    }
    if (!dirty_)
        return;
    dirty_ = false;
    if (!grid_) {
        layout_ = TZcGridLayout();
        layout_.SetViewport(viewport()->width(), viewport()->height());
        empty_ = true;
        UpdateScrollBars();
        return;
    }
    layout_.Rebuild(*grid_, Zoom());
    empty_ = true;
    for (int r = grid_->FixedRowCount(); r < grid_->RowCount() && empty_; ++r) {
        for (const TZcCell& cell : grid_->RowCells(r)) {
            if (TZcRowCells::Column(cell) >= grid_->FixedColCount() && cell.ValueType() != zvtNull) {
                empty_ = false;
                break;
            }
        }
    }
    UpdateScrollBars();
    // A TopRow or LeftCol set by the program (a load with frozen panes) scrolls the view there.
    int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    if (grid_->TopRow() != syncedTopRow_)
        y = layout_.ScrollYForRow(grid_->TopRow());
    if (grid_->LeftCol() != syncedLeftCol_)
        x = layout_.ScrollXForCol(grid_->LeftCol());
    ScrollTo(x, y);
    syncedTopRow_ = layout_.TopRow();
    syncedLeftCol_ = layout_.LeftCol();
    grid_->SetTopRow(syncedTopRow_);
    grid_->SetLeftCol(syncedLeftCol_);
}

void TZcGridView::UpdateScrollBars() {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    int rowStep = ZoomedSize(grid_ ? std::max(1, grid_->DefaultRowHeight()) : 19, Zoom());
    int colStep = ZoomedSize(grid_ ? std::max(1, grid_->DefaultColWidth()) : 64, Zoom());
    v->setRange(0, layout_.MaxScrollY());
    v->setPageStep(std::max(1, layout_.ViewHeight() - layout_.FrozenHeight()));
    v->setSingleStep(rowStep);
    h->setRange(0, layout_.MaxScrollX());
    h->setPageStep(std::max(1, layout_.ViewWidth() - layout_.FrozenWidth()));
    h->setSingleStep(colStep);
    layout_.SetScroll(h->value(), v->value());
}

void TZcGridView::ScrollTo(int x, int y) {
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    layout_.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TZcGridView::scrollContentsBy(int, int) {
    layout_.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (grid_ && !dirty_) {
        syncedTopRow_ = layout_.TopRow();
        syncedLeftCol_ = layout_.LeftCol();
        grid_->SetTopRow(syncedTopRow_);
        grid_->SetLeftCol(syncedLeftCol_);
    }
    if (QWidget* editor = Editor())
        editor->setGeometry(CellRect(editCol_, editRow_));
    viewport()->update();
}

void TZcGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    EnsureLayout();
    viewport()->update();
}

QRect TZcGridView::CellRect(int col, int row) {
    EnsureLayout();
    if (!grid_)
        return {};
    return TZcGridPainter(*grid_, layout_, fonts_, HeaderFont()).CellRect(col, row);
}

bool TZcGridView::CellAt(const QPoint& pos, int& col, int& row) {
    EnsureLayout();
    return grid_ && layout_.HitTest(pos.x(), pos.y(), col, row);
}

void TZcGridView::ScrollToCell(int col, int row) {
    EnsureLayout();
    int x = 0, y = 0;
    layout_.ScrollToShow(col, row, x, y);
    ScrollTo(x, y);
}

void TZcGridView::ScrollToRow(int row) {
    EnsureLayout();
    ScrollTo(horizontalScrollBar()->value(), layout_.ScrollYForRow(row));
}

// ---------------------------------------------------------------- painting

void TZcGridView::paintEvent(QPaintEvent* event) {
    EnsureLayout();
    QPainter p(viewport());
    if (!grid_) {
        p.fillRect(event->rect(), palette().base());
        return;
    }
    TZcGridPainter painter(*grid_, layout_, fonts_, HeaderFont());
    if (shownText_)
        painter.SetShownText(&shownText_);
    painter.Paint(p, event->rect());
    if (empty_ && !watermark_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(36);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 255, 110));
        QRect area(layout_.FrozenWidth(), layout_.FrozenHeight(), layout_.ViewWidth() - layout_.FrozenWidth(),
                   layout_.ViewHeight() - layout_.FrozenHeight());
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, watermark_);
    }
}

QFont TZcGridView::HeaderFont() const {
    QFont f = font();
    if (Zoom() == 100)
        return f;
    if (f.pixelSize() > 0)
        f.setPixelSize(ZoomedSize(f.pixelSize(), Zoom()));
    else
        f.setPointSizeF(f.pointSizeF() * Zoom() / 100.0);
    return f;
}

void TZcGridView::SetZoom(int percent) {
    if (percent == Zoom())
        return;
    CommitEdit();
    fonts_.SetZoom(percent);
    // The next layout scrolls back to the grid's TopRow and LeftCol, the first ones shown now.
    syncedTopRow_ = syncedLeftCol_ = -1;
    dirty_ = true;
    viewport()->update();
}

void TZcGridView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        wheelZoom_ = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // A touchpad turns in small pieces: a step is taken per whole notch.
    wheelZoom_ += event->angleDelta().y();
    const int steps = wheelZoom_ / QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) {
        wheelZoom_ -= steps * QWheelEvent::DefaultDeltasPerStep;
        emit zoomStepped(steps);
    }
}

// ---------------------------------------------------------------- selection

int TZcGridView::FirstDataCol() const {
    return layout_.Cols().NextShown(layout_.FixedCols() - 1, 1, layout_.FixedCols(),
                                    layout_.Cols().Count() - 1);
}

int TZcGridView::FirstDataRow() const {
    return layout_.Rows().NextShown(layout_.FixedRows() - 1, 1, layout_.FixedRows(),
                                    layout_.Rows().Count() - 1);
}

void TZcGridView::MoveTo(int col, int row, bool extend, bool sideways) {
    if (!grid_ || col < layout_.FixedCols() || row < layout_.FixedRows() || col >= layout_.Cols().Count() ||
        row >= layout_.Rows().Count())
        return;
    if (extend) {
        ExtendTo(col, row);
    } else {
        if (const TZcRange* m = grid_->MergedAreaAt(col, row)) {
            TZcRange area = *m;
            grid_->SelectRange(area.Left, area.Top, area.Right, area.Bottom);
        } else {
            grid_->SetCurCell(col, row);
        }
        extendCol_ = col;
        extendRow_ = row;
    }
    const int x = horizontalScrollBar()->value();
    ScrollToCell(col, row);
    if (!sideways && horizontalScrollBar()->value() != x)
        ScrollTo(x, verticalScrollBar()->value());
}

void TZcGridView::ExtendTo(int col, int row) {
    extendCol_ = col;
    extendRow_ = row;
    const TZcSelection& sel = grid_->Selection();
    TZcRange want{std::min(sel.CurCol, col), std::min(sel.CurRow, row), std::max(sel.CurCol, col),
                  std::max(sel.CurRow, row)};
    if (want == sel.Range())
        return;
    grid_->SelectRange(want.Left, want.Top, want.Right, want.Bottom, true);
}

void TZcGridView::MoveBy(int dcol, int drow, bool extend, bool toEdge) {
    if (!grid_)
        return;
    EnsureLayout();
    const TZcSelection& sel = grid_->Selection();
    int col = extend ? extendCol_ : sel.CurCol;
    int row = extend ? extendRow_ : sel.CurRow;
    if (!extend) {
        // Leaving a merged area starts from its far edge.
        if (const TZcRange* m = grid_->MergedAreaAt(col, row)) {
            if (dcol > 0)
                col = m->Right;
            if (drow > 0)
                row = m->Bottom;
        }
    }
    const int lastCol = layout_.Cols().Count() - 1, lastRow = layout_.Rows().Count() - 1;
    auto step = [](const TZcGridAxis& axis, int from, int count, int lo, int hi, bool edge) {
        int dir = count > 0 ? 1 : -1;
        int n = edge ? hi - lo + 1 : std::abs(count);
        for (int i = 0; i < n; ++i) {
            int next = axis.NextShown(from, dir, lo, hi);
            if (next == from)
                break;
            from = next;
        }
        return from;
    };
    if (dcol != 0)
        col = step(layout_.Cols(), col, dcol, layout_.FixedCols(), lastCol, toEdge);
    if (drow != 0)
        row = step(layout_.Rows(), row, drow, layout_.FixedRows(), lastRow, toEdge);
    MoveTo(col, row, extend);
}

void TZcGridView::SelectFromHeader(int col, int row, bool extend) {
    const int lastCol = layout_.Cols().Count() - 1, lastRow = layout_.Rows().Count() - 1;
    const TZcSelection& sel = grid_->Selection();
    if (row < layout_.FixedRows() && col >= layout_.FixedCols()) {
        int from = extend ? sel.CurCol : col;
        grid_->SelectRange(std::min(from, col), FirstDataRow(), std::max(from, col), lastRow, extend);
    } else if (col < layout_.FixedCols() && row >= layout_.FixedRows()) {
        int from = extend ? sel.CurRow : row;
        grid_->SelectRange(FirstDataCol(), std::min(from, row), lastCol, std::max(from, row), extend);
    } else {
        grid_->SelectRange(FirstDataCol(), FirstDataRow(), lastCol, lastRow);
    }
}

// ---------------------------------------------------------------- mouse and keyboard

void TZcGridView::mousePressEvent(QMouseEvent* event) {
    pressScrollX_ = horizontalScrollBar()->value();
    setFocus(Qt::MouseFocusReason);
    CommitEdit();
    if (event->button() == Qt::LeftButton) {
        if (int border = ColumnBorderAt(event->position().toPoint()); border >= 0) {
            resizingCol_ = border;
            resizeFromX_ = event->position().toPoint().x();
            resizeFromWidth_ = grid_->ColWidth(border);
            return;
        }
    }
    int col = 0, row = 0;
    if (!CellAt(event->position().toPoint(), col, row))
        return;
    bool shift = event->modifiers() & Qt::ShiftModifier;
    bool dataCell = col >= layout_.FixedCols() && row >= layout_.FixedRows();
    if (event->button() == Qt::LeftButton) {
        if (dataCell) {
            // A click on the arrow of a list cell opens its list: the arrow where it was seen, before
            // the move scrolls a cell cut at the view's edge into view.
            const bool onArrow = !shift && IsListCell(col, row) &&
                                 DropDownButton(col, row).contains(event->position().toPoint());
            // A click takes the cell where it is seen: a cell cut at the view's side does not scroll the
            // view sideways (a narrow settings sheet would lose its first column).
            MoveTo(col, row, shift, false);
            if (onArrow) {
                if (BeginEdit() && listEditor_)
                    listScrollX_ = pressScrollX_;
                return;
            }
            dragging_ = true;
        } else {
            SelectFromHeader(col, row, shift);
        }
    } else if (event->button() == Qt::RightButton && dataCell) {
        // A right click outside the selection moves to the cell, so the menu acts where it opened.
        if (!grid_->Selection().Range().Contains(col, row))
            MoveTo(col, row, false, false);
    }
}

void TZcGridView::mouseMoveEvent(QMouseEvent* event) {
    if (resizingCol_ >= 0 && grid_ && resizingCol_ < grid_->ColCount()) {
        // The mouse moves in view pixels; the grid's width is at zoom 100.
        constexpr int kMinWidth = 8;
        const int moved = event->position().toPoint().x() - resizeFromX_;
        const int width = std::max(kMinWidth, resizeFromWidth_ + moved * 100 / Zoom());
        userColWidths_[resizingCol_] = width;
        if (grid_->ColWidth(resizingCol_) != width)
            grid_->SetColWidth(resizingCol_, width);
        return;
    }
    if (resizableCols_ && !(event->buttons() & Qt::LeftButton)) {
        if (ColumnBorderAt(event->position().toPoint()) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    if (!dragging_ || !(event->buttons() & Qt::LeftButton) || !grid_)
        return;
    QPoint pos = event->position().toPoint();
    // Dragging past an edge scrolls that way.
    int dx = pos.x() < layout_.FrozenWidth() ? -1 : (pos.x() >= layout_.ViewWidth() ? 1 : 0);
    int dy = pos.y() < layout_.FrozenHeight() ? -1 : (pos.y() >= layout_.ViewHeight() ? 1 : 0);
    if (dx != 0 || dy != 0) {
        if (dx != 0 && horizontalScrollBar()->value() + dx >= 0)
            horizontalScrollBar()->triggerAction(dx < 0 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
        if (dy != 0)
            verticalScrollBar()->triggerAction(dy < 0 ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderSingleStepAdd);
    }
    pos.setX(
        std::clamp(pos.x(), layout_.FrozenWidth(), std::max(layout_.FrozenWidth(), layout_.ViewWidth() - 1)));
    pos.setY(std::clamp(pos.y(), layout_.FrozenHeight(),
                        std::max(layout_.FrozenHeight(), layout_.ViewHeight() - 1)));
    int col = 0, row = 0;
    if (CellAt(pos, col, row) && col >= layout_.FixedCols() && row >= layout_.FixedRows())
        ExtendTo(col, row);
}

void TZcGridView::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
    resizingCol_ = -1;
}

void TZcGridView::SetColumnsResizable(bool on, bool fromHeaderOnly) {
    resizableCols_ = on;
    resizeFromHeaderOnly_ = fromHeaderOnly;
    viewport()->setMouseTracking(on);
    if (!on)
        viewport()->unsetCursor();
}

int TZcGridView::ColumnBorderAt(const QPoint& pos) {
    int col = 0, row = 0;
    if (!resizableCols_ || !CellAt(pos, col, row) || (resizeFromHeaderOnly_ && row >= layout_.FixedRows()))
        return -1;
    // Three pixels around the line between two columns: the last pixel of the left one (its grid
    // line) and the first two of the right one.
    const TZcGridAxis& cols = layout_.Cols();
    const int left = layout_.ColX(col);
    int border = -1;
    if (pos.x() >= left + cols.Size(col) - 1) {
        border = col;
    } else if (pos.x() - left <= 1 && col > 0) {
        border = cols.NextShown(col, -1, 0, col - 1);
        if (border == col)
            return -1;
    } else {
        return -1;
    }
    // The arrow of a list cell and a merged area over the line are no border.
    if (IsListCell(col, row) && DropDownButton(col, row).contains(pos))
        return -1;
    if (const TZcRange* m = grid_->MergedAreaAt(border, row); m && m->Left <= border && m->Right > border)
        return -1;
    return border;
}

void TZcGridView::KeepUserColumnWidths() {
    if (!grid_)
        return;
    for (const auto& [col, width] : userColWidths_) {
        if (col < grid_->ColCount() && grid_->ColWidth(col) != width)
            grid_->SetColWidth(col, width);
    }
}

bool TZcGridView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip || !grid_)
        return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    int col = 0, row = 0;
    const bool inCell = CellAt(help->pos(), col, row);
    if (const QString tip = inCell && cellTip_ ? cellTip_(col, row) : QString(); !tip.isEmpty()) {
        QToolTip::showText(help->globalPos(), tip, viewport(), CellRect(col, row));
        return true;
    }
    const TZcCell* cell = inCell ? grid_->CellAt(col, row) : nullptr;
    if (!cell || cell->ValueType() == zvtNull) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const QString text = ShownText(*cell, col, row);
    const QFontMetrics metrics(fonts_.Get(grid_->CellFont(col, row)));
    // The padding of a cell's text on both sides (grid_painter); the arrow of a list cell is drawn
    // over the end of its text.
    int room = CellRect(col, row).width();
    if (IsListCell(col, row) && !IsLockedCell(*grid_, col, row))
        room -= DropDownButton(col, row).width();
    if (metrics.horizontalAdvance(text) + 5 <= room) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), text, viewport(), CellRect(col, row));
    return true;
}

void TZcGridView::ForgetColumnWidths() {
    userColWidths_.clear();
}

int TZcGridView::FitColumn(int col) {
    if (!grid_ || col < 0 || col >= grid_->ColCount())
        return -1;
    // Measured at zoom 100, the grid's own size: the rows shown and a few thousand below the top, so
    // that a double click on a sheet of a million rows answers at once.
    constexpr int kMeasuredRows = 5000;
    const int top = std::max(grid_->FixedRowCount(), grid_->TopRow());
    const int bottom = std::min(grid_->RowCount() - 1, top + kMeasuredRows);
    TZcFontCache fonts;
    int widest = 0;
    auto measure = [&](int row) {
        const TZcCell* cell = grid_->CellAt(col, row);
        if (!cell || cell->ValueType() == zvtNull)
            return;
        const QFontMetrics metrics(fonts.Get(grid_->CellFont(col, row)));
        widest = std::max(widest, metrics.horizontalAdvance(ShownText(*cell, col, row)));
    };
    for (int row = 1; row < grid_->FixedRowCount() && row < grid_->RowCount(); ++row)
        measure(row);
    for (int row = top; row <= bottom; ++row)
        measure(row);
    if (widest == 0)
        return grid_->ColWidth(col);
    // The padding a cell's text has on both sides (grid_painter), and the grid line.
    const int width = std::max(8, widest + 6);
    userColWidths_[col] = width;
    grid_->SetColWidth(col, width);
    return width;
}

void TZcGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && grid_) {
        if (const int border = ColumnBorderAt(event->position().toPoint()); border >= 0) {
            resizingCol_ = -1;
            FitColumn(border);
            return;
        }
    }
    if (event->button() != Qt::LeftButton || !grid_)
        return;
    int col = 0, row = 0;
    if (!CellAt(event->position().toPoint(), col, row) || col < layout_.FixedCols() ||
        row < layout_.FixedRows())
        return;
    dragging_ = false;
    const TZcSelection& sel = grid_->Selection();
    if (sel.CurCol != col || sel.CurRow != row)
        MoveTo(col, row, false, false);
    // A grid whose owner handles double clicks (the settings sheet picks colours) does not also
    // open the editor on them, except on a list cell: its list is what a double click there means.
    bool handled = static_cast<bool>(grid_->OnDblClick);
    grid_->DblClick();
    // The press before this double click moved to the cell and may have scrolled.
    if ((!handled || IsListCell(col, row)) && BeginEdit() && listEditor_)
        listScrollX_ = pressScrollX_;
}

void TZcGridView::keyPressEvent(QKeyEvent* event) {
    if (!grid_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(SelectionText());
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            emit pasteRequested(text);
        return;
    }
    bool shift = event->modifiers() & Qt::ShiftModifier;
    bool ctrl = event->modifiers() & Qt::ControlModifier;
    EnsureLayout();
    const TZcSelection& sel = grid_->Selection();
    switch (event->key()) {
        case Qt::Key_Up:
            MoveBy(0, -1, shift, ctrl);
            return;
        case Qt::Key_Down:
            // Alt+Down opens a list cell's list, as in spreadsheet programs.
            if (event->modifiers() & Qt::AltModifier) {
                int col = 0, row = 0;
                CurrentEditCell(col, row);
                if (IsListCell(col, row))
                    BeginEdit();
                return;
            }
            MoveBy(0, 1, shift, ctrl);
            return;
        case Qt::Key_Left:
            MoveBy(-1, 0, shift, ctrl);
            return;
        case Qt::Key_Right:
            MoveBy(1, 0, shift, ctrl);
            return;
        case Qt::Key_PageUp:
            MoveBy(0, -layout_.PageRows(), shift, false);
            return;
        case Qt::Key_PageDown:
            MoveBy(0, layout_.PageRows(), shift, false);
            return;
        case Qt::Key_Home:
            if (ctrl)
                MoveTo(FirstDataCol(), FirstDataRow(), shift);
            else
                MoveTo(FirstDataCol(), shift ? extendRow_ : sel.CurRow, shift);
            return;
        case Qt::Key_End:
            if (ctrl)
                MoveBy(1, 1, shift, true);
            else
                MoveBy(1, 0, shift, true);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In a sheet of data Enter goes on to the next row (Shift+Enter back), as spreadsheets do.
            if (enterMovesDown_) {
                MoveBy(0, shift ? -1 : 1, false, false);
                return;
            }
            EditOrSayLocked(nullptr);
            return;
        case Qt::Key_F2:
            EditOrSayLocked(nullptr);
            return;
        default:
            break;
    }
    QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !ctrl && !(event->modifiers() & Qt::AltModifier)) {
        EditOrSayLocked(&text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QString TZcGridView::ShownText(const TZcCell& cell, int col, int row) const {
    std::u16string shown;
    TColor color = kColorNone;
    CellShownText(cell, grid_->CellStyle(col, row), grid_->Date1904(), shown, color);
    const QString text = ToQString(shown);
    return shownText_ ? shownText_(col, row, text) : text;
}

QString TZcGridView::ShownText(int col, int row) const {
    const TZcCell* cell = grid_ ? grid_->CellAt(col, row) : nullptr;
    return cell && cell->ValueType() != zvtNull ? ShownText(*cell, col, row) : QString();
}

QString TZcGridView::SelectionText() const {
    if (!grid_)
        return {};
    const TZcRange range = grid_->Selection().Range();
    const int bottom = std::min(range.Bottom, grid_->RowCount() - 1);
    int lastRow = range.Top - 1, lastCol = range.Left - 1;
    for (int r = range.Top; r <= bottom; ++r) {
        for (const TZcCell& cell : grid_->RowCells(r)) {
            const int c = TZcRowCells::Column(cell);
            if (c >= range.Left && c <= range.Right && cell.ValueType() != zvtNull) {
                lastRow = r;
                lastCol = std::max(lastCol, c);
            }
        }
    }
    QString out;
    for (int r = range.Top; r <= lastRow; ++r) {
        for (int c = range.Left; c <= lastCol; ++c) {
            if (c > range.Left)
                out += '\t';
            const TZcCell* cell = grid_->CellAt(c, r);
            if (!cell || cell->ValueType() == zvtNull)
                continue;
            QString text = ShownText(*cell, c, r);
            // A tab, line break or quote inside a cell is quoted, as spreadsheets paste it back.
            if (text.contains('\t') || text.contains('\n') || text.contains('"'))
                text = '"' + text.replace('"', "\"\"") + '"';
            out += text;
        }
        out += '\n';
    }
    return out;
}

// Tab and Shift+Tab move right and left; from the last (or first) column they leave the grid for the
// next (or previous) control.
bool TZcGridView::focusNextPrevChild(bool next) {
    if (!grid_)
        return QAbstractScrollArea::focusNextPrevChild(next);
    CommitEdit();
    const int before = grid_->Selection().CurCol;
    MoveBy(next ? 1 : -1, 0, false, false);
    if (grid_->Selection().CurCol == before)
        return QAbstractScrollArea::focusNextPrevChild(next);
    return true;
}

void TZcGridView::contextMenuEvent(QContextMenuEvent* event) {
    if (!popup_)
        return;
    QPoint at = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse && grid_) {
        QRect r = CellRect(grid_->Selection().CurCol, grid_->Selection().CurRow);
        at = viewport()->mapToGlobal(r.isEmpty() ? QPoint(0, 0) : r.bottomLeft());
    }
    popup_->exec(at);
}

// ---------------------------------------------------------------- editing

bool TZcGridView::CanEdit(int col, int row) const {
    if (!grid_ || col < grid_->FixedColCount() || row < grid_->FixedRowCount() || col >= grid_->ColCount() ||
        row >= grid_->RowCount())
        return false;
    return !(grid_->IsProtected() && (grid_->CellStyle(col, row).Options & gcoLocked));
}

bool TZcGridView::IsListCell(int col, int row) const {
    if (!grid_ || col < 0 || row < 0 || col >= grid_->ColCount() || row >= grid_->RowCount())
        return false;
    if (const TZcRange* m = grid_->MergedAreaAt(col, row)) {
        col = m->Left;
        row = m->Top;
    }
    const TZcCell* cell = grid_->CellAt(col, row);
    return cell && cell->CellType() == cellDropDownList;
}

QRect TZcGridView::DropDownButton(int col, int row) {
    return DropDownButtonRect(CellRect(col, row), viewport()->rect());
}

void TZcGridView::CurrentEditCell(int& col, int& row) const {
    col = grid_->Selection().CurCol;
    row = grid_->Selection().CurRow;
    if (const TZcRange* m = grid_->MergedAreaAt(col, row)) {
        col = m->Left;
        row = m->Top;
    }
}

void TZcGridView::EditOrSayLocked(const QString* typed) {
    int col = 0, row = 0;
    CurrentEditCell(col, row);
    if (col >= grid_->FixedColCount() && row >= grid_->FixedRowCount() && col < grid_->ColCount() &&
        row < grid_->RowCount() && IsLockedCell(*grid_, col, row)) {
        emit lockedCellTyped(col, row);
        return;
    }
    BeginEdit(typed);
}

QWidget* TZcGridView::Editor() const {
    if (lineEditor_)
        return lineEditor_;
    return listEditor_;
}

bool TZcGridView::BeginEdit(const QString* typed) {
    if (!grid_ || Editor())
        return false;
    EnsureLayout();
    int col = grid_->Selection().CurCol, row = grid_->Selection().CurRow;
    if (const TZcRange* m = grid_->MergedAreaAt(col, row)) {
        col = m->Left;
        row = m->Top;
    }
    if (!CanEdit(col, row))
        return false;
    listScrollX_ = horizontalScrollBar()->value();
    ScrollToCell(col, row);
    QRect rect = CellRect(col, row);
    if (rect.isEmpty())
        return false;
    editCol_ = col;
    editRow_ = row;
    editOriginal_ = ToQString(grid_->Cells(col, row).AsString());
    if (grid_->Cells(col, row).CellType() == cellDropDownList) {
        listEditor_ = new QComboBox(viewport());
        // Each item shows its shown text and keeps the grid's own, which a choice stores.
        for (const auto& item : grid_->Items(col, row)) {
            const QString text = ToQString(item);
            listEditor_->addItem(shownText_ ? shownText_(col, row, text) : text, text);
        }
        listEditor_->setCurrentIndex(listEditor_->findData(editOriginal_));
        listEditor_->setGeometry(rect);
        listEditor_->installEventFilter(this);
        // The popup, a window of its own: a list closed without a choice ends the edit too.
        listPopup_ = listEditor_->view()->window();
        listPopup_->installEventFilter(this);
        connect(listEditor_, &QComboBox::activated, this, [this](int) { CommitEdit(); });
        listEditor_->show();
        listEditor_->setFocus();
        listEditor_->showPopup();
    } else {
        lineEditor_ = new QLineEdit(viewport());
        lineEditor_->setFrame(false);
        lineEditor_->setFont(fonts_.Get(grid_->CellFont(col, row)));
        lineEditor_->setText(typed ? *typed : editOriginal_);
        lineEditor_->setGeometry(rect.adjusted(0, 0, -1, -1));
        lineEditor_->installEventFilter(this);
        connect(lineEditor_, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
        lineEditor_->show();
        lineEditor_->setFocus();
    }
    return true;
}

void TZcGridView::CommitEdit() {
    CloseEditor(true);
}

void TZcGridView::CancelEdit() {
    CloseEditor(false);
}

void TZcGridView::CloseEditor(bool commit) {
    QWidget* editor = Editor();
    if (!editor || closingEditor_)
        return;
    closingEditor_ = true;
    // A list closed without a choice keeps the cell's text, also one that is not among its items.
    QString text = lineEditor_                        ? lineEditor_->text()
                   : listEditor_->currentIndex() >= 0 ? listEditor_->currentData().toString()
                                                      : editOriginal_;
    // The focus in the editor or in its list's popup (a window of its own) comes back to the grid;
    // a focus that has gone elsewhere stays there.
    bool focusInEditor = false;
    for (QWidget* w = QApplication::focusWidget(); w && !focusInEditor; w = w->parentWidget())
        focusInEditor = w == editor;
    const bool list = listEditor_ != nullptr;
    if (listEditor_)
        listEditor_->hidePopup();
    int col = editCol_, row = editRow_;
    lineEditor_ = nullptr;
    listEditor_ = nullptr;
    editor->removeEventFilter(this);
    if (focusInEditor || hasFocus() || isAncestorOf(QApplication::focusWidget()) ||
        !QApplication::focusWidget())
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    closingEditor_ = false;
    // A list is a choice, not a walk through the sheet: once it closes the view is back where it was
    // (a narrow settings sheet shows its labels and file 1's column again).
    if (list && horizontalScrollBar()->value() != listScrollX_) {
        ScrollTo(listScrollX_, verticalScrollBar()->value());
        viewport()->update();
    }
    // The grid may have shrunk while the editor was open; writing outside would grow it again.
    if (commit && grid_ && text != editOriginal_ && col < grid_->ColCount() && row < grid_->RowCount())
        grid_->CellTextEdited(col, row, text.toStdU16String());
}

bool TZcGridView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && listEditor_ && watched == listPopup_) {
        // A choice hides the popup before it is made (activated): only a list still open once the
        // events of its closing are through was closed without one (Escape, a click outside it). No
        // bare box stays in the cell, and the sheet scrolls back.
        QPointer<QComboBox> list = listEditor_;
        QTimer::singleShot(0, this, [this, list] {
            if (list && list == listEditor_ && !list->view()->isVisible())
                CancelEdit();
        });
    }
    if (watched == Editor()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
                case Qt::Key_Escape:
                    CancelEdit();
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Handled here: a line edit passes the key on, and the view would reopen it.
                    // After a typed edit Enter moves down, as in spreadsheet programs.
                    if (lineEditor_) {
                        CommitEdit();
                        MoveBy(0, 1, false, false);
                    } else {
                        CommitEdit();
                    }
                    return true;
                case Qt::Key_Up:
                case Qt::Key_Down:
                    if (lineEditor_) {
                        CommitEdit();
                        MoveBy(0, key->key() == Qt::Key_Up ? -1 : 1, false, false);
                        return true;
                    }
                    break;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                    focusNextPrevChild(key->key() == Qt::Key_Tab);
                    return true;
                default:
                    break;
            }
        } else if (event->type() == QEvent::FocusOut && listEditor_) {
            auto* focus = static_cast<QFocusEvent*>(event);
            // Opening the list moves the focus into its popup (on X11 twice: first for the popup, then
            // to the popup's item view); only a focus that leaves both ends the edit.
            if (focus->reason() != Qt::PopupFocusReason && !listEditor_->view()->isVisible())
                CommitEdit();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

namespace {

// The path of the one local file a drag carries; empty for anything else (several files, a web
// address, text).
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

void TZcGridView::AcceptFileDrops() {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void TZcGridView::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TZcGridView::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TZcGridView::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

}  // namespace pelsora
