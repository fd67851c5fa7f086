#pragma once
#include <string>

#include "grid/grid.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

namespace pelsora::test {

inline std::string XlsxPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/xlsx/" + name;
}

// What a pane shows of an .xlsx sheet (the front door does the same).
inline void OpenXlsxAsPane(TDezeDataGrid& grid, const std::string& path, int sheet) {
    grid.SetRowCount(1);
    LoadFromXlsx(grid, path, sheet);
    ApplyPaneLook(grid);
}

}  // namespace pelsora::test
