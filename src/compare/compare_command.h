#pragma once
#include <string>

#include "compare/compare_setup.h"
#include "compare/progress.h"
#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// What the compare command reads besides the set-up. Texts are UTF-8.
struct TCompareInput {
    std::string ConId;  // the current configuration ID
};

// The compare command ("比较"). Returns the text of the one message box it shows, empty when the
// comparison ran: without a configuration that message, else the validation report (CompareReport)
// when it is not empty. Before anything changes it also checks that every number the mode reads is a
// whole number (the rows of both files, in keyed column comparison also the key columns and the
// column references) and that no column lies beyond a pane's, and lists what does not. The comparison
// runs with both panes in bulk-update state; the progress ends at 0. The listener, when given, hears
// the comparison (not the checks: a command that shows a message tells it nothing). End rows of
// kLastUsedRow compare up to the pane's last row (WithLastUsedRows).
TText RunCompareCommand(const TCompareInput& input, const TCompareSetup& setup, TDezeDataGrid& excel1,
                        TDezeDataGrid& excel2, TCompareProgress& progress,
                        TCompareListener* listener = nullptr);

}  // namespace pelsora
