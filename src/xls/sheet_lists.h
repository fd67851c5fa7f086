#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "xls/record_list.h"
#include "xls/records_sheet.h"

namespace pelsora {

class TXlsWriter;

// The settings of one column.
struct TColInfo {
    uint16_t Column = 0;
    uint16_t XF = 0;
    int32_t PixelWidth = 0;  // screen pixels
    uint16_t RawWidth = 0;   // 1/256 of the width of "0" in the workbook's first font
    uint16_t OptionFlags = 0;

    bool IsHidden() const { return OptionFlags & 0x0001; }
    void SetHidden(bool hidden) { OptionFlags = hidden ? (OptionFlags | 0x0001) : (OptionFlags & ~0x0001); }
    void SetPixelWidth(int32_t pixels) { PixelWidth = pixels; }
};

// Column settings, one entry per column, sorted by column.
class TColInfoList : public TOwningList<TColInfo> {
  public:
    explicit TColInfoList(int32_t defaultCharWidth) : DefaultCharWidth(defaultCharWidth) {}

    // Whether the column has an entry, and the position where it is or would be inserted.
    bool Find(uint16_t column, size_t& position);
    // The column's entry, inserted at its sorted place (XF 0, widths 0, options 0) when missing.
    TColInfo& GetOrAdd(uint16_t column);
    // One entry per column of the record's range.
    void AddFromRecord(const TColInfoRecord& record);
    // Runs of neighbouring columns with equal width, XF and options become one COLINFO each.
    void WriteTo(TXlsWriter& writer);

    bool Sorted = true;
    int32_t DefaultCharWidth;

  private:
    void Sort();
};

// An inclusive range of cells.
struct TCellRange {
    uint16_t FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
    bool operator==(const TCellRange&) const = default;
};

class TMergedRangeList {
  public:
    size_t GetCount() const { return ranges_.size(); }
    const TCellRange& GetRange(size_t position) const { return ranges_.at(position); }
    void AddRange(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol) {
        ranges_.push_back({firstRow, lastRow, firstCol, lastCol});
    }
    // Appends the ranges of a MERGEDCELLS record in record order.
    void AddFromRecord(const TMergedCellsRecord& record);
    // MERGEDCELLS records of at most 500 ranges each; nothing without ranges.
    void WriteTo(TXlsWriter& writer) const;

  private:
    std::vector<TCellRange> ranges_;
};

}  // namespace pelsora
