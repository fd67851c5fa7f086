/*
 * Stores worksheet cells as the bytes of their records in one growing buffer, with the start
 * offset of each row and a side list of record objects kept at their byte offset. Each Add method
 * first calls Place, which drops cells beyond the sheet's columns, opens every row up to this one
 * at the buffer's end and notes the cell's key; Append then grows the buffer and writes the header
 * with row, column and XF. WriteRow interleaves a row's bytes with its kept records, and MoveInto
 * rebuilds record objects in the same order.
 */
#include "xls/written_cells.h"

#include <algorithm>
#include <cstring>

#include "xls/cells.h"
#include "xls/record_ids.h"
#include "xls/writer.h"

namespace pelsora {

namespace {

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLong(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t WordAt(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool TWrittenCells::Place(uint16_t col, uint16_t row) {
    if (col >= kSheetColumns)
        return false;
    // Rows skipped over get the same start as the next, so they hold no bytes: with used_ at 120
    // and three rows opened, a cell in row 5 pushes 120 for rows 3, 4 and 5.
    while (rowBegin_.size() <= row)
        rowBegin_.push_back(used_);
    lastKey_ = Key(col, row);
    empty_ = false;
    return true;
}

uint8_t* TWrittenCells::Append(uint16_t id, uint16_t size, uint16_t col, uint16_t row, uint16_t xf) {
    const size_t at = used_;
    used_ += 4u + size;
    if (used_ > capacity_) {
        // At least what is needed, at least double, at least 4096 bytes, so appends cost amortised
        // constant time.
        const size_t capacity = std::max<size_t>({used_, 2 * capacity_, 4096});
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        if (at > 0)
            std::memcpy(bigger.get(), bytes_.get(), at);
        bytes_ = std::move(bigger);
        capacity_ = capacity;
    }
    uint8_t* p = bytes_.get() + at;
    PutWord(p, id);
    PutWord(p + 2, size);
    PutWord(p + 4, row);
    PutWord(p + 6, col);
    PutWord(p + 8, xf);
    return p + 10;
}

void TWrittenCells::AddNumber(uint16_t col, uint16_t row, uint16_t xf, double value) {
    if (!Place(col, row))
        return;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t* p = Append(kRecNumber, 14, col, row, xf);
    PutLong(p, static_cast<uint32_t>(bits));
    PutLong(p + 4, static_cast<uint32_t>(bits >> 32));
}

void TWrittenCells::AddLabelSst(uint16_t col, uint16_t row, uint16_t xf, uint32_t sstIndex) {
    if (Place(col, row))
        PutLong(Append(kRecLabelSst, 10, col, row, xf), sstIndex);
}

void TWrittenCells::AddBlank(uint16_t col, uint16_t row, uint16_t xf) {
    if (Place(col, row))
        Append(kRecBlank, 6, col, row, xf);
}

void TWrittenCells::AddBoolErr(uint16_t col, uint16_t row, uint16_t xf, uint8_t value, bool isError) {
    if (!Place(col, row))
        return;
    uint8_t* p = Append(kRecBoolErr, 8, col, row, xf);
    p[0] = value;
    p[1] = isError ? 1 : 0;
}

void TWrittenCells::AddRecord(std::unique_ptr<TCellRecord> cell) {
    const uint16_t row = cell->GetRowIndex();
    if (Place(cell->GetColIndex(), row))
        kept_.push_back({row, used_, std::move(cell)});
}

void TWrittenCells::WriteRow(TXlsWriter& writer, size_t row) const {
    if (row >= rowBegin_.size())
        return;
    size_t from = rowBegin_[row];
    const size_t end = row + 1 < rowBegin_.size() ? rowBegin_[row + 1] : used_;
    // Cells arrive in order, so kept_ is sorted by row and a binary search finds the row's first
    // kept cell.
    auto k = std::lower_bound(kept_.begin(), kept_.end(), row,
                              [](const Kept& kept, size_t r) { return kept.Row < r; });
    for (; k != kept_.end() && k->Row == row; ++k) {
        writer.WriteBytes(bytes_.get() + from, k->At - from);
        from = k->At;
        k->Cell->WriteTo(writer);
    }
    writer.WriteBytes(bytes_.get() + from, end - from);
}

void TWrittenCells::MoveInto(TCells& cells) {
    auto k = kept_.begin();
    for (size_t row = 0; row < rowBegin_.size(); ++row) {
        size_t at = rowBegin_[row];
        const size_t end = row + 1 < rowBegin_.size() ? rowBegin_[row + 1] : used_;
        while (true) {
            // A kept cell is checked before the end test, so one standing last in its row is still
            // moved.
            if (k != kept_.end() && k->Row == row && k->At == at) {
                cells.AddCell(std::move(k->Cell));
                ++k;
                continue;
            }
            if (at >= end)
                break;
            const uint8_t* p = bytes_.get() + at;
            const uint16_t size = WordAt(p + 2);
            std::unique_ptr<TXlsRecord> record = CreateRecord(WordAt(p), size);
            record->WriteData(p + 4, 0, size);
            cells.AddCell(std::unique_ptr<TCellRecord>(static_cast<TCellRecord*>(record.release())));
            at += 4u + size;
        }
    }
    bytes_.reset();
    used_ = capacity_ = 0;
    std::vector<size_t>().swap(rowBegin_);
    kept_.clear();
    lastKey_ = 0;
    empty_ = true;
}

}  // namespace pelsora
