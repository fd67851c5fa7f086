#pragma once
#include <functional>
#include <string>

#include "grid/grid.h"
#include "platform/message_text.h"

namespace pelsora {

// The cells of range that pass a test (given the cell and its grid column and row), named as the saved sheet
// names them ("单元格 A1、C3", "单元格 A1、…、J9 等 14 个单元格": the first ten and the count), for a save
// that tells which cells it could not write as they were; empty when there are none.
TText CellListNote(const TDezeDataGrid& grid, const TZcRange& range,
                   const std::function<bool(const TZcCell&, int col, int row)>& listed);

}  // namespace pelsora
