#pragma once
#include <QObject>

#include "app/ui_port.h"
#include "app/workbench.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace pelsora {

// The lines under the settings sheet that say in words what the sheet's cells leave unsaid. In keyed
// comparison: what a run does with the rows without a partner ("无对应记录的行：标色，并追加到文件1"),
// with the choice between marking them and marking and appending them. In region comparison: "行对齐"
// and "列对齐" with a line on what they do (the items of the settings menu do the same).
class TSettingsLinesUi : public QObject {
    Q_OBJECT
  public:
    TSettingsLinesUi(QWidget* window, Workbench& workbench, UiPort& ui);

    QWidget* UnmatchedLine = nullptr;
    QComboBox* UnmatchedChoice = nullptr;  // "标色，并追加到文件1" / "只标色"; "不标示" when nothing is done
    QWidget* AlignmentLine = nullptr;
    QCheckBox* AlignRows = nullptr;     // "行对齐"
    QCheckBox* AlignColumns = nullptr;  // "列对齐"
    QLabel* AlignmentHint = nullptr;

    // Puts both lines into the settings panel's column at index.
    void Place(QBoxLayout* column, int index);
    // Shows the line of the mode, as the workbench has it.
    void StateChanged();

  private:
    Workbench& wb_;
    UiPort& ui_;
};

}  // namespace pelsora
