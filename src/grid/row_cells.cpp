/*
 * Keeps a row's cells in one raw buffer managed by hand: cells are built with placement new and
 * destroyed explicitly, so the first size_ slots always hold live cells and the rest is raw
 * storage. Every cell built from another cell gets col_ set right after construction. Ensure finds
 * or inserts a cell, growing through Reallocate, and Clear frees everything; a moved-from row is
 * left empty and usable.
 */
#include "grid/row_cells.h"

#include <algorithm>
#include <new>
#include <utility>

namespace pelsora {
TZcRowCells::TZcRowCells(TZcRowCells&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TZcRowCells& TZcRowCells::operator=(TZcRowCells&& other) noexcept {
    if (this != &other) {
        Clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

uint32_t TZcRowCells::LowerBound(int col) const {
    const TZcCell* it =
        std::lower_bound(data_, data_ + size_, col, [](const TZcCell& cell, int c) { return cell.col_ < c; });
    return static_cast<uint32_t>(it - data_);
}

const TZcCell* TZcRowCells::Search(int col) const {
    // Expects a non-empty row, as Find checks before calling; columns outside the row's range skip
    // the binary search.
    if (col < data_[0].col_ || col > data_[size_ - 1].col_)
        return nullptr;
    uint32_t i = LowerBound(col);
    return i < size_ && data_[i].col_ == col ? data_ + i : nullptr;
}

TZcCell& TZcRowCells::Ensure(int col) {
    // Appending past the last column skips the search: with cells at 2, 3 and 7, column 9 gives i
    // = 3, while column 5 searches and gives i = 2.
    uint32_t i = size_ && data_[size_ - 1].col_ < col ? size_ : LowerBound(col);
    if (i < size_ && data_[i].col_ == col)
        return data_[i];
    if (size_ == capacity_)
        Reallocate(i == size_ ? std::max<uint32_t>(4, capacity_ + capacity_ / 2)
                              : capacity_ + std::max<uint32_t>(2, capacity_ / 8));
    if (i < size_) {
        // Opens position i: the last cell moves into raw storage, the others shift by assignment.
        new (data_ + size_) TZcCell(std::move(data_[size_ - 1]));
        data_[size_].col_ = data_[size_ - 1].col_;
        for (uint32_t k = size_ - 1; k > i; --k) {
            data_[k] = std::move(data_[k - 1]);
            data_[k].col_ = data_[k - 1].col_;
        }
        // The cell at i was moved from; it is destroyed so the new cell can be built in place.
        data_[i].~TZcCell();
    }
    TZcCell* cell = new (data_ + i) TZcCell();
    cell->col_ = static_cast<uint16_t>(col);
    cell->MarkExists();
    ++size_;
    return *cell;
}

void TZcRowCells::EraseFrom(int col) {
    uint32_t i = LowerBound(col);
    for (uint32_t k = i; k < size_; ++k)
        data_[k].~TZcCell();
    size_ = i;
}

void TZcRowCells::Clear() {
    for (uint32_t k = 0; k < size_; ++k)
        data_[k].~TZcCell();
    ::operator delete(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

void TZcRowCells::CopyFrom(const TZcRowCells& other) {
    if (this == &other)
        return;
    Clear();
    if (other.size_ == 0)
        return;
    data_ = static_cast<TZcCell*>(::operator new(sizeof(TZcCell) * other.size_));
    capacity_ = other.size_;
    // size_ counts the cells made so far, so a failed copy leaves a row that Clear() can free.
    for (; size_ < other.size_; ++size_) {
        new (data_ + size_) TZcCell(other.data_[size_]);
        data_[size_].col_ = other.data_[size_].col_;
    }
}

void TZcRowCells::Trim() {
    // With 40 cells and capacity 46 the slack of 6 exceeds max(2, 5), so storage shrinks to 40.
    if (capacity_ - size_ > std::max<uint32_t>(2, size_ / 8))
        Reallocate(size_);
}

void TZcRowCells::Reserve(int count) {
    if (count > 0 && capacity_ - size_ < static_cast<uint32_t>(count))
        Reallocate(size_ + static_cast<uint32_t>(count));
}

void TZcRowCells::Reallocate(uint32_t capacity) {
    // Capacity 0 frees the buffer and leaves data_ null.
    TZcCell* fresh = capacity ? static_cast<TZcCell*>(::operator new(sizeof(TZcCell) * capacity)) : nullptr;
    for (uint32_t k = 0; k < size_; ++k) {
        new (fresh + k) TZcCell(std::move(data_[k]));
        fresh[k].col_ = data_[k].col_;
        data_[k].~TZcCell();
    }
    ::operator delete(data_);
    data_ = fresh;
    capacity_ = capacity;
}

}  // namespace pelsora
