#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/pane.h"
#include "config/config_menu.h"
#include "grid/grid.h"
#include "platform/message_text.h"

namespace pelsora {

// Items of the pane context menus Menu_Excel1 and Menu_Excel2, in menu order.
enum class PaneItem {
    SetCompareColumn,    // "设为比较列"
    SelectRegion,        // "选定比较区域"
    SetFirstRow,         // "设为起始行"
    SetLastRow,          // "设为终止行"
    SetKey1,             // "设为关键字段列1"
    SetKey2,             // "设为关键字段列2"
    SaveFile,            // "另存文件"
    SaveWorkbook,        // "另存整个工作簿"
    RemoveMarkedRows,    // "去除有色行"
    RemoveUnmarkedRows,  // "去除无色行"
    Count
};

struct PaneRegion {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const PaneRegion&) const = default;
};

// The configuration menu PopupMenu_dzwjcon, kept here only: the configuration commands fill it and move
// its check mark, the window draws it. size(), the index and the iteration cover the configuration
// items (those after the fixed ones); Model() is the whole menu, fixed items included.
class TConfigMenu {
  public:
    const ConfigMenuModel& Model() const { return model_; }
    // ConfigMenuModel::Fill and Choose.
    std::vector<TText> Fill(ConfigDatabase& db, const std::string& currentId) {
        ++revision_;
        return model_.Fill(db, currentId);
    }
    std::optional<std::string> Choose(size_t index) {
        ++revision_;
        return model_.Choose(index);
    }
    size_t size() const { return model_.Items().size() - ConfigMenuModel::kFixedItemCount; }
    bool empty() const { return size() == 0; }
    const ConfigMenuEntry& operator[](size_t i) const {
        return model_.Items().at(ConfigMenuModel::kFixedItemCount + i);
    }
    auto begin() const { return model_.Items().begin() + ConfigMenuModel::kFixedItemCount; }
    auto end() const { return model_.Items().end(); }
    // Changes with every fill and choice, so that the window redraws the menu only then.
    uint64_t Revision() const { return revision_; }

  private:
    ConfigMenuModel model_;
    uint64_t revision_ = 0;
};

// What the main window shows besides the grids: the boxes, labels, menus and the status bar. Only the
// workbench writes it; the window reads it after UiPort::StateChanged. What the person types into a box
// reaches the workbench through Workbench::SetFileName, SetSheetNumber and SetConfigName. Names are
// UTF-8; the labels' and the status bar's words are message values, said in the window's language.
struct TWindowState {
    std::string ConfigName;             // Edit_CON_NAME
    std::string FileName1, FileName2;   // Edit_File_name1, Edit_File_name2
    double SheetNo1 = 0, SheetNo2 = 0;  // SheetEdit1, SheetEdit2; rounded down when used
    std::string Label1, Label2;         // filename1, filename2
    std::string ConId;                  // the current configuration ID
    TText ConIdLabel;                   // the text of Label_Conid
    TZcRange SettingsSelection{0, 0, 0, 0};
    std::array<std::array<bool, static_cast<size_t>(PaneItem::Count)>, 2> PaneMenuEnabled{};
    bool ClearSettingsEnabled = false;  // "清除设置内容"
    std::array<TText, 3> StatusText;    // the three text panels of the status bar
    int ProgressPosition = 0;
    int ProgressMax = 100;
    // A comparison ran to its end and is the one the window shows: the progress bar shows it finished
    // (the position itself is back at 0) until the next run, an undo or files that end the run.
    bool ProgressDone = false;
    // PopupMenu_dzwjcon.
    TConfigMenu ConfigMenu;
    // The names of the worksheets of the workbook last opened in each pane, for the sheet lists beside
    // the sheet number boxes.
    std::array<std::vector<std::string>, 2> SheetNames;

    bool PaneItemEnabled(Pane p, PaneItem item) const {
        return PaneMenuEnabled[p == Pane::File1 ? 0 : 1][static_cast<size_t>(item)];
    }
    const std::string& FileName(Pane p) const { return p == Pane::File1 ? FileName1 : FileName2; }
};

}  // namespace pelsora
