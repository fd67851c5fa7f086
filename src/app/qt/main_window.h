#pragma once
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/qt_screen_metrics.h"
#include "app/ui_port.h"
#include "app/workbench.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QToolButton;

namespace pelsora {

class TCompareOptionsUi;
class TFormulaLineUi;
class TPaneViewUi;
class TPaneZoom;
class TQuickSetupUi;
class TRunResultsUi;
class TSettingsLinesUi;
class TWorkbookUi;
class TZcGridView;

// The main window: lays out the controls, shows the workbench's state and passes every user action
// to a workbench command. The commands themselves live in Workbench; this class only binds.
class TForm1 : public QMainWindow, public UiPort {
    Q_OBJECT
  public:
    explicit TForm1(std::string dataDir, QWidget* parent = nullptr);
    ~TForm1() override;

    Workbench& Bench() { return *workbench_; }

    // The start-up sequence, run once after construction. False when the program has to end.
    bool FormCreate();
    // Opens the files named on the command line: a settings file (.cong) into the settings sheet, the
    // first workbook into the file 1 pane and the second into the file 2 pane.
    void OpenArguments(const QStringList& files);

    // ---- UiPort ----
    void ShowMessage(const TText& text) override;
    void ShowError(const TText& text) override;
    int Ask(const TText& text, const std::vector<TText>& answers, int defaultIndex, int cancelIndex) override;
    std::optional<std::string> OpenFileDialog(const TText& title, const std::string& filter,
                                              const std::string& presetName) override;
    std::optional<std::string> SaveFileDialog(const TText& title, const std::string& filter,
                                              const std::string& presetName) override;
    std::optional<TColor> PickColor(TColor initial) override;
    std::optional<std::string> AskText(const TText& prompt, const std::string& preset) override;
    void StateChanged() override;
    void ProcessMessages() override;
    void ShowSummary() override;
    void FocusConfigName() override;
    void PaneOpened(Pane p) override;

    // ---- the controls, named as in the window ----
    QFrame* Panel_Top = nullptr;
    QToolButton* AdvRepeatButton1 = nullptr;  // "比较配置"
    QPushButton* btn_SaveSetMsg = nullptr;    // "保存配置"
    QPushButton* btn_OpenFile = nullptr;      // "打开比较文件"
    QLabel* Label3 = nullptr;                 // step number 3
    QPushButton* AdvRepeatButton2 = nullptr;  // "比较"
    QLabel* Label_Conid = nullptr;

    QFrame* Panel_con = nullptr;
    QFrame* AdvPanel1 = nullptr;
    QLineEdit* Edit_CON_NAME = nullptr;
    QLineEdit* Edit_File_name1 = nullptr;
    QLineEdit* Edit_File_name2 = nullptr;
    QSpinBox* SheetEdit1 = nullptr;
    QSpinBox* SheetEdit2 = nullptr;
    // The worksheet names of the workbook in each pane, beside the sheet number boxes.
    QComboBox* SheetList1 = nullptr;
    QComboBox* SheetList2 = nullptr;
    QToolButton* btn_pzwj = nullptr;
    TZcGridView* Grid_set = nullptr;

    QSplitter* AdvSplitter1 = nullptr;
    QSplitter* RzSplitter1 = nullptr;
    QLabel* filename1 = nullptr;
    QLabel* filename2 = nullptr;
    TZcGridView* Excel1 = nullptr;
    TZcGridView* Excel2 = nullptr;

    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    QProgressBar* ProgressBar1 = nullptr;

    QMenu* Menu_set = nullptr;
    QMenu* Menu_Excel1 = nullptr;
    QMenu* Menu_Excel2 = nullptr;
    QMenu* PopupMenu_dzwjcon = nullptr;

    // Menu_set items
    QAction* N_ResetSettings = nullptr;   // "初始化设置"
    QAction* N_AddPairRow = nullptr;      // "增加比较行"
    QAction* N_DeletePairRow = nullptr;   // "删除比较行"
    QAction* N_LoadSettings = nullptr;    // "加载设置"
    QAction* N_SaveSettings = nullptr;    // "保存设置"
    QAction* N_DifferColor = nullptr;     // "设置不同标示颜色"
    QAction* N_NoPartnerColor = nullptr;  // "设置无对应记录颜色"
    QAction* N_ClearSettings = nullptr;   // "清除设置内容"
    QAction* N_AlignRows = nullptr;       // "行对齐", checkable
    QAction* N_AlignColumns = nullptr;    // "列对齐", checkable
    // Menu_Excel1 and Menu_Excel2 items, indexed by pane and PaneItem
    std::array<std::array<QAction*, static_cast<size_t>(PaneItem::Count)>, 2> PaneActions{};
    // Undo of the last comparison or pruning (Ctrl+Z), at the end of both pane menus.
    QAction* N_Undo = nullptr;
    // "查找" (Ctrl+F): text in the pane that has the focus (file 1 when neither has).
    QAction* N_Find = nullptr;
    // PopupMenu_dzwjcon's fixed items
    QAction* N_AddConfig = nullptr;     // "增加比较配置"
    QAction* N_SaveConfigAs = nullptr;  // "另存为新配置"
    // Navigation between the differences, the report and the summary of the last run.
    TRunResultsUi* RunResults = nullptr;
    // "比较选项" under the settings sheet and its dialog.
    TCompareOptionsUi* CompareOptions = nullptr;
    TQuickSetupUi* QuickSetup = nullptr;  // "按标题配对", "建议关键列", "快速比较"
    // Under the settings sheet: the rows without a partner (keyed), 行对齐 and 列对齐 (region).
    TSettingsLinesUi* SettingsLines = nullptr;
    TWorkbookUi* Workbooks = nullptr;       // "比较整个工作簿" and its list of sheet pairs
    TFormulaLineUi* FormulaLine = nullptr;  // the selected cell's formula, above the panes
    TPaneViewUi* PaneView = nullptr;  // "采用对方的值", "只显示差异行", "最近打开的文件" in the pane menus
    TPaneZoom* PaneZoom = nullptr;  // Ctrl+wheel and Ctrl+0 over the panes, the zoom in the status bar

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks before unsaved work is lost; keeps the window's size, position and splitters for the next run.
    void closeEvent(QCloseEvent* event) override;

  private:
    void createWidgets();
    void createTopPanel();
    void createSettingsPanel();
    void createPanes();
    void createStatusBar();
    void createMenus();
    void createConnections();
    QMenu* createPaneMenu(Pane pane);
    void fillConfigMenu();
    void fillSheetList(QComboBox* list, const std::vector<std::string>& names, int current);
    void restoreGeometryFromSettings();
    void saveGeometryToSettings();
    // Runs a workbench command and shows the state it leaves.
    template <typename F>
    void Run(F&& command) {
        command();
        StateChanged();
    }

    std::unique_ptr<Workbench> workbench_;
    TQtScreenMetrics metrics_;
    // The revision of the configuration menu that the menu's actions show (none at first).
    uint64_t shownConfigMenuRevision_ = UINT64_MAX;
    std::vector<QAction*> configActions_;
    std::string lastFind_;
};

// "Excel文件|*.xls" (description|patterns, pairs repeated) as a Qt name filter "Excel文件 (*.xls)".
QString ToQtFilter(const std::string& filter);
// The filters a file dialog offers: the given ones, then "所有文件 (*)" unless they have it already.
QStringList DialogNameFilters(const std::string& filter);
// The extension a save dialog adds when none is typed: that of the filter's first pattern.
QString DefaultSuffix(const std::string& filter);

}  // namespace pelsora
