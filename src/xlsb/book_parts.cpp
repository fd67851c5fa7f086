#include "xlsb/book_parts.h"

#include "xlsb/records.h"
#include "xlsx/styles.h"

namespace pelsora {

TXlsbBook ReadXlsbBook(std::string_view bytes, const std::string& part) {
    TXlsbBook book;
    TXlsbRecordStream stream(bytes, part);
    uint16_t type = 0;
    std::string_view body;
    while (stream.Next(type, body)) {
        const TXlsbRecord r(type, body, part);
        if (type == kBrtWbProp) {
            book.Date1904 = r.DWord(0) & 0x01;
        } else if (type == kBrtBundleSh) {
            TXlsbBook::Sheet sheet;
            sheet.State = r.DWord(0);
            size_t offset = 8;  // after hsState and iTabID
            sheet.RelId = r.NullableWideString(offset);
            sheet.Name = r.WideString(offset);
            book.Sheets.push_back(std::move(sheet));
        }
    }
    return book;
}

std::vector<std::u16string> ReadXlsbSharedStrings(std::string_view bytes, const std::string& part) {
    // The count BrtBeginSst declares is not trusted for room: the items are counted as they come.
    std::vector<std::u16string> strings;
    TXlsbRecordStream stream(bytes, part);
    uint16_t type = 0;
    std::string_view body;
    while (stream.Next(type, body)) {
        if (type != kBrtSSTItem)
            continue;
        const TXlsbRecord r(type, body, part);
        // A RichStr: a flags byte (rich runs, phonetic text), then the text; what follows it is formatting.
        size_t offset = 1;
        r.Byte(0);
        strings.push_back(r.WideString(offset));
    }
    return strings;
}

void ReadXlsbStyles(std::string_view bytes, const std::string& part, TXlsxStyles& styles) {
    TXlsbRecordStream stream(bytes, part);
    uint16_t type = 0;
    std::string_view body;
    bool cellXfs = false;
    while (stream.Next(type, body)) {
        const TXlsbRecord r(type, body, part);
        switch (type) {
            case kBrtFmt: {
                size_t offset = 2;
                const uint16_t id = r.Word(0);
                styles.NumFmts[id] = r.WideString(offset);
                break;
            }
            case kBrtFont: {
                TXlsxFont font;
                font.Size = r.Word(0) / 20.0;  // twips
                const uint16_t flags = r.Word(2);
                font.Italic = flags & 0x02;
                font.Strike = flags & 0x08;
                font.Bold = r.Word(4) >= 700;  // the weight, 400 normal, 700 bold
                font.Underline = r.Byte(8) != 0;
                font.Charset = r.Byte(10);
                // dyHeight, grbit, bls, sss, uls, bFamily, bCharSet, unused, brtColor (8), bFontScheme
                size_t offset = 21;
                font.Name = r.WideString(offset);
                styles.Fonts.push_back(std::move(font));
                break;
            }
            case kBrtBeginCellXFs:
                cellXfs = true;
                break;
            case kBrtEndCellXFs:
                cellXfs = false;
                break;
            case kBrtXF:
                if (cellXfs) {
                    TXlsxXf xf;
                    xf.NumFmt = r.Word(2);
                    xf.Font = r.Word(4);
                    // ixfeParent, iFmt, iFont, iFill, ixBorder, trot, indent, then the alignment bits.
                    const uint16_t flags = r.Word(12);
                    xf.UsedAttributes = r.Byte(14) & 0x3F;
                    // Without fAtrAlc the cell takes the alignment of its cell style, which is the
                    // default one (SheetJS leaves the fields 0 there, which alone would mean "top").
                    if (xf.UsedAttributes & 0x04) {
                        xf.HorzAlign = flags & 0x07;
                        xf.VertAlign = (flags >> 3) & 0x07;
                        xf.Wrap = flags & 0x40;
                        xf.Shrink = flags & 0x100;
                    }
                    xf.Hidden = flags & 0x2000;
                    styles.Xfs.push_back(xf);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace pelsora
