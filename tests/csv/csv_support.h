#pragma once
#include <string>
#include <string_view>

#include "csv/grid_entry.h"
#include "grid/grid.h"

namespace pelsora::test {

// A pane's grid (fixed row and column) read from UTF-8 text.
inline TCsvFormat ReadText(TDezeDataGrid& grid, std::string_view bytes,
                           std::optional<char16_t> delimiter = std::nullopt) {
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    return ReadCsvIntoGrid(grid, bytes, delimiter, "t.csv");
}

}  // namespace pelsora::test
