#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/colors.h"
#include "xls/record.h"

namespace pelsora {

// Font style bits of GetStyle / SetStyle.
constexpr uint8_t kFontBold = 0x01;
constexpr uint8_t kFontItalic = 0x02;
constexpr uint8_t kFontStrikeOut = 0x04;
constexpr uint8_t kFontSuperscript = 0x08;
constexpr uint8_t kFontSubscript = 0x10;

// The screen font made from a FONT record, as the window system takes it.
struct TFontHandle {
    std::u16string Face;  // cut to 31 bytes in the user's code page
    int Height = 0;       // negative: the character height in pixels
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint8_t Charset = 0;
};

// FONT: u16 height (twips) at 0, u16 options at 2, u16 colour index at 4, u16 weight at 6, u16
// escapement at 8, u8 underline at 10, family at 11, character set at 12, name at 14 (count width 1).
class TFontRecord : public TXlsRecord {
  public:
    // A 14-byte zero header and the name; weight 400.
    static std::unique_ptr<TFontRecord> Make(std::u16string_view name);

    uint16_t GetHeight() const { return GetWord(0); }
    void SetHeight(uint16_t twips) { SetWord(0, twips); }
    uint16_t GetColorIndex() const { return GetWord(4); }
    void SetColorIndex(uint16_t index) { SetWord(4, index); }
    uint16_t GetWeight() const { return GetWord(6); }
    uint8_t GetCharset() const { return GetByte(12); }
    void SetCharset(uint8_t charset) { SetByte(12, charset); }
    std::u16string GetFontName() const;
    void SetFontName(std::u16string_view name);
    uint8_t GetStyle() const;
    // Bits 0 to 2 only: sets the weight and replaces the whole option word.
    void SetStyle(uint8_t style);
    // 1 single, 2 double, 3 single accounting, 4 double accounting, 0 none.
    int GetUnderline() const;
    void SetUnderline(int underline);
    // Made on first use and kept with the record.
    const TFontHandle& GetFontHandle() const;

  private:
    mutable std::optional<TFontHandle> handle_;
};

// FORMAT: u16 format index at 0, format text at 2 (count width 2).
class TFormatRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TFormatRecord> Make(uint16_t index, std::u16string_view text);
    uint16_t GetIndex() const { return GetWord(0); }
    void SetIndex(uint16_t index) { SetWord(0, index); }
    std::u16string GetFormatString() const;
    void SetFormatString(std::u16string_view text);
};

struct TXFCellOptions {
    bool Locked = false, Hidden = false, WrapText = false, ShrinkToFit = false;
    uint8_t Indent = 0;
    uint16_t ParentXF = 0;
    bool Reserved = false;  // always false
};

// XF (20 bytes): font and format index, protection and parent, alignment, borders, fill.
class TXFRecord : public TXlsRecord {
  public:
    // Fill pattern 1, pattern colour 64, pattern background 65, format 0.
    static std::unique_ptr<TXFRecord> Make(uint16_t font, uint8_t vertAlign, uint8_t horzAlign);

    uint16_t GetFont() const { return GetWord(0); }
    uint16_t GetFormat() const { return GetWord(2); }
    void SetFormat(uint16_t format) { SetWord(2, format); }
    uint8_t GetHorzAlign() const { return GetByte(6) & 0x07; }
    uint8_t GetVertAlign() const { return (GetByte(6) >> 4) & 0x07; }
    // These four combine the value into the field without clearing it.
    void SetHorzAlign(uint8_t align);
    void SetVertAlign(uint8_t align);
    void SetBorderColor(int side, uint8_t colorIndex);
    void SetBorderStyle(int side, uint8_t style);
    uint8_t GetUsedAttributes() const { return GetByte(9); }
    void SetUsedAttributes(uint8_t flags) { SetByte(9, flags & 0xFC); }
    uint8_t GetPatternColor() const { return GetWord(18) & 0x7F; }
    void SetPatternColor(uint8_t index);
    void SetBackColor(uint8_t index);
    void SetFillPattern(uint8_t pattern);
    // Bits 26 to 31 at 14: 0 no fill, 1 solid, others patterns.
    uint8_t GetFillPattern() const { return static_cast<uint8_t>(GetLong(14) >> 26); }
    uint8_t GetBorderColor(int side) const;
    uint8_t GetBorderStyle(int side) const;
    TXFCellOptions GetCellOptions() const;
    void SetCellOptions(const TXFCellOptions& options);
};

// STYLE: a 4-byte body.
class TStyleRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TStyleRecord> Make(uint32_t body);
};

// PALETTE: u16 count at 0, then 4 bytes per colour (red, green, blue, 0). Colour index i >= 8 is
// entry i - 8; 0 to 7 are fixed.
class TPaletteRecord : public TXlsRecord {
  public:
    // The 56 default colours of BIFF8; new colours fill it from its last entry backwards.
    static std::unique_ptr<TPaletteRecord> MakeDefault();

    TColor GetColor(uint32_t index) const;
    // The first index from 0 to count + 7 with that colour; otherwise the colour takes the entry
    // NextFreeSlot.
    uint32_t FindOrAddColor(TColor color);
    // Fails with "过多的条目 (%d 超过最大支持数%d)" outside 0 to count - 1.
    void SetEntry(int slot, TColor color);
    uint16_t GetCount() const { return GetWord(0); }
    void SetCount(uint16_t count);
    // Written only when modified.
    void WriteTo(TXlsWriter& writer) override;

    bool Modified = false;
    int NextFreeSlot = 0;
};

// BOUNDSHEET: u32 stream offset of the sheet's BOF at 0, u8 visibility at 4, u8 sheet type at 5, name
// at 6 (count width 1).
class TBoundSheetRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TBoundSheetRecord> Make(std::u16string_view name, uint8_t visibility,
                                                   uint8_t type);
    std::u16string GetSheetName() const;
    void SetSheetName(std::u16string_view name);
    uint32_t GetStreamOffset() const { return GetLong(0); }
    void SetStreamOffset(uint32_t offset) { SetLong(0, offset); }
    uint8_t GetSheetType() const { return GetByte(5); }
    // Remembers where the offset field lands, for the patch once the sheet's position is known.
    void WriteTo(TXlsWriter& writer) override;

    int64_t OffsetFieldPosition = -1;
};

// WINDOW1 (18 bytes). Read files keep theirs as a plain record; the accessors work on either.
class TWindow1Record : public TXlsRecord {
  public:
    // Window at 480, 75, 10635 x 9120 twips; scroll bars and sheet tabs shown; tab ratio 600.
    static std::unique_ptr<TWindow1Record> MakeDefault();
};
inline uint16_t GetActiveSheet(const TXlsRecord& window1) {
    return window1.GetWord(10);
}
inline uint16_t GetTabRatio(const TXlsRecord& window1) {
    return window1.GetWord(16);
}

}  // namespace pelsora
