#pragma once
// The record stream of an .xlsb part: each record is its type and its size, both written 7 bits to a
// byte with the high bit saying another byte follows (the type takes at most 2 bytes, the size at most
// 4), then size bytes of body. Bodies are read through bounds-checked little-endian accessors.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelsora {

// Record types (decimal, as the format numbers them).
constexpr uint16_t kBrtRowHdr = 0;
constexpr uint16_t kBrtCellBlank = 1;
constexpr uint16_t kBrtCellRk = 2;
constexpr uint16_t kBrtCellError = 3;
constexpr uint16_t kBrtCellBool = 4;
constexpr uint16_t kBrtCellReal = 5;
constexpr uint16_t kBrtCellSt = 6;
constexpr uint16_t kBrtCellIsst = 7;
constexpr uint16_t kBrtFmlaString = 8;
constexpr uint16_t kBrtFmlaNum = 9;
constexpr uint16_t kBrtFmlaBool = 10;
constexpr uint16_t kBrtFmlaError = 11;
// The short cells of later Excel versions: no column, the cell follows the one before it in its row.
constexpr uint16_t kBrtShortBlank = 12;
constexpr uint16_t kBrtShortRk = 13;
constexpr uint16_t kBrtShortError = 14;
constexpr uint16_t kBrtShortBool = 15;
constexpr uint16_t kBrtShortReal = 16;
constexpr uint16_t kBrtShortSt = 17;
constexpr uint16_t kBrtShortIsst = 18;
constexpr uint16_t kBrtSSTItem = 19;
constexpr uint16_t kBrtFont = 43;
constexpr uint16_t kBrtFmt = 44;
constexpr uint16_t kBrtXF = 47;
constexpr uint16_t kBrtColInfo = 60;
constexpr uint16_t kBrtWsDim = 148;
constexpr uint16_t kBrtWbProp = 153;
constexpr uint16_t kBrtBundleSh = 156;
constexpr uint16_t kBrtMergeCell = 176;
constexpr uint16_t kBrtBeginCellXFs = 617;  // the cell formats; BrtXF records elsewhere are cell styles'
constexpr uint16_t kBrtEndCellXFs = 618;

// One record's body. Every accessor checks its bytes lie inside the body and fails with EFileError
// (Damaged) naming the part when they do not.
class TXlsbRecord {
  public:
    TXlsbRecord(uint16_t type, std::string_view body, const std::string& part)
        : type_(type), body_(body), part_(part) {}
    uint16_t Type() const { return type_; }
    size_t Size() const { return body_.size(); }

    uint8_t Byte(size_t offset) const;
    uint16_t Word(size_t offset) const;
    uint32_t DWord(size_t offset) const;
    double Double(size_t offset) const;
    // An XLWideString at offset: a 32-bit count of UTF-16 code units, then the units; offset moves
    // past it.
    std::u16string WideString(size_t& offset) const;
    // An XLNullableWideString: the count 0xFFFFFFFF stands for no string (empty here).
    std::u16string NullableWideString(size_t& offset) const;

    [[noreturn]] void Short(size_t offset, size_t bytes) const;

  private:
    uint16_t type_;
    std::string_view body_;
    const std::string& part_;
};

// Walks the records of a part held in memory. A header or body that runs past the end of the part
// fails with EFileError (Damaged).
class TXlsbRecordStream {
  public:
    TXlsbRecordStream(std::string_view bytes, const std::string& part) : bytes_(bytes), part_(part) {}
    // The next record; false at the end of the part.
    bool Next(uint16_t& type, std::string_view& body);
    // Where the next record begins, in bytes from the start of the part.
    size_t Offset() const { return pos_; }

  private:
    std::string_view bytes_;
    const std::string& part_;
    size_t pos_ = 0;
};

}  // namespace pelsora
