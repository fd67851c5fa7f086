#pragma once
#include <QObject>

#include "app/workbench.h"

class QBoxLayout;
class QPushButton;
class QWidget;

namespace pelsora {

// A comparison set up in seconds: "按标题配对" and "建议关键列" beside the settings sheet, "快速比较" in
// the top row. Each button runs its workbench command, which asks and tells through the window's
// UiPort; the window then shows the new state.
class TQuickSetupUi : public QObject {
    Q_OBJECT
  public:
    TQuickSetupUi(QWidget* window, Workbench& workbench, UiPort& ui);

    QPushButton* PairByTitles = nullptr;  // "按标题配对"
    QPushButton* SuggestKey = nullptr;    // "建议关键列"
    QPushButton* QuickCompare = nullptr;  // "快速比较"

    // The two settings buttons at the end of the settings panel's column.
    // Adds a row of 按标题配对 and 建议关键列 to the column; the row, for more buttons.
    QBoxLayout* PlaceSettingsButtons(QBoxLayout* column);
    // "快速比较" in the top panel's row, right after `after`.
    void PlaceQuickCompare(QBoxLayout* row, QWidget* after);

  private:
    Workbench& wb_;
    UiPort& ui_;
};

}  // namespace pelsora
