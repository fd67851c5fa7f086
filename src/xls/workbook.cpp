#include "xls/workbook.h"

#include <algorithm>
#include <string>

#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "xls/old_biff.h"
#include "xls/record_ids.h"

namespace pelsora {

TWorkSheet* TWorkSheetList::AddSheet(int64_t index) {
    auto sheet = std::make_unique<TWorkSheet>(Workbook);
    TWorkSheet* raw = sheet.get();
    if (index < 0 || static_cast<size_t>(index) >= sheets_.size())
        sheets_.push_back(std::move(sheet));
    else
        sheets_.insert(sheets_.begin() + index, std::move(sheet));
    return raw;
}

TWorkSheet* TWorkSheetList::GetSheet(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= sheets_.size())
        throw EFileError(TR_FORM("Engine", "工作表索引越界 (%1)"), {index}, TFileErrorKind::NoSuchSheet);
    return sheets_[static_cast<size_t>(index)].get();
}

namespace {

// Skips the rest of a substream whose BOF was read, up to and including its EOF, inner substreams
// included.
void SkipSubstream(TXlsReader& reader) {
    int depth = 1;
    while (depth > 0) {
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            continue;  // the end of the stream: the next read delivers an EOF
        if (record->Id() == kRecBof)
            ++depth;
        else if (record->Id() == kRecEof)
            --depth;
    }
}

}  // namespace

TWorkbook::TWorkbook() : Globals(std::make_unique<TWorkbookGlobals>(this)), Sheets(this) {}

TWorkbook::~TWorkbook() = default;

int32_t MeasureCharWidth(const TFontRecord& font) {
    const TFontHandle& h = font.GetFontHandle();
    // Column widths are divided by this: a font of height 0 in a damaged file must not make it 0.
    return std::max(1, ScreenMetrics::Current().TextWidth(h.Face, h.Height, h.Bold, h.Italic, u"0"));
}

void TWorkbook::Read(TXlsReader& reader) {
    std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
    if (!record)
        return;  // an empty stream
    while (record->Id() != 0) {
        if (record->Id() == kRecBof) {
            switch (static_cast<TBOFRecord&>(*record).GetSubstreamType()) {
                case kBofGlobals:
                    Globals->Read(reader);
                    if (TFontRecord* first = Globals->Fonts.Get(0))
                        DefaultCharWidth = MeasureCharWidth(*first);
                    break;
                case kBofWorksheet:
                    Sheets.AddSheet(-1)->Read(reader);
                    break;
                case kBofChart:
                    break;  // a chart sheet: its records pass through this loop unused
                case kBofMacro:
                    SkipSubstream(reader);
                    break;
                default:
                    throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
            }
        }
        if (reader.AtEnd())
            break;
        record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            break;
    }

    // Worksheet substreams take their names from the BOUNDSHEET records of type 0, in order. Chart
    // and macro sheets (types 2 and 1) have BOUNDSHEET records but no worksheet substream, so they
    // are passed over; a dialog sheet has a worksheet substream marked in its WSBOOL, and leaves the
    // list once named.
    OtherSheets.clear();
    size_t next = 0;
    for (size_t i = 0; i < Globals->BoundSheets.Count(); ++i) {
        const TBoundSheetRecord* b = Globals->BoundSheets.Get(static_cast<int64_t>(i));
        if (!b)
            continue;
        if (b->GetSheetType() != 0) {
            OtherSheets.push_back(b->GetSheetName());
            continue;
        }
        if (next >= Sheets.Count())
            continue;
        TWorkSheet* sheet = Sheets.GetSheet(static_cast<int64_t>(next++));
        sheet->SetName(b->GetSheetName());
        if (sheet->IsDialog)
            OtherSheets.push_back(b->GetSheetName());
    }
    for (size_t i = Sheets.Count(); i-- > 0;)
        if (Sheets.GetSheet(static_cast<int64_t>(i))->IsDialog)
            Sheets.RemoveSheet(i);
}

void TWorkbook::LoadFromStream(TStream& stream) {
    uint8_t head[6] = {};
    int64_t start = stream.Position();
    size_t n = stream.Read(head, sizeof head);
    stream.SetPosition(start);
    if (!IsOlderBiff({head, n})) {
        TBaseStream::LoadFromStream(stream);
        return;
    }
    std::vector<uint8_t> older(static_cast<size_t>(std::max<int64_t>(stream.Size() - start, 0)));
    older.resize(stream.Read(older.data(), older.size()));
    std::vector<uint8_t> biff8 = UpgradeToBiff8(older);
    TBytesStream upgraded(biff8);
    TBaseStream::LoadFromStream(upgraded);
}

void TWorkbook::LoadKeepingCells(TWorkbookStreamView stream) {
    kept_ = std::move(stream);
    upgraded_.clear();
    if (IsOlderBiff(kept_.Bytes())) {
        upgraded_ = UpgradeToBiff8(kept_.Bytes());
        kept_ = {};
    }
    keepsCells_ = static_cast<int64_t>(KeptStream().size()) <= TDeferredCells::kMaxPosition;
    TBytesStream bytes(KeptStream());
    TBaseStream::LoadFromStream(bytes);
    // Read the ordinary way, the records hold copies of their bodies: the stream is not needed.
    if (!keepsCells_) {
        kept_ = {};
        upgraded_.clear();
    }
}

void TWorkbook::Write(TXlsWriter& writer) {
    // One BOUNDSHEET per worksheet, made now. Those of a read file are dropped first: kept, they would
    // list every sheet twice, the old ones pointing nowhere.
    Globals->BoundSheets.Clear();
    for (size_t i = 0; i < Sheets.Count(); ++i)
        Globals->BoundSheets.Add(
            TBoundSheetRecord::Make(Sheets.GetSheet(static_cast<int64_t>(i))->Name(), 0, 0));
    Globals->Write(writer);
    for (size_t i = 0; i < Sheets.Count(); ++i) {
        TBoundSheetRecord* b = Globals->BoundSheets.Get(static_cast<int64_t>(i));
        auto position = static_cast<uint32_t>(writer.Position());
        writer.PatchLong(position, b->OffsetFieldPosition);
        b->SetStreamOffset(position);
        Sheets.GetSheet(static_cast<int64_t>(i))->Write(writer);
    }
    writer.WriteHeader(0, 0);
}

}  // namespace pelsora
