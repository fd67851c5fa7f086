#pragma once
#include <cstdint>
#include <string>

#include "grid/print_setup.h"
#include "griddoc/record.h"

namespace pelsora {

// 0x0200, 14 bytes: u32 fixed row count, u32 last row index, u16 fixed column count, u16 last column
// index, u16 zero. A grid without rows or columns stores all-ones as its last index.
class TZcDimensionsRecord : public TZcDataRecord {
  public:
    TZcDimensionsRecord() : TZcDataRecord(kZcDimensions, 0) {}
    TZcDimensionsRecord(uint32_t fixedRows, int lastRow, uint16_t fixedCols, int lastCol);
    uint32_t FixedRows() const { return GetDWord(0); }
    uint32_t LastRow() const { return GetDWord(4); }
    uint16_t FixedCols() const { return GetWord(8); }
    uint16_t LastCol() const { return GetWord(10); }
};

// 0x007D, 12 bytes: u16 first column, u16 last column, u16 width in twips, u16 style index, u16 reserved
// word, u16 cell type.
class TZcColInfoRecord : public TZcDataRecord {
  public:
    TZcColInfoRecord() : TZcDataRecord(kZcColInfo, 0) {}
    TZcColInfoRecord(uint16_t first, uint16_t last, uint16_t width, uint16_t styleIndex, uint16_t reserved,
                     uint16_t cellType);
    uint16_t First() const { return GetWord(0); }
    uint16_t Last() const { return GetWord(2); }
    uint16_t Width() const { return GetWord(4); }
    uint16_t StyleIndex() const { return GetWord(6); }
    uint16_t Reserved() const { return GetWord(8); }
    uint16_t CellType() const { return GetWord(10); }
};

// Row flags of a ROW record.
constexpr uint16_t kZcRowCustomHeight = 0x0001;
constexpr uint16_t kZcRowPageBreak = 0x0002;
constexpr uint16_t kZcRowHidden = 0x0004;

// 0x0208, 20 bytes: u16 row, u16 first column written, u16 column count, u16 height in twips (bit 15
// ignored), 4 zero bytes, u8 options (bit 7: a style index is present), u8 options (bit 0 set), u16
// style index in bits 0 to 11, u16 outline level, u16 row flags. Older documents stop after 16 or 18
// bytes.
class TZcRowRecord : public TZcDataRecord {
  public:
    TZcRowRecord() : TZcDataRecord(kZcRow, 0) {}
    TZcRowRecord(uint16_t row, uint16_t firstCol, uint16_t colCount, uint16_t heightTwips,
                 uint16_t styleIndex, uint16_t level, uint16_t flags);
    uint16_t RowIndex() const { return GetWord(0); }
    uint16_t FirstCol() const { return GetWord(2); }
    uint16_t ColCount() const { return GetWord(4); }
    uint16_t Height() const { return GetWord(6) & 0x7FFF; }
    bool HasStyle() const { return (GetByte(12) & 0x80) != 0; }
    uint16_t StyleIndex() const { return HasStyle() ? GetWord(14) & 0x0FFF : 0; }
    uint16_t Level() const { return Size() >= 18 ? GetWord(16) : 0xFFFF; }  // 0xFFFF: none
    uint16_t Flags() const { return Size() >= 20 ? GetWord(18) : 0; }
};

// 0x2005, 49 bytes: six f64 margins in millimetres (top, bottom, left, right, header, footer), then a
// zero byte.
class TZcPageMarginRecord : public TZcDataRecord {
  public:
    TZcPageMarginRecord() : TZcDataRecord(kZcPageMargin, 0) {}
    explicit TZcPageMarginRecord(const TZcPageMargins& m);
    TZcPageMargins Margins() const;
};

// 0x2006: u16 style index, i32 height, u8 print on all pages, short text at 7.
class TZcReportTitleRecord : public TZcDataRecord {
  public:
    TZcReportTitleRecord() : TZcDataRecord(kZcReportTitle, 0) {}
    TZcReportTitleRecord(uint16_t styleIndex, int32_t height, bool printOnAllPages,
                         std::u16string_view caption);
    uint16_t StyleIndex() const { return GetWord(0); }
    int32_t Height() const { return GetInt(2); }
    bool PrintOnAllPages() const { return GetByte(6) != 0; }
    std::u16string Caption() const { return GetShortText(7); }
};

// 0x2007 and 0x2008: u16 style index, i32 row, i32 column, i32 height, u8 print on all pages, short
// text at 15.
class TZcBasePageHeaderFooterRecord : public TZcDataRecord {
  public:
    uint16_t StyleIndex() const { return GetWord(0); }
    int32_t Row() const { return GetInt(2); }
    int32_t Col() const { return GetInt(6); }
    int32_t Height() const { return GetInt(10); }
    bool PrintOnAllPages() const { return GetByte(14) != 0; }
    std::u16string Caption() const { return GetShortText(15); }

  protected:
    explicit TZcBasePageHeaderFooterRecord(uint16_t id) : TZcDataRecord(id, 0) {}
    TZcBasePageHeaderFooterRecord(uint16_t id, uint16_t styleIndex, const TZcPageHeaderFooter& item);
};

class TZcPageHeaderRecord : public TZcBasePageHeaderFooterRecord {
  public:
    TZcPageHeaderRecord() : TZcBasePageHeaderFooterRecord(kZcPageHeader) {}
    TZcPageHeaderRecord(uint16_t styleIndex, const TZcPageHeaderFooter& item)
        : TZcBasePageHeaderFooterRecord(kZcPageHeader, styleIndex, item) {}
};

class TZcPageFooterRecord : public TZcBasePageHeaderFooterRecord {
  public:
    TZcPageFooterRecord() : TZcBasePageHeaderFooterRecord(kZcPageFooter) {}
    TZcPageFooterRecord(uint16_t styleIndex, const TZcPageHeaderFooter& item)
        : TZcBasePageHeaderFooterRecord(kZcPageFooter, styleIndex, item) {}
};

// 0x2009, 42 bytes. Offsets 14 to 41 are taken only from a body of 42 bytes or more.
class TZcPageSetupRecord : public TZcDataRecord {
  public:
    static constexpr size_t kSize = 42;
    TZcPageSetupRecord() : TZcDataRecord(kZcPageSetup, 0) {}
    explicit TZcPageSetupRecord(const TZcPageSetup& p);
    TZcPageSetup PageSetup() const;
};

// 0x200A, 49 bytes: u8 bit 0 whole sheet, then twelve i32: top row, row count, left column, column
// count, and the top, left, bottom and right title ranges (first and count each).
class TZcPrintRangeRecord : public TZcDataRecord {
  public:
    static constexpr size_t kSize = 49;
    TZcPrintRangeRecord() : TZcDataRecord(kZcPrintRange, 0) {}
    explicit TZcPrintRangeRecord(const TZcPrintRange& r);
    TZcPrintRange PrintRange() const;
};

}  // namespace pelsora
