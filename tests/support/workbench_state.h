#pragma once
// Window state that no command writes on its own (a configuration ID without a database, a region
// without a pane selection, a label before any open), set up directly for a test.
#include "app/workbench.h"

namespace pelsora {

struct TWorkbenchTestAccess {
    static TWindowState& State(Workbench& wb) { return wb.state_; }
};

namespace test {

inline TWindowState& WritableState(Workbench& wb) {
    return TWorkbenchTestAccess::State(wb);
}

}  // namespace test
}  // namespace pelsora
