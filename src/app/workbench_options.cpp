// The comparison options of the current configuration ("比较选项") and its region alignment ("行对齐",
// "列对齐"). They live in the settings sheet (compare/settings_record.h), so settings files and
// configurations carry them with the rest.
#include "app/workbench.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"

namespace pelsora {

TCompareOptions Workbench::CompareOptions() {
    return ReadCompareOptions(Grid_set);
}

void Workbench::SetCompareOptions(const TCompareOptions& options) {
    Guard([&] {
        // An unchanged value returns here, so the settings are not marked modified and the window
        // is not redrawn for nothing.
        if (options == ReadCompareOptions(Grid_set))
            return;
        WriteCompareOptions(Grid_set, options);
        // Marks the settings as edited, so the change counts as unsaved work.
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

TRegionAlignment Workbench::Alignment() const {
    return ReadRegionAlignment(Grid_set);
}

void Workbench::SetAlignment(const TRegionAlignment& alignment) {
    Guard([&] {
        if (alignment == ReadRegionAlignment(Grid_set))
            return;
        WriteRegionAlignment(Grid_set, alignment);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

// Reads the mode cell through CellAt, which returns a pointer: when that cell is null, the sheet
// counts as not in region mode.
bool Workbench::RegionMode() const {
    const TZcCell* mode = Grid_set.CellAt(kSetColFirst, kSetRowMode);
    return mode && mode->AsString() == kModeRegion;
}

bool Workbench::UnmatchedMarkedOnly() const {
    return ReadUnmatchedMarkedOnly(Grid_set);
}

void Workbench::SetUnmatchedMarkedOnly(bool markedOnly) {
    Guard([&] {
        if (markedOnly == ReadUnmatchedMarkedOnly(Grid_set))
            return;
        WriteUnmatchedMarkedOnly(Grid_set, markedOnly);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

TUnmatchedHandling Workbench::UnmatchedRows(bool markedOnly) const {
    // Only what the decision reads: the no-partner colour, the first pair's action and the choice.
    auto& set = const_cast<TDezeDataGrid&>(Grid_set);
    TKeyedSettings s;
    s.Colors.NoPartner = set.Cells(kSetColFirst, kSetRowNoPartnerColor).Color();
    // The first pair's action is read only when the sheet has a pair row; without one, Pairs stays
    // empty.
    if (set.RowCount() > kSetFirstPairRow) {
        TColumnPair first;
        first.Action = set.Cells(kPairColAction, kSetFirstPairRow).AsString();
        s.Pairs.push_back(std::move(first));
    }
    // The flag is turned around: marked-only means unmatched rows are not appended.
    s.AppendUnmatched = !markedOnly;
    return UnmatchedHandling(s);
}

std::optional<TTolerance> Workbench::PairTolerance(int row) {
    // Any row outside the pair rows has no tolerance, for example a row above kSetFirstPairRow or
    // one at RowCount or beyond.
    if (row < kSetFirstPairRow || row >= Grid_set.RowCount())
        return std::nullopt;
    return ReadPairTolerance(Grid_set, row);
}

void Workbench::SetPairTolerance(int row, const std::optional<TTolerance>& tolerance) {
    Guard([&] {
        // As with the getter, an out-of-range row is ignored, and so is a tolerance equal to the
        // stored one.
        if (row < kSetFirstPairRow || row >= Grid_set.RowCount() ||
            ReadPairTolerance(Grid_set, row) == tolerance)
            return;
        WritePairTolerance(Grid_set, row, tolerance);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

}  // namespace pelsora
