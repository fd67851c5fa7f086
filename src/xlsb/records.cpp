/*
 * Reads .xlsb record streams and the little-endian fields of their bodies: TXlsbRecordStream::Next
 * splits a part into type and body views, and TXlsbRecord's accessors read fixed-width numbers and
 * counted UTF-16 strings from a body. Each read is checked against the body or part size first,
 * and a short read throws EFileError marked Damaged, naming the part, record type and offsets.
 */
#include "xlsb/records.h"

#include <bit>
#include <cstring>

#include "platform/file_error.h"

namespace pelsora {

uint8_t TXlsbRecord::Byte(size_t offset) const {
    if (offset >= body_.size())
        Short(offset, 1);
    return static_cast<uint8_t>(body_[offset]);
}

uint16_t TXlsbRecord::Word(size_t offset) const {
    // The offset > size test comes first so that size - offset cannot wrap around; a 3-byte body
    // read at offset 2 has 1 byte left and fails.
    if (offset > body_.size() || body_.size() - offset < 2)
        Short(offset, 2);
    return static_cast<uint16_t>(static_cast<uint8_t>(body_[offset]) | static_cast<uint8_t>(body_[offset + 1])
                                                                           << 8);
}

uint32_t TXlsbRecord::DWord(size_t offset) const {
    if (offset > body_.size() || body_.size() - offset < 4)
        Short(offset, 4);
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(body_[offset + i])) << (8 * i);
    return v;
}

double TXlsbRecord::Double(size_t offset) const {
    if (offset > body_.size() || body_.size() - offset < 8)
        Short(offset, 8);
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<uint8_t>(body_[offset + i])) << (8 * i);
    return std::bit_cast<double>(v);
}

std::u16string TXlsbRecord::WideString(size_t& offset) const {
    const uint32_t count = DWord(offset);
    offset += 4;
    // The count is checked against the bytes that are there before anything is allocated.
    if (count > (body_.size() - offset) / 2)
        Short(offset, static_cast<size_t>(count) * 2);
    std::u16string text(count, u'\0');
    for (uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(static_cast<uint8_t>(body_[offset + 2 * i]) |
                                        static_cast<uint8_t>(body_[offset + 2 * i + 1]) << 8);
    offset += static_cast<size_t>(count) * 2;
    return text;
}

std::u16string TXlsbRecord::NullableWideString(size_t& offset) const {
    // Only the count 0xFFFFFFFF means no string; a count of 0 goes on to WideString and also gives
    // an empty string.
    if (DWord(offset) == 0xFFFFFFFFu) {
        offset += 4;
        return {};
    }
    return WideString(offset);
}

void TXlsbRecord::Short(size_t offset, size_t bytes) const {
    throw EFileError(
        TR_FORM("Engine", "部件 %1 的记录 %2 只有 %3 字节，读不到第 %4 字节起的 %5 字节 (文件已损坏)"),
        {part_, type_, body_.size(), offset, bytes}, TFileErrorKind::Damaged);
}

namespace {

// A 7-bit-per-byte number of at most maxBytes bytes at pos; false when the part ends inside it.
bool ReadVarint(std::string_view bytes, size_t& pos, int maxBytes, uint32_t& value) {
    value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (pos >= bytes.size())
            return false;
        const auto b = static_cast<uint8_t>(bytes[pos++]);
        // Bytes 0x96 0x01 give 0x16 | (1 << 7) = 150.
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return true;
    }
    // The last byte's high bit has no byte after it to mean: the format leaves it so.
    return true;
}

}  // namespace

bool TXlsbRecordStream::Next(uint16_t& type, std::string_view& body) {
    if (pos_ >= bytes_.size())
        return false;
    const size_t start = pos_;
    uint32_t t = 0, size = 0;
    if (!ReadVarint(bytes_, pos_, 2, t) || !ReadVarint(bytes_, pos_, 4, size))
        throw EFileError(TR_FORM("Engine", "部件 %1 在第 %2 字节处的记录头不完整 (文件已损坏)"),
                         {part_, start}, TFileErrorKind::Damaged);
    // size is compared with what remains after the header, which cannot overflow; the body is a
    // view into bytes_, so it is valid only while the part's bytes live.
    if (size > bytes_.size() - pos_)
        throw EFileError(
            TR_FORM("Engine", "部件 %1 在第 %2 字节处的记录 %3 长 %4 字节，超出部件末尾 (文件已损坏)"),
            {part_, start, t, size}, TFileErrorKind::Damaged);
    type = static_cast<uint16_t>(t);
    body = bytes_.substr(pos_, size);
    pos_ += size;
    return true;
}

}  // namespace pelsora
