#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pelsora {

// The parsed expression a cell of a shared formula holds, as its own FORMULA record would hold it:
// the SHRFMLA record's token list (cce bytes, then the constant data of its tArray tokens) with every
// tRefN and tAreaN, whose relative parts are offsets from the cell, turned into the tRef and tArea that
// name what they reach from the cell at (row, col), 0-based. The token classes and the relative flags
// stay. False (out left empty) when the list runs past its bytes or holds a token whose size changes
// when moved (tMemAreaN, tMemNoMemN) or that this does not know.
bool ExpandSharedFormula(std::span<const uint8_t> bytes, size_t cce, int row, int col,
                         std::vector<uint8_t>& out);

}  // namespace pelsora
