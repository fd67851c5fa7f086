#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "xls/records_cell.h"

namespace pelsora {

// The cached result a written FORMULA carries.
struct TFormulaResult {
    enum class TKind { Number, Text, Boolean, Error, EmptyText };
    TKind Kind = TKind::EmptyText;
    double Number = 0;
    std::u16string Text;  // Text: the STRING record after the FORMULA carries it
    uint8_t Code = 0;     // Boolean: 1 or 0; Error: the error code
};

// The rows and columns of an array formula (0-based, inclusive).
struct TArrayRange {
    uint16_t FirstRow = 0, LastRow = 0;
    uint8_t FirstCol = 0, LastCol = 0;
};

// FORMULA option bit 0: recalculate on every load (volatile functions; Excel sets it so).
constexpr uint16_t kFormulaAlwaysCalc = 0x0001;

// A FORMULA record made for writing, with what follows it in the file: the ARRAY record of an
// array formula's first cell, then the STRING record of a text result (split over CONTINUE
// records, each opening with its option byte, when it does not fit one record).
class TFormulaCellRecord : public TFormulaRecord {
  public:
    // tokens: the token list (tokenLength bytes) and the constant data of its tArray tokens.
    static std::unique_ptr<TFormulaCellRecord> Make(uint16_t row, uint16_t col, uint16_t xf,
                                                    const TFormulaResult& result, uint16_t options,
                                                    std::span<const uint8_t> tokens, uint16_t tokenLength);
    // The first cell of an array formula: its FORMULA holds tExp naming itself, and the ARRAY
    // record that follows holds the formula for the whole range.
    void SetArray(const TArrayRange& range, uint16_t options, std::span<const uint8_t> tokens,
                  uint16_t tokenLength);
    void WriteTo(TXlsWriter& writer) override;

  private:
    std::unique_ptr<TXlsRecord> array_;
    bool textResult_ = false;
    std::u16string text_;
};

// The token list of a cell inside an array formula: tExp with the range's first cell.
std::vector<uint8_t> ArrayPartTokens(uint16_t firstRow, uint16_t firstCol);

// Whether a FORMULA and the records after it fit BIFF8 record sizes (8224 bytes of body).
bool FormulaFitsRecord(size_t tokenBytes);

}  // namespace pelsora
