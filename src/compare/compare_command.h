#pragma once
#include <string>

#include "compare/progress.h"
#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// What the compare command reads besides the settings sheet. Texts are UTF-8.
struct TCompareInput {
    std::string ConId;                 // the current configuration ID
    std::string FileName1, FileName2;  // the file name boxes
    TZcRange Region1, Region2;         // the pane regions
};

// The validation report of the settings sheet: every missing item in order, the first message
// "文件1未设置" as it is and every later one after a carriage return. Empty when nothing is missing.
std::string CompareReport(const TCompareInput& input, TDezeDataGrid& settings);

// The compare command ("比较"). Returns the text of the one message box it shows, empty when the
// comparison ran. Before anything changes it also checks that every settings cell the mode reads as a
// number holds a whole number (rows 4 and 5, in keyed column comparison also the key columns and the
// column references) and lists the cells that do not. The comparison runs with both panes in
// bulk-update state; the progress ends at 0. The listener, when given, hears the comparison (not the
// checks: a command that shows a message tells it nothing).
std::string RunCompareCommand(const TCompareInput& input, TDezeDataGrid& excel1, TDezeDataGrid& excel2,
                              TDezeDataGrid& settings, TCompareProgress& progress,
                              TCompareListener* listener = nullptr);

}  // namespace pelsora
