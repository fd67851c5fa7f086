#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "xls/records_cell.h"

namespace pelsora {

class TCells;
class TXlsWriter;

// The cells of a worksheet made to be saved, held as the bytes their records write, in the order they
// were added: row by row, each row from the left. A large sheet then costs the bytes of its records
// instead of a record object per cell. A formula cell, which writes the records that follow its
// FORMULA too, keeps its record object and writes it in its place.
class TWrittenCells {
  public:
    // Whether a cell at (col, row) can be appended: it comes right of or below every cell held. A cell
    // beyond the sheet's 256 columns always can: it is dropped, as the cell store drops it.
    bool Follows(uint16_t col, uint16_t row) const {
        return col >= kSheetColumns || empty_ || Key(col, row) > lastKey_;
    }
    bool Empty() const { return empty_; }
    // The last row holding a cell + 1.
    size_t RowCount() const { return rowBegin_.size(); }

    // The records TNumberRecord, TLabelSSTRecord, TBlankRecord and TBoolErrRecord::Make make, as
    // bytes; the cell must follow the ones held (Follows).
    void AddNumber(uint16_t col, uint16_t row, uint16_t xf, double value);
    void AddLabelSst(uint16_t col, uint16_t row, uint16_t xf, uint32_t sstIndex);
    void AddBlank(uint16_t col, uint16_t row, uint16_t xf);
    void AddBoolErr(uint16_t col, uint16_t row, uint16_t xf, uint8_t value, bool isError);
    // A cell that writes itself (a formula): kept as it is.
    void AddRecord(std::unique_ptr<TCellRecord> cell);

    // Writes the cells of the row, in order.
    void WriteRow(TXlsWriter& writer, size_t row) const;
    // Hands every cell to the cell store as a record object, in order, and empties this store: for a
    // sheet whose cells no longer arrive in order.
    void MoveInto(TCells& cells);

  private:
    struct Kept {
        size_t Row;
        size_t At;  // where in bytes_ the cell stands
        std::unique_ptr<TCellRecord> Cell;
    };

    static uint32_t Key(uint16_t col, uint16_t row) { return (static_cast<uint32_t>(row) << 16) | col; }
    // Takes the place of the next cell and starts its row; false for a cell beyond the sheet's columns.
    bool Place(uint16_t col, uint16_t row);
    // Appends the header and a body of size bytes starting with row, column and XF; the body's rest.
    uint8_t* Append(uint16_t id, uint16_t size, uint16_t col, uint16_t row, uint16_t xf);

    // The records' bytes are bytes_[0, used_) of capacity_ bytes, grown by doubling without zeroing.
    std::unique_ptr<uint8_t[]> bytes_;
    size_t used_ = 0;
    size_t capacity_ = 0;
    std::vector<size_t> rowBegin_;  // by row: where its cells start in bytes_
    std::vector<Kept> kept_;        // in order
    uint32_t lastKey_ = 0;
    bool empty_ = true;
};

}  // namespace pelsora
