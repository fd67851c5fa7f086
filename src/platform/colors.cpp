/*
 * Turns colour indexes and system colours into fixed 0x00BBGGRR values, independent of the
 * desktop. Rgb puts red in the low byte: Rgb(212, 208, 200) gives 0xC8D0D4. DefaultPaletteColor
 * folds indexes 0 to 7 onto the first eight palette entries. ColorToRGB reads a system colour's
 * low byte as an index into kSystemColors.
 */
#include "platform/colors.h"

#include <array>

namespace pelsora {
namespace {

constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}

// Indexed by the low byte of the system colour (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
constexpr std::array<TColor, 31> kSystemColors = {
    Rgb(212, 208, 200), Rgb(58, 110, 165),  Rgb(10, 36, 106),   Rgb(128, 128, 128), Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(10, 36, 106),   Rgb(255, 255, 255),
    Rgb(212, 208, 200), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(212, 208, 200),
    Rgb(255, 255, 255), Rgb(64, 64, 64),    Rgb(212, 208, 200), Rgb(0, 0, 0),       Rgb(255, 255, 225),
    Rgb(181, 181, 181), Rgb(0, 0, 128),     Rgb(166, 202, 240), Rgb(192, 192, 192), Rgb(49, 106, 197),
    Rgb(212, 208, 200),
};

// Colour indexes 8 to 63, as 0x00BBGGRR; 0 to 7 repeat the first eight.
constexpr std::array<TColor, 56> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,  //
    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080,  //
    0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC,  //
    0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000,  //
    0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,  //
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696,  //
    0x663300, 0x669933, 0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333,  //
};

}  // namespace

TColor DefaultPaletteColor(uint32_t index) {
    if (index < 8)
        return kDefaultPalette[index];
    // Index 10 reads kDefaultPalette[2], 0x0000FF (red); index 64 and above gives 0 (black).
    return index < 64 ? kDefaultPalette[index - 8] : 0;
}

TColor ColorToRGB(TColor c) {
    if (!IsSystemColor(c))
        return c;
    unsigned index = c & 0xFF;
    // kColorWindow, 0xFF000005, reads entry 5 and gives white; a low byte above 30 gives black.
    return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

}  // namespace pelsora
