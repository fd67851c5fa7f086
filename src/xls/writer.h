#pragma once
#include <cstdint>

#include "xls/stream.h"

namespace pelsora {

class TXlsRecord;

// Writes BIFF8 records to a stream (not owned). All values are little-endian.
class TXlsWriter {
  public:
    explicit TXlsWriter(TStream& stream) : Stream(&stream) {}

    int64_t Position() const { return Stream->Position(); }
    void SetPosition(int64_t position) { Stream->SetPosition(position); }

    // The 4-byte header only, for records written without a record object.
    void WriteHeader(uint16_t id, uint16_t size);
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteLong(uint32_t value);
    void WriteBytes(const void* bytes, size_t count);
    // Header (id, low 16 bits of the size) and body.
    void WriteRecord(const TXlsRecord& record);
    // Writes value at position and comes back to where the writer stood, also when the write fails.
    void PatchLong(uint32_t value, int64_t position);
    void PatchWord(uint16_t value, int64_t position);

    TStream* Stream;
};

}  // namespace pelsora
