#pragma once
#include <cstdint>
#include <memory>

#include "xls/record.h"
#include "xls/stream.h"

namespace pelsora {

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
    bool AtEnd() const { return Stream->Position() >= Stream->Size(); }

    TStream* Stream;
    uint32_t PeekedId = 0;
    uint32_t PeekedSize = 0;
    bool HasPeeked = false;

  private:
    std::unique_ptr<TXlsRecord> ReadOne();
};

}  // namespace pelsora
