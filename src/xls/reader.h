#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "xls/record.h"
#include "xls/stream.h"

namespace pelsora {

// Record objects kept to be read into again: one per id, made on first use. For the records a sheet
// holds by the hundred thousand and that are used once (cells), so that reading one allocates nothing.
class TScratchRecords {
  public:
    TXlsRecord& For(uint16_t id);
    // The record whose header starts at position of bytes, read into the object of its id without the
    // records that follow it. A body cut short by the end of bytes keeps zeros, as TXlsReader reads it;
    // a header cut short fails with "读取文件失败".
    TXlsRecord& ReadAt(std::span<const uint8_t> bytes, size_t position);

  private:
    std::vector<std::pair<uint16_t, std::unique_ptr<TXlsRecord>>> items_;
};

// Reads records from a stream (not owned) with a look-ahead of one header, which attaches CONTINUE,
// STRING and TABLE records to the record they belong to.
class TXlsReader {
  public:
    explicit TXlsReader(TStream& stream) : Stream(&stream) {}

    // Reads the next 4-byte header. At the very end of the stream an EOF header is peeked and false is
    // returned; a header cut short elsewhere fails with errorText, or returns false without one.
    bool PeekHeader(const char* errorText = nullptr);
    void SkipRecord();
    // The next record, or none when nothing could be peeked.
    std::unique_ptr<TXlsRecord> ReadRecord(const char* errorText = nullptr);
    // The same, read into the scratch object of its id; valid until the next record of that id is read
    // into it.
    TXlsRecord* ReadRecordInto(TScratchRecords& scratch, const char* errorText = nullptr);
    // Where the next record's header starts.
    int64_t RecordPosition() const { return HasPeeked ? Stream->Position() - 4 : Stream->Position(); }
    // The next read starts at a header at position (a RecordPosition of this stream).
    void SeekRecord(int64_t position) {
        Stream->SetPosition(position);
        HasPeeked = false;
    }
    bool AtEnd() const { return Stream->Position() >= Stream->Size(); }
    // True for the records that ReadRecord attaches to the record before them (CONTINUE, STRING, TABLE)
    // instead of reading them as records of their own.
    static bool AttachesToRecordBefore(uint32_t id) {
        return id == kRecContinue || id == kRecString || id == kRecTable;
    }

    TStream* Stream;
    uint32_t PeekedId = 0;
    uint32_t PeekedSize = 0;
    bool HasPeeked = false;
    // Compressed characters of the texts read are Latin-1: set once the workbook's CODEPAGE says
    // Unicode; else they go through the user's code page.
    bool NarrowIsLatin1 = false;

  private:
    std::unique_ptr<TXlsRecord> ReadOne();
    void ReadBody(TXlsRecord& record);
    // CONTINUE records that carry the body on, and the STRING or TABLE record of a formula.
    void AttachFollowers(TXlsRecord& record);
};

}  // namespace pelsora
