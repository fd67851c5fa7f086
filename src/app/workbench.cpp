#include "app/workbench.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "compare/compare_command.h"
#include "compare/region_compare.h"
#include "compare/row_pruning.h"
#include "compare/run_record.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "config/config_db.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

namespace pelsora {
namespace {

// The template's initial same colour is replaced at every reset.
constexpr TColor kResetSameColor = 0x0098F887;

TZcRange ToRange(const PaneRegion& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// The question to ask before a region comparison of regions given in full that differ in size; empty
// when they agree (aligned rows may differ in number, columns paired by title too). A file 2 region
// whose end is not given takes file 1's size, and a file 1 region that is not given in full compares
// nothing: neither is asked about.
TRegionSizesQuestion AskedRegionSizes(const PaneRegion& r1, const PaneRegion& given2,
                                      const TRegionAlignment& alignment) {
    if (r1.Right < r1.Left || r1.Bottom < r1.Top)
        return {};
    const TZcRange r2 = RegionOfFile2(ToRange(r1), ToRange(given2));
    auto extent = [](int first, int last) { return static_cast<int64_t>(last) - first + 1; };
    const int64_t rows1 = extent(r1.Top, r1.Bottom), cols1 = extent(r1.Left, r1.Right);
    const int64_t rows2 = extent(r2.Top, r2.Bottom), cols2 = extent(r2.Left, r2.Right);
    if ((alignment.Columns || cols1 == cols2) && (alignment.Rows || rows1 == rows2))
        return {};
    auto n = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (alignment.Rows)
        return AlignedRegionColumnsQuestion(n(cols1), n(cols2));
    return RegionSizesQuestion(n(rows1), n(cols1), n(rows2), n(cols2));
}

// Sets or clears option bits of a cell's own style. A cell without a style of its own gets one that
// sets no background, so the row's background still shows through.
void SetCellOptions(TDezeDataGrid& grid, int col, int row, TZcCellOptions bits, bool on) {
    TZcCellRef cell = grid.Cells(col, row);
    TZcStyle s = cell.HasOwnStyle() ? cell.Style() : TZcStyle{};
    s.Options =
        on ? static_cast<TZcCellOptions>(s.Options | bits) : static_cast<TZcCellOptions>(s.Options & ~bits);
    cell.SetStyle(s);
}

// Sets the options of a row's style. A row past the last has no style to set; a row without a style of
// its own already has no options.
void SetRowOptions(TDezeDataGrid& grid, int row, TZcCellOptions options) {
    if (row >= grid.RowCount())
        return;
    TZcRowRef r = grid.Rows(row);
    if (!r.HasOwnStyle() && options == 0)
        return;
    TZcStyle s = r.HasOwnStyle() ? r.Style() : TZcStyle{};
    s.Options = options;
    r.SetStyle(s);
}

void MakeDropDown(TDezeDataGrid& grid, int col, int row, std::initializer_list<std::u16string_view> items) {
    grid.SetCellType(col, row, cellDropDownList);
    grid.ClearItems(col, row);
    for (std::u16string_view item : items)
        grid.AddItem(col, row, std::u16string(item));
}

// A row number typed into the settings sheet is kept as the number that the pane menus write; any
// other text stays for the checks of a save or a run to name.
void TypedRowNumber(TDezeDataGrid& set, int col, int row) {
    TZcCellRef cell = set.Cells(col, row);
    if (const std::optional<int32_t> n = WholeNumber(cell); n && cell.AsString() != u"")
        cell.SetAsInteger(*n);
}

}  // namespace

// The status bar's progress bar as the comparisons see it.
class TWorkbenchProgress : public TCompareProgress {
  public:
    explicit TWorkbenchProgress(Workbench& wb) : wb_(wb) {}
    void SetMax(int max) override { wb_.SetProgressMax(max); }
    void SetPosition(int position) override { wb_.SetProgressPosition(position); }
    int Position() const override { return wb_.ProgressPosition; }
    void Repaint() override { wb_.RepaintStatus(); }

  private:
    Workbench& wb_;
};

Workbench::Workbench(UiPort& ui, std::string programDir) : ProgramDir(std::move(programDir)), ui_(ui) {
    for (auto& pane : PaneMenuEnabled)
        pane.fill(true);
    StatusText[0] = "配置文件";
    // The settings sheet is protected: its locked cells (labels, and the values that the pane menus
    // write) cannot be typed over; the mode, the region action and the pair rows can. The panes are
    // protected only when the opened sheet is.
    Grid_set.SetIsProtected(true);
    Grid_set.OnCellTextChanged = [this](int col, int row) { SettingsCellTextChanged(col, row); };
    Grid_set.OnSelectionChange = [this](const TZcRange& range) { SettingsSelectionChanged(range); };
    Grid_set.OnDblClick = [this] { SettingsDblClick(); };
    // The document loader reports a damaged settings file or template here and goes on.
    Grid_set.OnMessage = [this](const std::string& message) { ui_.ShowMessage(message); };
    Excel1.OnSelectionChange = [this](const TZcRange& range) { PaneSelectionChanged(Pane::File1, range); };
    Excel2.OnSelectionChange = [this](const TZcRange& range) { PaneSelectionChanged(Pane::File2, range); };
    Excel1.OnCellTextChanged = [this](int, int) { PaneCellEdited(Pane::File1); };
    Excel2.OnCellTextChanged = [this](int, int) { PaneCellEdited(Pane::File2); };
}

Workbench::~Workbench() = default;

void Workbench::CommandFailed(const std::string& message) {
    ui_.StateChanged();
    ui_.ShowMessage(message);
}

// ---------------------------------------------------------------- settings sheet

void Workbench::ResetSettings() {
    Guard([&] {
        std::vector<int> rows;
        for (int r = 1; r < Grid_set.RowCount(); ++r)
            rows.push_back(r);
        Grid_set.DeleteRowSet(std::move(rows));
        LoadTemplate();
        workbooks_.SetSetup(std::nullopt);
        // Row 0 is no data row: loading the template leaves the options and the alignment there.
        WriteUnmatchedMarkedOnly(Grid_set, false);
        WriteCompareOptions(Grid_set, {});
        WriteRegionAlignment(Grid_set, {});
        for (int row = kSetRowRangeHeadings; row <= kSetRowPairHeadings; ++row) {
            for (int col = kSetColLabel; col <= kSetColLast; ++col)
                SetCellOptions(Grid_set, col, row, gcoLocked, true);
        }
        // The compared rows are typed as often as they are picked from a pane.
        for (int row : {kSetRowFile1Rows, kSetRowFile2Rows}) {
            for (int col : {kSetColFirst, kSetColLast})
                SetCellOptions(Grid_set, col, row, gcoLocked, false);
        }
        MakeDropDown(Grid_set, kSetColFirst, kSetRowMode, {kModeRegion, kModeKeyed});
        Grid_set.Rows(0).SetVisible(false);
        Grid_set.Cells(kSetColFirst, kSetRowSameColor).SetColor(kResetSameColor);
    });
}

// The template lies next to the program rather than in the working directory, so a start from any
// directory finds it; the build puts it there. The program holds the same layout itself: when the file
// is missing or cannot be read, the sheet is built from that layout and the file written again.
bool Workbench::LoadTemplate() {
    const std::string path = ProgramDir + "/" + kTemplateFileName;
    bool damaged = false;
    auto keep = std::move(Grid_set.OnMessage);
    Grid_set.OnMessage = [&damaged](const std::string&) { damaged = true; };
    try {
        LoadFromFile(Grid_set, path);
    } catch (const std::exception&) {
        damaged = true;
    }
    Grid_set.OnMessage = std::move(keep);
    if (!damaged && Grid_set.RowCount() >= kSetFirstPairRow && Grid_set.ColCount() >= 4)
        return true;

    BuildSettingsTemplate(Grid_set);
    Grid_set.SetIsProtected(true);
    std::string message = kMsgTemplateRebuilt;
    try {
        TDezeDataGrid layout;
        BuildSettingsTemplate(layout);
        SaveToFile(layout, path, 1);
        message += "，并已重新写入" + path + "。";
    } catch (const std::exception& e) {
        message += "；无法写入" + path + "：" + e.what();
    }
    ui_.StateChanged();
    ui_.ShowError(message);
    return false;
}

void Workbench::ApplyMode() {
    Guard([&] {
        const std::u16string mode = Grid_set.Cells(kSetColFirst, kSetRowMode).AsString();
        const bool keyed = mode == kModeKeyed;
        if (keyed || mode == kModeRegion) {
            Grid_set.Rows(kSetRowPairTitle).SetVisible(keyed);
            Grid_set.Rows(kSetRowPairHeadings).SetVisible(keyed);
            Grid_set.Cells(kSetColLabel, kSetRowFile1Cols)
                .SetAsString(keyed ? u"文件1关键字段列" : u"文件1比较列");
            Grid_set.Cells(kSetColLabel, kSetRowFile2Cols)
                .SetAsString(keyed ? u"文件2关键字段列" : u"文件2比较列");
            if (!keyed && Grid_set.RowCount() > kSetFirstPairRow) {
                std::vector<int> pairRows;
                for (int r = kSetFirstPairRow; r < Grid_set.RowCount(); ++r)
                    pairRows.push_back(r);
                Grid_set.DeleteRowSet(std::move(pairRows));
            }
            SetRowOptions(Grid_set, kSetFirstPairRow, keyed ? 0 : gcoHidden);
            SetRowOptions(Grid_set, kSetRowRegionAction, keyed ? gcoHidden : 0);
            for (int p = 0; p < 2; ++p) {
                auto& items = PaneMenuEnabled[static_cast<size_t>(p)];
                items[static_cast<size_t>(PaneItem::SetCompareColumn)] = keyed;
                items[static_cast<size_t>(PaneItem::SelectRegion)] = !keyed;
            }
            auto& file1 = PaneMenuEnabled[0];
            file1[static_cast<size_t>(PaneItem::SetFirstRow)] = keyed;
            file1[static_cast<size_t>(PaneItem::SetLastRow)] = keyed;
            file1[static_cast<size_t>(PaneItem::SetKey1)] = keyed;
            if (!keyed) {
                MakeDropDown(Grid_set, kSetColFirst, kSetRowRegionAction,
                             {kRegionMark, kRegionReplace, kRegionReplaceAndMark, kRegionAnnotate});
                SetCellOptions(Grid_set, kSetColFirst, kSetRowRegionAction, gcoLocked, false);
            }
            Grid_set.Rows(kSetRowRegionAction).SetVisible(!keyed);
        }
        Grid_set.Refresh();
        ui_.StateChanged();
    });
}

void Workbench::PreparePairRow(int row) {
    Guard([&] {
        MakeDropDown(Grid_set, kPairColAction, row,
                     {kPairActions[0], kPairActions[1], kPairActions[2], kPairActions[3], kPairActions[4],
                      kPairActions[5]});
        Grid_set.SetCurCell(Grid_set.Selection().CurCol, row);
    });
}

void Workbench::AppendPairRow() {
    Guard([&] {
        Grid_set.SetRowCount(Grid_set.RowCount() + 1);
        PreparePairRow(Grid_set.RowCount() - 1);
    });
}

void Workbench::AddPairRow() {
    Guard([&] {
        // Region comparison has no pair rows: a row added there would stay hidden and be dropped.
        if (Grid_set.Cells(kSetColFirst, kSetRowMode).AsString() == kModeRegion) {
            ui_.ShowMessage(kMsgPairRowsKeyedOnly);
            return;
        }
        AppendPairRow();
        Grid_set.Cells(kPairColAction, Grid_set.RowCount() - 1).SetAsString(std::u16string(kActionColor1));
        settingsModified_ = true;
    });
}

void Workbench::DeletePairRow() {
    Guard([&] {
        const int row = Grid_set.Selection().CurRow;
        if (row >= kSetFirstPairRow) {
            Grid_set.DeleteRows(row, 1);
            settingsModified_ = true;
        }
    });
}

void Workbench::SettingsSelectionChanged(const TZcRange& range) {
    Guard([&] {
        ClearSettingsEnabled = range.Top >= kSetRowFile1Rows && range.Bottom <= kSetRowSameColor;
        if (ClearSettingsEnabled)
            SettingsSelection = range;
        ui_.StateChanged();
    });
}

void Workbench::ClearSelectedSettings() {
    Guard([&] {
        // After a clear the stored top row is 0: a second clear without a new selection does nothing.
        const TZcRange sel = SettingsSelection;
        if (sel.Top < kSetRowFile1Rows)
            return;
        for (int row = sel.Top; row <= sel.Bottom && row <= kSetRowSameColor; ++row) {
            for (int col = std::max(sel.Left, kSetColFirst); col <= sel.Right; ++col) {
                if (row <= kSetRowFile2Cols)
                    Grid_set.Cells(col, row).SetAsInteger(0);
                else
                    Grid_set.Cells(col, row).SetColor(kColorWhite);
            }
        }
        SettingsSelection.Top = 0;
        settingsModified_ = true;
    });
}

void Workbench::SettingsCellTextChanged(int col, int row) {
    settingsModified_ = true;
    if ((row == kSetRowFile1Rows || row == kSetRowFile2Rows) && (col == kSetColFirst || col == kSetColLast))
        TypedRowNumber(Grid_set, col, row);
    if (row == kSetRowMode) {
        // Region comparison chosen by hand starts with an action, not with an empty cell.
        const bool region = Grid_set.Cells(kSetColFirst, kSetRowMode).AsString() == kModeRegion;
        ApplyMode();
        if (region && Grid_set.Cells(kSetColFirst, kSetRowRegionAction).AsString().empty())
            Grid_set.Cells(kSetColFirst, kSetRowRegionAction).SetAsString(std::u16string(kRegionMark));
    }
}

void Workbench::SettingsDblClick() {
    Guard([&] {
        const int row = Grid_set.Selection().CurRow;
        if (row >= kSetRowDifferColor && row <= kSetRowSameColor)
            PickColor(row);
    });
}

void Workbench::PickColor(int row) {
    Guard([&] {
        TZcCellRef cell = Grid_set.Cells(kSetColFirst, row);
        if (auto chosen = ui_.PickColor(ColorToRGB(cell.Color()))) {
            cell.SetColor(*chosen);
            settingsModified_ = true;
        }
    });
}

// ---------------------------------------------------------------- compare and pruning

void Workbench::Compare() {
    Guard([&] {
        // A configuration of whole workbooks compares every sheet pair.
        if (workbooks_.Setup()) {
            workbooks_.Compare();
            return;
        }
        // A second run on panes that a run already changed would mark and append again.
        if (!ConId.empty() && history_.AnyChangedByRun()) {
            const int answer =
                ui_.Ask(kAskCompareAgain, {kAnswerReopenAndCompare, kAnswerCompareAsIs, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return;
            if (answer == 0) {
                if (FileName1.empty() || FileName2.empty()) {
                    ui_.ShowMessage(kMsgFile1NotSet);
                    return;
                }
                if (!LoadWorkbook(Pane::File1, FileName1, SheetNumber(Pane::File1)) ||
                    !LoadWorkbook(Pane::File2, FileName2, SheetNumber(Pane::File2)))
                    return;
            }
        }
        TCompareSetup setup = ReadCompareSetup(Grid_set);
        setup.File1.Name = FileName1;
        setup.File2.Name = FileName2;
        setup.File1.Sheet = SheetNumber(Pane::File1);
        setup.File2.Sheet = SheetNumber(Pane::File2);
        setup.File1.Region = ToRange(Region1);
        setup.File2.Region = ToRange(Region2);
        if (setup.Mode == kModeRegion && CompareReport(setup).empty()) {
            const TRegionSizesQuestion sizes = AskedRegionSizes(Region1, Region2, Alignment());
            if (!sizes.Question.empty() && !ui_.ConfirmRegionSizes(sizes))
                return;
        }
        TWorkbenchProgress progress(*this);
        ProgressDone = false;
        auto record = std::make_unique<TRunRecord>();
        TRunPartnerListener listener(*record);
        TFiltersLifted lifted(*this);
        const std::string message = history_.Run({Pane::File1, Pane::File2}, kUndoCompare, [&] {
            return RunCompareCommand({ConId}, setup, Excel1, Excel2, progress, &listener);
        });
        const bool recorded = record->Heard();
        if (recorded) {
            record->KeepUnmatchedRowTexts(Excel1, Excel2);
            partners_.Recorded(record->Setup(), std::move(listener.Matches), Excel1.RowCount(),
                               Excel2.RowCount());
            RunRecorded(std::move(record));
            // A run takes a blink: the bar would be back at 0 before anyone saw it move.
            ProgressDone = true;
        }
        ui_.StateChanged();
        if (recorded)
            ui_.ShowSummary();
        if (!message.empty())
            ui_.ShowMessage(message);
    });
}

void Workbench::PruneRows(Pane p, bool removeMarked) {
    Guard([&] {
        TFiltersLifted lifted(*this);
        std::vector<int> deleted;
        const std::string message = history_.Run({p}, kUndoPrune, [&] {
            return PruneRowsCommand(PaneGrid(p), Grid_set, p == Pane::File1, removeMarked, &deleted);
        });
        if (message.empty() && results_.Last()) {
            results_.RowsDeleted(p, deleted);
            ShowResultsStatus();
        }
        ui_.StateChanged();
        if (!message.empty())
            ui_.ShowMessage(message);
        else if (!removeMarked && deleted.empty())
            ui_.ShowMessage(kMsgNoUnmarkedRows);
    });
}

// ---------------------------------------------------------------- undo and unsaved work

void Workbench::Undo() {
    Guard([&] {
        TFiltersLifted lifted(*this);
        if (workbooks_.CanUndo()) {
            workbooks_.Undo();
            ui_.StateChanged();
            return;
        }
        if (history_.Undo()) {
            ProgressDone = false;
            ShowResultsStatus();
            ui_.StateChanged();
        }
    });
}

void Workbench::PaneCellEdited(Pane p) {
    history_.Edited(p);
    ui_.StateChanged();
}

Workbench::TSavedConfig Workbench::CurrentConfigFields() const {
    return {ConfigName, FileName1, FileName2, SheetNo1, SheetNo2, workbooks_.Setup()};
}

void Workbench::ConfigSaved() {
    savedConfig_ = CurrentConfigFields();
    settingsModified_ = false;
    configIsNew_ = false;
}

bool Workbench::ConfigModified() const {
    return !ConId.empty() && (configIsNew_ || settingsModified_ || !(savedConfig_ == CurrentConfigFields()));
}

bool Workbench::ConfirmDiscardPane(Pane p) {
    if (!history_.Modified(p))
        return true;
    const int answer = ui_.Ask(p == Pane::File1 ? kAskSavePane1 : kAskSavePane2,
                               {kAnswerSave, kAnswerDiscard, kAnswerCancel}, 0, 2);
    if (answer == 2)
        return false;
    if (answer == 0)
        return SavePaneAs(p);
    history_.Saved(p);
    return true;
}

bool Workbench::ConfirmDiscard() {
    bool goOn = false;
    Guard([&] {
        if (!ConfirmDiscardPane(Pane::File1) || !ConfirmDiscardPane(Pane::File2))
            return;
        if (ConfigModified()) {
            const int answer = ui_.Ask(kAskSaveConfig, {kAnswerSave, kAnswerDiscard, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return;
            if (answer == 0) {
                SaveConfig();
                if (ConfigModified())
                    return;  // the save did not happen; its message said why
            } else {
                ConfigSaved();  // discarded: nothing is asked about it again
            }
        }
        goOn = true;
    });
    return goOn;
}

void Workbench::LockedCellTyped(int col, int row) {
    (void)col;
    (void)row;
    StatusText[1] = kStatusLockedCell;
    ui_.StateChanged();
}

// ---------------------------------------------------------------- progress

void Workbench::SetProgressMax(int max) {
    ProgressMax = max;
}

void Workbench::SetProgressPosition(int position) {
    ProgressPosition = position;
}

void Workbench::RepaintStatus() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRepaint_ < std::chrono::milliseconds(50))
        return;
    lastRepaint_ = now;
    ui_.StateChanged();
    RunPendingMessages();
}

// Commands that arrive while the window runs its messages are ignored (Guard).
void Workbench::RunPendingMessages() {
    processingMessages_ = true;
    try {
        ui_.ProcessMessages();
    } catch (...) {
        processingMessages_ = false;
        throw;
    }
    processingMessages_ = false;
}

}  // namespace pelsora
