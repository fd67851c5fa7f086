#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pelsora {

// A cell's formula as the workbook it came from held it, kept beside the cell's cached value.
struct TZcFormula {
    // As a spreadsheet's formula line shows it, with the leading "=": u"=B2*C2".
    std::u16string Text;
    // The cell's BIFF8 parsed expression as read from an .xls: the cce bytes of rgce, then the rgcb
    // extra data; shared formulas already expanded to this cell. Empty when not from an .xls.
    std::vector<uint8_t> Biff8;
    uint16_t Biff8Size = 0;  // cce: how many of Biff8's bytes are tokens
    // An array formula's range (0-based grid columns and rows, inclusive), on the cell that holds it.
    bool IsArray = false;
    int ArrayLeft = 0, ArrayTop = 0, ArrayRight = 0, ArrayBottom = 0;

    bool Empty() const { return Text.empty(); }
    bool operator==(const TZcFormula&) const = default;
};

}  // namespace pelsora
