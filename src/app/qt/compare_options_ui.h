#pragma once
#include <QObject>

#include "app/workbench.h"

class QBoxLayout;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace pelsora {

// "比较选项": a button beside the settings sheet and the dialog it opens, where the comparison options
// of the current configuration and the tolerance of each pair row are set. The dialog shows the
// workbench's options when it opens; "确定" hands what it holds to the workbench, which keeps them
// in the settings sheet.
class TCompareOptionsUi : public QObject {
    Q_OBJECT
  public:
    TCompareOptionsUi(QWidget* window, Workbench& workbench);

    QPushButton* Button = nullptr;  // "比较选项"
    QDialog* Dialog = nullptr;
    QCheckBox* IgnoreWidth = nullptr;     // "忽略全角半角"
    QCheckBox* IgnoreCase = nullptr;      // "忽略大小写"
    QCheckBox* Trim = nullptr;            // "忽略首尾空白"
    QCheckBox* IgnoreSpace = nullptr;     // "忽略所有空白"
    QCheckBox* ByValue = nullptr;         // "按数值比较"
    QLineEdit* AbsTol = nullptr;          // "绝对容差"
    QLineEdit* RelTol = nullptr;          // "相对容差"
    QCheckBox* Formulas = nullptr;        // "比较公式"
    QPushButton* FormulaColor = nullptr;  // "公式差异颜色…": picks the mark of formula differences
    // One row per pair row of the settings sheet: its row, file 1 and file 2 columns, then its own
    // absolute and relative tolerance (both empty: none).
    QTableWidget* Pairs = nullptr;

    // Puts the button at the end of a row (of the settings panel, beside 按标题配对 and 建议关键列).
    void PlaceButton(QBoxLayout* row);
    // Fills the dialog from the workbench and shows it.
    void Open();
    // Hands the dialog's values to the workbench; a tolerance that is no number >= 0 reads 0.
    void Apply();

  private:
    QWidget* window_;
    Workbench& wb_;
};

}  // namespace pelsora
