/*
 * Builds and reads the records of a document's global stream: BOF and EOF markers, fonts, cell
 * formats, pictures, sheet names, number formats and shared strings. Each constructor sizes the
 * body once and writes fields at fixed offsets. Readers take values from the same offsets, and the
 * sheet-name reader limits its count to the bytes the body holds.
 */
#include "griddoc/records_globals.h"

#include <algorithm>

namespace pelsora {

// Bytes 4 to 15 are left unwritten.
TZcBOFRecord::TZcBOFRecord(uint16_t version, uint16_t type) : TZcDataRecord(kZcBOF, 16) {
    SetWord(0, version);
    SetWord(2, type);
}

TZcFontRecord::TZcFontRecord(const TZcFont& font) : TZcDataRecord(kZcFont, kSize) {
    SetInt(0, font.Height);
    SetByte(4, font.Pitch);
    SetByte(5, font.StyleBits);
    SetByte(6, font.Charset);
    // Names longer than 32 code units are cut. A name of exactly 32 units has no terminating zero,
    // and FaceName stops after 32 units.
    size_t n = std::min(font.Name.size(), kFaceUnits);
    for (size_t i = 0; i < n; ++i)
        SetWord(8 + 2 * i, static_cast<uint16_t>(font.Name[i]));
}

std::u16string TZcFontRecord::FaceName() const {
    std::u16string name;
    for (size_t i = 0; i < kFaceUnits; ++i) {
        auto ch = static_cast<char16_t>(GetWord(8 + 2 * i));
        if (ch == 0)
            break;
        name += ch;
    }
    return name;
}

TZcXFRecord::TZcXFRecord(const TZcStyle& style, uint16_t fontIndex, uint16_t formatNumber, TColor fontColor,
                         TColor defaultBackground)
    : TZcDataRecord(kZcXF, kSize) {
    SetWord(0, fontIndex);
    SetWord(2, formatNumber);
    // Line i has its colour at 4 + 4i and its style at 44 + i.
    for (size_t i = 0; i < static_cast<size_t>(kLineCount); ++i) {
        SetDWord(4 + 4 * i, style.Lines[i].Color);
        SetByte(44 + i, style.Lines[i].Style);
    }
    SetByte(54, style.HorzAlign);
    SetByte(55, style.VertAlign);
    SetDWord(56, style.Options);
    SetDWord(60, style.Extra);
    // A style without its own background stores the caller's default colour.
    SetDWord(64, style.HasBackground() ? style.BgColor : defaultBackground);
    SetDWord(68, fontColor);
    SetByte(75, style.Mask);
}

TZcImageRecord::TZcImageRecord(uint16_t kind, const std::vector<uint8_t>& data)
    : TZcDataRecord(kZcImage, kind >= 1 && kind <= 4 ? 4 + data.size() : 0) {
    if (body_.empty())
        return;
    SetWord(0, kind);
    // With no name, the picture bytes start right at offset 4.
    SetWord(2, 0);  // no name
    std::copy(data.begin(), data.end(), body_.begin() + 4);
}

bool TZcImageRecord::HasPicture() const {
    if (body_.empty())
        return false;
    uint16_t kind = Kind();
    // Requires at least one picture byte after the head and the name.
    return kind >= 1 && kind <= 4 && body_.size() > 4 + static_cast<size_t>(NameLength());
}

std::vector<uint8_t> TZcImageRecord::PictureData() const {
    if (!HasPicture())
        return {};
    return std::vector<uint8_t>(body_.begin() + 4 + NameLength(), body_.end());
}

TZcBoundSheetRecord::TZcBoundSheetRecord(std::u16string_view name)
    : TZcDataRecord(kZcBoundSheet, 7 + 2 * std::min<size_t>(name.size(), 255)) {
    size_t n = std::min<size_t>(name.size(), 255);
    // The length is one byte, so names are cut at 255 code units; the code units follow from
    // offset 7.
    SetByte(6, static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        SetWord(7 + 2 * i, static_cast<uint16_t>(name[i]));
}

std::u16string TZcBoundSheetRecord::Name() const {
    size_t count = GetByte(6);
    // A short body lowers the count: with 13 bytes only (13 - 7) / 2 = 3 code units are read.
    size_t present = body_.size() > 7 ? (body_.size() - 7) / 2 : 0;
    count = std::min(count, present);
    std::u16string name(count, u'\0');
    for (size_t i = 0; i < count; ++i)
        name[i] = static_cast<char16_t>(GetWord(7 + 2 * i));
    return name;
}

TZcFormatRecord::TZcFormatRecord(uint16_t number, std::u16string_view text)
    : TZcDataRecord(kZcFormat, 2 + ShortTextSize(text)) {
    SetWord(0, number);
    SetShortText(2, text);
}

TZcShareStringRecord::TZcShareStringRecord(std::u16string_view text)
    : TZcDataRecord(kZcShareString, ShortTextSize(text)) {
    SetShortText(0, text);
}

}  // namespace pelsora
