/*
 * Builds the three quick-setup buttons and places them in layouts the window owns. A click calls
 * one member of the workbench's TQuickSetupCommands through a member pointer, then calls
 * UiPort::StateChanged so the window shows what the command changed. The constructor must run
 * before either Place method, because those only insert the buttons it made.
 */
#include "app/qt/quick_setup_ui.h"

#include <QBoxLayout>
#include <QPushButton>

namespace pelsora {
TQuickSetupUi::TQuickSetupUi(QWidget* window, Workbench& workbench, UiPort& ui)
    : QObject(window), wb_(workbench), ui_(ui) {
    // command is captured by value because the clicked handler outlives the constructor.
    // wb_.Quick() is looked up again on every click.
    auto button = [&](const QString& caption, const QString& tip, void (TQuickSetupCommands::*command)()) {
        auto* b = new QPushButton(caption, window);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, [this, command] {
            (wb_.Quick().*command)();
            ui_.StateChanged();
        });
        return b;
    };
    PairByTitles =
        button(tr("按标题配对"), tr("把两个文件中标题相同的列填入比较行（标题行为起始行的上一行）"),
               &TQuickSetupCommands::PairColumnsByTitles);
    SuggestKey =
        button(tr("建议关键列"), tr("在两个文件中都不为空且各不相同的列中，找出匹配后相同单元格最多的关键列"),
               &TQuickSetupCommands::SuggestKeyColumns);
    QuickCompare = button(tr("快速比较"), tr("打开两个文件，按标题配对并建议关键列，确认后比较"),
                          &TQuickSetupCommands::QuickCompare);
}

QBoxLayout* TQuickSetupUi::PlaceSettingsButtons(QBoxLayout* column) {
    // The new row has zero margins and is returned, so the caller can append more buttons to it.
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(PairByTitles);
    row->addWidget(SuggestKey);
    column->addLayout(row);
    return row;
}

void TQuickSetupUi::PlaceQuickCompare(QBoxLayout* row, QWidget* after) {
    // indexOf returns -1 when `after` is not in the row, and the button then goes in at index 0.
    row->insertWidget(row->indexOf(after) + 1, QuickCompare);
}

}  // namespace pelsora
