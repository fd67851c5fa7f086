#pragma once
#include <QObject>

#include "app/workbench.h"

class QBoxLayout;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;

namespace pelsora {

// "比较整个工作簿": its button in the top row, and beside the panes the list of the run's sheet pairs
// with their counts and the sheets without a partner. Choosing a pair shows it in the panes. The list
// is shown while a run is, wide enough for its lines. A sheet without a partner can be paired with one of
// the other file from the list's context menu.
class TWorkbookUi : public QObject {
    Q_OBJECT
  public:
    TWorkbookUi(QWidget* window, Workbench& workbench, UiPort& ui);

    QPushButton* CompareWorkbooks = nullptr;  // "比较整个工作簿"
    QListWidget* PairList = nullptr;          // the sheet pairs, then the sheets without a partner
    // The list's context menu on a sheet without a partner: one item "与文件2的“名称”配对" (or 文件1) per
    // sheet of the other file without one.
    QMenu* PairMenu = nullptr;

    // The button in the top panel's row, right after `after`.
    void PlaceButton(QBoxLayout* row, QWidget* after);
    // The list as the last part of the splitter that holds the panes.
    void PlaceList(QSplitter* splitter);
    // Copies the run's pairs and the shown pair into the list.
    void StateChanged();

  private:
    // Fills PairMenu for the list's row; false when the row offers nothing to pair.
    bool FillPairMenu(int row);
    // Widens the shown list, taking from the part before it, until its longest line fits (a third of the
    // splitter at most).
    void FitList();

    QSplitter* splitter_ = nullptr;
    Workbench& wb_;
    UiPort& ui_;
    bool filling_ = false;
};

}  // namespace pelsora
