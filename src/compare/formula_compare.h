#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// Which file 2 row (or column) stands for a file 1 row (or column) in a run: the one the run paired
// with it; for one it did not pair (a total below the compared rows, a row without a partner), the
// nearest paired one above it (left of it) moved by the same distance, else the nearest below; with no
// pair at all, the same number. So after a row inserted above the data, the total in row 22 of file 1
// stands for row 23 of file 2 whether or not the run compared it.
class TPositionMap {
  public:
    // Pairs may come in any order; the first given for a file 1 position counts.
    void Add(int from, int to) { pairs_.emplace_back(from, to); }
    // Call once all pairs are given.
    void Finish();
    int64_t Map(int from) const;

  private:
    std::vector<std::pair<int, int>> pairs_;
};

struct TFormulaPairing {
    TPositionMap Rows, Cols;
};

// How the formulas of two cells differ (nullopt: they do not): FormulaChanged, FormulaToConstant (file
// 2 holds a constant), ConstantToFormula. Formulas are the texts as the cells keep them ("=B2*C2"), empty for
// a constant. References to the compared sheet are compared through the pairing: file 1's reference stands
// for the file 2 cell paired with the cell it names, with the own cell (row1, col1) standing for (row2,
// col2), and must name that cell with the same "$" flags. References to other sheets, names, functions (case
// and the _xlfn. prefix aside), operators and constants must be the same; blanks outside strings do not
// count.
std::optional<TDiffKind> CompareFormulas(std::u16string_view formula1, std::u16string_view formula2,
                                         const TFormulaPairing& pairing, int col1, int row1, int col2,
                                         int row2);

// The formula text of a cell ("=B2*C2"); empty for a constant and for no cell.
std::u16string FormulaTextOf(const TZcCell* cell);

// Gives the cell at (col, row) of grid the formula of a cell at (fromCol, fromRow) of the other pane,
// its relative references moved by the distance as a spreadsheet's paste moves them (a reference moved
// off the sheet becomes #REF!). Set the cell's value first: a value change drops the formula.
void PasteFormula(TDezeDataGrid& grid, int col, int row, std::u16string_view formula, int fromCol,
                  int fromRow);

}  // namespace pelsora
