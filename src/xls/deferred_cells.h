#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "xls/records_cell.h"

namespace pelsora {

// The cell records of a worksheet left in the workbook stream they were read from: for each cell
// record, MULRK and MULBLANK the position of its header, in stream order. Formulas are kept as
// record objects (their text result may arrive records later): their entries name them here.
// A sheet shown once in a grid is imported from here straight, without a record object per cell.
class TDeferredCells {
  public:
    static constexpr uint32_t kFormulaEntry = 0x80000000u;  // else a stream position
    // Positions above this are not kept: the workbook is then read the ordinary way.
    static constexpr int64_t kMaxPosition = kFormulaEntry - 1;

    bool Empty() const { return Entries.empty(); }
    // True when every cell stands right of or below the one before, none twice: reading the entries
    // in order then visits the cells row by row, each from the left, as the cell store would.
    bool InOrder() const { return inOrder_; }
    // The cells noted for a row (an upper bound of those imported from it).
    int CellsOfRow(int row) const;

    // A cell record or a MULRK/MULBLANK holding the row's columns firstCol..lastCol. Called once per
    // cell record of a sheet: kept in the header so that it is inlined.
    void NoteRecord(int64_t position, uint16_t row, uint16_t firstCol, uint16_t lastCol) {
        NoteCells(row, firstCol, lastCol);
        Entries.push_back(static_cast<uint32_t>(position));
    }
    void NoteFormula(std::unique_ptr<TFormulaRecord> formula);
    void Clear();

    std::vector<uint32_t> Entries;
    std::vector<std::unique_ptr<TFormulaRecord>> Formulas;

  private:
    void NoteCells(uint16_t row, uint16_t firstCol, uint16_t lastCol) {
        // Keys row * 65536 + column, so that any column a record names keeps its place.
        uint32_t first = (static_cast<uint32_t>(row) << 16) | firstCol;
        if (!Entries.empty() && first <= lastKey_)
            inOrder_ = false;
        lastKey_ = (static_cast<uint32_t>(row) << 16) | lastCol;
        if (rowCells_.size() <= row)
            rowCells_.resize(static_cast<size_t>(row) + 1);
        // A row of a sheet holds at most 256 cells; a count past that only asks for more room.
        uint32_t count = rowCells_[row] + (lastCol - firstCol + 1u);
        rowCells_[row] = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    }

    std::vector<uint16_t> rowCells_;
    uint32_t lastKey_ = 0;
    bool inOrder_ = true;
};

}  // namespace pelsora
