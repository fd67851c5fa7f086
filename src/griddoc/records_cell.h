#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/cell.h"
#include "grid/grid.h"
#include "griddoc/record.h"

namespace pelsora {

// x87 80-bit extended precision: 64-bit mantissa with an explicit integer bit, then a u16 holding
// the sign and the exponent biased by 16383. 1.5 is 00 00 00 00 00 00 00 C0 FF 3F.
std::array<uint8_t, 10> DoubleToExtended(double value);
// Values beyond the double range become infinities or underflow towards zero.
double ExtendedToDouble(const std::array<uint8_t, 10>& bytes);

// Head of every cell record, by the sheet's layout version:
//   0x0800 and up:   u32 row, u32 column, u16 style index, u16 cell type (low 7 bits); value at 12
//   0x0700..0x07FF:  u32 row, u32 column, u16 style index; value at 10
//   below 0x0700:    u16 row, u16 column, u16 style index; value at 6
// Records made for writing use 0x0800.
class TZcCellRecord : public TZcDataRecord {
  public:
    uint16_t LayoutVersion() const { return version_; }
    void SetLayoutVersion(uint16_t v) { version_ = v; }

    uint32_t Row() const;
    uint32_t Col() const;
    uint16_t StyleIndex() const;
    uint8_t CellType() const;  // 0 below 0x0800
    size_t ValueOffset() const;

    virtual TZcCellValueType ValueType() const = 0;
    // The typed value as the old layouts give it: the text of a label, empty for the others.
    virtual TZcValue Value() const { return {}; }
    // The value the record holds in its own field (number, text, formula or whole number).
    virtual TZcValue CellValue() const { return {}; }

  protected:
    explicit TZcCellRecord(uint16_t id) : TZcDataRecord(id, 0) {}
    TZcCellRecord(uint16_t id, uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                  size_t valueSize);

  private:
    uint16_t version_ = 0x0800;
};

// 0x0201, no value.
class TZcBlankRecord : public TZcCellRecord {
  public:
    TZcBlankRecord() : TZcCellRecord(kZcBlank) {}
    TZcBlankRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType)
        : TZcCellRecord(kZcBlank, row, col, styleIndex, cellType, 0) {}
    TZcCellValueType ValueType() const override { return zvtNull; }
};

// 0x0203, an 80-bit extended float.
class TZcNumberRecord : public TZcCellRecord {
  public:
    TZcNumberRecord() : TZcCellRecord(kZcNumber) {}
    TZcNumberRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType, double value);
    TZcCellValueType ValueType() const override { return zvtNumber; }
    double Number() const;
    TZcValue CellValue() const override { return TZcValue::FromNumber(Number()); }
};

// 0x0204, a short text.
class TZcLabelRecord : public TZcCellRecord {
  public:
    TZcLabelRecord() : TZcCellRecord(kZcLabel) {}
    TZcLabelRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                   std::u16string_view text);
    TZcCellValueType ValueType() const override { return zvtString; }
    std::u16string Text() const { return GetShortText(ValueOffset()); }
    void Text(std::u16string& out) const { GetShortText(ValueOffset(), out); }
    TZcValue Value() const override { return TZcValue::FromString(Text()); }
    TZcValue CellValue() const override { return TZcValue::FromString(Text()); }
};

// 0x0006, 16 zero bytes, then the formula text as a short text.
class TZcFormulaRecord : public TZcCellRecord {
  public:
    TZcFormulaRecord() : TZcCellRecord(kZcFormula) {}
    TZcFormulaRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                     std::u16string_view formula);
    TZcCellValueType ValueType() const override { return zvtFormula; }
    std::u16string Formula() const { return GetShortText(ValueOffset() + 16); }
    void Formula(std::u16string& out) const { GetShortText(ValueOffset() + 16, out); }
    TZcValue CellValue() const override { return TZcValue::FromFormula(Formula()); }
};

// 0x0002, an i32.
class TZcIntegerRecord : public TZcCellRecord {
  public:
    TZcIntegerRecord() : TZcCellRecord(kZcInteger) {}
    TZcIntegerRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType, int32_t value);
    TZcCellValueType ValueType() const override { return zvtInteger; }
    int32_t Integer() const { return GetInt(ValueOffset()); }
    TZcValue CellValue() const override { return TZcValue::FromInteger(Integer()); }
};

// 0x2001, a ticked-or-not cell: the byte at body offset 10 (whatever the layout). Never written.
class TZcCheckBoxCellRecord : public TZcCellRecord {
  public:
    TZcCheckBoxCellRecord() : TZcCellRecord(kZcCheckBoxCell) {}
    TZcCellValueType ValueType() const override { return zvtInteger; }
    bool Checked() const { return GetByte(10) != 0; }
    TZcValue CellValue() const override { return TZcValue::FromInteger(Checked() ? 1 : 0); }
};

// 0x00E5: u16 count, then per range u16 first row, last row, first column, last column (inclusive).
class TZcMergedCellsRecord : public TZcDataRecord {
  public:
    TZcMergedCellsRecord() : TZcDataRecord(kZcMergedCells, 0) {}
    explicit TZcMergedCellsRecord(const std::vector<TZcRange>& ranges);  // at most 65535 ranges
    // The stated count, limited to the ranges the body holds.
    size_t Count() const;
    TZcRange Range(size_t i) const;
};

// Row-and-column strings: u32 row, u32 column, short text.
class TZcRowColStringRecord : public TZcDataRecord {
  public:
    uint32_t Row() const { return GetDWord(0); }
    uint32_t Col() const { return GetDWord(4); }
    std::u16string Text() const { return GetShortText(8); }

  protected:
    explicit TZcRowColStringRecord(uint16_t id) : TZcDataRecord(id, 0) {}
    TZcRowColStringRecord(uint16_t id, uint32_t row, uint32_t col, std::u16string_view text);
};

// 0x2002, the cell's tag.
class TZcTagRecord : public TZcRowColStringRecord {
  public:
    TZcTagRecord() : TZcRowColStringRecord(kZcTag) {}
    TZcTagRecord(uint32_t row, uint32_t col, std::u16string_view text)
        : TZcRowColStringRecord(kZcTag, row, col, text) {}
};

// 0x2003, the cell's hint.
class TZcHintRecord : public TZcRowColStringRecord {
  public:
    TZcHintRecord() : TZcRowColStringRecord(kZcHint) {}
    TZcHintRecord(uint32_t row, uint32_t col, std::u16string_view text)
        : TZcRowColStringRecord(kZcHint, row, col, text) {}
};

// 0x2004, the cell's postil (note).
class TZcPostilRecord : public TZcRowColStringRecord {
  public:
    TZcPostilRecord() : TZcRowColStringRecord(kZcPostil) {}
    TZcPostilRecord(uint32_t row, uint32_t col, std::u16string_view text)
        : TZcRowColStringRecord(kZcPostil, row, col, text) {}
};

// 0x2010, the cell's name.
class TZcCellNameRecord : public TZcRowColStringRecord {
  public:
    TZcCellNameRecord() : TZcRowColStringRecord(kZcCellName) {}
    TZcCellNameRecord(uint32_t row, uint32_t col, std::u16string_view text)
        : TZcRowColStringRecord(kZcCellName, row, col, text) {}
};

// Column strings: u32 column index, short text.
class TZcIndexStringRecord : public TZcDataRecord {
  public:
    uint32_t Index() const { return GetDWord(0); }
    std::u16string Text() const { return GetShortText(4); }

  protected:
    explicit TZcIndexStringRecord(uint16_t id) : TZcDataRecord(id, 0) {}
    TZcIndexStringRecord(uint16_t id, uint32_t index, std::u16string_view text);
};

// 0x2011, the column's name.
class TZcColNameRecord : public TZcIndexStringRecord {
  public:
    TZcColNameRecord() : TZcIndexStringRecord(kZcColName) {}
    TZcColNameRecord(uint32_t index, std::u16string_view text)
        : TZcIndexStringRecord(kZcColName, index, text) {}
};

// 0x2022, the column's tag.
class TZcColTagRecord : public TZcIndexStringRecord {
  public:
    TZcColTagRecord() : TZcIndexStringRecord(kZcColTag) {}
    TZcColTagRecord(uint32_t index, std::u16string_view text)
        : TZcIndexStringRecord(kZcColTag, index, text) {}
};

// 0x2023, the column's formula.
class TZcColFormulaRecord : public TZcIndexStringRecord {
  public:
    TZcColFormulaRecord() : TZcIndexStringRecord(kZcColFormula) {}
    TZcColFormulaRecord(uint32_t index, std::u16string_view text)
        : TZcIndexStringRecord(kZcColFormula, index, text) {}
};

}  // namespace pelsora
