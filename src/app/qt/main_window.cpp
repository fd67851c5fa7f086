/*
 * Builds the comparison window and ties its widgets to the Workbench, which owns the settings
 * sheet, the two file grids and every command. The constructor runs createWidgets, createMenus and
 * createConnections in that order: the menus need the views and buttons, and the connections need
 * the menus. Each user action becomes a lambda that calls the workbench inside Run. The three grid
 * views show the workbench's grids and must let go of them before the workbench is destroyed.
 * Window size and splitter positions are read from and written to the per-user QSettings, apart
 * from any configuration.
 */
#include "app/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "app/qt/compare_options_ui.h"
#include "app/qt/formula_line_ui.h"
#include "app/qt/grid_view.h"
#include "app/qt/pane_view_ui.h"
#include "app/qt/pane_zoom.h"
#include "app/qt/qt_convert.h"
#include "app/qt/quick_setup_ui.h"
#include "app/qt/run_results_ui.h"
#include "app/qt/settings_lines_ui.h"
#include "app/qt/settings_texts.h"
#include "app/qt/status_panel.h"
#include "app/qt/workbook_ui.h"
#include "grid/settings_layout.h"

namespace pelsora {
namespace {

// Starting client size in pixels: used to centre the window, and with kSettingsPanelWidth to split
// the horizontal splitter in FormCreate.
constexpr int kClientWidth = 950;
constexpr int kClientHeight = 575;
constexpr int kSettingsPanelWidth = 340;

// A large red bold digit marking a step of the workflow; the parent widget owns the label.
QLabel* StepNumber(const char* text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet("color: red;");
    return label;
}

// Returns the same label, so it can wrap a `new` expression in place.
QLabel* Bold(QLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLineEdit* HintEdit(const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    return edit;
}

}  // namespace

TForm1::TForm1(std::string dataDir, QWidget* parent) : QMainWindow(parent) {
    // Installed before the workbench and the widgets are made, and uninstalled by the destructor
    // only after the workbench is gone.
    ScreenMetrics::Install(&metrics_);
    // Made before createWidgets, because the settings panel and the panes bind their views to the
    // workbench's grids.
    workbench_ = std::make_unique<Workbench>(*this, std::move(dataDir));

    setWindowTitle(QStringLiteral("PelsoraV2.0.0"));
    // A system menu and a maximise button, no minimise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    // Order matters: createMenus attaches menus to views and buttons made here, and
    // createConnections wires actions made in createMenus.
    createWidgets();
    createMenus();
    createConnections();

    resize(kClientWidth, kClientHeight);
    // Centres on the primary screen's free area using the constant size. Example: an area of
    // 1920x1040 at the origin has centre (960, 520), so the window moves to (485, 233). FormCreate
    // may replace this with saved geometry.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
    StateChanged();
}

TForm1::~TForm1() {
    // The views outlive this body (Qt deletes children later); they must let go of the grids first.
    for (TZcGridView* view : {Grid_set, Excel1, Excel2})
        view->SetGrid(nullptr);
    // Reset only after the views above have dropped their grids, so no view points into a freed
    // workbench.
    workbench_.reset();
    ScreenMetrics::Install(nullptr);
}

// ---------------------------------------------------------------- layout

void TForm1::createWidgets() {
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);

    createTopPanel();
    column->addWidget(Panel_Top);

    AdvSplitter1 = new QSplitter(Qt::Horizontal, client);
    AdvSplitter1->setHandleWidth(7);
    AdvSplitter1->setChildrenCollapsible(false);
    // Stretch 1 gives the splitter all the height beyond the top panel's fixed 51 pixels.
    column->addWidget(AdvSplitter1, 1);
    createSettingsPanel();
    AdvSplitter1->addWidget(Panel_con);
    createPanes();
    // The formula line stands above the panes, beside the settings sheet.
    auto* panes = new QWidget(AdvSplitter1);
    auto* paneColumn = new QVBoxLayout(panes);
    paneColumn->setContentsMargins(0, 0, 0, 0);
    paneColumn->setSpacing(0);
    // Takes both pane views, so createPanes must already have run.
    FormulaLine = new TFormulaLineUi(panes, Excel1, Excel2);
    paneColumn->addWidget(FormulaLine->Widget());
    paneColumn->addWidget(RzSplitter1, 1);
    AdvSplitter1->addWidget(panes);
    // Extra width on resize goes to the pane side; the settings panel keeps its width.
    AdvSplitter1->setStretchFactor(1, 1);

    createStatusBar();
}

void TForm1::createTopPanel() {
    Panel_Top = new QFrame(this);
    Panel_Top->setFixedHeight(51);
    Panel_Top->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(Panel_Top);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);

    // InstantPopup opens the configuration menu (attached in createMenus) on a plain press,
    // without a separate arrow.
    AdvRepeatButton1 = new QToolButton(Panel_Top);
    AdvRepeatButton1->setText(tr("比较配置"));
    AdvRepeatButton1->setPopupMode(QToolButton::InstantPopup);
    AdvRepeatButton1->setMinimumSize(88, 33);
    btn_SaveSetMsg = new QPushButton(tr("保存配置"), Panel_Top);
    btn_OpenFile = new QPushButton(tr("打开比较文件"), Panel_Top);
    Label3 = StepNumber("3", 28, Panel_Top);
    AdvRepeatButton2 = new QPushButton(tr("比较"), Panel_Top);
    for (QPushButton* b : {btn_SaveSetMsg, btn_OpenFile, AdvRepeatButton2})
        b->setMinimumSize(88, 33);
    AdvRepeatButton1->setToolTip(tr("选择、增加或另存比较配置"));
    btn_SaveSetMsg->setToolTip(tr("把当前配置（文件、Sheet编号和设置表）保存到配置数据库"));
    btn_OpenFile->setToolTip(tr("按文件名框重新打开比较文件和对比文件"));
    AdvRepeatButton2->setToolTip(tr("按设置表比较两个窗格，结果写入窗格（Ctrl+Z 撤销）"));
    // Long texts (a configuration's ID, file names, the status bar's) are cut with their whole text as
    // tooltip rather than widen the window.
    Label_Conid = Bold(new TStatusPanel(Panel_Top));

    // This row stays a QHBoxLayout, because createConnections casts Panel_Top's layout to
    // QBoxLayout to insert more buttons into it.
    row->addWidget(AdvRepeatButton1);
    row->addWidget(btn_SaveSetMsg);
    row->addWidget(btn_OpenFile);
    row->addSpacing(12);
    row->addWidget(Label3);
    row->addWidget(AdvRepeatButton2);
    // The stretch pushes the configuration label to the right edge, whatever buttons are inserted
    // before it.
    row->addStretch(1);
    row->addWidget(Label_Conid);
}

void TForm1::createSettingsPanel() {
    Panel_con = new QFrame(this);
    Panel_con->setMinimumWidth(120);
    auto* column = new QVBoxLayout(Panel_con);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* caption = new QLabel(tr("比较配置"), Panel_con);
    caption->setStyleSheet("color: white; background-color: rgb(58, 110, 165); padding: 3px;");
    Bold(caption);
    column->addWidget(caption);

    AdvPanel1 = new QFrame(Panel_con);
    // Fixed height for the file form, so the sheet below gets all the remaining height of the
    // panel.
    AdvPanel1->setFixedHeight(156);
    auto* form = new QGridLayout(AdvPanel1);
    form->setContentsMargins(6, 8, 6, 6);
    form->setHorizontalSpacing(4);
    Edit_CON_NAME = HintEdit(tr("配置名称"), AdvPanel1);
    Edit_File_name1 = HintEdit(tr("比较文件名，双击进行选择"), AdvPanel1);
    Edit_File_name2 = HintEdit(tr("对比文件名，双击进行选择"), AdvPanel1);
    Edit_File_name1->setToolTip(tr("比较文件名，双击进行选择"));
    Edit_File_name2->setToolTip(tr("对比文件名，双击进行选择"));
    SheetEdit1 = new QSpinBox(AdvPanel1);
    SheetEdit2 = new QSpinBox(AdvPanel1);
    SheetList1 = new QComboBox(AdvPanel1);
    SheetList2 = new QComboBox(AdvPanel1);
    for (QSpinBox* s : {SheetEdit1, SheetEdit2}) {
        // 0 is the first worksheet; the value is only stored as it changes, and the sheet reopens
        // when editing finishes.
        s->setRange(0, 65535);
        s->setValue(0);
        s->setToolTip(tr("工作表编号，0 是第一个工作表；改变后重新打开该文件"));
    }
    for (QComboBox* list : {SheetList1, SheetList2}) {
        list->setToolTip(tr("工作簿中的工作表；选择后重新打开该文件"));
        // Keeps the list narrow (about six characters) instead of widening to the longest sheet
        // name.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(6);
    }
    // The name boxes take the whole width of their rows, so their hints show whole; each sheet
    // number with its sheet list has a row of its own below.
    form->setVerticalSpacing(2);
    form->addWidget(new QLabel(tr("配置名称"), AdvPanel1), 0, 0);
    form->addWidget(Edit_CON_NAME, 0, 1, 1, 2);
    form->addWidget(new QLabel(tr("比较文件"), AdvPanel1), 1, 0);
    form->addWidget(Edit_File_name1, 1, 1, 1, 2);
    form->addWidget(new QLabel(tr("Sheet编号"), AdvPanel1), 2, 0);
    form->addWidget(SheetEdit1, 2, 1);
    form->addWidget(SheetList1, 2, 2);
    // The step digit spans rows 1 to 4 in column 3, centred beside both file blocks.
    form->addWidget(StepNumber("1", 20, AdvPanel1), 1, 3, 4, 1, Qt::AlignCenter);
    form->addWidget(new QLabel(tr("对比文件"), AdvPanel1), 3, 0);
    form->addWidget(Edit_File_name2, 3, 1, 1, 2);
    form->addWidget(new QLabel(tr("Sheet编号"), AdvPanel1), 4, 0);
    form->addWidget(SheetEdit2, 4, 1);
    form->addWidget(SheetList2, 4, 2);
    form->setColumnStretch(2, 1);
    // An empty stretching row 5 keeps the form rows packed at the top of the fixed-height panel.
    form->setRowStretch(5, 1);
    // The settings menu button keeps to the panel's right edge (placed in eventFilter on resize).
    btn_pzwj = new QToolButton(AdvPanel1);
    btn_pzwj->setText(tr("设置"));
    btn_pzwj->setToolTip(tr("设置表菜单：初始化、增加或删除比较行、加载或保存设置文件、标示颜色"));
    btn_pzwj->setPopupMode(QToolButton::InstantPopup);
    // A right click emits customContextMenuRequested, which createConnections answers by opening
    // the settings menu at the click point.
    btn_pzwj->setContextMenuPolicy(Qt::CustomContextMenu);
    btn_pzwj->resize(56, 24);
    // Column 3 stays at least as wide as the button (56 pixels), which sits outside the layout.
    form->setColumnMinimumWidth(3, btn_pzwj->width());
    column->addWidget(AdvPanel1);

    auto* sheetRow = new QHBoxLayout();
    sheetRow->setContentsMargins(2, 2, 2, 2);
    auto* step2 = StepNumber("2", 20, Panel_con);
    step2->setToolTip(tr("设置对应关系，在文件1上和文件2上点击右键菜单进行选择"));
    sheetRow->addWidget(step2, 0, Qt::AlignTop);
    Grid_set = new TZcGridView(Panel_con);
    Grid_set->SetGrid(&workbench_->SettingsGrid());
    Grid_set->SetColumnsResizable(true);
    // Labels and list values in the window's language; the sheet keeps (and stores) its own.
    Grid_set->SetShownText(SettingsSheetText);
    sheetRow->addWidget(Grid_set, 1);
    // Stretch 1: the sheet row takes the panel's height below the caption and the form.
    column->addLayout(sheetRow, 1);

    Panel_con->installEventFilter(this);
}

void TForm1::createPanes() {
    RzSplitter1 = new QSplitter(Qt::Vertical, this);
    RzSplitter1->setHandleWidth(10);
    RzSplitter1->setChildrenCollapsible(false);
    // nameLabel and view are references to member pointers, so after each call filename1/Excel1
    // (or filename2/Excel2) point to the new widgets.
    auto makePane = [this](const QString& heading, QLabel*& nameLabel, TZcGridView*& view,
                           TDezeDataGrid& grid, const QString& watermark) {
        auto* part = new QWidget(RzSplitter1);
        auto* column = new QVBoxLayout(part);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* title = new QHBoxLayout();
        title->setContentsMargins(4, 2, 4, 0);
        title->addWidget(Bold(new QLabel(heading, part)));
        nameLabel = new TStatusPanel(part);
        nameLabel->setStyleSheet("color: blue;");
        title->addWidget(nameLabel, 1);
        column->addLayout(title);
        view = new TZcGridView(part);
        view->SetGrid(&grid);
        view->SetWatermark(watermark);
        column->addWidget(view, 1);
        RzSplitter1->addWidget(part);
    };
    makePane(tr("比较文件"), filename1, Excel1, workbench_->Grid(Pane::File1), tr("文件1 比较文件"));
    makePane(tr("对照数据"), filename2, Excel2, workbench_->Grid(Pane::File2), tr("文件2 对照数据"));
    // On a first start the two panes get equal room; later starts restore the last divider.
    RzSplitter1->setSizes({250, 250});
}

void TForm1::createStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    for (QLabel*& panel : StatusPanels)
        panel = new TStatusPanel(StatusBar1);
    // The place among the differences ("差异 3 / 12") is as wide as it says; the run's counts or a note
    // get their whole width where the window has it; the configuration file takes the room left (cut,
    // whole in its tooltip).
    StatusPanels[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Ignored lets the panel shrink below its text; the 60-pixel minimum keeps some of it visible.
    StatusPanels[0]->setMinimumWidth(60);
    StatusPanels[2]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusPanels[0], 1);
    StatusBar1->addWidget(StatusPanels[1]);
    StatusBar1->addWidget(StatusPanels[2]);
    ProgressBar1 = new QProgressBar(StatusBar1);
    // Shows a percentage from 0 to 100 in a fixed 50-pixel slot.
    ProgressBar1->setFixedWidth(50);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StatusBar1->addWidget(ProgressBar1);
    setStatusBar(StatusBar1);
}

// ---------------------------------------------------------------- menus

QMenu* TForm1::createPaneMenu(Pane pane) {
    auto* menu = new QMenu(this);
    // Row 0 of PaneActions for File1 and row 1 for File2; each action is stored at its PaneItem's
    // index, which createConnections casts back to a PaneItem.
    auto& actions = PaneActions[pane == Pane::File1 ? 0 : 1];
    auto add = [&](PaneItem item, const QString& caption) {
        actions[static_cast<size_t>(item)] = menu->addAction(caption);
    };
    add(PaneItem::SetCompareColumn, tr("设为比较列"));
    add(PaneItem::SelectRegion, tr("选定比较区域"));
    menu->addSeparator();
    add(PaneItem::SetFirstRow, tr("设为起始行"));
    add(PaneItem::SetLastRow, tr("设为终止行"));
    menu->addSeparator();
    add(PaneItem::SetKey1, tr("设为关键字段列1"));
    add(PaneItem::SetKey2, tr("设为关键字段列2"));
    menu->addSeparator();
    add(PaneItem::SaveFile, tr("另存文件"));
    add(PaneItem::SaveWorkbook, tr("另存整个工作簿"));
    menu->addSeparator();
    add(PaneItem::RemoveMarkedRows, tr("去除有色行"));
    add(PaneItem::RemoveUnmarkedRows, tr("去除无色行"));
    menu->addSeparator();
    // The shared undo action, so N_Undo must already exist before this menu is built.
    menu->addAction(N_Undo);
    return menu;
}

void TForm1::createMenus() {
    Menu_set = new QMenu(this);
    N_ResetSettings = Menu_set->addAction(tr("初始化设置"));
    Menu_set->addSeparator();
    N_AddPairRow = Menu_set->addAction(tr("增加比较行"));
    N_DeletePairRow = Menu_set->addAction(tr("删除比较行"));
    Menu_set->addSeparator();
    N_LoadSettings = Menu_set->addAction(tr("加载设置"));
    N_SaveSettings = Menu_set->addAction(tr("保存设置"));
    Menu_set->addSeparator();
    N_DifferColor = Menu_set->addAction(tr("设置不同标示颜色"));
    N_NoPartnerColor = Menu_set->addAction(tr("设置无对应记录颜色"));
    Menu_set->addSeparator();
    N_ClearSettings = Menu_set->addAction(tr("清除设置内容"));
    Menu_set->addSeparator();
    N_AlignRows = Menu_set->addAction(tr("行对齐"));
    N_AlignRows->setCheckable(true);
    N_AlignColumns = Menu_set->addAction(tr("列对齐"));
    N_AlignColumns->setCheckable(true);

    // Starts disabled; the same action serves the window shortcut, both pane menus and the summary
    // dialog.
    N_Undo = new QAction(tr("撤销"), this);
    N_Undo->setShortcut(QKeySequence::Undo);
    N_Undo->setShortcutContext(Qt::WindowShortcut);
    N_Undo->setEnabled(false);
    addAction(N_Undo);  // Ctrl+Z anywhere in the window
    N_Find = new QAction(tr("查找"), this);
    N_Find->setShortcut(QKeySequence::Find);
    N_Find->setShortcutContext(Qt::WindowShortcut);
    addAction(N_Find);
    // Built only after N_Undo, because each pane menu adds it.
    Menu_Excel1 = createPaneMenu(Pane::File1);
    Menu_Excel2 = createPaneMenu(Pane::File2);

    PopupMenu_dzwjcon = new QMenu(this);
    N_AddConfig = PopupMenu_dzwjcon->addAction(tr("增加比较配置"));
    N_SaveConfigAs = PopupMenu_dzwjcon->addAction(tr("另存为新配置"));
    PopupMenu_dzwjcon->addSeparator();

    AdvRepeatButton1->setMenu(PopupMenu_dzwjcon);
    btn_pzwj->setMenu(Menu_set);
    // The settings menu opens both from the settings button and by right click on the sheet.
    Grid_set->SetPopupMenu(Menu_set);
    Excel1->SetPopupMenu(Menu_Excel1);
    Excel2->SetPopupMenu(Menu_Excel2);
}

// ---------------------------------------------------------------- bindings

void TForm1::createConnections() {
    // Lambdas below capture this reference; it stays valid until the destructor resets workbench_,
    // after the views are detached.
    Workbench& wb = *workbench_;
    RunResults = new TRunResultsUi(this, wb, *this, Excel1, Excel2);
    // Puts the run's buttons into the top row relative to the compare button.
    RunResults->PlaceButtons(static_cast<QBoxLayout*>(Panel_Top->layout()), AdvRepeatButton2);
    RunResults->AddToPaneMenu(Menu_Excel1);
    RunResults->AddToPaneMenu(Menu_Excel2);
    // The summary opens with the focus after a run: Ctrl+Z takes the run back from there too.
    RunResults->SummaryDialog->addAction(N_Undo);
    PaneView = new TPaneViewUi(this, wb, *this);
    for (Pane pane : {Pane::File1, Pane::File2})
        PaneView->AddToPaneMenu(pane, pane == Pane::File1 ? Menu_Excel1 : Menu_Excel2,
                                PaneActions[PaneIndex(pane)][static_cast<size_t>(PaneItem::SaveWorkbook)],
                                N_Undo);
    CompareOptions = new TCompareOptionsUi(this, wb);
    // A request for options from the run results opens the compare options dialog.
    connect(RunResults, &TRunResultsUi::optionsWanted, CompareOptions, &TCompareOptionsUi::Open);
    QuickSetup = new TQuickSetupUi(this, wb, *this);
    // One row of buttons under the sheet, so that the sheet keeps its height beside the line that says
    // what happens to rows without a partner.
    CompareOptions->PlaceButton(
        QuickSetup->PlaceSettingsButtons(static_cast<QBoxLayout*>(Panel_con->layout())));
    QuickSetup->PlaceQuickCompare(static_cast<QBoxLayout*>(Panel_Top->layout()), btn_OpenFile);
    SettingsLines = new TSettingsLinesUi(this, wb, *this);
    // Right under the settings sheet (caption, file boxes, sheet).
    SettingsLines->Place(static_cast<QBoxLayout*>(Panel_con->layout()), 3);
    Workbooks = new TWorkbookUi(this, wb, *this);
    // Placed beside the quick-compare control, so QuickSetup must be made first.
    Workbooks->PlaceButton(static_cast<QBoxLayout*>(Panel_Top->layout()), QuickSetup->QuickCompare);
    Workbooks->PlaceList(AdvSplitter1);
    // Zoom for both panes, reported in the status bar.
    PaneZoom = new TPaneZoom(this, {Excel1, Excel2}, StatusBar1);
    connect(AdvRepeatButton2, &QPushButton::clicked, this, [this, &wb] { Run([&] { wb.Compare(); }); });
    connect(btn_OpenFile, &QPushButton::clicked, this, [this, &wb] { Run([&] { wb.Panes().OpenBoth(); }); });
    connect(btn_SaveSetMsg, &QPushButton::clicked, this,
            [this, &wb] { Run([&] { wb.Configs().SaveConfig(); }); });
    connect(N_AddConfig, &QAction::triggered, this, [this, &wb] { Run([&] { wb.Configs().AddConfig(); }); });
    connect(N_SaveConfigAs, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Configs().SaveAsNewConfig(); }); });

    // textEdited fires only on the user's typing, not on setText, so filling the boxes from the
    // workbench does not write back.
    connect(Edit_CON_NAME, &QLineEdit::textEdited, this,
            [&wb](const QString& text) { wb.SetConfigName(ToUtf8(text)); });
    connect(Edit_File_name1, &QLineEdit::textEdited, this,
            [&wb](const QString& text) { wb.SetFileName(Pane::File1, ToUtf8(text)); });
    connect(Edit_File_name2, &QLineEdit::textEdited, this,
            [&wb](const QString& text) { wb.SetFileName(Pane::File2, ToUtf8(text)); });
    // Only stores the number; the sheet is reopened by editingFinished or by a choice in the list
    // below.
    connect(SheetEdit1, &QSpinBox::valueChanged, this, [&wb](int v) { wb.SetSheetNumber(Pane::File1, v); });
    connect(SheetEdit2, &QSpinBox::valueChanged, this, [&wb](int v) { wb.SetSheetNumber(Pane::File2, v); });
    // A sheet chosen by name, or a number confirmed in its box, opens that sheet.
    for (auto [pane, spin, list] :
         {std::tuple{Pane::File1, SheetEdit1, SheetList1}, std::tuple{Pane::File2, SheetEdit2, SheetList2}}) {
        // activated fires only on a user choice; the list index is taken as the sheet number.
        connect(list, &QComboBox::activated, this,
                [this, &wb, p = pane](int index) { Run([&] { wb.Panes().ChooseSheet(p, index); }); });
        connect(spin, &QSpinBox::editingFinished, this,
                [this, &wb, p = pane, box = spin] { Run([&] { wb.Panes().ChooseSheet(p, box->value()); }); });
    }
    connect(N_Undo, &QAction::triggered, this, [this, &wb] { Run([&] { wb.Results().Undo(); }); });
    connect(N_Find, &QAction::triggered, this, [this, &wb] {
        // The pane that holds the focus (the view or a child such as its editor) is searched;
        // without either, File1.
        QWidget* focus = QApplication::focusWidget();
        TZcGridView* view = focus && (focus == Excel2 || Excel2->isAncestorOf(focus)) ? Excel2 : Excel1;
        const Pane pane = view == Excel2 ? Pane::File2 : Pane::File1;
        const std::optional<std::string> text = AskText(kAskFindText, lastFind_);
        // No text means the question was cancelled: nothing is searched and the last text is kept.
        if (!text)
            return;
        // Remembered as the default for the next search.
        lastFind_ = *text;
        Run([&] { wb.Results().FindText(pane, *text); });
        // Scrolls to the grid's current cell as it stands after the search.
        const TZcSelection& sel = wb.Grid(pane).Selection();
        view->ScrollToCell(sel.CurCol, sel.CurRow);
        view->viewport()->update();
    });
    // A workbook dragged from the file manager onto a pane opens in that pane, as chosen in its dialog.
    for (auto [pane, view] : {std::pair{Pane::File1, Excel1}, std::pair{Pane::File2, Excel2}}) {
        view->AcceptFileDrops();
        connect(view, &TZcGridView::fileDropped, this, [this, &wb, p = pane](const QString& path) {
            Run([&] { wb.Panes().OpenFileInPane(p, ToUtf8(path)); });
        });
        // The panes are sheets of data: Enter goes down, column borders drag, Ctrl+V pastes.
        view->SetEnterMovesDown(true);
        // A differing cell tells both texts compared, with spaces at the ends and invisible characters
        // shown, so that a difference of them is seen.
        view->SetCellTip([this, p = pane](int col, int row) {
            // No difference at this cell gives an empty tip, which leaves the view to show a
            // cut-off cell's whole text instead.
            const std::optional<TDifferenceTexts> texts = workbench_->Results().DifferenceAt(p, col, row);
            if (!texts)
                return QString();
            QString tip =
                tr("文件1：“%1”\n文件2：“%2”").arg(Utf8ToQString(texts->Text1), Utf8ToQString(texts->Text2));
            // Formulas that differ are told beside the values (a constant as such).
            if (!texts->Formula1.empty() || !texts->Formula2.empty()) {
                // An empty formula on one side is named as a constant rather than left blank.
                auto formula = [this](const std::string& f) {
                    return f.empty() ? tr("（常量）") : Utf8ToQString(f);
                };
                tip += "\n" + tr("文件1公式：%1\n文件2公式：%2")
                                  .arg(formula(texts->Formula1), formula(texts->Formula2));
            }
            return tip;
        });
        // Borders drag only in the column header, so a drag over cells still selects.
        view->SetColumnsResizable(true, true);
        connect(view, &TZcGridView::pasteRequested, this,
                [this, &wb, p = pane, v = view](const QString& text) {
                    Run([&] { wb.Panes().PasteText(p, ToUtf8(text)); });
                    // Repaints at once so the pasted values show.
                    v->viewport()->update();
                });
    }
    // Typing into a protected settings cell is reported to the settings logic instead of being
    // edited.
    connect(Grid_set, &TZcGridView::lockedCellTyped, this,
            [this, &wb](int col, int row) { Run([&] { wb.Settings().LockedCellTyped(col, row); }); });
    // A double click on a file name box opens the file dialog for its pane (eventFilter).
    Edit_File_name1->installEventFilter(this);
    Edit_File_name2->installEventFilter(this);
    // Opens the settings menu where the right click on the button happened.
    connect(btn_pzwj, &QToolButton::customContextMenuRequested, this,
            [this](const QPoint& at) { Menu_set->exec(btn_pzwj->mapToGlobal(at)); });

    connect(N_ResetSettings, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().ResetSettings(); }); });
    connect(N_AddPairRow, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().AddPairRow(); }); });
    connect(N_DeletePairRow, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().DeletePairRow(); }); });
    connect(N_LoadSettings, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Configs().LoadSettingsFile(); }); });
    connect(N_SaveSettings, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Configs().SaveSettingsFile(); }); });
    connect(N_DifferColor, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().PickColor(kSetRowDifferColor); }); });
    connect(N_NoPartnerColor, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().PickColor(kSetRowNoPartnerColor); }); });
    connect(N_ClearSettings, &QAction::triggered, this,
            [this, &wb] { Run([&] { wb.Settings().ClearSelectedSettings(); }); });
    // triggered, not toggled: StateChanged sets the check marks from the workbench without a command.
    connect(N_AlignRows, &QAction::triggered, this, [this, &wb](bool on) {
        // Only the row axis takes the new checked state; the column axis is read back unchanged
        // from the workbench.
        Run([&] { wb.Settings().SetAlignment({on, wb.Settings().Alignment().Columns}); });
    });
    connect(N_AlignColumns, &QAction::triggered, this, [this, &wb](bool on) {
        // Only the column axis changes; the row axis is kept.
        Run([&] { wb.Settings().SetAlignment({wb.Settings().Alignment().Rows, on}); });
    });

    // Every pane menu action, in both panes, runs RunPaneItem with its pane and its PaneItem.
    for (Pane pane : {Pane::File1, Pane::File2}) {
        const auto& actions = PaneActions[pane == Pane::File1 ? 0 : 1];
        for (size_t i = 0; i < actions.size(); ++i) {
            auto item = static_cast<PaneItem>(i);
            connect(actions[i], &QAction::triggered, this,
                    [this, &wb, pane, item] { Run([&] { wb.Panes().RunPaneItem(pane, item); }); });
        }
    }
}

bool TForm1::FormCreate() {
    // Example: 950 - 340 - 7 leaves 603 pixels for the panes; these sizes apply only until saved
    // geometry replaces them below.
    Panel_con->resize(kSettingsPanelWidth, Panel_con->height());
    AdvSplitter1->setSizes(
        {kSettingsPanelWidth, kClientWidth - kSettingsPanelWidth - AdvSplitter1->handleWidth()});
    // Restored after the default split, so a saved state wins; keys that were never saved leave
    // the defaults.
    restoreGeometryFromSettings();
    show();
    // A false result makes main exit with 1 before the event loop starts.
    bool goOn = workbench_->StartUp();
    StateChanged();
    return goOn;
}

void TForm1::OpenArguments(const QStringList& files) {
    Workbench& wb = *workbench_;
    // Files that are not settings go to File1, then File2; a third or later file also goes to
    // File2.
    Pane next = Pane::File1;
    for (const QString& file : files) {
        // Relative arguments are made absolute against the current directory.
        const std::string path = ToUtf8(QFileInfo(file).absoluteFilePath());
        // A .cong file (any case) is loaded as a settings file and takes no pane. Example: "a.xlsx
        // x.cong b.xlsx" opens a in File1, loads x, opens b in File2.
        if (file.endsWith(QStringLiteral(".cong"), Qt::CaseInsensitive)) {
            Run([&] { wb.Configs().LoadSettingsFileFrom(path); });
        } else {
            Run([&] { wb.Panes().OpenRecentFile(next, path); });
            next = Pane::File2;
        }
    }
}

// ---------------------------------------------------------------- closing and geometry

// Size, position and splitters live in the desktop's per-user settings (QSettings), not in the
// configuration database: they belong to the person's screen, not to a comparison.
void TForm1::restoreGeometryFromSettings() {
    // Default QSettings uses the organisation and application names set in main, which differ
    // between an installed and an unpacked program.
    QSettings settings;
    if (settings.contains("window/geometry"))
        restoreGeometry(settings.value("window/geometry").toByteArray());
    if (settings.contains("window/settingsSplitter"))
        AdvSplitter1->restoreState(settings.value("window/settingsSplitter").toByteArray());
    if (settings.contains("window/paneSplitter"))
        RzSplitter1->restoreState(settings.value("window/paneSplitter").toByteArray());
}

void TForm1::saveGeometryToSettings() {
    QSettings settings;
    // Writes the same three keys that restoreGeometryFromSettings reads.
    settings.setValue("window/geometry", saveGeometry());
    settings.setValue("window/settingsSplitter", AdvSplitter1->saveState());
    settings.setValue("window/paneSplitter", RzSplitter1->saveState());
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A refused close keeps the window open and refreshes its state; geometry is saved only when
    // the close goes ahead.
    if (!workbench_->ConfirmClose()) {
        StateChanged();
        event->ignore();
        return;
    }
    saveGeometryToSettings();
    event->accept();
}

}  // namespace pelsora
