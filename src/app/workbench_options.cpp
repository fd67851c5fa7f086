// The comparison options of the current configuration ("比较选项") and its region alignment ("行对齐",
// "列对齐"). They live in the settings sheet (compare/settings_record.h), so settings files and
// configurations carry them with the rest.
#include "app/workbench.h"
#include "compare/settings_record.h"

namespace pelsora {

TCompareOptions Workbench::CompareOptions() {
    return ReadCompareOptions(gridSet_);
}

void Workbench::SetCompareOptions(const TCompareOptions& options) {
    Guard([&] {
        if (options == ReadCompareOptions(gridSet_))
            return;
        WriteCompareOptions(gridSet_, options);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

TRegionAlignment Workbench::Alignment() const {
    return ReadRegionAlignment(gridSet_);
}

void Workbench::SetAlignment(const TRegionAlignment& alignment) {
    Guard([&] {
        if (alignment == ReadRegionAlignment(gridSet_))
            return;
        WriteRegionAlignment(gridSet_, alignment);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

std::optional<TTolerance> Workbench::PairTolerance(int row) {
    if (row < kSetFirstPairRow || row >= gridSet_.RowCount())
        return std::nullopt;
    return ReadPairTolerance(gridSet_, row);
}

void Workbench::SetPairTolerance(int row, const std::optional<TTolerance>& tolerance) {
    Guard([&] {
        if (row < kSetFirstPairRow || row >= gridSet_.RowCount() ||
            ReadPairTolerance(gridSet_, row) == tolerance)
            return;
        WritePairTolerance(gridSet_, row, tolerance);
        settingsModified_ = true;
        ui_.StateChanged();
    });
}

}  // namespace pelsora
