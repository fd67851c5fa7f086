#pragma once
#include <cstdint>

namespace pelsora {

// Colours are 0x00BBGGRR. Two special forms: no colour, and system colours 0xFF0000nn.
using TColor = uint32_t;
constexpr TColor kColorNone = 0x1FFFFFFF;
constexpr TColor kColorWhite = 0x00FFFFFF;
constexpr TColor kColorBlack = 0x00000000;
constexpr TColor kColorWindow = 0xFF000005;      // system window background
constexpr TColor kColorWindowText = 0xFF000008;  // system window text

inline bool IsSystemColor(TColor c) {
    return (c & 0xFF000000u) == 0xFF000000u;
}

// System colours become the classic desktop defaults (a fixed table, not the current theme, so
// stored files and comparisons do not depend on the desktop); other values are returned unchanged.
TColor ColorToRGB(TColor c);

// The colour of a spreadsheet colour index in the default palette: 0 to 7 fixed colours, 8 to 63 the
// 56 palette entries (BIFF8 PALETTE order; .xlsx "indexed" colours use the same numbers). Other
// indexes give black.
TColor DefaultPaletteColor(uint32_t index);

}  // namespace pelsora
