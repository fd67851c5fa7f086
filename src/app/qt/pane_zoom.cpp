/*
 * Keeps one zoom percentage for the given grid panes and shows it in a status-bar label. The reset
 * action, the step-in and step-out actions and each pane's zoomStepped signal all end in
 * SetPercent. SetPercent clamps the value, applies it to every pane and updates the label.
 */
#include "app/qt/pane_zoom.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "app/qt/grid_view.h"

namespace pelsora {

TPaneZoom::TPaneZoom(QWidget* window, std::vector<TZcGridView*> panes, QStatusBar* bar)
    : QObject(window), panes_(std::move(panes)) {
    Label = new QLabel(bar);
    Label->setToolTip(tr("窗格缩放：Ctrl+滚轮放大或缩小，Ctrl+0 恢复 100%"));
    Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sized for the text "200% ", so the label keeps its width while shorter values are shown.
    Label->setMinimumWidth(Label->fontMetrics().horizontalAdvance(QStringLiteral("200% ")));
    bar->addPermanentWidget(Label);
    ResetAction = new QAction(tr("恢复 100%"), window);
    ResetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // WindowShortcut makes the keys work anywhere in the window, not only in a focused pane.
    ResetAction->setShortcutContext(Qt::WindowShortcut);
    window->addAction(ResetAction);
    connect(ResetAction, &QAction::triggered, this, [this] { SetPercent(100); });
    // Ctrl++ and Ctrl+- as in spreadsheets and browsers; Ctrl+= is the plus key without Shift.
    auto stepAction = [&](const QString& caption, std::initializer_list<QKeySequence> keys, int steps) {
        auto* action = new QAction(caption, window);
        action->setShortcuts(QList<QKeySequence>(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        connect(action, &QAction::triggered, this, [this, steps] { Step(steps); });
        return action;
    };
    ZoomInAction = stepAction(
        tr("放大"), {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, 1);
    ZoomOutAction = stepAction(tr("缩小"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1);
    for (TZcGridView* pane : panes_)
        connect(pane, &TZcGridView::zoomStepped, this, &TPaneZoom::Step);
    Label->setText(QStringLiteral("100%"));
}

void TPaneZoom::Step(int steps) {
    // steps may be negative. The result is clamped in SetPercent, so stepping past a limit stays
    // at that limit.
    SetPercent(percent_ + steps * kStepPercent);
}

void TPaneZoom::SetPercent(int percent) {
    // The clamped value is stored first, so the next Step starts from it rather than from the
    // requested value.
    percent_ = std::clamp(percent, kMinPercent, kMaxPercent);
    for (TZcGridView* pane : panes_)
        pane->SetZoom(percent_);
    Label->setText(QString::number(percent_) + QLatin1Char('%'));
}

}  // namespace pelsora
