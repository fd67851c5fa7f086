#include "app/qt/run_results_ui.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/noise_hint.h"
#include "app/qt/grid_view.h"
#include "app/qt/qt_convert.h"
#include "app/qt/translations.h"

namespace pelsora {

TRunResultsUi::TRunResultsUi(QWidget* window, Workbench& workbench, UiPort& ui, TZcGridView* excel1,
                             TZcGridView* excel2)
    : QObject(window), window_(window), wb_(workbench), ui_(ui), excel1_(excel1), excel2_(excel2) {
    auto action = [this](const QString& caption, QKeySequence key = {}) {
        auto* a = new QAction(caption, window_);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        window_->addAction(a);  // the keys work wherever the focus is in the window
        return a;
    };
    NextDifference = action(tr("下一处差异"), QKeySequence(Qt::Key_F3));
    PreviousDifference = action(tr("上一处差异"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ExportReport = action(tr("导出差异报告"));
    ShowSummary = action(tr("比较摘要"));
    connect(NextDifference, &QAction::triggered, this, [this] { Navigate(true); });
    connect(PreviousDifference, &QAction::triggered, this, [this] { Navigate(false); });
    connect(ExportReport, &QAction::triggered, this, [this] {
        wb_.Results().ExportReport();
        ui_.StateChanged();
    });
    connect(ShowSummary, &QAction::triggered, this, [this] { OpenSummary(true); });

    auto button = [this](QAction* a) {
        auto* b = new QToolButton(window_);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(33);
        return b;
    };
    // The buttons say it short (the window fits a 1024-wide screen in every language); the menus and
    // tooltips keep the whole name.
    NextDifference->setIconText(tr("下一处差异", "button"));
    PreviousDifference->setIconText(tr("上一处差异", "button"));
    PreviousButton = button(PreviousDifference);
    NextButton = button(NextDifference);
    ExportButton = button(ExportReport);
    SummaryButton = button(ShowSummary);

    SummaryDialog = new QDialog(window_);
    SummaryDialog->setWindowTitle(tr("比较摘要"));
    SummaryDialog->setModal(false);
    auto* column = new QVBoxLayout(SummaryDialog);
    SummaryLabel = new QLabel(SummaryDialog);
    SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(SummaryLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, SummaryDialog);
    buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, SummaryDialog, &QDialog::hide);
    // Shown when the summary points out differences that are only a way of writing.
    OptionsButton = buttons->addButton(tr("比较选项…"), QDialogButtonBox::ActionRole);
    OptionsButton->setVisible(false);
    connect(OptionsButton, &QPushButton::clicked, this, [this] {
        SummaryDialog->hide();
        emit optionsWanted();
    });
    column->addWidget(buttons);
    // The summary opens with the focus: the keys that walk the differences work there too.
    SummaryDialog->addActions({NextDifference, PreviousDifference});
    SummaryDialog->installEventFilter(this);

    for (TZcGridView* view : {excel1_, excel2_}) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

void TRunResultsUi::PlaceButtons(QBoxLayout* row, QWidget* after) {
    int at = row->indexOf(after) + 1;
    for (QToolButton* b : {PreviousButton, NextButton, ExportButton, SummaryButton})
        row->insertWidget(at++, b);
}

void TRunResultsUi::AddToPaneMenu(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(NextDifference);
    menu->addAction(PreviousDifference);
    menu->addAction(ExportReport);
}

void TRunResultsUi::StateChanged() {
    const bool run = wb_.Results().LastRun() != nullptr;
    for (QAction* a : {NextDifference, PreviousDifference, ExportReport, ShowSummary})
        a->setEnabled(run);
    // After an undo the summary is that of the run brought back; with none it closes.
    if (SummaryDialog->isVisible()) {
        SummaryLabel->setText(EngineText(wb_.Results().SummaryText()));
        if (!run)
            SummaryDialog->hide();
    }
}

bool TRunResultsUi::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Back in a pane with the summary still open beside it: Escape there closes it too, unless
            // it is cancelling an edit (the editor has the focus then, not the pane).
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && SummaryDialog->isVisible() &&
                (watched == excel1_ || watched == excel2_)) {
                SummaryDialog->hide();
                return true;
            }
            break;
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::ContextMenu:
            if (watched == excel1_ || watched == excel1_->viewport())
                pane_ = Pane::File1;
            else if (watched == excel2_ || watched == excel2_->viewport())
                pane_ = Pane::File2;
            break;
        case QEvent::Hide:
            // The summary closed with the keys: they go back to the window, whichever window the window
            // manager would pick.
            if (watched == SummaryDialog && QApplication::activeWindow() == SummaryDialog)
                window_->activateWindow();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void TRunResultsUi::Navigate(bool forward) {
    const Pane pane = pane_;
    auto current = [this](Pane p) {
        const TZcSelection& sel = wb_.Grid(p).Selection();
        return std::pair(sel.CurCol, sel.CurRow);
    };
    const std::pair<int, int> before[2] = {current(Pane::File1), current(Pane::File2)};
    if (forward)
        wb_.Results().NextDifference(pane);
    else
        wb_.Results().PreviousDifference(pane);
    ui_.StateChanged();
    // A stop moves the current cell of both panes where it has a place in them; each pane whose cell
    // moved shows it.
    for (Pane p : {Pane::File1, Pane::File2}) {
        const auto [col, row] = current(p);
        if (p != pane && before[PaneIndex(p)] == std::pair(col, row))
            continue;
        TZcGridView* view = p == Pane::File1 ? excel1_ : excel2_;
        view->ScrollToCell(col, row);
        view->viewport()->update();
    }
}

void TRunResultsUi::ShowSummaryText() {
    SummaryLabel->setText(EngineText(wb_.Results().SummaryText()));
    OptionsButton->setVisible(
        wb_.Results().LastRun() &&
        !NoiseHint(CountNoise(*wb_.Results().LastRun()), wb_.Results().LastRun()->Setup()).Empty());
}

void TRunResultsUi::OpenSummary(bool activate) {
    ShowSummaryText();
    SummaryDialog->adjustSize();
    SummaryDialog->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    SummaryDialog->show();
    SummaryDialog->raise();
    if (activate)
        SummaryDialog->activateWindow();
}

}  // namespace pelsora
