#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "grid/style.h"
#include "griddoc/record.h"

namespace pelsora {

// Layout versions of a BOF: the globals are written as 0x0600; a sheet's version selects the layout
// of its cell records (below 0x0700 u16 row and column; from 0x0700 u32; from 0x0800 a cell type).
constexpr uint16_t kZcGlobalsVersion = 0x0600;
constexpr uint16_t kZcSheetVersion = 0x0800;

// 0x0809, 16 bytes: u16 version, u16 substream type, 12 zero bytes.
class TZcBOFRecord : public TZcDataRecord {
  public:
    TZcBOFRecord() : TZcDataRecord(kZcBOF, 0) {}
    TZcBOFRecord(uint16_t version, uint16_t type);
    uint16_t Version() const { return GetWord(0); }
    uint16_t Type() const { return GetWord(2); }
};

// 0x000A, empty.
class TZcEOFRecord : public TZcDataRecord {
  public:
    TZcEOFRecord() : TZcDataRecord(kZcEOF, 0) {}
};

// 0x0031, 72 bytes: i32 height, u8 pitch, u8 style bits, u8 character set, u8 zero, face name as
// 32 UTF-16 code units, zero-padded. The colour is not part of a font record: cell formats carry it.
class TZcFontRecord : public TZcDataRecord {
  public:
    static constexpr size_t kSize = 72;
    static constexpr size_t kFaceUnits = 32;
    TZcFontRecord() : TZcDataRecord(kZcFont, 0) {}
    explicit TZcFontRecord(const TZcFont& font);
    int32_t Height() const { return GetInt(0); }
    uint8_t Pitch() const { return GetByte(4); }
    uint8_t StyleBits() const { return GetByte(5); }
    uint8_t Charset() const { return GetByte(6); }
    std::u16string FaceName() const;  // up to the first zero code unit
};

// 0x00E0, a cell format, 76 bytes.
class TZcXFRecord : public TZcDataRecord {
  public:
    static constexpr size_t kSize = 76;
    TZcXFRecord() : TZcDataRecord(kZcXF, 0) {}
    // A style without a background of its own stores `defaultBackground` and no 0x10 mask bit.
    TZcXFRecord(const TZcStyle& style, uint16_t fontIndex, uint16_t formatNumber, TColor fontColor,
                TColor defaultBackground);

    uint16_t FontIndex() const { return GetWord(0); }  // 0: keep the target's font
    uint16_t FormatNumber() const { return GetWord(2); }
    TColor LineColor(int i) const { return GetDWord(4 + 4 * static_cast<size_t>(i)); }
    uint8_t LineStyle(int i) const { return GetByte(44 + static_cast<size_t>(i)); }
    uint8_t HorzAlign() const { return GetByte(54); }
    uint8_t VertAlign() const { return GetByte(55); }
    uint8_t Options() const { return static_cast<uint8_t>(GetDWord(56)); }
    uint32_t Extra() const { return GetDWord(60); }
    TColor Background() const { return GetDWord(64); }
    TColor FontColor() const { return GetDWord(68); }
    uint8_t Mask() const { return GetByte(75); }
};

// 0x2000, a picture: u16 kind (1 bitmap, 2 JPEG, 3 metafile, 4 icon), u16 name length m, the name as
// m bytes of 8-bit text, then the picture in its own file format up to the end of the body.
class TZcImageRecord : public TZcDataRecord {
  public:
    TZcImageRecord() : TZcDataRecord(kZcImage, 0) {}
    // Any kind outside 1 to 4 is written with an empty body.
    TZcImageRecord(uint16_t kind, const std::vector<uint8_t>& data);
    uint16_t Kind() const { return GetWord(0); }
    uint16_t NameLength() const { return GetWord(2); }
    // False for an empty body, a body not longer than the head and name, or an unknown kind.
    bool HasPicture() const;
    std::vector<uint8_t> PictureData() const;
};

// 0x0085, sheet name: u32 zero, u8 zero, u8 zero, u8 count n, n UTF-16 code units.
class TZcBoundSheetRecord : public TZcDataRecord {
  public:
    TZcBoundSheetRecord() : TZcDataRecord(kZcBoundSheet, 0) {}
    explicit TZcBoundSheetRecord(std::u16string_view name);  // cut at 255 code units
    std::u16string Name() const;
};

// 0x041E: u16 format number, short text.
class TZcFormatRecord : public TZcDataRecord {
  public:
    TZcFormatRecord() : TZcDataRecord(kZcFormat, 0) {}
    TZcFormatRecord(uint16_t number, std::u16string_view text);
    uint16_t Number() const { return GetWord(0); }
    std::u16string Text() const { return GetShortText(2); }
};

// 0x200F: short text, one shared string.
class TZcShareStringRecord : public TZcDataRecord {
  public:
    TZcShareStringRecord() : TZcDataRecord(kZcShareString, 0) {}
    explicit TZcShareStringRecord(std::u16string_view text);
    std::u16string Text() const { return GetShortText(0); }
};

}  // namespace pelsora
