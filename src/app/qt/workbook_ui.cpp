#include "app/qt/workbook_ui.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>

#include "app/qt/qt_convert.h"

namespace pelsora {

TWorkbookUi::TWorkbookUi(QWidget* window, Workbench& workbench, UiPort& ui)
    : QObject(window), wb_(workbench), ui_(ui) {
    CompareWorkbooks = new QPushButton(tr("比较整个工作簿"), window);
    CompareWorkbooks->setObjectName("CompareWorkbooks");
    CompareWorkbooks->setToolTip(tr("把两个文件中同名的工作表逐对比较，并列出没有对应的工作表"));
    connect(CompareWorkbooks, &QPushButton::clicked, this, [this] {
        wb_.Workbooks().Compare();
        ui_.StateChanged();
    });
    PairList = new QListWidget(window);
    PairList->setObjectName("WorkbookPairs");
    PairList->setToolTip(tr("工作表对及其差异处数；选择一对在两个窗格中显示"));
    PairList->hide();
    connect(PairList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0 || static_cast<size_t>(row) >= wb_.Workbooks().PairCount())
            return;
        wb_.Workbooks().ChoosePair(row);
        ui_.StateChanged();
    });
}

void TWorkbookUi::PlaceButton(QBoxLayout* row, QWidget* after) {
    row->insertWidget(row->indexOf(after) + 1, CompareWorkbooks);
}

void TWorkbookUi::PlaceList(QSplitter* splitter) {
    splitter->addWidget(PairList);
    splitter->setStretchFactor(splitter->indexOf(PairList), 0);
}

void TWorkbookUi::StateChanged() {
    const TWorkbookSession& session = wb_.Workbooks();
    filling_ = true;
    const std::vector<std::string> lines = session.ListLines();
    bool same = PairList->count() == static_cast<int>(lines.size());
    for (int i = 0; same && i < PairList->count(); ++i)
        same = PairList->item(i)->text() == Utf8ToQString(lines[static_cast<size_t>(i)]);
    if (!same) {
        PairList->clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            auto* item = new QListWidgetItem(Utf8ToQString(lines[i]), PairList);
            // The sheets without a partner are listed, not chosen.
            if (i >= session.PairCount())
                item->setFlags(Qt::ItemIsEnabled);
        }
    }
    if (PairList->currentRow() != session.ShownPair())
        PairList->setCurrentRow(session.ShownPair());
    PairList->setVisible(session.Active());
    filling_ = false;
}

}  // namespace pelsora
