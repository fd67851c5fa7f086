#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/colors.h"

namespace pelsora {

enum TZcGridHorzAlign : uint8_t {
    haGeneral,
    haLeft,
    haCenter,
    haRight,
    haFill,
    haJustify,
    haCenter_across_selection,
    // BIFF8 also knows 7 (distributed); it is kept as its number and drawn like haCenter.
};

enum TZcGridVertAlign : uint8_t {
    vaTop,
    vaCenter,
    vaBottom,
    vaJustify,
    // BIFF8 also knows 4 (distributed); it is kept as its number and drawn like vaCenter.
};

// Cell options, a set in one byte (the bit values are those of the grid document format).
using TZcCellOptions = uint8_t;
constexpr TZcCellOptions gcoLocked = 0x01;  // read-only while the grid is protected
constexpr TZcCellOptions gcoHidden = 0x02;
constexpr TZcCellOptions gcoWrapText = 0x04;
constexpr TZcCellOptions gcoShrinkToFit = 0x08;
constexpr TZcCellOptions gcoNotPrint = 0x10;

// Which groups a style sets itself rather than inheriting from the next style of the chain
// cell -> row -> column -> grid.
constexpr uint8_t kAttrFormat = 0x01;
constexpr uint8_t kAttrAlign = 0x04;
constexpr uint8_t kAttrLines = 0x08;
constexpr uint8_t kAttrBackground = 0x10;
constexpr uint8_t kAttrProtection = 0x20;
constexpr uint8_t kAttrOptions = 0x40;

// A line of a style. Style codes are BIFF8's line styles (0 none, 1 thin, 2 medium, ...).
struct TZcLine {
    uint8_t Style = 0;
    TColor Color = kColorWindowText;
    bool operator==(const TZcLine&) const = default;
};

// Line slots: 0 left, 1 top, 2 right, 3 bottom, 4 and 5 the diagonals; 6 to 9 are further lines that
// grid documents carry unchanged.
constexpr int kLineLeft = 0;
constexpr int kLineTop = 1;
constexpr int kLineRight = 2;
constexpr int kLineBottom = 3;
constexpr int kLineCount = 10;

// A cell, row, column or grid style. A plain value: grids intern styles, so equal styles are
// stored once and cells hold a small id.
struct TZcStyle {
    TColor BgColor = kColorNone;  // kColorNone: no background of its own
    std::u16string FormatString;  // number format text; empty is General
    uint8_t HorzAlign = haGeneral;
    uint8_t VertAlign = vaCenter;
    TZcCellOptions Options = 0;
    std::array<TZcLine, kLineCount> Lines{};
    uint8_t Indent = 0;
    uint8_t UsedAttributes = 0;  // six BIFF8 used-attribute flags as bits 0 to 5
    uint32_t Extra = 0;          // a further style value carried unchanged by grid documents
    uint8_t Mask = 0;            // kAttr* bits

    // Setting a colour also sets kAttrBackground; kColorNone clears it.
    void SetBgColor(TColor c) {
        BgColor = c;
        if (c == kColorNone)
            Mask &= static_cast<uint8_t>(~kAttrBackground);
        else
            Mask |= kAttrBackground;
    }
    bool HasBackground() const { return (Mask & kAttrBackground) != 0; }

    bool operator==(const TZcStyle&) const = default;
};

// Font style bits (grid document values).
constexpr uint8_t fsBold = 0x01;
constexpr uint8_t fsItalic = 0x02;
constexpr uint8_t fsUnderline = 0x04;
constexpr uint8_t fsStrikeOut = 0x08;

struct TZcFont {
    std::u16string Name = u"Tahoma";
    int Height = -11;  // window-system height: negative is the character height in pixels
    uint8_t Pitch = 0;
    uint8_t Charset = 1;
    uint8_t StyleBits = 0;
    TColor Color = kColorWindowText;

    bool Bold() const { return StyleBits & fsBold; }
    bool Italic() const { return StyleBits & fsItalic; }
    bool Underline() const { return StyleBits & fsUnderline; }
    bool StrikeOut() const { return StyleBits & fsStrikeOut; }
    void SetStyleBit(uint8_t bit, bool on) {
        StyleBits = on ? static_cast<uint8_t>(StyleBits | bit) : static_cast<uint8_t>(StyleBits & ~bit);
    }
    // Size in points at the given pixels per inch.
    int Size(int ppi) const;
    void SetSize(int points, int ppi);

    bool operator==(const TZcFont&) const = default;
};

size_t HashStyle(const TZcStyle& s);
size_t HashFont(const TZcFont& f);

}  // namespace pelsora
