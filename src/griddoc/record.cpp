/*
 * Stores record bodies and reads and writes their fields as little-endian values at fixed offsets.
 * TZcBody keeps up to kInline bytes in the object and switches to a heap buffer once a resize
 * exceeds its capacity. The heap pointer shares storage with the inline array, so capacity_ >
 * kInline decides which one is live. Numeric fields are composed from GetByte and SetByte, so
 * reads past the body give zero and writes past it are dropped.
 */
#include "griddoc/record.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "griddoc/stream.h"

namespace pelsora {

const char* const kZcMsgStreamRead = TR_FORM("Engine", "流读取错误");

TZcBody& TZcBody::operator=(const TZcBody& other) {
    if (this != &other) {
        resize(other.size_);
        std::copy(other.begin(), other.end(), begin());
    }
    return *this;
}

TZcBody& TZcBody::operator=(const std::vector<uint8_t>& bytes) {
    resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), begin());
    return *this;
}

// Growth at least doubles the capacity, so 40 bytes grown from the inline 32 allocate 64. The old
// bytes are copied and an old heap buffer is freed. Shrinking keeps the capacity.
void TZcBody::resize(size_t size, uint8_t fill) {
    if (size > capacity_) {
        size_t capacity = std::max(size, 2 * capacity_);
        auto* grown = new uint8_t[capacity];
        std::copy(begin(), end(), grown);
        if (capacity_ > kInline)
            delete[] heap_;
        heap_ = grown;
        capacity_ = capacity;
    }
    if (size > size_)
        std::fill(data() + size_, data() + size, fill);
    size_ = size;
}

bool TZcBody::operator==(const TZcBody& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
}

bool TZcDataRecord::Equals(const TZcDataRecord& other) const {
    return body_ == other.body_;
}

void TZcDataRecord::Write(TZcWriter& writer) const {
    writer.WriteRecord(*this);
}

uint8_t TZcDataRecord::GetByte(size_t offset) const {
    return offset < body_.size() ? body_[offset] : 0;
}

// Little-endian: bytes 0x34 0x12 at the offset give 0x1234, and missing bytes read as zero through
// GetByte.
uint16_t TZcDataRecord::GetWord(size_t offset) const {
    return static_cast<uint16_t>(GetByte(offset) | (GetByte(offset + 1) << 8));
}

uint32_t TZcDataRecord::GetDWord(size_t offset) const {
    return static_cast<uint32_t>(GetWord(offset)) | (static_cast<uint32_t>(GetWord(offset + 2)) << 16);
}

uint64_t TZcDataRecord::GetQWord(size_t offset) const {
    return static_cast<uint64_t>(GetDWord(offset)) | (static_cast<uint64_t>(GetDWord(offset + 4)) << 32);
}

double TZcDataRecord::GetDouble(size_t offset) const {
    return std::bit_cast<double>(GetQWord(offset));
}

std::u16string TZcDataRecord::GetShortText(size_t offset) const {
    std::u16string text;
    GetShortText(offset, text);
    return text;
}

// The count is cut to the whole code units left in the body. With 10 bytes, offset 0 and count
// 100, (10 - 2) / 2 gives 4 units.
void TZcDataRecord::GetShortText(size_t offset, std::u16string& out) const {
    size_t count = GetWord(offset);
    size_t first = offset + 2;
    size_t present = first < body_.size() ? (body_.size() - first) / 2 : 0;
    count = std::min(count, present);
    out.resize(count);
    const uint8_t* p = body_.data() + first;
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
}

void TZcDataRecord::SetByte(size_t offset, uint8_t v) {
    if (offset < body_.size())
        body_[offset] = v;
}

void TZcDataRecord::SetWord(size_t offset, uint16_t v) {
    SetByte(offset, static_cast<uint8_t>(v));
    SetByte(offset + 1, static_cast<uint8_t>(v >> 8));
}

void TZcDataRecord::SetDWord(size_t offset, uint32_t v) {
    SetWord(offset, static_cast<uint16_t>(v));
    SetWord(offset + 2, static_cast<uint16_t>(v >> 16));
}

void TZcDataRecord::SetQWord(size_t offset, uint64_t v) {
    SetDWord(offset, static_cast<uint32_t>(v));
    SetDWord(offset + 4, static_cast<uint32_t>(v >> 32));
}

void TZcDataRecord::SetDouble(size_t offset, double v) {
    SetQWord(offset, std::bit_cast<uint64_t>(v));
}

// For example, 3 code units take 2 + 6 = 8 bytes.
size_t TZcDataRecord::ShortTextSize(std::u16string_view text) {
    return 2 + 2 * std::min<size_t>(text.size(), 0xFFFF);
}

void TZcDataRecord::SetShortText(size_t offset, std::u16string_view text) {
    size_t count = std::min<size_t>(text.size(), 0xFFFF);
    SetWord(offset, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
        SetWord(offset + 2 + 2 * i, static_cast<uint16_t>(text[i]));
}

}  // namespace pelsora
