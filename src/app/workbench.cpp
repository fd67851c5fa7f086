#include "app/workbench.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "compare/compare_command.h"
#include "compare/region_compare.h"
#include "compare/run_record.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "compare/stored_rows.h"
#include "config/config_db.h"

namespace pelsora {
namespace {

TZcRange ToRange(const PaneRegion& r) {
    return {r.Left, r.Top, r.Right, r.Bottom};
}

// A region whose bottom is the last used row, as far as the pane reaches.
PaneRegion WithLastUsedRow(PaneRegion r, const TDezeDataGrid& pane) {
    if (r.Bottom == kLastUsedRow)
        r.Bottom = std::max(pane.RowCount() - 1, 0);
    return r;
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
    return RegionSizesQuestion(n(rows1), n(cols1), n(rows2), n(cols2), alignment.Columns);
}

}  // namespace

// The status bar's progress bar as the comparisons see it.
class TWorkbenchProgress : public TCompareProgress {
  public:
    explicit TWorkbenchProgress(Workbench& wb) : wb_(wb) {}
    void SetMax(int max) override { wb_.SetProgressMax(max); }
    void SetPosition(int position) override { wb_.SetProgressPosition(position); }
    int Position() const override { return wb_.State().ProgressPosition; }
    void Repaint() override { wb_.RepaintStatus(); }

  private:
    Workbench& wb_;
};

Workbench::Workbench(UiPort& ui, std::string dataDir) : ui_(ui), dataDir_(std::move(dataDir)) {
    for (auto& pane : state_.PaneMenuEnabled)
        pane.fill(true);
    state_.StatusText[0] = TR_FORM("Engine", "配置文件");
    // The settings sheet is protected: its locked cells (labels, and the values that the pane menus
    // write) cannot be typed over; the mode, the region action and the pair rows can. The panes are
    // protected only when the opened sheet is.
    gridSet_.SetIsProtected(true);
    gridSet_.OnCellTextChanged = [this](int col, int row) {
        settingsCommands_.SettingsCellTextChanged(col, row);
    };
    gridSet_.OnSelectionChange = [this](const TZcRange& range) {
        settingsCommands_.SettingsSelectionChanged(range);
    };
    gridSet_.OnDblClick = [this] { settingsCommands_.SettingsDblClick(); };
    // The document loader reports a damaged settings file or template here and goes on.
    gridSet_.OnMessage = [this](const TText& message) { ui_.ShowMessage(message); };
    excel1_.OnSelectionChange = [this](const TZcRange& range) {
        paneCommands_.PaneSelectionChanged(Pane::File1, range);
    };
    excel2_.OnSelectionChange = [this](const TZcRange& range) {
        paneCommands_.PaneSelectionChanged(Pane::File2, range);
    };
    excel1_.OnCellTextChanged = [this](int, int) { paneCommands_.PaneCellEdited(Pane::File1); };
    excel2_.OnCellTextChanged = [this](int, int) { paneCommands_.PaneCellEdited(Pane::File2); };
}

Workbench::~Workbench() = default;

// The boxes change as the person types: nothing is opened or checked until a command uses them.
void Workbench::SetFileName(Pane p, std::string file) {
    (p == Pane::File1 ? state_.FileName1 : state_.FileName2) = std::move(file);
}

void Workbench::SetSheetNumber(Pane p, double sheet) {
    (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = sheet;
}

void Workbench::SetConfigName(std::string name) {
    state_.ConfigName = std::move(name);
}

void Workbench::Compare() {
    Guard([&] {
        // A configuration of whole workbooks compares every sheet pair.
        if (workbooks_.Setup()) {
            workbooks_.Compare();
            return;
        }
        NameShownFiles();
        // A second run on panes that a run already changed would mark and append again.
        bool asTheyAre = false;
        if (!state_.ConId.empty() && Results().History().AnyChangedByRun()) {
            const int answer =
                ui_.Ask(kAskCompareAgain, {kAnswerReopenAndCompare, kAnswerCompareAsIs, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return;
            asTheyAre = answer == 1;
            if (answer == 0) {
                if (state_.FileName1.empty() || state_.FileName2.empty()) {
                    ui_.ShowMessage(kMsgFile1NotSet);
                    return;
                }
                // The same sheets anew: the columns keep the widths the person gave them.
                for (Pane p : {Pane::File1, Pane::File2}) {
                    if (!Panes().LoadWorkbook(p, p == Pane::File1 ? state_.FileName1 : state_.FileName2,
                                              Panes().SheetNumber(p), TPaneCommands::TFailedOpen::Empty,
                                              true))
                        return;
                }
            }
        }
        TCompareSetup setup = ReadCompareSetup(gridSet_);
        setup.File1.Name = state_.FileName1;
        setup.File2.Name = state_.FileName2;
        setup.File1.Sheet = Panes().SheetNumber(Pane::File1);
        setup.File2.Sheet = Panes().SheetNumber(Pane::File2);
        setup.File1.Region = ToRange(Settings().Region(Pane::File1));
        setup.File2.Region = ToRange(Settings().Region(Pane::File2));
        // Rows below the end row are asked about in the files as opened: on panes compared as they are,
        // they may be rows the last run appended.
        if (!asTheyAre && CompareReport(setup).Empty()) {
            if (const std::vector<TShortRange> shortFiles = ShortRanges(setup, excel1_, excel2_);
                !shortFiles.empty()) {
                const int answer = ui_.AskShortRows(ShortRowsQuestion(shortFiles));
                if (answer != 0 && answer != 1)
                    return;
                if (answer == 0) {
                    // Every row chosen: the set-up keeps it, as the settings sheet shows and a save stores.
                    CompareToLastUsedRows(setup, shortFiles);
                    for (const TShortRange& f : shortFiles)
                        WriteSetupNumber(gridSet_, SetupSide(f.File == 1 ? Pane::File1 : Pane::File2),
                                         &TSetupFile::LastRow, kLastUsedRow);
                    ui_.StateChanged();
                }
            }
        }
        if (setup.IsRegion() && CompareReport(setup).Empty()) {
            const TRegionSizesQuestion sizes = AskedRegionSizes(
                WithLastUsedRow(Settings().Region(Pane::File1), excel1_),
                WithLastUsedRow(Settings().Region(Pane::File2), excel2_), Settings().Alignment());
            if (!sizes.Question.Empty() && !ui_.ConfirmRegionSizes(sizes))
                return;
        }
        TWorkbenchProgress progress(*this);
        state_.ProgressDone = false;
        auto record = std::make_unique<TRunRecord>();
        record->ShowTextsOf(excel1_, excel2_);
        TRunPartnerListener listener(*record);
        TResultsCommands::TFiltersLifted lifted(Results());
        const TText message = Results().History().Run({Pane::File1, Pane::File2}, kUndoCompare, [&] {
            return RunCompareCommand({state_.ConId}, setup, excel1_, excel2_, progress, &listener);
        });
        const bool recorded = record->Heard();
        if (recorded) {
            record->KeepUnmatchedRowTexts(excel1_, excel2_);
            Results().Partners().Recorded(record->Setup(), std::move(listener.Matches), excel1_.RowCount(),
                                          excel2_.RowCount());
            Results().RunRecorded(std::move(record));
            // A run takes a blink: the bar would be back at 0 before anyone saw it move.
            state_.ProgressDone = true;
        }
        ui_.StateChanged();
        if (recorded)
            ui_.ShowSummary();
        if (!message.Empty())
            ui_.ShowMessage(message);
    });
}

// A pane that shows a workbook while its name box is empty (a new configuration keeps the panes, a box
// emptied by hand): the run compares that workbook, so the box names it, with the sheet shown.
void Workbench::NameShownFiles() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        std::string& box = p == Pane::File1 ? state_.FileName1 : state_.FileName2;
        if (!box.empty() || Panes().LoadedFile(p).empty() || Panes().LoadedSheet(p) < 0)
            continue;
        box = Panes().LoadedFile(p);
        (p == Pane::File1 ? state_.SheetNo1 : state_.SheetNo2) = Panes().LoadedSheet(p);
        (p == Pane::File1 ? state_.Label1 : state_.Label2) = box;
    }
}

bool Workbench::ConfirmDiscard() {
    bool goOn = false;
    Guard([&] {
        if (!Panes().ConfirmDiscardPane(Pane::File1) || !Panes().ConfirmDiscardPane(Pane::File2))
            return;
        if (Configs().ConfigModified()) {
            const int answer = ui_.Ask(kAskSaveConfig, {kAnswerSave, kAnswerDiscard, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return;
            if (answer == 0) {
                Configs().SaveConfig();
                if (Configs().ConfigModified())
                    return;  // the save did not happen; its message said why
            } else {
                Configs().ConfigSaved();  // discarded: nothing is asked about it again
            }
        }
        goOn = true;
    });
    return goOn;
}

bool Workbench::ConfirmClose() {
    if (!ConfirmDiscard())
        return false;
    bool goOn = false;
    Guard([&] {
        // Settings edited without a configuration have no place to be kept but a new one.
        if (state_.ConId.empty() && Configs().SettingsChanged()) {
            const int answer = ui_.Ask(kAskKeepSetup, {kAnswerSave, kAnswerDiscard, kAnswerCancel}, 0, 2);
            if (answer == 2)
                return;
            if (answer == 0) {
                Configs().SaveAsNewConfig();
                if (state_.ConId.empty() || Configs().ConfigModified())
                    return;  // the name was not given or the save did not happen; its message said why
            }
        }
        goOn = true;
    });
    return goOn;
}

void Workbench::SetProgressMax(int max) {
    state_.ProgressMax = max;
}

void Workbench::SetProgressPosition(int position) {
    state_.ProgressPosition = position;
}

void Workbench::RepaintStatus() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRepaint_ < std::chrono::milliseconds(50))
        return;
    lastRepaint_ = now;
    ui_.StateChanged();
    // Commands that arrive while the window runs its messages are ignored (Guard).
    guard_.RunPendingMessages();
}

void Workbench::SetBusyAfter(std::chrono::milliseconds wait) {
    Panes().SetBusyAfter(wait);
}

bool Workbench::StartUp() {
    const std::string path = dataDir_ + "/" + kDatabaseFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ui_.ShowMessage(DatabaseMissingMessage(path));
        return false;
    }
    state_.StatusText[0] = TText(TR_FORM("Engine", "配置文件：%1"), {path});
    ui_.StateChanged();
    if (!Configs().OpenDatabase(path))
        return false;
    Configs().FillConfigMenu();
    Settings().ResetSettings();
    Guard([&] {
        gridSet_.Rows(kSetRowRegionAction).SetVisible(false);
        SetProgressPosition(0);
        Configs().ConfigSaved();
        ui_.StateChanged();
    });
    return true;
}

}  // namespace pelsora
