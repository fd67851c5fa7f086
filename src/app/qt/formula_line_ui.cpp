/*
 * Builds a read-only row with a cell-name label, an italic "fx" label and a line edit, and keeps
 * it in step with whichever of two grid panes last held the focus. Any focus change in the
 * application climbs the parents of the newly focused widget to find a pane. A grid change
 * refreshes the row only when it comes from the pane being shown. Refresh reads that pane's
 * selection and writes the name and text only when they differ.
 */
#include "app/qt/formula_line_ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/qt/grid_view.h"
#include "app/qt/qt_convert.h"

namespace pelsora {

TFormulaLineUi::TFormulaLineUi(QWidget* parent, TZcGridView* pane1, TZcGridView* pane2)
    : QObject(parent), panes_{pane1, pane2}, shown_(pane1) {
    row_ = new QWidget(parent);
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    name_ = new QLabel(row_);
    name_->setMinimumWidth(64);
    name_->setAlignment(Qt::AlignCenter);
    name_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(name_);
    auto* fx = new QLabel(QStringLiteral("fx"), row_);
    fx->setStyleSheet(QStringLiteral("font-style: italic;"));
    layout->addWidget(fx);
    line_ = new QLineEdit(row_);
    line_->setReadOnly(true);
    line_->setObjectName(QStringLiteral("FormulaLine"));
    layout->addWidget(line_, 1);
    // Both panes are watched, but the lambda checks shown_ when the signal fires, so a change in
    // the other pane never overwrites the line.
    for (TZcGridView* pane : panes_)
        connect(pane, &TZcGridView::gridChanged, this, [this, pane] {
            if (pane == shown_)
                Refresh();
        });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Focused(now); });
    Refresh();
}

void TFormulaLineUi::Focused(QWidget* now) {
    // Climbing the parents lets focus on a widget inside a pane count as focus on that pane; focus
    // outside both panes leaves shown_ as it was.
    for (QWidget* w = now; w; w = w->parentWidget())
        for (TZcGridView* pane : panes_)
            if (w == pane) {
                if (shown_ != pane) {
                    shown_ = pane;
                    Refresh();
                }
                return;
            }
}

void TFormulaLineUi::Refresh() {
    const TDezeDataGrid* grid = shown_->Grid();
    if (!grid)
        return;
    const TZcSelection& s = grid->Selection();
    QString name;
    QString text;
    // A current cell in the fixed header rows or columns, or past the grid, gives an empty name
    // and text.
    if (s.CurCol >= grid->FixedColCount() && s.CurRow >= grid->FixedRowCount() &&
        s.CurCol < grid->ColCount() && s.CurRow < grid->RowCount()) {
        // Data cells are counted from 1: with one fixed column and one fixed row, CurCol 1 and
        // CurRow 1 give ColumnRefName(1) followed by "1".
        name = ToQString(ColumnRefName(s.CurCol - grid->FixedColCount() + 1)) +
               QString::number(s.CurRow - grid->FixedRowCount() + 1);
        if (const TZcCell* cell = grid->CellAt(s.CurCol, s.CurRow))
            text = cell->HasFormula() ? ToQString(cell->FormulaText()) : ToQString(cell->AsString());
    }
    if (name_->text() != name)
        name_->setText(name);
    if (line_->text() != text) {
        line_->setText(text);
        // Brings the start of a long formula into view.
        line_->setCursorPosition(0);
    }
}

}  // namespace pelsora
