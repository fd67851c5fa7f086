#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/style.h"

namespace pelsora {

class TXlsxPackage;
class TDezeDataGrid;

// A colour as styles.xml names it: rgb, a palette index, a theme colour with tint, or automatic.
struct TXlsxColor {
    enum Kind : uint8_t { None, Auto, Rgb, Indexed, Theme } kind = None;
    TColor Value = 0;  // Rgb: 0x00BBGGRR
    uint32_t Index = 0;
    double Tint = 0;
};

struct TXlsxFont {
    std::u16string Name = u"Calibri";
    double Size = 11;  // points
    bool Bold = false, Italic = false, Strike = false, Underline = false;
    TXlsxColor Color;
    int Charset = -1;  // -1: not given
};

struct TXlsxBorderSide {
    uint8_t Style = 0;  // BIFF8 line style numbers
    TXlsxColor Color;
};

struct TXlsxXf {
    uint32_t NumFmt = 0, Font = 0, Fill = 0, Border = 0;
    uint8_t HorzAlign = haGeneral;
    uint8_t VertAlign = 2;  // bottom, the format's default
    bool Wrap = false, Shrink = false, Hidden = false;
    uint8_t UsedAttributes =
        0;  // applyNumberFormat, Font, Alignment, Border, Fill, Protection as bits 0 to 5
};

// styles.xml with the theme colours it refers to: number formats, fonts, fills, borders and the cell
// formats (cellXfs) that cells, rows and columns name by index.
class TXlsxStyles {
  public:
    void Read(TXlsxPackage& package, const std::string& stylesPart, const std::string& themePart);

    size_t XfCount() const { return Xfs.size(); }
    // The grid style and font of cell format x, as the .xls import makes them from an XF: the grid's
    // default style and font with the format's background, number format, four borders, alignment,
    // hidden, wrap and shrink options and used attributes, and its font's name, charset, colour,
    // height and style. False when there is no format x.
    bool Decode(uint32_t x, const TDezeDataGrid& grid, TZcStyle& style, TZcFont& font) const;

    // The pixel width of "0" in the first font: column widths are counted in it.
    int CharWidth() const;

    TColor Resolve(const TXlsxColor& c, TColor automatic) const;

    // Parser state (filled by the styles handler).
    std::unordered_map<uint32_t, std::u16string> NumFmts;
    std::vector<TXlsxFont> Fonts;
    std::vector<TXlsxColor> Fills;  // the fill's colour; None for no fill
    std::vector<std::array<TXlsxBorderSide, 4>> Borders;
    std::vector<TXlsxXf> Xfs;
    std::vector<TColor> IndexedColors;  // a custom palette from <indexedColors>
    std::vector<TColor> ThemeColors;    // by theme index: lt1, dk1, lt2, dk2, accent1..6, hlink, folHlink
};

// The grid's style and font ids of the cell formats of a sheet being read: each format is decoded
// (TXlsxStyles::Decode) and interned in the grid the first time a cell, row or column names it.
class TXlsxFormatIds {
  public:
    TXlsxFormatIds(const TXlsxStyles& styles, TDezeDataGrid& grid);
    // Gives target (a cell, row or column) the ids of cell format x; a format without a record leaves
    // the target as it is.
    template <typename Target>
    void Apply(uint32_t x, Target& target) {
        uint32_t style = 0, font = 0;
        if (!Find(x, style, font))
            return;
        target.SetStyleId(style);
        target.SetFontId(font);
    }

    // Decodes and interns format x now unless it was before: formats get their ids in the order they
    // are first met, however the cells naming them are filled.
    void Resolve(uint32_t x) {
        uint32_t style = 0, font = 0;
        if (x < decoded_.size() && !decoded_[x])
            Find(x, style, font);
    }
    // Apply for a format Resolve has seen. It only reads what Resolve wrote for x: one thread may
    // apply formats resolved before while another resolves further ones.
    template <typename Target>
    void ApplyResolved(uint32_t x, Target& target) const {
        if (x >= styleIds_.size() || styleIds_[x] == kNoFormat)
            return;
        target.SetStyleId(styleIds_[x]);
        target.SetFontId(fontIds_[x]);
    }

  private:
    static constexpr uint32_t kNoFormat = 0xFFFFFFFFu;
    bool Find(uint32_t x, uint32_t& style, uint32_t& font);

    const TXlsxStyles& styles_;
    TDezeDataGrid& grid_;
    std::vector<uint32_t> styleIds_, fontIds_;
    std::vector<bool> decoded_;
};

// The theme colour with a tint applied to its luminance (negative darkens, positive lightens).
TColor ApplyTint(TColor color, double tint);

}  // namespace pelsora
