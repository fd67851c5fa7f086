#pragma once
#include <QObject>
#include <array>
#include <string>
#include <vector>

#include "app/workbench.h"

class QAction;
class QMenu;

namespace pelsora {

// The pane menus' items for finding one's way: "采用对方的值", "只显示差异行" and the submenu
// "最近打开的文件". The commands are the workbench's; this class binds them, shows on each opening of a
// menu whether the current cell can take the other file's value (and why not), and keeps the recent
// files in the desktop's per-user settings beside the window's geometry.
class TPaneViewUi : public QObject {
    Q_OBJECT
  public:
    // The settings key of the recent files: a list of paths, newest first.
    static constexpr const char* kRecentFilesKey = "recentFiles";

    // Reads the recent files from the settings into the workbench.
    TPaneViewUi(QObject* parent, Workbench& workbench, UiPort& ui);

    // By pane (0 file 1, 1 file 2).
    std::array<QAction*, 2> AdoptOtherValue{};     // "采用对方的值"
    std::array<QAction*, 2> DifferenceRowsOnly{};  // "只显示差异行", checkable
    std::array<QMenu*, 2> RecentFiles{};           // "最近打开的文件"

    // Adds the recent files to the pane's menu after `after`, and the two commands before `before`.
    void AddToPaneMenu(Pane p, QMenu* menu, QAction* after, QAction* before);
    // Follows the workbench: check marks, and the recent files listed and stored when they changed.
    void StateChanged();

  private:
    void FillRecentFiles();

    Workbench& wb_;
    UiPort& ui_;
    std::vector<std::string> shownRecent_;
    bool recentShown_ = false;
};

}  // namespace pelsora
