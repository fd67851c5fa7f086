/*
 * Reads and writes grid documents as streams of records. The workbook reads until the end record,
 * and each BOF it meets hands the records that follow to the globals or to a new sheet, which
 * consume them up to their EOF. The BOF is stored before the sheet reads, because a sheet takes
 * its cell layout from it. Records a part does not keep are dropped and are not written again.
 * Writing emits the globals, then every sheet in order, then the end record, making up a BOF or
 * EOF where none was read.
 */
#include "griddoc/document.h"

#include "platform/file_error.h"

namespace pelsora {
namespace {

// The factory makes the class that belongs to a record's id, so a record can be taken as that class
// once its id has been checked.
template <typename T>
std::unique_ptr<T> Take(TZcRecordPtr& record) {
    // Ownership moves from the generic pointer to the typed one; the cast is valid only because
    // callers switch on the record's id first.
    return std::unique_ptr<T>(static_cast<T*>(record.release()));
}

}  // namespace

void TZcBaseStream::LoadFromStream(std::istream& in) {
    TZcReader reader(in);
    Read(reader);
}

void TZcBaseStream::SaveToStream(std::ostream& out) const {
    TZcWriter writer(out);
    Write(writer);
}

// ---------------------------------------------------------------- format strings

void TZcFormatStrings::Set(std::unique_ptr<TZcFormatRecord> record) {
    uint16_t number = record->Number();
    // The vector grows to number + 1 slots: number 5 on an empty list gives six slots, with 0 to 4
    // empty; a second record with the same number replaces the first.
    if (slots_.size() <= number)
        slots_.resize(static_cast<size_t>(number) + 1);
    slots_[number] = std::move(record);
}

const TZcFormatRecord* TZcFormatStrings::Get(uint16_t number) const {
    // Numbers past the end and empty slots both give nullptr.
    return number < slots_.size() ? slots_[number].get() : nullptr;
}

void TZcFormatStrings::WriteAll(TZcWriter& writer) const {
    for (const auto& slot : slots_) {
        if (slot)
            slot->Write(writer);
    }
}

// ---------------------------------------------------------------- globals

void TZcWorkbookGlobals::Read(TZcReader& reader) {
    for (;;) {
        TZcRecordPtr record = reader.ReadRecord(kMsgReadFailed);
        switch (record->Id()) {
            case kZcEOF:
                // Returning here leaves the reader just after the globals' EOF, ready for the next
                // BOF; the EOF is kept so Write can give it back.
                Eof = Take<TZcEOFRecord>(record);
                return;
            case kZcXF:
                XFs.Add(Take<TZcXFRecord>(record));
                break;
            case kZcFont:
                Fonts.Add(Take<TZcFontRecord>(record));
                break;
            case kZcImage:
                Images.Add(Take<TZcImageRecord>(record));
                break;
            case kZcBoundSheet:
                BoundSheets.Add(Take<TZcBoundSheetRecord>(record));
                break;
            case kZcFormat:
                Formats.Set(Take<TZcFormatRecord>(record));
                break;
            case kZcShareString:
                // Only the text is kept; Write rebuilds one record per string from the list.
                ShareStrings.Add(static_cast<TZcShareStringRecord&>(*record).Text());
                break;
            default:
                break;
        }
    }
}

void TZcWorkbookGlobals::Write(TZcWriter& writer) const {
    // Without a BOF that was read, a globals BOF is made so the written globals still open with a
    // BOF that TZcWorkbook::Read routes to the globals.
    if (Bof)
        Bof->Write(writer);
    else
        TZcBOFRecord(kZcGlobalsVersion, kZcBofGlobals).Write(writer);
    Fonts.WriteAll(writer);
    XFs.WriteAll(writer);
    Images.WriteAll(writer);
    BoundSheets.WriteAll(writer);
    Formats.WriteAll(writer);
    for (size_t i = 0; i < ShareStrings.Count(); ++i)
        TZcShareStringRecord(ShareStrings.Get(static_cast<int64_t>(i))).Write(writer);
    if (Eof)
        Eof->Write(writer);
    else
        TZcEOFRecord().Write(writer);
}

// ---------------------------------------------------------------- column infos

void TZcColInfoList::AddRecord(const TZcColInfoRecord& record) {
    TZcColInfo info{record.Width(), record.StyleIndex(), record.Reserved(), record.CellType()};
    // Every column from First to Last gets its own copy of the settings, and a later record
    // overwrites an earlier one on shared columns: a record for columns 2 to 4 fills entries 2, 3
    // and 4.
    for (uint32_t col = record.First(); col <= record.Last(); ++col)
        entries_[static_cast<uint16_t>(col)] = info;
}

void TZcColInfoList::WriteAll(TZcWriter& writer) const {
    // Only adjacent columns share a record: a run over a column without an entry would hand that
    // column the run's settings when the document is read again.
    auto it = entries_.begin();
    while (it != entries_.end()) {
        uint16_t first = it->first;
        uint16_t last = first;
        const TZcColInfo& info = it->second;
        auto next = std::next(it);
        // A run grows while the next entry is the very next column and has equal settings: entries
        // 1, 2 and 3 equal plus entry 5 equal give records 1-3 and 5-5.
        while (next != entries_.end() && next->first == last + 1 && next->second == info) {
            last = next->first;
            ++next;
        }
        TZcColInfoRecord(first, last, info.Width, info.StyleIndex, info.Reserved, info.CellType)
            .Write(writer);
        it = next;
    }
}

// ---------------------------------------------------------------- sheet

uint16_t TZcWorkSheet::LayoutVersion() const {
    return Bof && Bof->Size() > 0 ? Bof->Version() : 0;
}

void TZcWorkSheet::Read(TZcReader& reader) {
    // The version is read once, so the caller must have set Bof beforehand; each cell record below
    // is told this version so it decodes its own layout.
    const uint16_t version = LayoutVersion();
    for (;;) {
        TZcRecordPtr record = reader.ReadRecord(kMsgReadFailed);
        switch (record->Id()) {
            // The sheet's EOF is not kept; Write always ends with a new one.
            case kZcEOF:
                return;
            case kZcInteger:
            case kZcFormula:
            case kZcBlank:
            case kZcNumber:
            case kZcLabel: {
                // All five cell ids are taken as the one cell record class.
                auto cell = Take<TZcCellRecord>(record);
                cell->SetLayoutVersion(version);
                Cells.Cells.Add(std::move(cell));
                break;
            }
            case kZcColInfo:
                // The record is spread into per-column entries and then dropped along with the
                // pointer.
                ColInfos.AddRecord(static_cast<TZcColInfoRecord&>(*record));
                break;
            case kZcMergedCells:
                // A single pointer: a later merged-cells record replaces an earlier one, as with
                // the other single records below.
                Cells.Merged = Take<TZcMergedCellsRecord>(record);
                break;
            case kZcDimensions:
                Dimensions = Take<TZcDimensionsRecord>(record);
                break;
            case kZcRow:
                Rows.Add(Take<TZcRowRecord>(record));
                break;
            case kZcDefRowHeight:
                DefRowHeight = std::move(record);
                break;
            case kZcTag:
                Tags.Add(Take<TZcTagRecord>(record));
                break;
            case kZcHint:
                Hints.Add(Take<TZcHintRecord>(record));
                break;
            case kZcPostil:
                Postils.Add(Take<TZcPostilRecord>(record));
                break;
            case kZcPageMargin:
                Margins = Take<TZcPageMarginRecord>(record);
                break;
            case kZcPageSetup:
                PageSetup = Take<TZcPageSetupRecord>(record);
                break;
            case kZcPrintRange:
                PrintRange = Take<TZcPrintRangeRecord>(record);
                break;
            case kZcReportTitle:
                ReportTitles.Add(Take<TZcReportTitleRecord>(record));
                break;
            case kZcPageHeader:
                PageHeaders.Add(Take<TZcPageHeaderRecord>(record));
                break;
            case kZcPageFooter:
                PageFooters.Add(Take<TZcPageFooterRecord>(record));
                break;
            case kZcComboBoxData: {
                auto data = Take<TZcComboBoxDataRecord>(record);
                // Bound to the workbook's shared strings, which the globals fill when their
                // substream is read.
                data->Bind(&workbook_.Globals.ShareStrings);
                ComboBoxData.Add(std::move(data));
                break;
            }
            case kZcCheckBoxData: {
                auto data = Take<TZcCheckBoxDataRecord>(record);
                data->Bind(&workbook_.Globals.ShareStrings);
                CheckBoxData.Add(std::move(data));
                break;
            }
            case kZcRadioBoxData: {
                auto data = Take<TZcRadioBoxDataRecord>(record);
                data->Bind(&workbook_.Globals.ShareStrings);
                RadioBoxData.Add(std::move(data));
                break;
            }
            case kZcCellName:
                CellNames.Add(Take<TZcCellNameRecord>(record));
                break;
            case kZcColName:
                ColNames.Add(Take<TZcColNameRecord>(record));
                break;
            case kZcColTag:
                ColTags.Add(Take<TZcColTagRecord>(record));
                break;
            case kZcColFormula:
                ColFormulas.Add(Take<TZcColFormulaRecord>(record));
                break;
            // Dropped ids, these two included, are lost on the next save.
            default:  // 0x2000 and 0x2001 included
                break;
        }
    }
}

void TZcWorkSheet::Write(TZcWriter& writer) const {
    if (Bof)
        Bof->Write(writer);
    else
        TZcBOFRecord(kZcSheetVersion, kZcBofSheet).Write(writer);
    if (Dimensions)
        Dimensions->Write(writer);
    if (DefRowHeight)
        DefRowHeight->Write(writer);
    if (Margins)
        Margins->Write(writer);
    ReportTitles.WriteAll(writer);
    PageHeaders.WriteAll(writer);
    PageFooters.WriteAll(writer);
    if (PrintRange)
        PrintRange->Write(writer);
    if (PageSetup)
        PageSetup->Write(writer);
    ColInfos.WriteAll(writer);
    Rows.WriteAll(writer);
    Cells.Cells.WriteAll(writer);
    // A merged-cells record is always written, and it is empty when the sheet has none.
    if (Cells.Merged)
        Cells.Merged->Write(writer);
    else
        TZcMergedCellsRecord(std::vector<TZcRange>{}).Write(writer);
    Tags.WriteAll(writer);
    Hints.WriteAll(writer);
    Postils.WriteAll(writer);
    CheckBoxData.WriteAll(writer);
    RadioBoxData.WriteAll(writer);
    ComboBoxData.WriteAll(writer);
    CellNames.WriteAll(writer);
    ColNames.WriteAll(writer);
    ColTags.WriteAll(writer);
    ColFormulas.WriteAll(writer);
    TZcEOFRecord().Write(writer);
}

// ---------------------------------------------------------------- workbook

TZcWorkSheet& TZcWorkbook::AddSheet() {
    // Sheets live behind unique_ptr so the reference returned here stays valid when the vector
    // grows; each sheet keeps a reference back to this workbook.
    Sheets.push_back(std::make_unique<TZcWorkSheet>(*this));
    return *Sheets.back();
}

void TZcWorkbook::Read(TZcReader& reader) {
    try {
        for (;;) {
            TZcRecordPtr record = reader.ReadRecord(kMsgReadFailed);
            if (record->Id() == kZcEnd)
                break;
            if (record->Id() != kZcBOF)
                continue;  // records outside a substream (after a skipped BOF, say) are dropped
            switch (static_cast<TZcBOFRecord&>(*record).Type()) {
                case kZcBofGlobals:
                    Globals.Bof = Take<TZcBOFRecord>(record);
                    Globals.Read(reader);
                    break;
                case kZcBofSheet: {
                    TZcWorkSheet& sheet = AddSheet();
                    sheet.Bof = Take<TZcBOFRecord>(record);
                    sheet.Read(reader);
                    break;
                }
                // The records of a skipped substream then fall to the non-BOF skip above until the
                // next BOF.
                case kZcBofSkipped:
                    break;
                default:
                    // Any other BOF type counts as damage and ends reading through the catch
                    // below.
                    throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
            }
        }
    } catch (const EFileError& e) {
        // Without a handler the fault passes silently; the sheets read so far stay in Sheets.
        if (OnMessage)
            OnMessage(e.Text());
    }
    // Sheet i takes the i-th sheet name; names beyond the sheets that were read (a document cut off
    // before its sheets) are skipped.
    for (size_t i = 0; i < Sheets.size() && i < Globals.BoundSheets.Count(); ++i)
        Sheets[i]->Name = Globals.BoundSheets[i]->Name();
}

void TZcWorkbook::Write(TZcWriter& writer) const {
    Globals.Write(writer);
    for (const auto& sheet : Sheets)
        sheet->Write(writer);
    // An empty data record with the end id closes the document, matching the stop in Read.
    TZcDataRecord(kZcEnd, 0).Write(writer);
}

}  // namespace pelsora
