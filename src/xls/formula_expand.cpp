#include "xls/formula_expand.h"

namespace pelsora {

namespace {

uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The size of the token at p (n bytes left), its class folded away; 0 for one this does not move.
size_t TokenSize(const uint8_t* p, size_t n) {
    uint8_t id = p[0] >= 0x40 && p[0] < 0x80 ? static_cast<uint8_t>((p[0] & 0x1F) | 0x20) : p[0];
    switch (id) {
        case 0x01:  // tExp
        case 0x02:  // tTbl
        case 0x23:  // tName
        case 0x24:  // tRef
        case 0x2A:  // tRefErr
        case 0x2C:  // tRefN
            return 5;
        case 0x17:  // tStr: count, options, characters
            return n >= 3 ? 3 + static_cast<size_t>(p[1]) * ((p[2] & 0x01) ? 2 : 1) : 3;
        case 0x19:  // tAttr, and a choose's jump table
            return n >= 4 && (p[1] & 0x04) ? 4 + 2 * (static_cast<size_t>(Word(p + 2)) + 1) : 4;
        case 0x1C:  // tErr
        case 0x1D:  // tBool
            return 2;
        case 0x1E:  // tInt
        case 0x21:  // tFunc
        case 0x29:  // tMemFunc
            return 3;
        case 0x22:  // tFuncVar
            return 4;
        case 0x1F:  // tNum
        case 0x25:  // tArea
        case 0x2B:  // tAreaErr
        case 0x2D:  // tAreaN
            return 9;
        case 0x20:  // tArray: its values are in the extra data
            return 8;
        case 0x26:  // tMemArea
        case 0x27:  // tMemErr
        case 0x28:  // tMemNoMem
        case 0x39:  // tNameX
        case 0x3A:  // tRef3d
        case 0x3C:  // tRefErr3d
            return 7;
        case 0x3B:  // tArea3d
        case 0x3D:  // tAreaErr3d
            return 11;
        default:
            return id >= 0x03 && id <= 0x16 ? 1 : 0;  // operators, tParen, tMissArg
    }
}

// A row and a column field of tRefN/tAreaN moved to the cell: the relative row is a signed 16-bit
// offset, the relative column a signed 8-bit one in the low byte (as formula text renders them).
void Move(uint8_t* rowAt, uint8_t* colAt, int row, int col) {
    uint16_t r = Word(rowAt);
    uint16_t c = Word(colAt);
    if (c & 0x8000)
        r = static_cast<uint16_t>((row + static_cast<int16_t>(r)) & 0xFFFF);
    uint16_t column = (c & 0x4000) ? static_cast<uint16_t>((col + static_cast<int8_t>(c & 0xFF)) & 0xFF)
                                   : static_cast<uint16_t>(c & 0xFF);
    PutWord(rowAt, r);
    PutWord(colAt, static_cast<uint16_t>((c & 0xC000) | column));
}

}  // namespace

bool ExpandSharedFormula(std::span<const uint8_t> bytes, size_t cce, int row, int col,
                         std::vector<uint8_t>& out) {
    out.clear();
    if (cce > bytes.size())
        return false;
    std::vector<uint8_t> moved(bytes.begin(), bytes.end());
    for (size_t pos = 0; pos < cce;) {
        uint8_t* p = moved.data() + pos;
        size_t size = TokenSize(p, cce - pos);
        if (size == 0 || size > cce - pos)
            return false;
        uint8_t kind = p[0] & 0x1F;
        if (kind == 0x0C && p[0] >= 0x20) {  // tRefN -> tRef
            p[0] = static_cast<uint8_t>((p[0] & 0x60) | 0x04);
            Move(p + 1, p + 3, row, col);
        } else if (kind == 0x0D && p[0] >= 0x20) {  // tAreaN -> tArea
            p[0] = static_cast<uint8_t>((p[0] & 0x60) | 0x05);
            Move(p + 1, p + 5, row, col);
            Move(p + 3, p + 7, row, col);
        } else if ((kind == 0x0E || kind == 0x0F) && p[0] >= 0x20) {  // tMemAreaN, tMemNoMemN
            return false;
        }
        pos += size;
    }
    out = std::move(moved);
    return true;
}

}  // namespace pelsora
