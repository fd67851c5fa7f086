/*
 * Writes and reads the bodies of the sheet-level records. Each constructor sizes its record
 * through the TZcDataRecord base, then writes fields at fixed byte offsets with the Set helpers.
 * Each reader method reads the same offsets back with the Get helpers. Nothing but these matching
 * offsets ties a writer to its reader, so an offset changed on one side must be changed on the
 * other. PageSetup is the only reader that accepts a shorter body: it zeroes every field from
 * offset 14 on.
 */
#include "griddoc/records_sheet.h"

namespace pelsora {

TZcDimensionsRecord::TZcDimensionsRecord(uint32_t fixedRows, int lastRow, uint16_t fixedCols, int lastCol)
    : TZcDataRecord(kZcDimensions, 14) {
    SetDWord(0, fixedRows);
    // lastRow is taken as an int so that -1, for a grid without rows, becomes the all-ones u32
    // 0xFFFFFFFF that the header describes.
    SetDWord(4, static_cast<uint32_t>(lastRow));
    SetWord(8, fixedCols);
    // In the same way, a lastCol of -1 is stored as 0xFFFF.
    SetWord(10, static_cast<uint16_t>(lastCol));
}

TZcColInfoRecord::TZcColInfoRecord(uint16_t first, uint16_t last, uint16_t width, uint16_t styleIndex,
                                   uint16_t reserved, uint16_t cellType)
    : TZcDataRecord(kZcColInfo, 12) {
    SetWord(0, first);
    SetWord(2, last);
    SetWord(4, width);
    SetWord(6, styleIndex);
    SetWord(8, reserved);
    SetWord(10, cellType);
}

TZcRowRecord::TZcRowRecord(uint16_t row, uint16_t firstCol, uint16_t colCount, uint16_t heightTwips,
                           uint16_t styleIndex, uint16_t level, uint16_t flags)
    : TZcDataRecord(kZcRow, 20) {
    SetWord(0, row);
    SetWord(2, firstCol);
    SetWord(4, colCount);
    // Bit 15 is masked off here and in Height(), so only heights up to 32767 twips survive a round
    // trip.
    SetWord(6, heightTwips & 0x7FFF);
    // Bit 7 of byte 12 marks a style. StyleIndex() returns 0 when the bit is clear, so style index
    // 0 and no style read back the same.
    SetByte(12, styleIndex ? 0x80 : 0x00);
    SetByte(13, 0x01);
    // Only the low 12 bits are kept: an index of 0x1005 is stored as 0x005.
    SetWord(14, styleIndex & 0x0FFF);
    SetWord(16, level);
    SetWord(18, flags);
}

// The body has 49 bytes, but the six doubles fill only 48; the byte at offset 48 is not written
// here.
TZcPageMarginRecord::TZcPageMarginRecord(const TZcPageMargins& m) : TZcDataRecord(kZcPageMargin, 49) {
    SetDouble(0, m.Top);
    SetDouble(8, m.Bottom);
    SetDouble(16, m.Left);
    SetDouble(24, m.Right);
    SetDouble(32, m.Header);
    SetDouble(40, m.Footer);
}

TZcPageMargins TZcPageMarginRecord::Margins() const {
    TZcPageMargins m;
    m.Top = GetDouble(0);
    m.Bottom = GetDouble(8);
    m.Left = GetDouble(16);
    m.Right = GetDouble(24);
    m.Header = GetDouble(32);
    m.Footer = GetDouble(40);
    return m;
}

TZcReportTitleRecord::TZcReportTitleRecord(uint16_t styleIndex, int32_t height, bool printOnAllPages,
                                           std::u16string_view caption)
    : TZcDataRecord(kZcReportTitle, 7 + ShortTextSize(caption)) {
    SetWord(0, styleIndex);
    SetInt(2, height);
    SetByte(6, printOnAllPages ? 1 : 0);
    SetShortText(7, caption);
}

TZcBasePageHeaderFooterRecord::TZcBasePageHeaderFooterRecord(uint16_t id, uint16_t styleIndex,
                                                             const TZcPageHeaderFooter& item)
    : TZcDataRecord(id, 15 + ShortTextSize(item.Caption)) {
    SetWord(0, styleIndex);
    SetInt(2, item.Row);
    SetInt(6, item.Col);
    SetInt(10, item.Height);
    SetByte(14, item.PrintOnAllPages ? 1 : 0);
    SetShortText(15, item.Caption);
}

TZcPageSetupRecord::TZcPageSetupRecord(const TZcPageSetup& p) : TZcDataRecord(kZcPageSetup, kSize) {
    SetWord(0, p.PaperSize);
    SetWord(2, p.Zoom);
    SetInt(4, p.Extra);
    // Offsets 8 to 11 are written as zero and PageSetup never reads them back.
    SetInt(8, 0);
    SetWord(12, p.Options);
    SetWord(14, p.Flags);
    SetDouble(16, p.PaperWidth);
    SetDouble(24, p.PaperHeight);
    SetInt(32, p.RowsPerPage);
    SetInt(36, p.ColsPerPage);
    SetWord(40, p.GridLineWidth);
}

TZcPageSetup TZcPageSetupRecord::PageSetup() const {
    TZcPageSetup p;
    p.PaperSize = GetWord(0);
    p.Zoom = GetWord(2);
    p.Extra = GetInt(4);
    p.Options = GetWord(12);
    // Offsets 0 to 13 are always read; a body shorter than kSize gives 0 for every later field.
    bool full = Size() >= kSize;
    p.Flags = full ? GetWord(14) : 0;
    p.PaperWidth = full ? GetDouble(16) : 0;
    p.PaperHeight = full ? GetDouble(24) : 0;
    p.RowsPerPage = full ? GetInt(32) : 0;
    p.ColsPerPage = full ? GetInt(36) : 0;
    p.GridLineWidth = full ? GetWord(40) : 0;
    return p;
}

TZcPrintRangeRecord::TZcPrintRangeRecord(const TZcPrintRange& r) : TZcDataRecord(kZcPrintRange, kSize) {
    SetByte(0, r.WholeSheet ? 1 : 0);
    // The twelve ints land at offsets 1, 5, and so on up to 45, so the last one ends at byte 49,
    // which is kSize.
    const int values[12] = {
        r.TopRow,           r.RowCount,          r.LeftCol,           r.ColCount,       r.TopTitleRow,
        r.TopTitleRowCount, r.LeftTitleCol,      r.LeftTitleColCount, r.BottomTitleRow, r.BottomTitleRowCount,
        r.RightTitleCol,    r.RightTitleColCount};
    for (size_t i = 0; i < 12; ++i)
        SetInt(1 + 4 * i, values[i]);
}

TZcPrintRange TZcPrintRangeRecord::PrintRange() const {
    TZcPrintRange r;
    r.WholeSheet = (GetByte(0) & 1) != 0;
    // These pointers follow the same order as the constructor's values array. Reordering one list
    // without the other would swap fields on a round trip.
    int* fields[12] = {&r.TopRow,         &r.RowCount,
                       &r.LeftCol,        &r.ColCount,
                       &r.TopTitleRow,    &r.TopTitleRowCount,
                       &r.LeftTitleCol,   &r.LeftTitleColCount,
                       &r.BottomTitleRow, &r.BottomTitleRowCount,
                       &r.RightTitleCol,  &r.RightTitleColCount};
    for (size_t i = 0; i < 12; ++i)
        *fields[i] = GetInt(1 + 4 * i);
    return r;
}

}  // namespace pelsora
