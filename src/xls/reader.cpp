#include "xls/reader.h"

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
        throw EFileError(errorText);
    return false;
}

void TXlsReader::SkipRecord() {
    if (!HasPeeked && !PeekHeader())
        return;
    HasPeeked = false;
    Stream->SetPosition(Stream->Position() + PeekedSize);
}

std::unique_ptr<TXlsRecord> TXlsReader::ReadOne() {
    auto record = CreateRecord(static_cast<uint16_t>(PeekedId), static_cast<int32_t>(PeekedSize));
    // A body cut short by the end of the stream keeps zeros where bytes did not arrive.
    if (record->DataSize() > 0)
        Stream->Read(record->Data(), static_cast<size_t>(record->DataSize()));
    HasPeeked = false;
    record->AfterRead();
    return record;
}

std::unique_ptr<TXlsRecord> TXlsReader::ReadRecord(const char* errorText) {
    if (!HasPeeked && !PeekHeader(errorText))
        return nullptr;
    std::unique_ptr<TXlsRecord> record = ReadOne();
    uint32_t ownId = PeekedId;
    uint32_t ownSize = PeekedSize;
    // The factory makes the class of each id, so the id tells the class.
    auto* formula = ownId == kRecFormula ? static_cast<TFormulaRecord*>(record.get()) : nullptr;
    TXlsRecord* tail = record.get();
    while (true) {
        if (!PeekHeader())
            return record;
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
                    formula->CachedValue = static_cast<TStringRecord*>(str.get())->GetString();
                    formula->StringPending = false;
                    return record;
                }
                // FORMULA, SHRFMLA (or ARRAY, or TABLE), STRING: the worksheet gives the text to the
                // formula, as LibreOffice, Gnumeric and Excel write the first cell of a shared or
                // array formula so.
                if (formula || ownId == kRecShrFmla || ownId == kRecTable || ownId == kRecArray)
                    return record;  // read next as an ordinary record
                throw EFileError(kMsgReadFailed);
            case kRecTable: {
                if (!formula)
                    throw EFileError(kMsgReadFailed);
                std::unique_ptr<TXlsRecord> table = ReadRecord();
                formula->SetTable(std::unique_ptr<TTableRecord>(static_cast<TTableRecord*>(table.release())));
                return record;
            }
            default:
                PeekedId = ownId;
                PeekedSize = ownSize;
                Stream->SetPosition(Stream->Position() - 4);
                HasPeeked = false;
                return record;
        }
    }
}

}  // namespace pelsora
