#pragma once
// Record streams built by hand, for what no writer makes on request.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelsora::test {

// Little-endian pieces of a record body.
struct Body {
    std::string bytes;
    Body& U8(uint8_t v) {
        bytes += static_cast<char>(v);
        return *this;
    }
    Body& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Body& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Body& F64(double v) {
        const auto bits = std::bit_cast<uint64_t>(v);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    Body& Wide(std::u16string_view s) {
        U32(static_cast<uint32_t>(s.size()));
        for (char16_t c : s)
            U16(c);
        return *this;
    }
    // A cell's column and format (Cell); a short cell has the format only.
    Body& Cell(uint32_t col, uint32_t xf = 0) { return U32(col).U32(xf); }
    Body& ShortCell(uint32_t xf = 0) { return U32(xf); }
};

// A record: its type and size 7 bits to a byte, then the body.
inline std::string Record(uint16_t type, const Body& body = {}) {
    std::string out;
    auto varint = [&out](uint32_t v) {
        do {
            const auto low = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
            out += static_cast<char>(v ? low | 0x80 : low);
        } while (v);
    };
    varint(type);
    varint(static_cast<uint32_t>(body.bytes.size()));
    return out + body.bytes;
}

// A row header: the row, the format 0, the height in twips, no flags.
inline std::string RowHeader(uint32_t row, uint8_t flags = 0, uint16_t twips = 300) {
    return Record(0, Body().U32(row).U32(0).U16(twips).U8(0).U8(flags).U8(0).U32(0));
}

}  // namespace pelsora::test
