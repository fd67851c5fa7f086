/*
 * Converts doubles to and from the 80-bit extended format used by number cells. It also builds and
 * reads the cell records, merged ranges, and per-cell and per-column string records. Cell
 * constructors write the 0x0800 head, because a new record's layout version defaults to 0x0800.
 * Row, Col, StyleIndex, CellType and ValueOffset choose their offsets from the layout version. A
 * record read from an older sheet therefore needs SetLayoutVersion before its fields are read.
 */
#include "griddoc/records_cell.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace pelsora {

std::array<uint8_t, 10> DoubleToExtended(double value) {
    auto bits = std::bit_cast<uint64_t>(value);
    uint16_t sign = static_cast<uint16_t>((bits >> 63) << 15);
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    uint64_t mantissa = 0;
    int biased = 0;
    // The double's fraction is kept as the extended fraction, so NaN payloads carry over; a zero
    // fraction gives infinity.
    if (exponent == 0x7FF) {  // infinity or NaN
        biased = 0x7FFF;
        mantissa = (uint64_t{1} << 63) | (fraction << 11);
    } else if (exponent != 0) {
        // Rebiases the exponent from 1023 to 16383 and makes the integer bit explicit. For 1.5,
        // exponent 1023 and fraction bit 51 give biased 0x3FFF and mantissa 0xC000000000000000.
        biased = exponent - 1023 + 16383;
        mantissa = (uint64_t{1} << 63) | (fraction << 11);
    } else if (fraction != 0) {  // a subnormal double is a normal extended
        // Normalises by moving the highest set bit to bit 63. The smallest subnormal, fraction 1
        // (value 2^-1074), gives top 0, mantissa 1<<63 and biased 15309.
        int top = 63 - std::countl_zero(fraction);
        mantissa = fraction << (63 - top);
        biased = top - 1074 + 16383;
    }
    // Zero, including negative zero, leaves mantissa and exponent at 0, so only the sign bit can
    // be set.
    std::array<uint8_t, 10> out{};
    // Little-endian layout: the mantissa is in bytes 0 to 7, then the sign-and-exponent word is in
    // bytes 8 and 9.
    for (int i = 0; i < 8; ++i)
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(mantissa >> (8 * i));
    auto head = static_cast<uint16_t>(sign | biased);
    out[8] = static_cast<uint8_t>(head);
    out[9] = static_cast<uint8_t>(head >> 8);
    return out;
}

double ExtendedToDouble(const std::array<uint8_t, 10>& bytes) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[static_cast<size_t>(i)];
    auto head = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    bool negative = (head & 0x8000) != 0;
    int biased = head & 0x7FFF;
    double value;
    if (biased == 0x7FFF) {
        // For infinity only the integer bit may be set; any other mantissa bit means NaN. The sign
        // is applied afterwards in both cases.
        value = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    } else {
        // mantissa is an integer scaled by 2^63; ldexp rounds into the double range.
        value = std::ldexp(static_cast<double>(mantissa), biased - 16383 - 63);
    }
    return negative ? -value : value;
}

TZcCellRecord::TZcCellRecord(uint16_t id, uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                             size_t valueSize)
    : TZcDataRecord(id, 12 + valueSize) {
    SetDWord(0, row);
    SetDWord(4, col);
    SetWord(8, styleIndex);
    // Only the low 7 bits of the cell type are stored, matching what CellType reads back.
    SetWord(10, cellType & 0x7F);
}

uint32_t TZcCellRecord::Row() const {
    return version_ >= 0x0700 ? GetDWord(0) : GetWord(0);
}

uint32_t TZcCellRecord::Col() const {
    return version_ >= 0x0700 ? GetDWord(4) : GetWord(2);
}

uint16_t TZcCellRecord::StyleIndex() const {
    return version_ >= 0x0700 ? GetWord(8) : GetWord(4);
}

uint8_t TZcCellRecord::CellType() const {
    return version_ >= 0x0800 ? static_cast<uint8_t>(GetWord(10) & 0x7F) : 0;
}

size_t TZcCellRecord::ValueOffset() const {
    // For example, a record from a 0x0600 sheet has its value at 6, after the u16 row, column and
    // style index.
    return version_ >= 0x0800 ? 12 : version_ >= 0x0700 ? 10 : 6;
}

TZcNumberRecord::TZcNumberRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                                 double value)
    : TZcCellRecord(kZcNumber, row, col, styleIndex, cellType, 10) {
    auto ext = DoubleToExtended(value);
    // Writes at 12, the 0x0800 value offset, which matches the head the base constructor wrote.
    // Number reads through ValueOffset instead, so older layouts are read too.
    std::copy(ext.begin(), ext.end(), body_.begin() + 12);
}

double TZcNumberRecord::Number() const {
    std::array<uint8_t, 10> ext;
    size_t at = ValueOffset();
    for (size_t i = 0; i < ext.size(); ++i)
        ext[i] = GetByte(at + i);
    return ExtendedToDouble(ext);
}

TZcLabelRecord::TZcLabelRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                               std::u16string_view text)
    : TZcCellRecord(kZcLabel, row, col, styleIndex, cellType, ShortTextSize(text)) {
    SetShortText(12, text);
}

TZcFormulaRecord::TZcFormulaRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                                   std::u16string_view formula)
    : TZcCellRecord(kZcFormula, row, col, styleIndex, cellType, 16 + ShortTextSize(formula)) {
    // The formula text starts 16 bytes after the value offset; those 16 bytes are not written
    // here.
    SetShortText(28, formula);
}

TZcIntegerRecord::TZcIntegerRecord(uint32_t row, uint32_t col, uint16_t styleIndex, uint8_t cellType,
                                   int32_t value)
    : TZcCellRecord(kZcInteger, row, col, styleIndex, cellType, 4) {
    SetInt(12, value);
}

TZcMergedCellsRecord::TZcMergedCellsRecord(const std::vector<TZcRange>& ranges)
    : TZcDataRecord(kZcMergedCells, 2 + 8 * std::min<size_t>(ranges.size(), 0xFFFF)) {
    size_t n = std::min<size_t>(ranges.size(), 0xFFFF);
    SetWord(0, static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const TZcRange& r = ranges[i];
        size_t at = 2 + 8 * i;
        // Each coordinate is cut to its low 16 bits.
        SetWord(at, static_cast<uint16_t>(r.Top));
        SetWord(at + 2, static_cast<uint16_t>(r.Bottom));
        SetWord(at + 4, static_cast<uint16_t>(r.Left));
        SetWord(at + 6, static_cast<uint16_t>(r.Right));
    }
}

size_t TZcMergedCellsRecord::Count() const {
    // A short body lowers the count: a 20-byte body holds two whole ranges, so a stated count of 5
    // reads as 2.
    size_t present = body_.size() > 2 ? (body_.size() - 2) / 8 : 0;
    return std::min<size_t>(GetWord(0), present);
}

TZcRange TZcMergedCellsRecord::Range(size_t i) const {
    // i is not checked here; an index below Count() keeps the reads within the ranges the body
    // holds.
    size_t at = 2 + 8 * i;
    TZcRange r;
    r.Top = GetWord(at);
    r.Bottom = GetWord(at + 2);
    r.Left = GetWord(at + 4);
    r.Right = GetWord(at + 6);
    return r;
}

TZcRowColStringRecord::TZcRowColStringRecord(uint16_t id, uint32_t row, uint32_t col,
                                             std::u16string_view text)
    : TZcDataRecord(id, 8 + ShortTextSize(text)) {
    // Row and column take 32 bits here whatever the sheet's layout version, and Row and Col read
    // them back the same way.
    SetDWord(0, row);
    SetDWord(4, col);
    SetShortText(8, text);
}

TZcIndexStringRecord::TZcIndexStringRecord(uint16_t id, uint32_t index, std::u16string_view text)
    : TZcDataRecord(id, 4 + ShortTextSize(text)) {
    // The index takes 4 bytes, and the short text follows at offset 4.
    SetDWord(0, index);
    SetShortText(4, text);
}

}  // namespace pelsora
