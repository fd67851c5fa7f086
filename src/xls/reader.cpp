#include "xls/reader.h"

#include <algorithm>
#include <cstring>

#include "platform/file_error.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"

namespace pelsora {

bool TXlsReader::PeekHeader(const char* errorText) {
    if (HasPeeked)
        SkipRecord();
    uint8_t h[4];
    size_t n = Stream->Read(h, 4);
    if (n == 4) {
        PeekedId = static_cast<uint32_t>(h[0] | (h[1] << 8));
        // The FORMULA ids of BIFF3 and BIFF4, which old converters write into BIFF8 streams with BIFF8's
        // layout (xlrd and SheetJS read them as FORMULA too).
        if (PeekedId == kRecFormulaBiff3 || PeekedId == kRecFormulaBiff4)
            PeekedId = kRecFormula;
        PeekedSize = static_cast<uint32_t>(h[2] | (h[3] << 8));
        HasPeeked = true;
        return true;
    }
    if (Stream->Position() >= Stream->Size()) {
        // The end of the stream reads as an EOF record, so that a substream cut short ends there.
        PeekedId = kRecEof;
        PeekedSize = 0;
        HasPeeked = true;
        return false;
    }
    if (errorText)
        throw EFileError(errorText, TFileErrorKind::Damaged);
    return false;
}

void TXlsReader::SkipRecord() {
    if (!HasPeeked && !PeekHeader())
        return;
    HasPeeked = false;
    Stream->SetPosition(Stream->Position() + PeekedSize);
}

TXlsRecord& TScratchRecords::For(uint16_t id) {
    for (auto& [itemId, record] : items_)
        if (itemId == id)
            return *record;
    items_.emplace_back(id, NewRecordObject(id));
    return *items_.back().second;
}

TXlsRecord& TScratchRecords::ReadAt(std::span<const uint8_t> bytes, size_t position) {
    if (position > bytes.size() || bytes.size() - position < 4)
        throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
    const uint8_t* h = bytes.data() + position;
    auto id = static_cast<uint16_t>(h[0] | (h[1] << 8));
    auto size = static_cast<int32_t>(h[2] | (h[3] << 8));
    TXlsRecord& record = For(id);
    record.DropContinues();
    record.Create(id, size);
    size_t available = std::min<size_t>(static_cast<size_t>(size), bytes.size() - position - 4);
    if (available > 0)
        std::memcpy(record.Data(), h + 4, available);
    record.AfterRead();
    return record;
}

void TXlsReader::ReadBody(TXlsRecord& record) {
    record.Create(static_cast<uint16_t>(PeekedId), static_cast<int32_t>(PeekedSize));
    // A body cut short by the end of the stream keeps zeros where bytes did not arrive.
    if (record.DataSize() > 0)
        Stream->Read(record.Data(), static_cast<size_t>(record.DataSize()));
    HasPeeked = false;
    record.AfterRead();
}

std::unique_ptr<TXlsRecord> TXlsReader::ReadOne() {
    std::unique_ptr<TXlsRecord> record = NewRecordObject(static_cast<uint16_t>(PeekedId));
    ReadBody(*record);
    return record;
}

std::unique_ptr<TXlsRecord> TXlsReader::ReadRecord(const char* errorText) {
    if (!HasPeeked && !PeekHeader(errorText))
        return nullptr;
    std::unique_ptr<TXlsRecord> record = ReadOne();
    AttachFollowers(*record);
    return record;
}

TXlsRecord* TXlsReader::ReadRecordInto(TScratchRecords& scratch, const char* errorText) {
    if (!HasPeeked && !PeekHeader(errorText))
        return nullptr;
    TXlsRecord& record = scratch.For(static_cast<uint16_t>(PeekedId));
    record.DropContinues();
    ReadBody(record);
    AttachFollowers(record);
    return &record;
}

void TXlsReader::AttachFollowers(TXlsRecord& record) {
    uint32_t ownId = record.Id();
    uint32_t ownSize = static_cast<uint32_t>(record.DataSize());
    // The factory makes the class of each id, so the id tells the class.
    auto* formula = ownId == kRecFormula ? static_cast<TFormulaRecord*>(&record) : nullptr;
    TXlsRecord* tail = &record;
    while (true) {
        if (!PeekHeader())
            return;
        if (!AttachesToRecordBefore(PeekedId)) {
            PeekedId = ownId;
            PeekedSize = ownSize;
            Stream->SetPosition(Stream->Position() - 4);
            HasPeeked = false;
            return;
        }
        switch (PeekedId) {
            case kRecContinue: {
                // Chained without recursion: a damaged file can hold any number of them.
                std::unique_ptr<TXlsRecord> next = ReadOne();
                auto* cont = static_cast<TContinueRecord*>(next.release());
                tail->AddContinue(std::unique_ptr<TContinueRecord>(cont));
                tail = cont;
                continue;
            }
            case kRecString:
                if (formula && formula->StringPending) {
                    std::unique_ptr<TXlsRecord> str = ReadRecord();
                    formula->CachedValue = static_cast<TStringRecord*>(str.get())->GetString(NarrowIsLatin1);
                    formula->StringPending = false;
                    return;
                }
                // FORMULA, SHRFMLA (or ARRAY, or TABLE), STRING: the worksheet gives the text to the
                // formula, as LibreOffice, Gnumeric and Excel write the first cell of a shared or
                // array formula so.
                if (formula || ownId == kRecShrFmla || ownId == kRecTable || ownId == kRecArray)
                    return;  // read next as an ordinary record
                throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
            case kRecTable: {
                if (!formula)
                    throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
                std::unique_ptr<TXlsRecord> table = ReadRecord();
                formula->SetTable(std::unique_ptr<TTableRecord>(static_cast<TTableRecord*>(table.release())));
                return;
            }
        }
    }
}

}  // namespace pelsora
