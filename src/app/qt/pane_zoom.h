#pragma once
#include <QObject>
#include <vector>

class QAction;
class QLabel;
class QStatusBar;
class QWidget;

namespace pelsora {

class TZcGridView;

// The zoom of the two panes, as spreadsheets zoom a sheet: Ctrl+wheel over either pane steps both by
// 10 % within 50-200 % (Ctrl++ and Ctrl+- too), Ctrl+0 goes back to 100 %, and the status bar shows the zoom.
// Both panes always share one zoom: they are read side by side, a cell of one against its partner in the
// other, and at two scales the same rows and columns would no longer line up.
class TPaneZoom : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMinPercent = 50;
    static constexpr int kMaxPercent = 200;
    static constexpr int kStepPercent = 10;

    // The reset shortcut acts in the whole window; the label goes to the right end of the bar.
    TPaneZoom(QWidget* window, std::vector<TZcGridView*> panes, QStatusBar* bar);

    int Percent() const { return percent_; }
    // Steps of kStepPercent, up (> 0) or down, kept within the bounds.
    void Step(int steps);
    void SetPercent(int percent);

    QLabel* Label = nullptr;           // "100%"
    QAction* ResetAction = nullptr;    // Ctrl+0
    QAction* ZoomInAction = nullptr;   // Ctrl++ (Ctrl+= too)
    QAction* ZoomOutAction = nullptr;  // Ctrl+-

  private:
    std::vector<TZcGridView*> panes_;
    int percent_ = 100;
};

}  // namespace pelsora
