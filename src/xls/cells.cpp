/*
 * TCells holds a sheet's ROW records and cell records in two lists indexed by row number.
 * AddRecord takes ownership of ROW and cell records, and it expands a MULRK or MULBLANK into
 * single cells. Each TRow keeps two parallel vectors, one of columns ascending and one of cells,
 * so Get binary-searches while Put appends, replaces or inserts at the same index in both.
 * GetExtent summarises the ROW records and CellExtent summarises the cells actually held.
 */
#include "xls/cells.h"

#include <algorithm>

#include "platform/file_error.h"
#include "xls/record_ids.h"

namespace pelsora {

void TCells::AddRecord(std::unique_ptr<TXlsRecord> record) {
    if (auto* row = dynamic_cast<TRowRecord*>(record.get())) {
        // Released before the raw pointer is rewrapped, so that the original unique_ptr does not
        // free the record that AddRow now owns.
        record.release();
        AddRow(std::unique_ptr<TRowRecord>(row));
    } else if (auto* cell = dynamic_cast<TCellRecord*>(record.get())) {
        record.release();
        AddCell(std::unique_ptr<TCellRecord>(cell));
    } else if (auto* multiple = dynamic_cast<TMultipleValueRecord*>(record.get())) {
        // The record is only read here: CellAt yields new cell records, and the MULRK or MULBLANK
        // itself is freed together with record.
        AddMultiple(*multiple);
    }
}

TCellRecord* TRow::Get(int64_t col) const {
    // Columns outside 16 bits cannot appear in cols_, so they are refused before the cast.
    if (col < 0 || col > 0xFFFF)
        return nullptr;
    // A row filled from column 0 on finds its cell at once.
    auto c = static_cast<size_t>(col);
    // With cells in columns 0, 1 and 2, cols_[2] is 2 and Get(2) needs no search.
    if (c < cols_.size() && cols_[c] == col)
        return cells_[c].get();
    auto it = std::lower_bound(cols_.begin(), cols_.end(), static_cast<uint16_t>(col));
    if (it == cols_.end() || *it != col)
        return nullptr;
    return cells_[static_cast<size_t>(it - cols_.begin())].get();
}

void TRow::Put(uint16_t col, std::unique_ptr<TCellRecord> cell) {
    // Cells that arrive left to right are appended in constant time.
    if (cols_.empty() || cols_.back() < col) {
        cols_.push_back(col);
        cells_.push_back(std::move(cell));
        return;
    }
    auto it = std::lower_bound(cols_.begin(), cols_.end(), col);
    auto at = it - cols_.begin();
    // Here cols_.back() >= col, so lower_bound found an element and it can be dereferenced.
    if (*it == col) {
        cells_[static_cast<size_t>(at)] = std::move(cell);
        return;
    }
    // Inserting at the same offset in both vectors keeps each column paired with its cell.
    cols_.insert(it, col);
    cells_.insert(cells_.begin() + at, std::move(cell));
}

void TCells::AddCell(std::unique_ptr<TCellRecord> cell) {
    uint16_t row = cell->GetRowIndex();
    uint16_t col = cell->GetColIndex();
    if (col >= kSheetColumns)
        return;
    TRow* cells = CellRows.Get(row);
    if (!cells) {
        CellRows.Put(row, std::make_unique<TRow>());
        // The row is fetched again to get the pointer now owned by CellRows.
        cells = CellRows.Get(row);
    }
    cells->Put(col, std::move(cell));
}

void TCells::AddRow(std::unique_ptr<TRowRecord> row) {
    uint16_t index = row->GetRowIndex();
    if (RowRecords.Get(index))
        throw EFileError(TR_FORM("Engine", "重复的ROW记录"), TFileErrorKind::Damaged);
    RowRecords.Put(index, std::move(row));
}

void TCells::AddMultiple(const TMultipleValueRecord& record) {
    uint16_t first = record.GetFirstCol();
    uint16_t last = record.GetLastCol();
    // The counter is 32-bit so that a last column of 0xFFFF cannot wrap it to 0 and loop forever.
    for (uint32_t col = first; col <= last && col < kSheetColumns; ++col)
        AddCell(record.CellAt(static_cast<uint16_t>(col)));
}

TCellRecord* TCells::GetCell(int64_t col, int64_t row) const {
    TRow* cells = CellRows.Get(row);
    return cells ? cells->Get(col) : nullptr;
}

TRowExtent TCells::GetExtent() const {
    TRowExtent e;
    uint32_t rows = 0;
    uint32_t minCol = 0xFFFFFFFFu;
    uint32_t maxCol = 0;
    for (size_t r = 0; r < RowRecords.Count(); ++r) {
        const TRowRecord* row = RowRecords.Get(static_cast<int64_t>(r));
        if (!row)
            continue;
        // The first row found with a record sets FirstRow; LastRowPlus1 follows every later one.
        if (rows == 0)
            e.FirstRow = static_cast<uint32_t>(r);
        e.LastRowPlus1 = static_cast<uint32_t>(r) + 1;
        minCol = std::min<uint32_t>(minCol, row->GetFirstCol());
        maxCol = std::max<uint32_t>(maxCol, row->GetLastCol());
        ++rows;
    }
    if (rows == 0)
        return e;
    e.FirstCol = minCol;
    e.LastColPlus1 = maxCol + 1;
    // For example, 33 ROW records give (33+31)/32 = 2 blocks.
    e.Blocks = (rows + 31) / 32;
    return e;
}

bool TCells::CellExtent(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const {
    bool any = false;
    for (size_t r = 0; r < CellRows.Count(); ++r) {
        const TRow* row = CellRows.Get(static_cast<int64_t>(r));
        if (!row || row->Count() == 0)
            continue;
        // The row's cells are in column order.
        int first = row->Column(0);
        int last = row->Column(row->Count() - 1);
        // The first non-empty row seeds the column bounds so that min and max start from real
        // columns; when no row has cells, the outputs are left untouched.
        if (!any) {
            firstRow = static_cast<int>(r);
            firstCol = first;
            lastCol = last;
            any = true;
        }
        lastRow = static_cast<int>(r);
        firstCol = std::min(firstCol, first);
        lastCol = std::max(lastCol, last);
    }
    return any;
}

}  // namespace pelsora
