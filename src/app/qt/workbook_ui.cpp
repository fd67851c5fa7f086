/*
 * Wires the whole-workbook comparison into the window: a button that runs it, and a list beside
 * the panes that mirrors the workbook session, first its sheet pairs and then its sheets without a
 * partner. Each user action goes to the session through wb_.Workbooks() and is followed by
 * ui_.StateChanged(). StateChanged() copies the session back into the list, and filling_ marks
 * that copy so the list's own row signal does not choose a pair in return. PlaceList must run
 * before FitList can do anything, because it supplies the splitter.
 */
#include "app/qt/workbook_ui.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>

#include "app/qt/qt_convert.h"
#include "app/qt/translations.h"

namespace pelsora {

TWorkbookUi::TWorkbookUi(QWidget* window, Workbench& workbench, UiPort& ui)
    : QObject(window), wb_(workbench), ui_(ui) {
    CompareWorkbooks = new QPushButton(tr("比较整个工作簿", "button"), window);
    CompareWorkbooks->setObjectName("CompareWorkbooks");
    CompareWorkbooks->setToolTip(tr("把两个文件中同名的工作表逐对比较，并列出没有对应的工作表"));
    connect(CompareWorkbooks, &QPushButton::clicked, this, [this] {
        wb_.Workbooks().Compare();
        ui_.StateChanged();
    });
    PairList = new QListWidget(window);
    PairList->setObjectName("WorkbookPairs");
    PairList->setToolTip(
        tr("工作表对及其差异处数；选择一对在两个窗格中显示；在没有对应的工作表上点右键，可与另一文件的工作表"
           "配对"));
    PairList->hide();
    // Row -1 comes while the list is cleared, and rows from PairCount() on are the sheets without
    // a partner, which cannot be chosen.
    connect(PairList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0 || static_cast<size_t>(row) >= wb_.Workbooks().PairCount())
            return;
        wb_.Workbooks().ChoosePair(row);
        ui_.StateChanged();
    });
    PairMenu = new QMenu(PairList);
    PairList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only over an item whose row FillPairMenu accepts: a sheet without a partner
    // that has at least one candidate in the other file.
    connect(PairList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QListWidgetItem* item = PairList->itemAt(at);
        if (item && FillPairMenu(PairList->row(item)))
            PairMenu->popup(PairList->viewport()->mapToGlobal(at));
    });
}

// Rows map as pairs [0, PairCount()), then OnlyIn(File1), then OnlyIn(File2); e.g. 3 pairs, only1
// {A, B}, only2 {C}: row 4 gives at 1, sheet B of file 1, offered C; row 5 gives at 2, sheet C of
// file 2, offered A and B.
bool TWorkbookUi::FillPairMenu(int row) {
    // Cleared first so that no item from an earlier row survives, even when this row returns
    // false.
    PairMenu->clear();
    const TWorkbookSession& session = wb_.Workbooks();
    const std::vector<std::string> only1 = session.OnlyIn(Pane::File1), only2 = session.OnlyIn(Pane::File2);
    if (row < 0 || static_cast<size_t>(row) < session.PairCount())
        return false;
    const size_t at = static_cast<size_t>(row) - session.PairCount();
    const bool ofFile1 = at < only1.size();
    if (!ofFile1 && at - only1.size() >= only2.size())
        return false;
    const std::string sheet = ofFile1 ? only1[at] : only2[at - only1.size()];
    for (const std::string& other : ofFile1 ? only2 : only1) {
        const QString words = ofFile1 ? tr("与文件2的“%1”配对") : tr("与文件1的“%1”配对");
        QAction* pair = PairMenu->addAction(words.arg(Utf8ToQString(other)));
        // The names are captured by value, so the action outlives the local lists; PairSheets
        // takes the file-1 sheet first, hence the swap.
        connect(pair, &QAction::triggered, this, [this, sheet, other, ofFile1] {
            if (ofFile1)
                wb_.Workbooks().PairSheets(sheet, other);
            else
                wb_.Workbooks().PairSheets(other, sheet);
            ui_.StateChanged();
        });
    }
    // Empty when the other file has no sheet without a partner, so no menu pops up.
    return !PairMenu->isEmpty();
}

void TWorkbookUi::PlaceButton(QBoxLayout* row, QWidget* after) {
    // Inserting at indexOf + 1 puts the button right after `after`.
    row->insertWidget(row->indexOf(after) + 1, CompareWorkbooks);
}

void TWorkbookUi::PlaceList(QSplitter* splitter) {
    splitter_ = splitter;
    splitter->addWidget(PairList);
    // Stretch 0 lets the panes, not the list, take a resized window's extra width.
    splitter->setStretchFactor(splitter->indexOf(PairList), 0);
}

// Only widens: the wanted width is the widest line plus both frames, the scroll bar and 4, capped
// at a third of the splitter, and the part before gives no more than it has above its minimum;
// e.g. sizes {500, 400, 100}, wanted 250, minimum 200: more = min(150, 200) = 150, giving {500,
// 250, 250}.
void TWorkbookUi::FitList() {
    if (!splitter_ || PairList->isHidden())
        return;
    const int at = splitter_->indexOf(PairList);
    QList<int> sizes = splitter_->sizes();
    // A list at index 0 has no part before it to take width from.
    if (at < 1 || at >= sizes.size())
        return;
    const int wanted = std::min(PairList->sizeHintForColumn(0) + 2 * PairList->frameWidth() +
                                    PairList->verticalScrollBar()->sizeHint().width() + 4,
                                splitter_->width() / 3);
    const int more =
        std::min(wanted - sizes[at], sizes[at - 1] - splitter_->widget(at - 1)->minimumSizeHint().width());
    if (more <= 0)
        return;
    sizes[at - 1] -= more;
    sizes[at] += more;
    splitter_->setSizes(sizes);
}

void TWorkbookUi::StateChanged() {
    const TWorkbookSession& session = wb_.Workbooks();
    filling_ = true;
    QStringList lines;
    for (const TText& line : session.ListLines())
        lines << EngineText(line);
    // The list is rebuilt only when a line text differs, so an unchanged list keeps its scroll
    // position and items.
    bool same = PairList->count() == lines.size();
    for (int i = 0; same && i < PairList->count(); ++i)
        same = PairList->item(i)->text() == lines[i];
    const bool shownBefore = !PairList->isHidden();
    if (!same) {
        PairList->clear();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            auto* item = new QListWidgetItem(lines[i], PairList);
            // The sheets without a partner are listed, not chosen.
            if (static_cast<size_t>(i) >= session.PairCount())
                item->setFlags(Qt::ItemIsEnabled);
        }
    }
    // Set only on a difference, and under filling_, so following the session does not call
    // ChoosePair.
    if (PairList->currentRow() != session.ShownPair())
        PairList->setCurrentRow(session.ShownPair());
    PairList->setVisible(session.Active());
    // Fitted only when the lines changed or the list just appeared, so a width the user dragged is
    // otherwise kept.
    if (session.Active() && (!same || !shownBefore))
        FitList();
    filling_ = false;
}

}  // namespace pelsora
