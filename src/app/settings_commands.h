#pragma once
#include <optional>
#include <vector>

#include "app/command_context.h"
#include "app/window_state.h"
#include "compare/keyed_compare.h"
#include "compare/settings_record.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "setup/compare_options.h"

namespace pelsora {

// The side of the set-up that a pane's file is.
inline TSetupSide SetupSide(Pane p) {
    return p == Pane::File1 ? &TCompareSetup::File1 : &TCompareSetup::File2;
}

// The settings sheet: its reset, the mode, the pair rows, the selection and in-place edits, the
// colours, and the comparison options, pair tolerances and region alignment kept in it. The workbench
// binds the sheet's OnCellTextChanged, OnSelectionChange and OnDblClick to SettingsCellTextChanged,
// SettingsSelectionChanged and SettingsDblClick.
class TSettingsCommands {
  public:
    explicit TSettingsCommands(const TCommandContext& context);
    TSettingsCommands(const TSettingsCommands&) = delete;
    TSettingsCommands& operator=(const TSettingsCommands&) = delete;

    void ResetSettings();  // "初始化设置"
    void ApplyMode();      // after a change of row 1 or a configuration load
    void PreparePairRow(int row);
    void AddPairRow();     // "增加比较行": a row acting "文件1设置颜色"; not in region comparison
    void DeletePairRow();  // "删除比较行"
    void AppendPairRow();  // an empty pair row, as a load fills them
    void SettingsSelectionChanged(const TZcRange& range);
    void ClearSelectedSettings();                    // "清除设置内容"
    void SettingsCellTextChanged(int col, int row);  // a cell of the settings sheet edited in place
    void SettingsDblClick();                         // a double click on the settings sheet
    void PickColor(int row);  // "设置不同标示颜色" (8), "设置无对应记录颜色" (9)
    // "公式差异颜色" of 比较选项: the mark of cells whose values agree and whose formulas differ.
    void PickFormulaColor();
    TColor FormulaColor() const;
    // A locked settings cell was typed into: the status bar says why nothing happens.
    void LockedCellTyped(int col, int row);

    // ---- comparison options ("比较选项") ----
    // The options of the settings sheet; all off after "初始化设置" and for settings of earlier versions.
    TCompareOptions CompareOptions() const;
    void SetCompareOptions(const TCompareOptions& options);
    // The own tolerance of pair row `row` (13 on); nullopt when it has none or is no pair row.
    std::optional<TTolerance> PairTolerance(int row) const;
    void SetPairTolerance(int row, const std::optional<TTolerance>& tolerance);
    // "确定" of 比较选项: the options and the own tolerance of each pair row from row 13 on. When they
    // change what counts as the same while a run's marks are shown, asks whether to compare again now
    // (as "比较" does) or to keep the marks as they are.
    void ApplyCompareOptions(const TCompareOptions& options,
                             const std::vector<std::optional<TTolerance>>& pairTolerances);
    // "行对齐" and "列对齐": how a region comparison pairs the rows and columns of both regions. Kept in
    // the settings sheet with the options; both off after "初始化设置" and for settings of earlier
    // versions.
    TRegionAlignment Alignment() const;
    void SetAlignment(const TRegionAlignment& alignment);
    // The settings sheet is in region comparison mode ("区域比较").
    bool RegionMode() const;
    // The pane region that a region comparison compares: rows 4 to 7 of the settings sheet as they stand
    // (first and last row, first and last column; a cell that holds no whole number reads 0). The sheet
    // is its only home: a region selected in a pane, typed into the sheet or loaded is the next run's.
    PaneRegion Region(Pane p) const;
    // Rows without a partner in a keyed comparison: marked only (true), or marked and appended to the
    // other file as the colours and the first pair's action decide (false, the default and what the
    // settings of earlier versions do). Kept in the settings sheet with the options.
    bool UnmatchedMarkedOnly() const;
    void SetUnmatchedMarkedOnly(bool markedOnly);
    // What a keyed run of the settings sheet as it stands does with the rows without a partner, were
    // they marked only (markedOnly) or not; under a configuration of whole workbooks, what its runs do
    // (their pairs have the action "文件1设置颜色").
    TUnmatchedHandling UnmatchedRows(bool markedOnly) const;

    // ---- for the other command groups ----
    // A stored configuration's settings written into the sheet, then the mode.
    void ApplyConfigSettings(const TCompareSetup& settings);

  private:
    bool LoadTemplate();

    const TCommandContext context_;
    UiPort& ui_;
    TWindowState& state_;
    TDezeDataGrid& set_;  // the settings sheet
    TCommandGuard& guard_;
    TCommandGroups& groups_;
};

}  // namespace pelsora
