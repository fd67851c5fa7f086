#pragma once
#include <QObject>

#include "app/workbench.h"

class QAction;
class QBoxLayout;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace pelsora {

class TZcGridView;

// The window's side of the last run: the buttons and keys that go from one marked cell to the next,
// the report export, and the summary dialog that opens after each run and can be opened again. The
// commands are the workbench's; this class binds them and remembers which pane the person works in.
class TRunResultsUi : public QObject {
    Q_OBJECT
  public:
    TRunResultsUi(QWidget* window, Workbench& workbench, UiPort& ui, TZcGridView* excel1,
                  TZcGridView* excel2);

    QAction* NextDifference = nullptr;      // "下一处差异", F3
    QAction* PreviousDifference = nullptr;  // "上一处差异", Shift+F3
    QAction* ExportReport = nullptr;        // "导出差异报告"
    QAction* ShowSummary = nullptr;         // "比较摘要"
    QToolButton* NextButton = nullptr;
    QToolButton* PreviousButton = nullptr;
    QToolButton* ExportButton = nullptr;
    QToolButton* SummaryButton = nullptr;
    QDialog* SummaryDialog = nullptr;
    QLabel* SummaryLabel = nullptr;
    QPushButton* OptionsButton = nullptr;  // "比较选项…" in the summary, when it points out noise

    // Puts the buttons into the top panel's row, right after `after`.
    void PlaceButtons(QBoxLayout* row, QWidget* after);
    // Adds the navigation and the export to a pane's context menu, after a separator.
    void AddToPaneMenu(QMenu* menu);
    // Follows the workbench: the actions work once a run is recorded.
    void StateChanged();
    // Shows the summary dialog with the last run's summary; activate gives it the focus (Escape closes
    // it then).
    void OpenSummary(bool activate);
    // The pane that navigation moves in: the one last focused, clicked or opened a menu on.
    Pane CurrentPane() const { return pane_; }

  signals:
    // The summary's "比较选项…" was clicked.
    void optionsWanted();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Navigate(bool forward);
    void ShowSummaryText();

    QWidget* window_;
    Workbench& wb_;
    UiPort& ui_;
    TZcGridView* excel1_;
    TZcGridView* excel2_;
    Pane pane_ = Pane::File1;
};

}  // namespace pelsora
