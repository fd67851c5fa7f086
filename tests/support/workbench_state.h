#pragma once
// Window state that no command writes on its own (a configuration ID without a database, a label
// before any open, status texts), set up directly for a test.
#include "app/workbench.h"
#include "compare/settings_record.h"

namespace pelsora::test {

inline TWindowState& WritableState(Workbench& wb) {
    return wb.StateForTests();
}

// A pane region put where the person puts it, rows 4 to 7 of the settings sheet (first and last row,
// first and last column), which the next region comparison reads.
inline void SetRegion(Workbench& wb, Pane p, const PaneRegion& r) {
    TDezeDataGrid& set = wb.SettingsGrid();
    WriteSetupNumber(set, SetupSide(p), &TSetupFile::FirstRow, r.Top);
    WriteSetupNumber(set, SetupSide(p), &TSetupFile::LastRow, r.Bottom);
    WriteSetupNumber(set, SetupSide(p), &TSetupFile::Key1, r.Left);
    WriteSetupNumber(set, SetupSide(p), &TSetupFile::Key2, r.Right);
}

}  // namespace pelsora::test
