#pragma once
#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

namespace pelsora {

class TZcGridView;

// The formula line above the panes, as spreadsheets have one: the name of the current cell of the
// pane that had the focus last and its formula, or its value when it has none. Read-only: a cell is
// edited in the pane as before.
class TFormulaLineUi : public QObject {
    Q_OBJECT
  public:
    TFormulaLineUi(QWidget* parent, TZcGridView* pane1, TZcGridView* pane2);

    QWidget* Widget() const { return row_; }
    QLineEdit* Line() const { return line_; }
    QLabel* CellName() const { return name_; }
    // Shows the current cell of the pane that had the focus last.
    void Refresh();

  private:
    void Focused(QWidget* now);

    TZcGridView* panes_[2];
    TZcGridView* shown_;
    QWidget* row_;
    QLabel* name_;
    QLineEdit* line_;
};

}  // namespace pelsora
