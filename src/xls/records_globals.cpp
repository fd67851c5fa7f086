/*
 * Builds and reads the global records of a workbook: fonts, number formats, cell formats (XF),
 * styles, the colour palette, sheet entries and the first window record. Each Make creates the
 * body and fills its defaults, and the accessors read and write bit fields at fixed offsets. Text
 * fields are measured by calling PutRecordString with no buffer, then the body is resized and the
 * text written by a second call. A font caches the screen font it describes until a setter clears
 * the cache, and the palette and sheet entries control what their WriteTo emits.
 */
#include "xls/records_globals.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xls/record_ids.h"
#include "xls/writer.h"
#include "xls/xls_string.h"

namespace pelsora {

// ---- FONT ----

std::unique_ptr<TFontRecord> TFontRecord::Make(std::u16string_view name) {
    auto r = std::make_unique<TFontRecord>();
    r->Create(kRecFont, 14 + PutRecordString(1, name, nullptr));
    PutRecordString(1, name, r->Data() + 14);
    r->SetWord(6, 400);
    return r;
}

std::u16string TFontRecord::GetFontName() const {
    return ReadRecordChars(*this, 14, 1);
}

void TFontRecord::SetFontName(std::u16string_view name) {
    Resize(14 + PutRecordString(1, name, nullptr));
    PutRecordString(1, name, Data() + 14);
    // The cached handle holds the face name, so it is dropped and rebuilt on the next use.
    handle_.reset();
}

uint8_t TFontRecord::GetStyle() const {
    uint8_t style = 0;
    uint16_t options = GetWord(2);
    if (GetWeight() == 700)
        style |= kFontBold;
    if (options & 0x0002)
        style |= kFontItalic;
    if (options & 0x0008)
        style |= kFontStrikeOut;
    uint16_t escapement = GetWord(8);
    if (escapement == 1)
        style |= kFontSuperscript;
    else if (escapement == 2)
        style |= kFontSubscript;
    return style;
}

void TFontRecord::SetStyle(uint8_t style) {
    bool bold = style & kFontBold;
    // Bold is stored both as the weight and as option bit 0. The escapement word is left alone, so
    // superscript and subscript stay as they were.
    SetWord(6, bold ? 700 : 400);
    uint16_t options =
        (bold ? 0x0001 : 0) | ((style & kFontItalic) ? 0x0002 : 0) | ((style & kFontStrikeOut) ? 0x0008 : 0);
    SetWord(2, options);
    handle_.reset();
}

int TFontRecord::GetUnderline() const {
    switch (GetByte(10)) {
        case 0x01:
            return 1;
        case 0x02:
            return 2;
        case 0x21:
            return 3;
        case 0x22:
            return 4;
        default:
            return 0;
    }
}

void TFontRecord::SetUnderline(int underline) {
    static constexpr uint8_t kBytes[] = {0x00, 0x01, 0x02, 0x21, 0x22};
    // Values outside 0 to 4 leave the byte unchanged. The other values map to the bytes that
    // GetUnderline turns back into 0 to 4.
    if (underline < 0 || underline > 4)
        return;
    SetByte(10, kBytes[underline]);
    handle_.reset();
}

namespace {

// Cuts 8-bit text to at most max bytes without splitting a GBK double-byte character.
std::string CutCodepageText(const std::string& text, size_t max) {
    size_t end = 0;
    while (end < text.size()) {
        // A byte of 0x81 or more starts a two-byte character. With max 31 and a two-byte character
        // at byte 30, the cut ends at 30. A lead byte with no trail byte left is dropped as well.
        size_t step = static_cast<uint8_t>(text[end]) >= 0x81 ? 2 : 1;
        if (end + step > max || end + step > text.size())
            break;
        end += step;
    }
    return text.substr(0, end);
}

}  // namespace

const TFontHandle& TFontRecord::GetFontHandle() const {
    if (handle_)
        return *handle_;
    TFontHandle h;
    // The division by 20 drops the remainder, so a height of 210 gives 10 points.
    int points = GetHeight() / 20;
    int ppi = ScreenMetrics::Current().PixelsPerInch();
    // Rounded to nearest, as the window system's MulDiv does.
    h.Height = -static_cast<int>((static_cast<int64_t>(points) * ppi * 2 + 72) / 144);
    uint8_t style = GetStyle();
    h.Bold = style & kFontBold;
    h.Italic = style & kFontItalic;
    h.StrikeOut = style & kFontStrikeOut;
    h.Underline = GetUnderline() == 1;
    h.Charset = GetCharset();
    // The name is cut to 31 bytes in the user's code page, not to 31 characters.
    h.Face = Codepage::ToUnicode(CutCodepageText(Codepage::FromUnicode(GetFontName()), 31));
    handle_ = std::move(h);
    return *handle_;
}

// ---- FORMAT ----

std::unique_ptr<TFormatRecord> TFormatRecord::Make(uint16_t index, std::u16string_view text) {
    auto r = std::make_unique<TFormatRecord>();
    r->Create(kRecFormat, 2);
    r->SetIndex(index);
    r->SetFormatString(text);
    return r;
}

std::u16string TFormatRecord::GetFormatString() const {
    return ReadRecordChars(*this, 2, 2);
}

void TFormatRecord::SetFormatString(std::u16string_view text) {
    int32_t size = 2 + PutRecordString(2, text, nullptr);
    if (size != DataSize())
        Resize(size);
    PutRecordString(2, text, Data() + 2);
}

// ---- XF ----

namespace {

// Where each border side keeps its colour and line style: the u32 at offset, shifted by shift,
// masked by mask.
struct BorderField {
    int32_t offset;
    int shift;
    uint32_t mask;
};
constexpr BorderField kBorderColor[] = {
    {10, 16, 0x7F}, {14, 0, 0x7F}, {10, 23, 0x7F}, {14, 7, 0x7F}, {14, 14, 0x7F}};
constexpr BorderField kBorderStyle[] = {
    {10, 0, 0x0F}, {10, 8, 0x0F}, {10, 4, 0x0F}, {10, 12, 0x0F}, {14, 21, 0x0F}};

int SideSlot(int side) {
    if (side < 0 || side > 5)
        throw EFileError(TR_FORM("Engine", "无效的边框 (%1)"), {side}, TFileErrorKind::Damaged);
    // Sides 4 and 5 share slot 4, so side 5 reads its colour from the u32 at 14, bits 14 to 20.
    // Any side outside 0 to 5 throws.
    return side > 4 ? 4 : side;
}

}  // namespace

std::unique_ptr<TXFRecord> TXFRecord::Make(uint16_t font, uint8_t vertAlign, uint8_t horzAlign) {
    auto r = std::make_unique<TXFRecord>();
    r->Create(kRecXf, 20);
    r->SetWord(0, font);
    r->SetHorzAlign(horzAlign);
    r->SetVertAlign(vertAlign);
    // GetColor maps the pattern colour 64 to the window text colour. With 56 entries, the
    // background colour 65 lies past the table and maps to the window colour.
    r->SetFillPattern(1);
    r->SetPatternColor(64);
    r->SetBackColor(65);
    r->SetFormat(0);
    return r;
}

void TXFRecord::SetHorzAlign(uint8_t align) {
    SetByte(6, GetByte(6) | (align & 0x07));
}

void TXFRecord::SetVertAlign(uint8_t align) {
    SetByte(6, GetByte(6) | ((align & 0x07) << 4));
}

void TXFRecord::SetBorderColor(int side, uint8_t colorIndex) {
    const BorderField& f = kBorderColor[SideSlot(side)];
    SetLong(f.offset, GetLong(f.offset) | ((colorIndex & f.mask) << f.shift));
}

void TXFRecord::SetBorderStyle(int side, uint8_t style) {
    const BorderField& f = kBorderStyle[SideSlot(side)];
    SetLong(f.offset, GetLong(f.offset) | ((style & f.mask) << f.shift));
}

uint8_t TXFRecord::GetBorderColor(int side) const {
    const BorderField& f = kBorderColor[SideSlot(side)];
    return static_cast<uint8_t>((GetLong(f.offset) >> f.shift) & f.mask);
}

uint8_t TXFRecord::GetBorderStyle(int side) const {
    const BorderField& f = kBorderStyle[SideSlot(side)];
    return static_cast<uint8_t>((GetLong(f.offset) >> f.shift) & f.mask);
}

void TXFRecord::SetPatternColor(uint8_t index) {
    // The pattern colour is bits 0 to 6 of the word at 18, and SetBackColor uses bits 7 to 13, so
    // each setter keeps the other's bits.
    SetWord(18, static_cast<uint16_t>((GetWord(18) & ~0x007F) | (index & 0x7F)));
}

void TXFRecord::SetBackColor(uint8_t index) {
    SetWord(18, static_cast<uint16_t>((GetWord(18) & ~0x3F80) | ((index & 0x7F) << 7)));
}

void TXFRecord::SetFillPattern(uint8_t pattern) {
    // The fill pattern is the top 6 bits of the u32 at 14, e.g. pattern 1 is 0x04000000. The
    // border bits below it are kept.
    SetLong(14, (GetLong(14) & ~0xFC000000u) | (static_cast<uint32_t>(pattern & 0x3F) << 26));
}

TXFCellOptions TXFRecord::GetCellOptions() const {
    TXFCellOptions o;
    uint16_t protection = GetWord(4);
    o.Locked = protection & 0x0001;
    o.Hidden = protection & 0x0002;
    o.ParentXF = protection >> 4;
    o.WrapText = GetByte(6) & 0x08;
    o.Indent = GetByte(8) & 0x0F;
    o.ShrinkToFit = GetByte(8) & 0x10;
    return o;
}

void TXFRecord::SetCellOptions(const TXFCellOptions& o) {
    SetWord(4, static_cast<uint16_t>((o.ParentXF << 4) + (o.Hidden ? 2 : 0) + (o.Locked ? 1 : 0)));
    SetByte(6, o.WrapText ? (GetByte(6) | 0x08) : (GetByte(6) & ~0x08));
    uint8_t b8 = o.ShrinkToFit ? (GetByte(8) | 0x10) : (GetByte(8) & ~0x10);
    // The indent keeps only its low 4 bits, e.g. 17 is stored as 1.
    SetByte(8, static_cast<uint8_t>((b8 & ~0x0F) | (o.Indent & 0x0F)));
}

// ---- STYLE ----

std::unique_ptr<TStyleRecord> TStyleRecord::Make(uint32_t body) {
    auto r = std::make_unique<TStyleRecord>();
    r->Create(kRecStyle, 4);
    r->SetLong(0, body);
    return r;
}

// ---- PALETTE ----

std::unique_ptr<TPaletteRecord> TPaletteRecord::MakeDefault() {
    auto r = std::make_unique<TPaletteRecord>();
    r->Create(kRecPalette, 2);
    // The 56 entries hold colour indices 8 to 63. Indices 0 to 7 come from DefaultPaletteColor and
    // have no entry.
    r->SetCount(56);
    for (int i = 0; i < 56; ++i)
        r->SetLong(2 + 4 * i, DefaultPaletteColor(static_cast<uint32_t>(i + 8)));
    // New colours fill the slots from the last one down, so the first colour added gets index 63.
    r->NextFreeSlot = 55;
    r->Modified = false;
    return r;
}

TColor TPaletteRecord::GetColor(uint32_t index) const {
    // Index 64 and index 0x7FFF give the window text colour, and any index past the table gives
    // the window colour.
    if (index == 64 || index == 0x7FFF)
        return kColorWindowText;
    if (index < 8)
        return DefaultPaletteColor(index);
    if (index < 8u + GetCount())
        return GetLong(2 + 4 * static_cast<int32_t>(index - 8));
    return kColorWindow;
}

uint32_t TPaletteRecord::FindOrAddColor(TColor color) {
    uint32_t last = GetCount() + 7u;
    // The scan covers the 8 fixed colours and every entry, so a colour already present, even among
    // the first 8, is reused without taking a slot.
    for (uint32_t i = 0; i <= last; ++i)
        if (GetColor(i) == color)
            return i;
    int slot = NextFreeSlot;
    // On a default palette, SetEntry throws on the 57th new colour, once NextFreeSlot is below 0.
    // It throws before NextFreeSlot or Modified change.
    SetEntry(slot, color);
    --NextFreeSlot;
    Modified = true;
    return static_cast<uint32_t>(slot + 8);
}

void TPaletteRecord::SetEntry(int slot, TColor color) {
    if (slot < 0 || slot >= GetCount()) {
        throw EFileError(TR_FORM("Engine", "过多的条目 (%1 超过最大支持数%2)"), {slot, GetCount() - 1},
                         TFileErrorKind::TooLargeForFormat);
    }
    SetLong(2 + 4 * slot, color);
}

void TPaletteRecord::SetCount(uint16_t count) {
    Resize(2 + 4 * count);
    SetWord(0, count);
}

void TPaletteRecord::WriteTo(TXlsWriter& writer) {
    if (Modified)
        writer.WriteRecord(*this);
}

// ---- BOUNDSHEET ----

std::unique_ptr<TBoundSheetRecord> TBoundSheetRecord::Make(std::u16string_view name, uint8_t visibility,
                                                           uint8_t type) {
    auto r = std::make_unique<TBoundSheetRecord>();
    r->Create(kRecBoundSheet, 6 + PutRecordString(1, name, nullptr));
    r->SetByte(4, visibility);
    r->SetByte(5, type);
    PutRecordString(1, name, r->Data() + 6);
    return r;
}

std::u16string TBoundSheetRecord::GetSheetName() const {
    return ReadRecordChars(*this, 6, 1);
}

void TBoundSheetRecord::SetSheetName(std::u16string_view name) {
    Resize(6 + PutRecordString(1, name, nullptr));
    PutRecordString(1, name, Data() + 6);
}

void TBoundSheetRecord::WriteTo(TXlsWriter& writer) {
    // A record header of id and size takes 4 bytes, so this is the stream position of body byte 0,
    // which comes before the visibility and type bytes.
    OffsetFieldPosition = writer.Position() + 4;
    writer.WriteRecord(*this);
}

// ---- WINDOW1 ----

std::unique_ptr<TWindow1Record> TWindow1Record::MakeDefault() {
    static constexpr uint8_t kBody[18] = {0xE0, 0x01, 0x4B, 0x00, 0x8B, 0x29, 0xA0, 0x23, 0x38,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02};
    auto r = std::make_unique<TWindow1Record>();
    r->Create(kRecWindow1, 18);
    r->WriteData(kBody, 0, 18);
    return r;
}

}  // namespace pelsora
