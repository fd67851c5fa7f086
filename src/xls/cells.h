#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "xls/record_list.h"
#include "xls/records_cell.h"
#include "xls/records_sheet.h"

namespace pelsora {

class TWorkSheet;

// The cells of one row in column order. Memory follows the cells present: a row whose only cell stands
// in column 200 holds one entry, not 201.
class TRow {
  public:
    using Cells = std::vector<std::unique_ptr<TCellRecord>>;

    // The number of cells in the row.
    size_t Count() const { return cells_.size(); }
    // The cell of column col, or none.
    TCellRecord* Get(int64_t col) const;
    // A cell placed where another one stands replaces it.
    void Put(uint16_t col, std::unique_ptr<TCellRecord> cell);
    // The i-th cell in column order and its column.
    TCellRecord* At(size_t i) const { return cells_[i].get(); }
    uint16_t Column(size_t i) const { return cols_[i]; }
    // The cells in column order.
    Cells::const_iterator begin() const { return cells_.begin(); }
    Cells::const_iterator end() const { return cells_.end(); }

  private:
    Cells cells_;
    std::vector<uint16_t> cols_;  // the column of each cell, ascending
};

class TRowRecordList : public TOwningList<TRowRecord> {};

// The extent of the ROW records: first row, last row + 1, first column, last column field + 1 and the
// number of blocks of up to 32 ROW records. All 0 without ROW records.
struct TRowExtent {
    uint32_t FirstRow = 0;
    uint32_t LastRowPlus1 = 0;
    uint32_t FirstCol = 0;
    uint32_t LastColPlus1 = 0;
    uint32_t Blocks = 0;
};

// Rows of ROW records and rows of cells, both indexed directly by row number (then column number):
// finding or placing a cell is two index steps.
class TCells {
  public:
    explicit TCells(TWorkSheet* sheet) : Sheet(sheet) {}

    // A ROW record to AddRow, a cell record to AddCell, a MULRK or MULBLANK to AddMultiple; other
    // records are freed.
    void AddRecord(std::unique_ptr<TXlsRecord> record);
    // A cell placed where another one stands replaces it. Cells beyond the sheet's 256 columns are
    // dropped: no spreadsheet shows them, and a row sized by such a column would cost far more than
    // the file that claims it.
    void AddCell(std::unique_ptr<TCellRecord> cell);
    // Fails with "重复的ROW记录" when the row has a ROW record already.
    void AddRow(std::unique_ptr<TRowRecord> row);
    void AddMultiple(const TMultipleValueRecord& record);
    TCellRecord* GetCell(int64_t col, int64_t row) const;
    TRowRecord* GetRowRecord(int64_t row) const { return RowRecords.Get(row); }
    TRowExtent GetExtent() const;
    // The rows and columns the cells stand in, inclusive; false without cells.
    bool CellExtent(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const;

    TRowRecordList RowRecords;
    TOwningList<TRow> CellRows;
    TWorkSheet* Sheet;
};

}  // namespace pelsora
