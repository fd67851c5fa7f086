#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "xls/base_stream.h"
#include "xls/name_defs.h"
#include "xls/record_list.h"
#include "xls/records_globals.h"
#include "xls/sst.h"

namespace pelsora {

class TWorkbook;

// BIFF8 has no font index 4: the font at index i is entry i below 4 and entry i - 1 above 4.
class TFontList : public TRecordList<TFontRecord> {
  public:
    // The font index to store in an XF: the list position, plus 1 from position 4 on.
    size_t AddUnique(std::unique_ptr<TFontRecord> record) override;
    // The FONT record of a font index, or none.
    TFontRecord* FontOfIndex(uint32_t fontIndex) const {
        return Get(fontIndex >= 5 ? fontIndex - 1 : fontIndex);
    }
};

// The built-in number format text of an index without a FORMAT record; empty where there is none.
std::u16string BuiltInFormatText(uint32_t index);
// Custom number formats of a file are numbered from here; the indexes below are built-in.
constexpr uint32_t kFirstCustomFormat = 164;

class TFormatList : public TRecordList<TFormatRecord> {
  public:
    // 0 for an empty text; the format index of the first FORMAT record with exactly that text; the
    // built-in index whose text it is ("General" gives 0), unless a FORMAT record of the list holds
    // that index; otherwise a new FORMAT record numbered from 164 up. Every other spreadsheet program
    // reads the indexes below 164 as its own built-in formats (a custom text under 14 would show as a
    // date there), so no FORMAT record below 164 is ever made here.
    uint16_t AddFormat(std::u16string_view text);
    // The text of the first FORMAT record with that index, else the built-in text, else empty.
    std::u16string GetFormatText(uint32_t index) const;

  protected:
    void Changed() override;

  private:
    void CatchUp() const;

    mutable size_t covered_ = 0;
    mutable std::unordered_map<std::u16string, uint16_t> byText_;  // text -> format index of the first
    mutable std::unordered_map<uint32_t, size_t> byIndex_;         // format index -> first position
};

class TXFList : public TRecordList<TXFRecord> {};
class TStyleList : public TRecordList<TStyleRecord> {};
class TBoundSheetList : public TRecordList<TBoundSheetRecord> {};

// The globals substream: fonts, formats, XFs, styles, palette, sheets, shared strings and the tables of
// external references.
class TWorkbookGlobals : public TBaseStream {
  public:
    explicit TWorkbookGlobals(TWorkbook* workbook) : Workbook(workbook), NameDefs(this) {}

    void Read(TXlsReader& reader) override;
    void Write(TXlsWriter& writer) override;
    // The palette, made with the default colours when there is none.
    TPaletteRecord& GetPalette();

    TWorkbook* Workbook;
    std::unique_ptr<TXlsRecord> Window1;
    bool Date1904 = false;  // DATEMODE: date serials count from 1904
    uint16_t CodePage = 0;  // CODEPAGE, 0 without one
    // Compressed characters are Latin-1 (CODEPAGE says Unicode); else the user's code page reads
    // them, as for the files of Chinese programs that declare another code page or none.
    bool NarrowIsLatin1() const { return CodePage == kCodepageUnicode; }
    TFontList Fonts;
    TFormatList Formats;
    TShareStrList SharedStrings;
    TXFList XFs;
    TStyleList Styles;
    std::unique_ptr<TPaletteRecord> Palette;
    TBoundSheetList BoundSheets;
    std::unique_ptr<TXlsRecord> EofRecord;
    std::unique_ptr<TBOFRecord> BofRecord;
    TNameDefs NameDefs;
};

}  // namespace pelsora
