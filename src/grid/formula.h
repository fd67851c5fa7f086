#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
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

// Turns a BIFF8 parsed expression that needs no table of its workbook (no names, no 3-D references,
// nothing relative to another cell) into formula text with its "=", empty when it cannot. A cell may
// keep such a formula as its tokens alone (TZcCell::SetCellFormulaTokens) and have its text made
// each time it is asked: the .xls reader, which keeps formulas so, sets the renderer before it does.
using TBiff8FormulaRenderer = std::u16string (*)(std::span<const uint8_t> bytes, size_t cce);
void SetBiff8FormulaRenderer(TBiff8FormulaRenderer renderer);
// The text of such tokens by the renderer set; empty when none is set.
std::u16string RenderBiff8Formula(std::span<const uint8_t> bytes, size_t cce);

}  // namespace pelsora
