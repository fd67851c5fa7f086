#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "xls/record_ids.h"
#include "xls/records_cell.h"

namespace pelsora {

// A cell of the kinds a large sheet is made of, as its record's bytes give it: a NUMBER, RK or cell of
// a MULRK (kValueNumber), a LABELSST (kValueText: SSTIndex) or a BLANK or cell of a MULBLANK
// (kValueBlank).
struct TCellFields {
    uint16_t Row = 0;
    uint16_t Col = 0;
    uint16_t XF = 0;
    int Kind = kValueBlank;
    double Number = 0;
    uint32_t SSTIndex = 0;
};

// The cell records of a worksheet left in the workbook stream they were read from, in stream order:
// runs of cell records that follow one another in the stream (the position of the first header and
// how many), and each MULRK and MULBLANK by itself. Formulas are kept as record objects (their text
// result may arrive records later): their entries name them here.
// A sheet shown once in a grid is imported from here straight, without a record object per cell.
class TDeferredCells {
  public:
    static constexpr uint32_t kFormulaEntry = 0x80000000u;  // else a stream position
    // Count records from stream position At, each right after the one before; or a formula:
    // kFormulaEntry | its index in Formulas, Count 1.
    struct TEntry {
        uint32_t At = 0;
        uint32_t Count = 1;
    };
    // Positions above this are not kept: the workbook is then read the ordinary way.
    static constexpr int64_t kMaxPosition = kFormulaEntry - 1;

    bool Empty() const { return Entries.empty(); }
    // True when every cell stands right of or below the one before, none twice: reading the entries
    // in order then visits the cells row by row, each from the left, as the cell store would.
    bool InOrder() const { return inOrder_; }
    // The cells noted for a row (an upper bound of those imported from it).
    int CellsOfRow(int row) const;
    // The rows and columns the noted cells stand in, inclusive; false when none was noted.
    bool Extent(int& firstRow, int& lastRow, int& firstCol, int& lastCol) const;

    // A cell record or a MULRK/MULBLANK holding the row's columns firstCol..lastCol, as an entry of
    // its own. Kept in the header and always inlined: called for cell records by the hundred thousand.
    [[gnu::always_inline]] void NoteRecord(int64_t position, uint16_t row, uint16_t firstCol,
                                           uint16_t lastCol) {
        NoteCells(row, firstCol, lastCol);
        Entries.push_back({static_cast<uint32_t>(position), 1});
    }
    // Single cell records that follow one another in the stream, noted as one entry: what NoteRecord
    // notes of each is kept in the object (a local of the reading loop, whose fields stay in
    // registers) and handed to the cells once per row and once at the end of the run.
    class TRunNotes {
      public:
        explicit TRunNotes(TDeferredCells& cells) : cells_(cells) {}
        TRunNotes(const TRunNotes&) = delete;
        TRunNotes& operator=(const TRunNotes&) = delete;

        // The record at position, which follows the one noted before, if any.
        [[gnu::always_inline]] void Note(size_t position, uint16_t row, uint16_t col) {
            const uint32_t key = (static_cast<uint32_t>(row) << 16) | col;
            if (count_ == 0) {
                start_ = static_cast<uint32_t>(position);
                firstKey_ = key;
                row_ = row;
            } else if (key <= lastKey_) {
                inOrder_ = false;
            }
            if (row != row_) {
                cells_.CountRowCells(row_, rowCount_);
                row_ = row;
                rowCount_ = 0;
            }
            ++rowCount_;
            lastKey_ = key;
            firstCol_ = std::min(firstCol_, col);
            lastCol_ = std::max(lastCol_, col);
            ++count_;
        }
        // Notes the run as an entry; the next record noted starts another.
        void End() {
            if (count_ == 0)
                return;
            cells_.NoteRun(*this);
            count_ = 0;
            rowCount_ = 0;
            inOrder_ = true;
            firstCol_ = 0xFFFF;
            lastCol_ = 0;
        }

      private:
        friend class TDeferredCells;
        TDeferredCells& cells_;
        uint32_t start_ = 0;
        uint32_t count_ = 0;
        uint32_t firstKey_ = 0;
        uint32_t lastKey_ = 0;
        uint32_t rowCount_ = 0;
        uint16_t row_ = 0;
        uint16_t firstCol_ = 0xFFFF;
        uint16_t lastCol_ = 0;
        bool inOrder_ = true;
    };
    void NoteFormula(std::unique_ptr<TFormulaRecord> formula);
    void Clear();

    // The records in order over the stream they were noted in. The cells of a record that lies whole
    // in the stream and holds every field its kind has go to fields, those of a MULRK or MULBLANK
    // one by one up to the sheet's last column; any other record (a formula, another kind, a body
    // shorter than its kind's or cut short by the end of the stream) goes to record as its position
    // (or formula entry), which reads it as a record object and so gives the same cells or fails as
    // that read does.
    template <typename Fields, typename Record>
    void ForEach(std::span<const uint8_t> stream, Fields&& fields, Record&& record) const {
        for (const TEntry& e : Entries) {
            size_t at = e.At;
            for (uint32_t n = 0; n < e.Count; ++n) {
                if ((e.At & kFormulaEntry) || at > stream.size() || stream.size() - at < 4) {
                    record(static_cast<uint32_t>(at));
                    break;  // a formula, or a header the stream cuts: the read fails there
                }
                const uint8_t* b = stream.data() + at + 4;
                auto size = static_cast<size_t>(b[-2] | (b[-1] << 8));
                if (stream.size() - at - 4 < size ||
                    !Decode(static_cast<uint16_t>(b[-4] | (b[-3] << 8)), b, size, fields))
                    record(static_cast<uint32_t>(at));
                at += 4 + size;
            }
        }
    }
    // Every record's position (or formula entry) in order, given to visit.
    template <typename Visit>
    void ForEachPosition(std::span<const uint8_t> stream, Visit&& visit) const {
        for (const TEntry& e : Entries) {
            size_t at = e.At;
            for (uint32_t n = 0; n < e.Count; ++n) {
                visit(static_cast<uint32_t>(at));
                if (n + 1 < e.Count)  // a run lies whole in the stream: its headers are there
                    at += 4 + static_cast<size_t>(stream[at + 2] | (stream[at + 3] << 8));
            }
        }
    }

    std::vector<TEntry> Entries;
    std::vector<std::unique_ptr<TFormulaRecord>> Formulas;

  private:
    static uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    static uint32_t Long(const uint8_t* p) { return Word(p) | (static_cast<uint32_t>(Word(p + 2)) << 16); }
    static double Double(const uint8_t* p) {
        uint64_t bits = Long(p) | (static_cast<uint64_t>(Long(p + 4)) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The cells of one record body to fields; false when the record is left to the record object.
    template <typename Fields>
    static bool Decode(uint16_t id, const uint8_t* b, size_t size, Fields& fields) {
        TCellFields f;
        f.Row = Word(b);
        f.Col = Word(b + 2);
        switch (id) {
            case kRecNumber:
                if (size < 14)
                    return false;
                f.XF = Word(b + 4);
                f.Kind = kValueNumber;
                f.Number = Double(b + 6);
                fields(f);
                return true;
            case kRecRk:
                if (size < 10)
                    return false;
                f.XF = Word(b + 4);
                f.Kind = kValueNumber;
                f.Number = DecodeRK(Long(b + 6));
                fields(f);
                return true;
            case kRecLabelSst:
                if (size < 10)
                    return false;
                f.XF = Word(b + 4);
                f.Kind = kValueText;
                f.SSTIndex = Long(b + 6);
                fields(f);
                return true;
            case kRecBlank:
                if (size < 6)
                    return false;
                f.XF = Word(b + 4);
                fields(f);
                return true;
            case kRecMulRk:
            case kRecMulBlank: {
                // Row, first column, an entry per column (XF, and for MULRK an RK value), last column.
                if (size < 6)
                    return false;
                const size_t entrySize = id == kRecMulRk ? 6 : 2;
                uint16_t first = f.Col;
                uint32_t last = std::min<uint32_t>(Word(b + size - 2), kSheetColumns - 1);
                if (first > last)
                    return true;
                if (4 + entrySize * (last - first + 1) + 2 > size)
                    return false;
                f.Kind = id == kRecMulRk ? kValueNumber : kValueBlank;
                const uint8_t* e = b + 4;
                for (uint32_t col = first; col <= last; ++col, e += entrySize) {
                    f.Col = static_cast<uint16_t>(col);
                    f.XF = Word(e);
                    if (id == kRecMulRk)
                        f.Number = DecodeRK(Long(e + 2));
                    fields(f);
                }
                return true;
            }
            default:
                return false;
        }
    }

    // A run's notes, as NoteRecord would have noted its records one by one.
    void NoteRun(const TRunNotes& run) {
        if ((run.firstKey_ <= lastKey_ && !Entries.empty()) || !run.inOrder_)
            inOrder_ = false;
        lastKey_ = run.lastKey_;
        firstCol_ = std::min(firstCol_, run.firstCol_);
        lastCol_ = std::max(lastCol_, run.lastCol_);
        CountRowCells(run.row_, run.rowCount_);
        Entries.push_back({run.start_, run.count_});
    }
    void CountRowCells(uint16_t row, uint32_t count) {
        if (rowCells_.size() <= row)
            rowCells_.resize(static_cast<size_t>(row) + 1);
        // A row of a sheet holds at most 256 cells; a count past that only asks for more room.
        rowCells_[row] = static_cast<uint16_t>(std::min<uint32_t>(rowCells_[row] + count, 0xFFFF));
    }

    [[gnu::always_inline]] void NoteCells(uint16_t row, uint16_t firstCol, uint16_t lastCol) {
        // Keys row * 65536 + column, so that any column a record names keeps its place.
        uint32_t first = (static_cast<uint32_t>(row) << 16) | firstCol;
        if (first <= lastKey_ && !Entries.empty())
            inOrder_ = false;
        lastKey_ = (static_cast<uint32_t>(row) << 16) | lastCol;
        firstCol_ = std::min(firstCol_, firstCol);
        lastCol_ = std::max(lastCol_, lastCol);
        if (rowCells_.size() <= row)
            rowCells_.resize(static_cast<size_t>(row) + 1);
        // A row of a sheet holds at most 256 cells; a count past that only asks for more room.
        uint32_t count = rowCells_[row] + (lastCol - firstCol + 1u);
        rowCells_[row] = static_cast<uint16_t>(std::min<uint32_t>(count, 0xFFFF));
    }

    std::vector<uint16_t> rowCells_;
    uint32_t lastKey_ = 0;
    uint16_t firstCol_ = 0xFFFF;
    uint16_t lastCol_ = 0;
    bool inOrder_ = true;
};

}  // namespace pelsora
