#pragma once
#include <cstdint>
#include <new>

#include "grid/cell.h"

namespace pelsora {

// The cells of one grid row, sorted by column, each cell carrying its column: a row costs what its
// cells cost, however far right they lie. Finding a column is one comparison when the row's cells sit
// side by side from its first column (the common case: an imported or compared sheet), else a binary
// search. A new cell in the middle moves the cells right of it; filling a row from left to right only
// appends. Room grows by half when cells are appended (a row being filled) and by a few cells when one
// is inserted (a row already filled and trimmed).
class TZcRowCells {
  public:
    TZcRowCells() = default;
    TZcRowCells(const TZcRowCells&) = delete;
    TZcRowCells& operator=(const TZcRowCells&) = delete;
    TZcRowCells(TZcRowCells&& other) noexcept;
    TZcRowCells& operator=(TZcRowCells&& other) noexcept;
    ~TZcRowCells() { Clear(); }

    int Size() const { return static_cast<int>(size_); }
    bool Empty() const { return size_ == 0; }
    TZcCell* begin() { return data_; }
    TZcCell* end() { return data_ + size_; }
    const TZcCell* begin() const { return data_; }
    const TZcCell* end() const { return data_ + size_; }
    static int Column(const TZcCell& cell) { return cell.col_; }

    const TZcCell* Find(int col) const {
        // Nothing right of the last cell: a row being filled from the left is asked this most.
        if (size_ == 0 || col > data_[size_ - 1].col_)
            return nullptr;
        // Cells side by side from the first one: the column gives the position.
        auto guess = static_cast<uint32_t>(col - data_[0].col_);
        if (guess < size_ && data_[guess].col_ == col)
            return data_ + guess;
        return Search(col);
    }
    TZcCell* Find(int col) { return const_cast<TZcCell*>(static_cast<const TZcRowCells*>(this)->Find(col)); }
    // The cell at the column, created when there is none. References to cells right of it are no
    // longer valid afterwards when it is new.
    TZcCell& Ensure(int col);
    // Ensure(col) for a reader filling the row from the left: a column right of every cell of the row
    // with room reserved costs a store of the new cell; anything else is Ensure's work.
    TZcCell& Append(int col) {
        if (size_ == capacity_ || (size_ && data_[size_ - 1].col_ >= col))
            return Ensure(col);
        TZcCell* cell = new (data_ + size_) TZcCell();
        cell->col_ = static_cast<uint16_t>(col);
        cell->MarkExists();
        ++size_;
        return *cell;
    }
    // One past the last column that holds a cell (0 for an empty row).
    int Span() const { return size_ ? data_[size_ - 1].col_ + 1 : 0; }
    // Drops the cells from the column on.
    void EraseFrom(int col);
    // Drops every cell and frees the storage.
    void Clear();
    // Gives back the room reserved for more cells when it is more than a few.
    void Trim();
    // Makes room for count more cells, so that adding them allocates nothing.
    void Reserve(int count);
    // Makes this row's cells copies of other's (copying is explicit: rows are moved, not copied).
    void CopyFrom(const TZcRowCells& other);

  private:
    const TZcCell* Search(int col) const;
    uint32_t LowerBound(int col) const;
    void Reallocate(uint32_t capacity);

    TZcCell* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace pelsora
