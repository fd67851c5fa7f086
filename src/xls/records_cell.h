#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "xls/record.h"
#include "xls/xls_value.h"

namespace pelsora {

class TScratchRecords;
class TShareStrList;

// Value kinds of cell records.
constexpr int kValueBlank = 0;
constexpr int kValueNumber = 1;
constexpr int kValueText = 2;
constexpr int kValueBoolean = 3;

// Records that start with u16 row at 0 and u16 column at 2. A body of 3 bytes or less is rejected
// when the record is made: "0x%x 记录无效".
class TBaseRowColRecord : public TXlsRecord {
  public:
    void Create(uint16_t id, int32_t size) override;
    // The check Create makes of a body size read from a file.
    static void CheckBodySize(uint16_t id, int32_t size);
    uint16_t GetRowIndex() const { return GetWord(0); }
    void SetRowIndex(uint16_t row) { SetWord(0, row); }
    uint16_t GetColIndex() const { return GetWord(2); }
    void SetColIndex(uint16_t col) { SetWord(2, col); }
};

// A cell: row, column and u16 XF index at 4.
class TCellRecord : public TBaseRowColRecord {
  public:
    uint16_t GetXF() const { return GetWord(4); }
    void SetXF(uint16_t xf) { SetWord(4, xf); }

    virtual TXlsValue GetValue() const { return {}; }
    virtual double GetNumber() const { return 0; }
    virtual std::u16string GetText() const { return {}; }
    virtual int GetValueKind() const { return kValueBlank; }
    virtual bool IsFormula() const { return false; }
};

class TBlankRecord : public TCellRecord {
  public:
    static std::unique_ptr<TBlankRecord> Make(uint16_t row, uint16_t col, uint16_t xf);
};

// IEEE double at 6.
class TNumberRecord : public TCellRecord {
  public:
    static std::unique_ptr<TNumberRecord> Make(uint16_t row, uint16_t col, uint16_t xf, double value);
    TXlsValue GetValue() const override { return GetNumber(); }
    double GetNumber() const override { return GetDouble(6); }
    std::u16string GetText() const override;
    int GetValueKind() const override { return kValueNumber; }
};

// BOOLERR: u8 value at 6, u8 at 7 telling an error code (1) from a boolean (0). Read only.
class TBoolErrRecord : public TCellRecord {
  public:
    // A boolean (value 1 or 0) or, with isError, an error code.
    static std::unique_ptr<TBoolErrRecord> Make(uint16_t row, uint16_t col, uint16_t xf, uint8_t value,
                                                bool isError);
    bool IsError() const { return GetByte(7) != 0; }
    // TRUE or FALSE, or the error text such as #DIV/0!
    TXlsValue GetValue() const override;
    double GetNumber() const override { return IsError() ? 0 : GetByte(6); }
    std::u16string GetText() const override { return XlsValueToText(GetValue()); }
    int GetValueKind() const override { return IsError() ? kValueText : kValueBoolean; }
};

// RK value (a compressed number) as u32 at 6.
class TRKRecord : public TCellRecord {
  public:
    static std::unique_ptr<TRKRecord> Make(uint16_t row, uint16_t col, uint16_t xf, double value);
    // Fails with `无效的单元格值: "%s"` when no RK form holds the number exactly.
    void SetValue(const TXlsValue& v);
    TXlsValue GetValue() const override { return GetNumber(); }
    double GetNumber() const override;
    std::u16string GetText() const override;
    int GetValueKind() const override { return kValueNumber; }
};

// The two RK forms: a double's high 32 bits, or a 30-bit integer; bit 0 divides by 100.
double DecodeRK(uint32_t rk);
// False when neither form (with or without the factor 100) holds the value exactly.
bool EncodeRK(double value, uint32_t& rk);

// BIFF2 INTEGER: 3 attribute bytes at 4, u16 value at 7.
class TIntegerRecord : public TCellRecord {
  public:
    TXlsValue GetValue() const override { return GetNumber(); }
    double GetNumber() const override { return GetWord(7); }
    std::u16string GetText() const override;
    int GetValueKind() const override { return kValueNumber; }
};

// Text at 6, count width 2.
class TLabelRecord : public TCellRecord {
  public:
    TXlsValue GetValue() const override { return GetText(); }
    std::u16string GetText() const override { return TextOf(false); }
    // The text, compressed characters as Latin-1 (latin1) or through the user's code page.
    std::u16string TextOf(bool latin1) const;
    int GetValueKind() const override { return kValueText; }
};

// u32 index into the shared string table at 6.
class TLabelSSTRecord : public TCellRecord {
  public:
    static std::unique_ptr<TLabelSSTRecord> Make(uint16_t row, uint16_t col, uint16_t xf, uint32_t sstIndex);
    uint32_t GetSSTIndex() const { return GetLong(6); }
    void SetSSTIndex(uint32_t index) { SetLong(6, index); }
    void SetStringList(TShareStrList* list) { StringList = list; }
    TXlsValue GetValue() const override { return GetText(); }
    std::u16string GetText() const override;
    int GetValueKind() const override { return kValueText; }

    TShareStrList* StringList = nullptr;  // the workbook's table, not owned
};

// The record that follows the FORMULA of a data table.
class TTableRecord : public TXlsRecord {};

// Text result of the FORMULA before it: a string with count width 2 at 0; a text longer than one
// record goes on in CONTINUE records.
class TStringRecord : public TXlsRecord {
  public:
    // Compressed characters as Latin-1 (latin1: a Unicode workbook) or through the user's code page.
    std::u16string GetString(bool latin1 = false) const;
};

// FORMULA: cached result (8 bytes) at 6, u16 options at 14, u16 token length at 20, tokens from 22.
class TFormulaRecord : public TCellRecord {
  public:
    void AfterRead() override;
    TXlsValue GetValue() const override { return CachedValue; }
    double GetNumber() const override { return XlsValueToNumber(CachedValue); }
    std::u16string GetText() const override { return XlsValueToText(CachedValue); }
    int GetValueKind() const override { return ResultKind; }
    bool IsFormula() const override { return true; }

    uint16_t GetOptions() const { return GetWord(14); }
    void SetTable(std::unique_ptr<TTableRecord> table) { Table = std::move(table); }
    // True when the formula belongs to a shared formula: option bit 3 and a first token 0x01 (tExp)
    // that names the master cell.
    bool IsSharedFormulaRef(uint16_t& masterRow, uint16_t& masterCol) const;
    // The parsed formula; fails with "读取记录出错" when the length runs past the body.
    std::span<const uint8_t> Tokens() const;

    TXlsValue CachedValue;
    std::unique_ptr<TTableRecord> Table;
    bool StringPending = false;  // the text result comes in the STRING record that follows
    int ResultKind = 0;          // 1 number, 2 text, 3 boolean, 0 unknown
};

// SHRFMLA: u16 first and last row at 0 and 2, u8 first and last column at 4 and 5, u16 token length at
// 8, tokens from 10.
class TShrFmlaRecord : public TXlsRecord {
  public:
    uint16_t GetFirstRow() const { return GetWord(0); }
    uint16_t GetLastRow() const { return GetWord(2); }
    uint8_t GetFirstCol() const { return GetByte(4); }
    uint8_t GetLastCol() const { return GetByte(5); }
    bool Contains(int col, int row) const {
        return row >= GetFirstRow() && row <= GetLastRow() && col >= GetFirstCol() && col <= GetLastCol();
    }
    std::span<const uint8_t> Tokens() const;
};

// MULRK and MULBLANK: u16 row at 0, u16 first column at 2, one entry per column, u16 last column in the
// last two bytes. Read only: split into single cells.
class TMultipleValueRecord : public TXlsRecord {
  public:
    uint16_t GetRow() const { return GetWord(0); }
    uint16_t GetFirstCol() const { return GetWord(2); }
    uint16_t GetLastCol() const { return GetWord(DataSize() - 2); }
    // The cell record of one column; fails with "读取记录出错" when its entry is not in the body.
    std::unique_ptr<TCellRecord> CellAt(uint16_t col) const;
    // The same, read into the scratch object of the cell's id.
    TCellRecord& CellAt(uint16_t col, TScratchRecords& scratch) const;

  protected:
    virtual int32_t EntrySize() const = 0;
    int32_t EntryOffset(uint16_t col) const;
    // The id of the cells the record holds.
    virtual uint16_t CellId() const = 0;
    // Creates cell (an object of the class of CellId) as the cell of column col.
    virtual void FillCell(uint16_t col, TCellRecord& cell) const = 0;
};

class TMulRKRecord : public TMultipleValueRecord {
  protected:
    int32_t EntrySize() const override { return 6; }
    uint16_t CellId() const override { return kRecRk; }
    void FillCell(uint16_t col, TCellRecord& cell) const override;
};

class TMulBlankRecord : public TMultipleValueRecord {
  protected:
    int32_t EntrySize() const override { return 2; }
    uint16_t CellId() const override { return kRecBlank; }
    void FillCell(uint16_t col, TCellRecord& cell) const override;
};

}  // namespace pelsora
