/*
 * Implements the out-of-line parts of TDeferredCells: the per-row cell count, the extent of the
 * noted cells, noting a formula, and emptying the store back to its starting state.
 */
#include "xls/deferred_cells.h"

namespace pelsora {

int TDeferredCells::CellsOfRow(int row) const {
    // A negative row, or a row past the last one noted, has no cells.
    return row >= 0 && static_cast<size_t>(row) < rowCells_.size() ? rowCells_[static_cast<size_t>(row)] : 0;
}

bool TDeferredCells::Extent(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const {
    auto first = std::find_if(rowCells_.begin(), rowCells_.end(), [](uint16_t n) { return n != 0; });
    if (first == rowCells_.end())
        return false;
    firstRow = static_cast<int>(first - rowCells_.begin());
    lastRow = static_cast<int>(rowCells_.size()) - 1;  // the vector grows to the last row noted
    firstCol = firstCol_;
    lastCol = lastCol_;
    return true;
}

void TDeferredCells::NoteFormula(std::unique_ptr<TFormulaRecord> formula) {
    NoteCells(formula->GetRowIndex(), formula->GetColIndex(), formula->GetColIndex());
    // The index is taken before the push, so the third formula noted gets entry 0x80000002.
    Entries.push_back({kFormulaEntry | static_cast<uint32_t>(Formulas.size()), 1});
    Formulas.push_back(std::move(formula));
}

void TDeferredCells::Clear() {
    // Swapping with empty vectors also releases their capacity, which clear() would keep.
    std::vector<TEntry>().swap(Entries);
    std::vector<std::unique_ptr<TFormulaRecord>>().swap(Formulas);
    std::vector<uint16_t>().swap(rowCells_);
    lastKey_ = 0;
    // These match the members' initial values, so notes taken after Clear start as on a new
    // object.
    firstCol_ = 0xFFFF;
    lastCol_ = 0;
    inOrder_ = true;
}

}  // namespace pelsora
