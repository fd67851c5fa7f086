/*
 * Reads and writes the BIFF8 workbook globals substream, and keeps the font-index mapping and the
 * number-format lookups. TFormatList fills two lookup maps lazily: CatchUp extends them from
 * covered_ to the end of the list, and Changed clears them so the next lookup rebuilds them from
 * position 0. Read hands each record to its list or member by record id until EOF. Write emits
 * them in a fixed order and makes a default WINDOW1 and EOF record where none were read.
 */
#include "xls/globals.h"

#include "platform/builtin_formats.h"
#include "platform/file_error.h"
#include "xls/record_ids.h"

namespace pelsora {

// Positions 0..3 map to themselves; position 4 gives 5, position 6 gives 7, so font index 4 is
// never produced.
size_t TFontList::AddUnique(std::unique_ptr<TFontRecord> record) {
    size_t position = TRecordList<TFontRecord>::AddUnique(std::move(record));
    return position > 3 ? position + 1 : position;
}

std::u16string BuiltInFormatText(uint32_t index) {
    return std::u16string(BuiltInNumberFormat(index));
}

// Any change may move or remove records, so the cached positions are dropped and the next CatchUp
// starts again from position 0.
void TFormatList::Changed() {
    TRecordList<TFormatRecord>::Changed();
    covered_ = 0;
    byText_.clear();
    byIndex_.clear();
}

void TFormatList::CatchUp() const {
    // covered_ is mutable so const lookups can extend the maps; null entries still advance it and
    // so are never revisited.
    for (; covered_ < items_.size(); ++covered_) {
        const TFormatRecord* f = items_[covered_].get();
        if (!f)
            continue;
        // emplace keeps the first record of a text or an index, as a scan from the start finds it.
        byText_.emplace(f->GetFormatString(), f->GetIndex());
        byIndex_.emplace(f->GetIndex(), covered_);
    }
}

// The search order is: an existing record with the same text, then a built-in index not redefined
// by a record, then a new index. If records 164 and 165 exist, a new text gets 166.
uint16_t TFormatList::AddFormat(std::u16string_view text) {
    if (text.empty())
        return 0;
    CatchUp();
    auto it = byText_.find(std::u16string(text));
    if (it != byText_.end())
        return it->second;
    for (uint32_t index = 0; index < kFirstCustomFormat; ++index)
        if (!byIndex_.count(index) && BuiltInNumberFormat(index) == text)
            return static_cast<uint16_t>(index);
    // Two FORMAT records with one number would give the second text's cells the first text, so a
    // number already taken is passed over.
    uint32_t index = kFirstCustomFormat;
    while (byIndex_.count(index))
        ++index;
    // The index is stored in 16 bits, so a number past 0xFFFF cannot be written.
    if (index > 0xFFFF)
        throw EFileError(TR_FORM("Engine", ".xls 文件最多有 65536 种数字格式"),
                         TFileErrorKind::TooLargeForFormat);
    Add(TFormatRecord::Make(static_cast<uint16_t>(index), text));
    CatchUp();
    return static_cast<uint16_t>(index);
}

// A record's text takes precedence over the built-in text of the same index.
std::u16string TFormatList::GetFormatText(uint32_t index) const {
    CatchUp();
    auto it = byIndex_.find(index);
    if (it != byIndex_.end())
        return items_[it->second]->GetFormatString();
    return BuiltInFormatText(index);
}

TPaletteRecord& TWorkbookGlobals::GetPalette() {
    if (!Palette)
        Palette = TPaletteRecord::MakeDefault();
    return *Palette;
}

void TWorkbookGlobals::Read(TXlsReader& reader) {
    while (true) {
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            continue;  // the end of the stream: the next read delivers an EOF
        switch (record->Id()) {
            case kRecEof:
                EofRecord = std::move(record);
                if (!Palette)
                    Palette = TPaletteRecord::MakeDefault();
                return;
            case kRecXf:
                // The cast assumes the reader builds a record of the class that matches its id.
                XFs.Add(std::unique_ptr<TXFRecord>(static_cast<TXFRecord*>(record.release())));
                break;
            case kRecFont:
                Fonts.Add(std::unique_ptr<TFontRecord>(static_cast<TFontRecord*>(record.release())));
                break;
            case kRecFormat:
                Formats.Add(std::unique_ptr<TFormatRecord>(static_cast<TFormatRecord*>(record.release())));
                break;
            case kRecBoundSheet:
                BoundSheets.Add(
                    std::unique_ptr<TBoundSheetRecord>(static_cast<TBoundSheetRecord*>(record.release())));
                break;
            case kRecSst:
                SharedStrings.LoadFromRecord(static_cast<TSSTRecord&>(*record));
                break;
            case kRecPalette: {
                auto* palette = static_cast<TPaletteRecord*>(record.release());
                // A palette read from the file starts unmodified, with slot allocation starting
                // again at 0.
                palette->NextFreeSlot = 0;
                palette->Modified = false;
                Palette.reset(palette);
                break;
            }
            case kRecBof:
                // A BOF before the globals EOF means a nested substream, which this stream does
                // not allow.
                throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
            case kRecSupBook:
                NameDefs.ReadSupBook(*record);
                break;
            case kRecExternSheet:
                NameDefs.ReadExternSheet(*record);
                break;
            case kRecWindow1:
                Window1 = std::move(record);
                break;
            case kRecCodepage:
                // The reader is updated immediately, so narrow strings in the records that follow,
                // such as the SST, are decoded with the declared code page.
                CodePage = record->DataSize() >= 2 ? record->GetWord(0) : 0;
                reader.NarrowIsLatin1 = NarrowIsLatin1();
                break;
            case kRecFilePass:
                throw EFileError(kMsgEncrypted, TFileErrorKind::Encrypted);
            case kRecDateMode:
                Date1904 = record->DataSize() >= 2 && record->GetWord(0) == 1;
                break;
            default:
                // STYLE, NAME and the rest.
                break;
        }
    }
}

void TWorkbookGlobals::Write(TXlsWriter& writer) {
    // The BOF is always rebuilt for the globals substream rather than taken from the file.
    BofRecord = TBOFRecord::Make(kBofGlobals);
    BofRecord->WriteTo(writer);
    writer.WriteHeader(kRecInterfaceHdr, 2);
    writer.WriteWord(1200);  // code page of the interface: UTF-16
    writer.WriteHeader(kRecMms, 2);
    writer.WriteWord(0);
    writer.WriteHeader(kRecInterfaceEnd, 0);
    if (!Window1)
        Window1 = TWindow1Record::MakeDefault();
    Window1->WriteTo(writer);
    if (Date1904) {  // the 1900 system is the default without the record
        writer.WriteHeader(kRecDateMode, 2);
        writer.WriteWord(1);
    }
    Fonts.WriteTo(writer);
    Formats.WriteTo(writer);
    XFs.WriteTo(writer);
    Styles.WriteTo(writer);
    if (Palette)
        Palette->WriteTo(writer);
    BoundSheets.WriteTo(writer);
    // NameDefs receives the sheet count so its EXTERNSHEET table can refer to this workbook's
    // sheets.
    NameDefs.WriteTo(writer, static_cast<uint16_t>(BoundSheets.Count()));
    SharedStrings.WriteTo(writer);
    if (!EofRecord)
        EofRecord = TEOFRecord::Make();
    EofRecord->WriteTo(writer);
}

}  // namespace pelsora
