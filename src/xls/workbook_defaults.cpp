#include <cstdint>

#include "xls/ej_workbook.h"
#include "xls/record_ids.h"

namespace pelsora {

namespace {

// The XF records of a new workbook: style XFs 0 to 14 and 16 to 20 (0xFFF5: locked, style, no parent),
// the default cell XF 15, all vertically centred; pattern colour 64 and background 65 (bytes C0 20).
struct DefaultXF {
    uint16_t font;
    uint16_t format;
    uint16_t protection;
    uint8_t used;
};
constexpr DefaultXF kDefaultXFs[21] = {
    {0, 0, 0xFFF5, 0x00},  {1, 0, 0xFFF5, 0xF4},  {1, 0, 0xFFF5, 0xF4},  {2, 0, 0xFFF5, 0xF4},
    {2, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},
    {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},
    {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0xFFF5, 0xF4},  {0, 0, 0x0001, 0x00},
    {5, 9, 0xFFF5, 0xF8},  {5, 44, 0xFFF5, 0xF8}, {5, 42, 0xFFF5, 0xF8}, {5, 43, 0xFFF5, 0xF8},
    {5, 41, 0xFFF5, 0xF8},
};

// The style XFs 16 to 20 use the built-in formats 9 and 41 to 44. A new workbook holds no FORMAT record:
// indexes below 164 are every reader's own built-in formats.

// STYLE bodies: XF index | 0x8000, built-in style number, level 0xFF.
constexpr uint8_t kDefaultStyles[6][4] = {
    {0x10, 0x80, 0x05, 0xFF},  // XF 16, Percent
    {0x00, 0x80, 0x00, 0xFF},  // XF 0, Normal
    {0x11, 0x80, 0x04, 0xFF},  // XF 17, Currency
    {0x12, 0x80, 0x07, 0xFF},  // XF 18, Currency [0]
    {0x13, 0x80, 0x03, 0xFF},  // XF 19, Comma
    {0x14, 0x80, 0x06, 0xFF},  // XF 20, Comma [0]
};

}  // namespace

void TEjWorkbook::AddDefaults() {
    if (DefaultsAdded)
        return;
    TWorkbookGlobals& g = *Workbook->Globals;
    for (int i = 0; i < 6; ++i) {
        auto font = TFontRecord::Make(u"宋体");
        font->SetHeight(i < 5 ? 240 : 180);  // twips: 12 and 9 points
        font->SetColorIndex(0x7FFF);         // automatic
        font->SetCharset(134);               // GB2312
        g.Fonts.Add(std::move(font));
    }
    for (const DefaultXF& d : kDefaultXFs) {
        auto xf = std::make_unique<TXFRecord>();
        xf->Create(kRecXf, 20);
        xf->SetWord(0, d.font);
        xf->SetWord(2, d.format);
        xf->SetWord(4, d.protection);
        xf->SetByte(6, 0x10);
        xf->SetByte(9, d.used);
        xf->SetByte(18, 0xC0);
        xf->SetByte(19, 0x20);
        g.XFs.Add(std::move(xf));
    }
    for (const auto& body : kDefaultStyles) {
        auto style = std::make_unique<TStyleRecord>();
        style->Create(kRecStyle, 4);
        style->WriteData(body, 0, 4);
        g.Styles.Add(std::move(style));
    }
    CharWidth = MeasureCharWidth(*g.Fonts.Get(0));
    Workbook->DefaultCharWidth = CharWidth;
    DefaultsAdded = true;
}

}  // namespace pelsora
