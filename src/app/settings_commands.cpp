// The settings sheet: reset, mode, pair rows, selection, in-place edits and colours, and the comparison
// options ("比较选项"), pair tolerances and region alignment ("行对齐", "列对齐") kept in it, so that
// settings files and configurations carry them with the rest (compare/settings_record.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "app/workbook_session.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

namespace pelsora {
namespace {

// The template's initial same colour is replaced at every reset.
constexpr TColor kResetSameColor = 0x0098F887;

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

TSettingsCommands::TSettingsCommands(const TCommandContext& context)
    : context_(context),
      ui_(context.Ui),
      state_(context.State),
      set_(context.Set),
      guard_(context.Guard),
      groups_(context.Groups) {}

void TSettingsCommands::ResetSettings() {
    guard_.Run([&] {
        std::vector<int> rows;
        for (int r = 1; r < set_.RowCount(); ++r)
            rows.push_back(r);
        set_.DeleteRowSet(std::move(rows));
        LoadTemplate();
        groups_.Workbooks().SetSetup(std::nullopt);
        // Row 0 is no data row: loading the template leaves the options and the alignment there.
        WriteUnmatchedMarkedOnly(set_, false);
        WriteCompareOptions(set_, {});
        WriteRegionAlignment(set_, {});
        for (int row = kSetRowRangeHeadings; row <= kSetRowPairHeadings; ++row) {
            for (int col = kSetColLabel; col <= kSetColLast; ++col)
                SetCellOptions(set_, col, row, gcoLocked, true);
        }
        // The compared rows are typed as often as they are picked from a pane.
        for (int row : {kSetRowFile1Rows, kSetRowFile2Rows}) {
            for (int col : {kSetColFirst, kSetColLast})
                SetCellOptions(set_, col, row, gcoLocked, false);
        }
        MakeDropDown(set_, kSetColFirst, kSetRowMode, {kModeRegion, kModeKeyed});
        set_.Rows(0).SetVisible(false);
        WriteMarkColor(set_, &TMarkColors::Same, kResetSameColor);
    });
}

// The template lies next to the program rather than in the working directory, so a start from any
// directory finds it; the build puts it there. The program holds the same layout itself: when the file
// is missing or cannot be read, the sheet is built from that layout and the file written again.
bool TSettingsCommands::LoadTemplate() {
    const std::string path = context_.DataDir + "/" + kTemplateFileName;
    bool damaged = false;
    auto keep = std::move(set_.OnMessage);
    set_.OnMessage = [&damaged](const TText&) { damaged = true; };
    try {
        LoadFromFile(set_, path);
    } catch (const std::exception&) {
        damaged = true;
    }
    set_.OnMessage = std::move(keep);
    if (!damaged && set_.RowCount() >= kSetFirstPairRow && set_.ColCount() >= 4)
        return true;

    BuildSettingsTemplate(set_);
    set_.SetIsProtected(true);
    TText message;
    try {
        TDezeDataGrid layout;
        BuildSettingsTemplate(layout);
        SaveToFile(layout, path, 1);
        message = TText(
            TR_FORM("Engine",
                    "设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表，并已重新写入%1。"),
            {path});
    } catch (const std::exception& e) {
        const auto* fileError = dynamic_cast<const EFileError*>(&e);
        message =
            TText(TR_FORM("Engine",
                          "设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表；无法写入%1：%2"),
                  {path, fileError ? fileError->Text() : TText::AsIs(e.what())});
    }
    ui_.StateChanged();
    ui_.ShowError(message);
    return false;
}

void TSettingsCommands::ApplyMode() {
    guard_.Run([&] {
        const TSetupMode mode = SetupModeOf(ReadSetupMode(set_));
        const bool keyed = mode == TSetupMode::Keyed;
        if (mode != TSetupMode::None) {
            set_.Rows(kSetRowPairTitle).SetVisible(keyed);
            set_.Rows(kSetRowPairHeadings).SetVisible(keyed);
            set_.Cells(kSetColLabel, kSetRowFile1Cols)
                .SetAsString(keyed ? u"文件1关键字段列" : u"文件1比较列");
            set_.Cells(kSetColLabel, kSetRowFile2Cols)
                .SetAsString(keyed ? u"文件2关键字段列" : u"文件2比较列");
            if (!keyed && set_.RowCount() > kSetFirstPairRow) {
                std::vector<int> pairRows;
                for (int r = kSetFirstPairRow; r < set_.RowCount(); ++r)
                    pairRows.push_back(r);
                set_.DeleteRowSet(std::move(pairRows));
            }
            SetRowOptions(set_, kSetFirstPairRow, keyed ? 0 : gcoHidden);
            SetRowOptions(set_, kSetRowRegionAction, keyed ? gcoHidden : 0);
            for (int p = 0; p < 2; ++p) {
                auto& items = state_.PaneMenuEnabled[static_cast<size_t>(p)];
                items[static_cast<size_t>(PaneItem::SetCompareColumn)] = keyed;
                items[static_cast<size_t>(PaneItem::SelectRegion)] = !keyed;
            }
            auto& file1 = state_.PaneMenuEnabled[0];
            file1[static_cast<size_t>(PaneItem::SetFirstRow)] = keyed;
            file1[static_cast<size_t>(PaneItem::SetLastRow)] = keyed;
            file1[static_cast<size_t>(PaneItem::SetKey1)] = keyed;
            if (!keyed) {
                MakeDropDown(set_, kSetColFirst, kSetRowRegionAction,
                             {kRegionMark, kRegionReplace, kRegionReplaceAndMark, kRegionAnnotate});
                SetCellOptions(set_, kSetColFirst, kSetRowRegionAction, gcoLocked, false);
            }
            set_.Rows(kSetRowRegionAction).SetVisible(!keyed);
        }
        set_.Refresh();
        ui_.StateChanged();
    });
}

void TSettingsCommands::PreparePairRow(int row) {
    guard_.Run([&] {
        MakeDropDown(set_, kPairColAction, row,
                     {kPairActions[0], kPairActions[1], kPairActions[2], kPairActions[3], kPairActions[4],
                      kPairActions[5]});
        set_.SetCurCell(set_.Selection().CurCol, row);
    });
}

void TSettingsCommands::AppendPairRow() {
    guard_.Run([&] {
        set_.SetRowCount(set_.RowCount() + 1);
        PreparePairRow(set_.RowCount() - 1);
    });
}

void TSettingsCommands::AddPairRow() {
    guard_.Run([&] {
        // Region comparison has no pair rows: a row added there would stay hidden and be dropped.
        if (RegionMode()) {
            ui_.ShowMessage(kMsgPairRowsKeyedOnly);
            return;
        }
        AppendPairRow();
        WritePairAction(set_, set_.RowCount() - 1, kActionColor1);
    });
}

void TSettingsCommands::DeletePairRow() {
    guard_.Run([&] {
        const int row = set_.Selection().CurRow;
        if (row >= kSetFirstPairRow) {
            set_.DeleteRows(row, 1);
        }
    });
}

void TSettingsCommands::SettingsSelectionChanged(const TZcRange& range) {
    guard_.Run([&] {
        state_.ClearSettingsEnabled = range.Top >= kSetRowFile1Rows && range.Bottom <= kSetRowSameColor;
        if (state_.ClearSettingsEnabled)
            state_.SettingsSelection = range;
        ui_.StateChanged();
    });
}

void TSettingsCommands::ClearSelectedSettings() {
    guard_.Run([&] {
        // After a clear the stored top row is 0: a second clear without a new selection does nothing.
        const TZcRange sel = state_.SettingsSelection;
        if (sel.Top < kSetRowFile1Rows)
            return;
        for (int row = sel.Top; row <= sel.Bottom && row <= kSetRowSameColor; ++row) {
            for (int col = std::max(sel.Left, kSetColFirst); col <= sel.Right; ++col) {
                if (row <= kSetRowFile2Cols)
                    set_.Cells(col, row).SetAsInteger(0);
                else
                    set_.Cells(col, row).SetColor(kColorWhite);
            }
        }
        state_.SettingsSelection.Top = 0;
    });
}

void TSettingsCommands::SettingsCellTextChanged(int col, int row) {
    if ((row == kSetRowFile1Rows || row == kSetRowFile2Rows) && (col == kSetColFirst || col == kSetColLast))
        TypedRowNumber(set_, col, row);
    if (row == kSetRowMode) {
        // Region comparison chosen by hand starts with an action, not with an empty cell.
        const bool region = RegionMode();
        ApplyMode();
        if (region && ReadRegionAction(set_).empty())
            WriteRegionAction(set_, kRegionMark);
    }
}

void TSettingsCommands::SettingsDblClick() {
    guard_.Run([&] {
        const int row = set_.Selection().CurRow;
        if (row >= kSetRowDifferColor && row <= kSetRowSameColor)
            PickColor(row);
    });
}

void TSettingsCommands::PickColor(int row) {
    guard_.Run([&] {
        TZcCellRef cell = set_.Cells(kSetColFirst, row);
        if (auto chosen = ui_.PickColor(ColorToRGB(cell.Color()))) {
            cell.SetColor(*chosen);
        }
    });
}

void TSettingsCommands::PickFormulaColor() {
    guard_.Run([&] {
        if (auto chosen = ui_.PickColor(ColorToRGB(ReadFormulaColor(set_)))) {
            if (*chosen == ReadFormulaColor(set_))
                return;
            WriteFormulaColor(set_, *chosen);
            ui_.StateChanged();
        }
    });
}

TColor TSettingsCommands::FormulaColor() const {
    return ReadFormulaColor(set_);
}

void TSettingsCommands::LockedCellTyped(int col, int row) {
    (void)col;
    (void)row;
    state_.StatusText[1] = kStatusLockedCell;
    ui_.StateChanged();
}

void TSettingsCommands::ApplyConfigSettings(const TCompareSetup& s) {
    WriteCompareSetup(set_, s, [this] { AppendPairRow(); });
    ApplyMode();
}

TCompareOptions TSettingsCommands::CompareOptions() const {
    return ReadCompareOptions(set_);
}

void TSettingsCommands::SetCompareOptions(const TCompareOptions& options) {
    guard_.Run([&] {
        if (options == ReadCompareOptions(set_))
            return;
        WriteCompareOptions(set_, options);
        ui_.StateChanged();
    });
}

TRegionAlignment TSettingsCommands::Alignment() const {
    return ReadRegionAlignment(set_);
}

void TSettingsCommands::SetAlignment(const TRegionAlignment& alignment) {
    guard_.Run([&] {
        if (alignment == ReadRegionAlignment(set_))
            return;
        WriteRegionAlignment(set_, alignment);
        ui_.StateChanged();
    });
}

bool TSettingsCommands::RegionMode() const {
    return SetupModeOf(ReadSetupMode(set_)) == TSetupMode::Region;
}

PaneRegion TSettingsCommands::Region(Pane p) const {
    const TSetupFile file = ReadCompareSetup(set_).*SetupSide(p);
    return {file.Key1.Or0(), file.FirstRow.Or0(), file.Key2.Or0(), file.LastRow.Or0()};
}

bool TSettingsCommands::UnmatchedMarkedOnly() const {
    return ReadUnmatchedMarkedOnly(set_);
}

void TSettingsCommands::SetUnmatchedMarkedOnly(bool markedOnly) {
    guard_.Run([&] {
        if (markedOnly == ReadUnmatchedMarkedOnly(set_))
            return;
        WriteUnmatchedMarkedOnly(set_, markedOnly);
        ui_.StateChanged();
    });
}

TUnmatchedHandling TSettingsCommands::UnmatchedRows(bool markedOnly) const {
    // Only what the decision reads: the no-partner colour, the first pair's action and the choice.
    TKeyedSettings s;
    s.Colors.NoPartner = ReadMarkColors(set_).NoPartner;
    if (groups_.Workbooks().Setup()) {
        // "比较整个工作簿" sets every pair up with pairs of its own, all of one action.
        TColumnPair every;
        every.Action = std::u16string(kActionColor1);
        s.Pairs.push_back(std::move(every));
    } else if (set_.RowCount() > kSetFirstPairRow) {
        TColumnPair first;
        first.Action = ReadSetupPair(set_, kSetFirstPairRow).Action;
        s.Pairs.push_back(std::move(first));
    }
    s.AppendUnmatched = !markedOnly;
    return UnmatchedHandling(s);
}

std::optional<TTolerance> TSettingsCommands::PairTolerance(int row) const {
    if (row < kSetFirstPairRow || row >= set_.RowCount())
        return std::nullopt;
    return ReadPairTolerance(set_, row);
}

void TSettingsCommands::SetPairTolerance(int row, const std::optional<TTolerance>& tolerance) {
    guard_.Run([&] {
        if (row < kSetFirstPairRow || row >= set_.RowCount() || ReadPairTolerance(set_, row) == tolerance)
            return;
        WritePairTolerance(set_, row, tolerance);
        ui_.StateChanged();
    });
}

void TSettingsCommands::ApplyCompareOptions(const TCompareOptions& options,
                                            const std::vector<std::optional<TTolerance>>& pairTolerances) {
    guard_.Run([&] {
        bool changed = options != ReadCompareOptions(set_);
        SetCompareOptions(options);
        for (size_t i = 0; i < pairTolerances.size(); ++i) {
            const int row = kSetFirstPairRow + static_cast<int>(i);
            changed = changed || (row < set_.RowCount() && ReadPairTolerance(set_, row) != pairTolerances[i]);
            SetPairTolerance(row, pairTolerances[i]);
        }
        // The marks shown were found under the options before: a run under the new ones, now or later.
        const bool runShown = groups_.Results().LastRun() || groups_.Workbooks().Active();
        if (changed && runShown &&
            ui_.Ask(kAskCompareWithNewOptions, {kAnswerCompareAgain, kAnswerNotNow}, 0, 1) == 0)
            groups_.Compare();
    });
}

}  // namespace pelsora
