#pragma once
#include <cstdint>
#include <memory>

#include "xls/record.h"

namespace pelsora {

class TXlsWriter;

// ROW option bits.
constexpr uint16_t kRowHidden = 0x0020;        // fDyZero: the row is hidden; the height stays stored
constexpr uint16_t kRowCustomHeight = 0x0040;  // height set by hand
constexpr uint16_t kRowHasFormat = 0x0080;
constexpr uint16_t kRowAlwaysSet = 0x0100;

// ROW (16 bytes): u16 row at 0, first column at 2, last column at 4, height at 6 (bits 0-14, twips),
// options at 12, XF at 14 (bits 0-11). Files of other writers hold the last column + 1 at 4; rows
// built for export hold the last column itself.
class TRowRecord : public TXlsRecord {
  public:
    void Create(uint16_t id, int32_t size) override;
    static std::unique_ptr<TRowRecord> Make(uint16_t row, uint16_t xf, uint16_t height, uint16_t lastCol,
                                            uint16_t firstCol);

    uint16_t GetRowIndex() const { return GetWord(0); }
    uint16_t GetFirstCol() const { return GetWord(2); }
    void SetFirstCol(uint16_t col) { SetWord(2, col); }
    uint16_t GetLastCol() const { return GetWord(4); }
    void SetLastCol(uint16_t col) { SetWord(4, col); }
    uint16_t GetHeight() const { return GetWord(6) & 0x7FFF; }
    void SetHeight(uint16_t twips) { SetWord(6, twips & 0x7FFF); }
    uint16_t GetOptions() const { return GetWord(12); }
    // 0 unless the row has a format (option bit 7).
    uint16_t GetXF() const { return (GetOptions() & kRowHasFormat) ? (GetWord(14) & 0x0FFF) : 0; }
    void SetXF(uint16_t xf);
    bool IsAutoHeight() const { return !(GetOptions() & kRowCustomHeight); }
    void SetCustomHeight() { SetWord(12, GetOptions() | kRowCustomHeight); }
    void SetAutoHeight() { SetWord(12, GetOptions() & ~kRowCustomHeight); }
    bool IsHidden() const { return GetOptions() & kRowHidden; }
    void SetHidden(bool hidden) {
        SetWord(12, hidden ? GetOptions() | kRowHidden : GetOptions() & ~kRowHidden);
    }
};

// COLINFO (12 bytes): first and last column, width in 1/256 of the width of "0", XF, options (bit 0
// hidden), reserved.
class TColInfoRecord : public TXlsRecord {
  public:
    uint16_t GetFirstCol() const { return GetWord(0); }
    uint16_t GetLastCol() const { return GetWord(2); }
    uint16_t GetWidth() const { return GetWord(4); }
    uint16_t GetXF() const { return GetWord(6); }
    uint16_t GetOptions() const { return GetWord(8); }
};

// A count at 0, then 8 bytes per range: first row, last row, first column, last column (u16 each).
class TCellRangesRecord : public TXlsRecord {
  public:
    uint16_t GetCount() const { return GetWord(0); }
};

class TMergedCellsRecord : public TCellRangesRecord {};

class TDimensionsRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TDimensionsRecord> Make(uint32_t firstRow, uint32_t lastRowPlus1,
                                                   uint16_t firstCol, uint16_t lastColPlus1);
    uint32_t GetFirstRow() const { return GetLong(0); }
    uint32_t GetLastRow() const { return GetLong(4); }  // the last row + 1
    uint16_t GetFirstCol() const { return GetWord(8); }
    uint16_t GetLastCol() const { return GetWord(10); }  // the last column + 1
};

// u16 options at 0, u16 default row height in twips at 2.
class TDefaultRowHeightRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TDefaultRowHeightRecord> Make(uint16_t options, uint16_t twips);
    uint16_t GetHeight() const { return GetWord(2); }
    void SetHeight(uint16_t twips) { SetWord(2, twips); }
};

// Default column width in characters.
class TDefaultColWidthRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TDefaultColWidthRecord> Make(uint16_t characters);
    uint16_t GetWidth() const { return GetWord(0); }
};

class TStandardWidthRecord : public TXlsRecord {};

// WINDOW2 (18 bytes): options at 0 (bit 1: gridlines shown, bit 3: panes frozen), top row, left column,
// grid-line colour index.
class TWindow2Record : public TXlsRecord {
  public:
    static std::unique_ptr<TWindow2Record> Make(uint16_t options, uint16_t topRow, uint16_t leftCol,
                                                uint16_t gridColor);
    bool IsFrozen() const { return GetWord(0) & 0x0008; }
    void SetFrozen() { SetWord(0, GetWord(0) | 0x0008); }
    bool GridLinesShown() const { return GetWord(0) & 0x0002; }
    void HideGridLines() { SetWord(0, GetWord(0) & ~0x0002); }
};

// PANE (10 bytes): column split, row split, top row of the lower pane, left column of the right pane,
// active pane.
class TPaneRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TPaneRecord> Make();
    uint16_t GetSplitX() const { return GetWord(0); }
    uint16_t GetSplitY() const { return GetWord(2); }
    uint16_t GetTopRow() const { return GetWord(4); }
    uint16_t GetLeftCol() const { return GetWord(6); }
    uint16_t GetActivePane() const { return GetWord(8); }
};

class TProtectRecord : public TXlsRecord {
  public:
    bool IsProtected() const { return GetWord(0) != 0; }
};

class TDBCellRecord : public TXlsRecord {};

// INDEX: u32 0, first row, last row + 1, position of DEFCOLWIDTH, then one DBCELL position per row
// block. The positions are patched into the stream once known.
class TIndexRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TIndexRecord> Make(uint32_t firstRow, uint32_t lastRowPlus1, uint32_t blocks);
    // Remembers where its position fields land, then writes the record.
    void WriteTo(TXlsWriter& writer) override;
    void SetDefColWidthPosition(TXlsWriter& writer, uint32_t position);
    void SetBlockPosition(TXlsWriter& writer, uint32_t block, uint32_t position);

    int64_t DefColWidthFieldPosition = -1;
    int64_t FirstBlockFieldPosition = -1;
};

}  // namespace pelsora
