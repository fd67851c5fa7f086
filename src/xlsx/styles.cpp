/*
 * Reads a workbook's theme and styles parts into TXlsxStyles and turns its cell formats into the
 * grid's styles and fonts. Read runs TThemeHandler over the theme part, which fills ThemeColors,
 * then TStylesHandler over the styles part, which appends number formats, fonts, fills, borders,
 * cell formats and palette colours as their elements stream past, remembering only the section and
 * sub-element it is in. Decode resolves one cell format's indexes into those tables and its
 * colours through Resolve and ApplyTint. TXlsxFormatIds caches each decoded format as interned
 * grid ids, so a format is decoded at most once.
 */
#include "xlsx/styles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "grid/grid.h"
#include "platform/builtin_formats.h"
#include "platform/codepage.h"
#include "platform/screen_metrics.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

// A text attribute (a font's name, a format text) with the format's escapes read; "" when absent.
std::u16string AttrText(const char* v) {
    // Converted to UTF-16 before the escapes are read, so they are undone in UTF-16 text; a null
    // attribute gives an empty text.
    std::u16string text = Utf8ToUtf16(v ? v : "");
    UnescapeXlsxText(text);
    return text;
}

// A boolean element such as <b/> or <b val="0"/>: present means true unless val says otherwise.
bool FlagElement(const TXmlAttrs& a) {
    const char* v = a.Get("val");
    return !v || AttrTrue(v);
}

// Takes RRGGBB or AARRGGBB hex and returns 0x00BBGGRR: "FF123456" drops "FF", parses 0x123456 and
// swaps the outer bytes to 0x563412.
TColor ParseArgb(std::string_view hex) {
    if (hex.size() == 8)
        hex.remove_prefix(2);  // alpha
    uint32_t rgb = 0;
    // Text that is not hex leaves rgb at 0, which is black.
    std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The first attribute present wins, in the order rgb, theme, indexed, auto; with none of them the
// colour stays None.
TXlsxColor ParseColor(const TXmlAttrs& a) {
    TXlsxColor c;
    if (const char* rgb = a.Get("rgb")) {
        c.kind = TXlsxColor::Rgb;
        c.Value = ParseArgb(rgb);
    } else if (const char* theme = a.Get("theme")) {
        c.kind = TXlsxColor::Theme;
        c.Index = AttrUInt(theme, 0);
    } else if (const char* indexed = a.Get("indexed")) {
        c.kind = TXlsxColor::Indexed;
        c.Index = AttrUInt(indexed, 0);
    } else if (AttrTrue(a.Get("auto"))) {
        c.kind = TXlsxColor::Auto;
    }
    // The tint is read for every kind, None included.
    c.Tint = AttrDouble(a.Get("tint"), 0);
    return c;
}

// A name's position in the list is the style number stored; an absent or unknown name gives 0, no
// line.
uint8_t BorderStyle(const char* name) {
    static const char* const kNames[] = {"none",
                                         "thin",
                                         "medium",
                                         "dashed",
                                         "dotted",
                                         "thick",
                                         "double",
                                         "hair",
                                         "mediumDashed",
                                         "dashDot",
                                         "mediumDashDot",
                                         "dashDotDot",
                                         "mediumDashDotDot",
                                         "slantDashDot"};
    if (!name)
        return 0;
    for (uint8_t i = 0; i < std::size(kNames); ++i)
        if (std::strcmp(name, kNames[i]) == 0)
            return i;
    return 0;
}

uint8_t HorzAlign(const char* name) {
    static const char* const kNames[] = {"general", "left",    "center",           "right",
                                         "fill",    "justify", "centerContinuous", "distributed"};
    // A null name skips the loop and falls back to general.
    for (uint8_t i = 0; name && i < std::size(kNames); ++i)
        if (std::strcmp(name, kNames[i]) == 0)
            return i;
    return haGeneral;
}

uint8_t VertAlign(const char* name) {
    static const char* const kNames[] = {"top", "center", "bottom", "justify", "distributed"};
    for (uint8_t i = 0; name && i < std::size(kNames); ++i)
        if (std::strcmp(name, kNames[i]) == 0)
            return i;
    // 2 is "bottom" in the list above, the default for absent or unknown names.
    return 2;
}

// Child elements such as b, alignment or fgColor change the entry their parent last appended; each
// such step first checks that the list is not empty, so a stray child without its parent is
// ignored.
class TStylesHandler : public TXmlHandler {
  public:
    explicit TStylesHandler(TXlsxStyles& s) : s_(s) {}

    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (name == "numFmts" || name == "fonts" || name == "fills" || name == "borders" ||
            name == "cellXfs" || name == "cellStyleXfs" || name == "dxfs" || name == "indexedColors" ||
            name == "colors" || name == "cellStyles" || name == "tableStyles" || name == "mruColors") {
            // Sections read nothing from (colors, cellStyleXfs, dxfs, cellStyles, ...) are still
            // tracked, so their xf and font children are not taken as cell formats or fonts.
            section_ = name;
            return;
        }
        if (section_ == "numFmts" && name == "numFmt") {
            // An id met twice keeps its last text; a missing id counts as 0.
            s_.NumFmts[AttrUInt(a.Get("numFmtId"), 0)] = AttrText(a.Get("formatCode"));
        } else if (section_ == "fonts") {
            FontElement(name, a);
        } else if (section_ == "fills") {
            if (name == "fill") {
                // Each fill starts as None and gets a colour only from the fgColor of a pattern
                // that is not "none".
                s_.Fills.emplace_back();
            } else if (name == "patternFill" && !s_.Fills.empty()) {
                const char* type = a.Get("patternType");
                // Any pattern other than "none", including a hatch, counts as filled; an absent
                // patternType does not.
                solid_ = type && std::strcmp(type, "none") != 0;
            } else if (name == "fgColor" && solid_ && !s_.Fills.empty()) {
                s_.Fills.back() = ParseColor(a);
            }
        } else if (section_ == "borders") {
            BorderElement(name, a);
        } else if (section_ == "cellXfs") {
            if (name == "xf") {
                TXlsxXf x;
                x.NumFmt = AttrUInt(a.Get("numFmtId"), 0);
                x.Font = AttrUInt(a.Get("fontId"), 0);
                x.Fill = AttrUInt(a.Get("fillId"), 0);
                x.Border = AttrUInt(a.Get("borderId"), 0);
                static const char* const kApply[] = {"applyNumberFormat", "applyFont", "applyAlignment",
                                                     "applyBorder",       "applyFill", "applyProtection"};
                for (int i = 0; i < 6; ++i)
                    if (AttrTrue(a.Get(kApply[i])))
                        x.UsedAttributes = static_cast<uint8_t>(x.UsedAttributes | (1 << i));
                s_.Xfs.push_back(x);
            } else if (name == "alignment" && !s_.Xfs.empty()) {
                // alignment and protection are children of the xf just appended, so they change
                // the last one.
                TXlsxXf& x = s_.Xfs.back();
                x.HorzAlign = HorzAlign(a.Get("horizontal"));
                x.VertAlign = VertAlign(a.Get("vertical"));
                x.Wrap = AttrTrue(a.Get("wrapText"));
                x.Shrink = AttrTrue(a.Get("shrinkToFit"));
            } else if (name == "protection" && !s_.Xfs.empty()) {
                s_.Xfs.back().Hidden = AttrTrue(a.Get("hidden"));
            }
        } else if (section_ == "indexedColors" && name == "rgbColor") {
            if (const char* rgb = a.Get("rgb"))
                s_.IndexedColors.push_back(ParseArgb(rgb));
        }
    }

    void End(std::string_view name) override {
        // Closing a tracked section stops its children being read until the next section starts.
        if (name == section_)
            section_ = {};
        // <indexedColors> lies inside <colors>: its end returns to that section rather than none,
        // so the later </colors> clears it through the check above.
        if (name == "indexedColors")
            section_ = "colors";
        // Cleared so that a later fill's fgColor counts only if its own patternFill is solid.
        if (name == "patternFill")
            solid_ = false;
    }

  private:
    void FontElement(std::string_view name, const TXmlAttrs& a) {
        if (name == "font") {
            // A new font keeps the struct's defaults until its children set them.
            s_.Fonts.emplace_back();
            return;
        }
        if (s_.Fonts.empty())
            return;
        TXlsxFont& f = s_.Fonts.back();
        if (name == "b")
            f.Bold = FlagElement(a);
        else if (name == "i")
            f.Italic = FlagElement(a);
        else if (name == "strike")
            f.Strike = FlagElement(a);
        else if (name == "u") {
            const char* v = a.Get("val");
            // <u/> without val is underlined, as is any val other than "none".
            f.Underline = !v || std::strcmp(v, "none") != 0;
        } else if (name == "sz")
            f.Size = AttrDouble(a.Get("val"), 11);
        else if (name == "color")
            f.Color = ParseColor(a);
        else if (name == "name" || name == "rFont")
            f.Name = AttrText(a.Get("val"));
        else if (name == "charset")
            f.Charset = static_cast<int>(AttrUInt(a.Get("val"), 0) & 0xFF);
    }

    void BorderElement(std::string_view name, const TXmlAttrs& a) {
        if (name == "border") {
            s_.Borders.emplace_back();
            // side_ is reset for each border so a colour before any side element is not given to a
            // side of the previous one.
            side_ = -1;
            return;
        }
        if (s_.Borders.empty())
            return;
        if (name == "left" || name == "start")
            side_ = kLineLeft;
        else if (name == "top")
            side_ = kLineTop;
        else if (name == "right" || name == "end")
            side_ = kLineRight;
        else if (name == "bottom")
            side_ = kLineBottom;
        else if (name == "diagonal" || name == "vertical" || name == "horizontal")
            side_ = -1;
        else if (name == "color" && side_ >= 0) {
            s_.Borders.back()[static_cast<size_t>(side_)].Color = ParseColor(a);
            return;
        } else
            return;
        // The style comes from the side element's own style attribute; without it the side has no
        // line.
        if (side_ >= 0)
            s_.Borders.back()[static_cast<size_t>(side_)].Style = BorderStyle(a.Get("style"));
    }

    TXlsxStyles& s_;
    std::string_view section_;
    bool solid_ = false;
    int side_ = -1;
};

// Collects the twelve colours of the theme's clrScheme by slot name and, when the scheme closes,
// writes them to out_ in the order cell colours index them.
class TThemeHandler : public TXmlHandler {
  public:
    explicit TThemeHandler(std::vector<TColor>& out) : out_(out) {}
    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (name == "clrScheme") {
            inScheme_ = true;
            return;
        }
        if (!inScheme_)
            return;
        if (name == "srgbClr" || name == "sysClr") {
            // A system colour is read through its lastClr attribute.
            const char* v = name == "srgbClr" ? a.Get("val") : a.Get("lastClr");
            if (slot_ >= 0 && v)
                colors_[static_cast<size_t>(slot_)] = ParseArgb(v);
            return;
        }
        static const char* const kSlots[] = {"dk1",     "lt1",     "dk2",     "lt2",
                                             "accent1", "accent2", "accent3", "accent4",
                                             "accent5", "accent6", "hlink",   "folHlink"};
        // Any other element inside the scheme clears the slot, so a colour element counts only
        // while the slot element before it is the one it belongs to.
        slot_ = -1;
        for (int i = 0; i < 12; ++i)
            if (name == kSlots[i])
                slot_ = i;
    }
    void End(std::string_view name) override {
        if (name == "clrScheme" && inScheme_) {
            inScheme_ = false;
            // Theme indexes of cell colours swap the first two pairs: 0 is lt1, 1 dk1, 2 lt2, 3 dk2.
            out_ = {colors_[1], colors_[0], colors_[3], colors_[2]};
            // The remaining eight slots follow unchanged, so out_ has twelve entries; theme index
            // 4 is accent1.
            out_.insert(out_.end(), colors_.begin() + 4, colors_.end());
        }
    }

  private:
    std::vector<TColor>& out_;
    // Slots the theme part does not give keep these colours.
    std::array<TColor, 12> colors_{0x000000, 0xFFFFFF, 0x7D491F, 0xE1ECEE, 0xC47244, 0x317DED,
                                   0xA5A5A5, 0x00C0FF, 0xC67243, 0x47AD70, 0xC16305, 0x8B4F95};
    bool inScheme_ = false;
    int slot_ = -1;
};

// Returns one RGB channel of an HSL colour: t is that channel's hue offset wrapped into 0..1, and
// p and q are the lightness bounds ApplyTint computes.
double HueToRgb(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

}  // namespace

// Converts a 0x00BBGGRR colour to hue, saturation and lightness, changes only the lightness, and
// converts back; a tint of 0 returns the colour untouched.
TColor ApplyTint(TColor color, double tint) {
    if (tint == 0)
        return color;
    double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = ((color >> 16) & 0xFF) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    if (mx != mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // Darkening scales the lightness towards 0, lightening towards 1: with l = 0.5, a tint of
    // -0.25 gives 0.375 and a tint of 0.4 gives 0.5 * 0.6 + 0.4 = 0.7.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    l = std::clamp(l, 0.0, 1.0);
    // A grey keeps hue and saturation 0, so it stays grey at the new lightness: white with tint
    // -0.5 becomes l = 0.5 in every channel.
    if (s == 0) {
        r = g = b = l;
    } else {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        double p = 2 * l - q;
        r = HueToRgb(p, q, h + 1.0 / 3);
        g = HueToRgb(p, q, h);
        b = HueToRgb(p, q, h - 1.0 / 3);
    }
    // Each channel is clamped and rounded to a byte: 0.5 * 255 = 127.5 rounds to 128.
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

void TXlsxStyles::Read(TXlsxPackage& package, const std::string& stylesPart, const std::string& themePart) {
    // An empty part name skips that part, leaving ThemeColors or the style tables empty.
    if (!themePart.empty()) {
        TThemeHandler theme(ThemeColors);
        package.ParsePart(themePart, theme);
    }
    if (!stylesPart.empty()) {
        TStylesHandler handler(*this);
        package.ParsePart(stylesPart, handler);
    }
    // A package without cell formats (styles are optional) formats its cells as the format's default.
    if (Xfs.empty())
        Xfs.emplace_back();
}

// A colour kind without a value of its own (None, Auto) and every index that cannot be resolved
// give the caller's automatic colour.
TColor TXlsxStyles::Resolve(const TXlsxColor& c, TColor automatic) const {
    switch (c.kind) {
        case TXlsxColor::Rgb:
            return ApplyTint(c.Value, c.Tint);
        case TXlsxColor::Theme:
            // Without a theme part ThemeColors is empty, so every theme colour is automatic.
            return c.Index < ThemeColors.size() ? ApplyTint(ThemeColors[c.Index], c.Tint) : automatic;
        case TXlsxColor::Indexed:
            // A custom palette is used only for indexes it covers below 64; other indexes below 64
            // come from the default palette.
            if (c.Index < IndexedColors.size() && c.Index < 64)
                return ApplyTint(IndexedColors[c.Index], c.Tint);
            if (c.Index < 64)
                return ApplyTint(DefaultPaletteColor(c.Index), c.Tint);
            return automatic;  // 64 system foreground, 65 system background
        default:
            return automatic;
    }
}

bool TXlsxStyles::Decode(uint32_t x, const TDezeDataGrid& grid, TZcStyle& style, TZcFont& font) const {
    if (x >= Xfs.size())
        return false;
    const TXlsxXf& xf = Xfs[x];
    // Everything the cell format does not set keeps the grid's default style.
    style = grid.DefaultStyle();

    // A fill index beyond the table counts as no fill.
    TXlsxColor fill = xf.Fill < Fills.size() ? Fills[xf.Fill] : TXlsxColor{};
    if (fill.kind == TXlsxColor::None || (fill.kind == TXlsxColor::Indexed && fill.Index == 64))
        style.SetBgColor(kColorNone);
    else if (fill.kind == TXlsxColor::Indexed && fill.Index == 65)
        style.SetBgColor(kColorWindow);
    else
        style.SetBgColor(Resolve(fill, kColorNone));

    // A custom format given the id of a built-in one replaces it.
    auto custom = NumFmts.find(xf.NumFmt);
    style.FormatString =
        custom != NumFmts.end() ? custom->second : std::u16string(BuiltInNumberFormat(xf.NumFmt));

    // A border index beyond the table leaves all four sides without a line.
    std::array<TXlsxBorderSide, 4> sides{};
    if (xf.Border < Borders.size())
        sides = Borders[xf.Border];
    for (int side = kLineLeft; side <= kLineBottom; ++side) {
        // A side without a line has no colour to show (some writers give it one all the same).
        const TXlsxBorderSide& line = sides[static_cast<size_t>(side)];
        style.Lines[side].Style = line.Style;
        style.Lines[side].Color = line.Style ? Resolve(line.Color, kColorWindowText) : kColorWindowText;
    }

    style.HorzAlign = xf.HorzAlign;
    style.VertAlign = xf.VertAlign;
    if (xf.Hidden)
        style.Options |= gcoHidden;
    if (xf.Wrap)
        style.Options |= gcoWrapText;
    if (xf.Shrink)
        style.Options |= gcoShrinkToFit;
    // The apply flags pass through as the same six bits.
    style.UsedAttributes = xf.UsedAttributes;

    font = grid.Font();
    if (xf.Font < Fonts.size()) {
        const TXlsxFont& f = Fonts[xf.Font];
        // Through the 8-bit code page, as names of .xls fonts are.
        font.Name = Codepage::ToUnicode(Codepage::FromUnicode(f.Name));
        // A font without a charset gets 1.
        font.Charset = static_cast<uint8_t>(f.Charset >= 0 ? f.Charset : 1);
        font.Color = Resolve(f.Color, kColorWindowText);
        // The size goes to twips first (11 pt is 220) and the height is stored negated.
        font.Height = -TwipsToPixels(static_cast<int>(std::lround(f.Size * 20)),
                                     ScreenMetrics::Current().PixelsPerInch());
        font.SetStyleBit(fsBold, f.Bold);
        font.SetStyleBit(fsItalic, f.Italic);
        font.SetStyleBit(fsStrikeOut, f.Strike);
        font.SetStyleBit(fsUnderline, f.Underline);
    }
    return true;
}

TXlsxFormatIds::TXlsxFormatIds(const TXlsxStyles& styles, TDezeDataGrid& grid)
    : styles_(styles),
      grid_(grid),
      styleIds_(styles.XfCount(), kNoFormat),
      fontIds_(styles.XfCount(), kNoFormat),
      decoded_(styles.XfCount(), false) {}

// Finds the interned ids of format x, decoding and interning it the first time; false for an x
// beyond the formats or one that did not decode.
bool TXlsxFormatIds::Find(uint32_t x, uint32_t& style, uint32_t& font) {
    if (x >= decoded_.size())
        return false;
    if (!decoded_[x]) {
        // Marked before decoding, so a format that fails to decode stays without ids and is not
        // tried again.
        decoded_[x] = true;
        TZcStyle decodedStyle;
        TZcFont decodedFont;
        if (styles_.Decode(x, grid_, decodedStyle, decodedFont)) {
            styleIds_[x] = grid_.InternStyle(decodedStyle);
            fontIds_[x] = grid_.InternFont(decodedFont);
        }
    }
    style = styleIds_[x];
    font = fontIds_[x];
    return style != kNoFormat;
}

// Measures "0" in the first font, or in the struct's default font when the styles list none.
int TXlsxStyles::CharWidth() const {
    TXlsxFont f = Fonts.empty() ? TXlsxFont{} : Fonts.front();
    // Whole points, and the height as the window system rounds it, as for the first FONT of an .xls.
    int points = static_cast<int>(std::lround(f.Size * 20)) / 20;
    int ppi = ScreenMetrics::Current().PixelsPerInch();
    // points * ppi / 72 rounded half up: 11 points at 96 ppi give (2112 + 72) / 144 = 15, so a
    // height of -15.
    int height = -static_cast<int>((static_cast<int64_t>(points) * ppi * 2 + 72) / 144);
    std::u16string face = Codepage::ToUnicode(Codepage::FromUnicode(f.Name));
    // At least 1 even when the measurement gives 0.
    return std::max(1, ScreenMetrics::Current().TextWidth(face, height, f.Bold, f.Italic, u"0"));
}

}  // namespace pelsora
