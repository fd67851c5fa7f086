/*
 * Builds the two lines under the settings sheet and keeps them in step with the workbench. In the
 * constructor, the unmatched-rows choice and the two alignment boxes call workbench setters, each
 * followed by UiPort::StateChanged. State comes back only through StateChanged, which shows the
 * line of the current mode and refills the choice from the workbench's unmatched handling. Clicks
 * go out as commands; nothing here writes the workbench except those handlers.
 */
#include "app/qt/settings_lines_ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace pelsora {
namespace {

// The item of the choice that appends: which file receives the other's rows.
QString AppendedWords(const TUnmatchedHandling& h) {
    // Both flags are tested first, so mutual appending gets its own words; with neither flag set
    // the item only says the rows are marked.
    if (h.AppendTo1 && h.AppendTo2)
        return TSettingsLinesUi::tr("标色，并互相追加到对方文件");
    if (h.AppendTo2)
        return TSettingsLinesUi::tr("标色，并追加到文件2");
    if (h.AppendTo1)
        return TSettingsLinesUi::tr("标色，并追加到文件1");
    return TSettingsLinesUi::tr("标色");
}

}  // namespace

TSettingsLinesUi::TSettingsLinesUi(QWidget* window, Workbench& workbench, UiPort& ui)
    : QObject(window), wb_(workbench), ui_(ui) {
    UnmatchedLine = new QWidget(window);
    auto* row = new QHBoxLayout(UnmatchedLine);
    row->setContentsMargins(4, 0, 2, 0);
    row->addWidget(new QLabel(tr("无对应记录的行："), UnmatchedLine));
    UnmatchedChoice = new QComboBox(UnmatchedLine);
    UnmatchedChoice->setToolTip(
        tr("列式比较中在对方文件里没有对应的行：标上“无对应记录标示”的颜色，或者再追加到第一个比较行"
           "所改的文件（无对应记录标示为白色或黑色时不标示）"));
    row->addWidget(UnmatchedChoice, 1);
    // activated is emitted only for a choice made by the user, not by setCurrentIndex. Index 1 is
    // "只标色" and index 0 is the item that appends.
    connect(UnmatchedChoice, &QComboBox::activated, this, [this](int index) {
        wb_.Settings().SetUnmatchedMarkedOnly(index == 1);
        ui_.StateChanged();
    });

    AlignmentLine = new QWidget(window);
    auto* column = new QVBoxLayout(AlignmentLine);
    column->setContentsMargins(4, 0, 2, 0);
    column->setSpacing(0);
    auto* boxes = new QHBoxLayout();
    AlignRows = new QCheckBox(tr("行对齐"), AlignmentLine);
    AlignColumns = new QCheckBox(tr("列对齐"), AlignmentLine);
    boxes->addWidget(AlignRows);
    boxes->addWidget(AlignColumns);
    boxes->addStretch(1);
    column->addLayout(boxes);
    AlignmentHint = new QLabel(tr("行对齐配对插入或删去的行，列对齐按首行标题配对列"), AlignmentLine);
    AlignmentHint->setWordWrap(true);
    AlignmentHint->setStyleSheet("color: gray;");
    column->addWidget(AlignmentHint);
    // clicked, not toggled: StateChanged sets the boxes from the workbench without a command.
    connect(AlignRows, &QCheckBox::clicked, this, [this](bool on) {
        // Each box sends the whole alignment and takes the other axis from the workbench, so a
        // click changes only its own axis.
        wb_.Settings().SetAlignment({on, wb_.Settings().Alignment().Columns});
        ui_.StateChanged();
    });
    connect(AlignColumns, &QCheckBox::clicked, this, [this](bool on) {
        wb_.Settings().SetAlignment({wb_.Settings().Alignment().Rows, on});
        ui_.StateChanged();
    });
}

void TSettingsLinesUi::Place(QBoxLayout* column, int index) {
    column->insertWidget(index, UnmatchedLine);
    column->insertWidget(index + 1, AlignmentLine);
}

void TSettingsLinesUi::StateChanged() {
    const bool region = wb_.Settings().RegionMode();
    UnmatchedLine->setVisible(!region);
    AlignmentLine->setVisible(region);

    const TRegionAlignment alignment = wb_.Settings().Alignment();
    AlignRows->setChecked(alignment.Rows);
    AlignColumns->setChecked(alignment.Columns);

    const TUnmatchedHandling appended = wb_.Settings().UnmatchedRows(false);
    QStringList items;
    int current = 0;
    // There is a choice only when some file gets marked. Otherwise the single item "不标示" stands
    // alone and current stays 0.
    if (appended.Mark1 || appended.Mark2) {
        items = {AppendedWords(appended), tr("只标色")};
        current = wb_.Settings().UnmatchedMarkedOnly() ? 1 : 0;
    } else {
        items = {tr("不标示")};
    }
    // The blocker keeps clear, addItems and setCurrentIndex from emitting the combo box's signals
    // while it is refilled.
    QSignalBlocker block(UnmatchedChoice);
    // The items are rebuilt only when their count or any text differs. For example, the same two
    // texts as before leave the list alone and only the index is set.
    bool same = UnmatchedChoice->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = UnmatchedChoice->itemText(i) == items[i];
    if (!same) {
        UnmatchedChoice->clear();
        UnmatchedChoice->addItems(items);
    }
    UnmatchedChoice->setCurrentIndex(current);
    // A single item leaves nothing to choose, so the box is disabled.
    UnmatchedChoice->setEnabled(items.size() > 1);
}

}  // namespace pelsora
