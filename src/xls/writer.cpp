/*
 * Turns values and records into little-endian bytes on the writer's stream, and lets a caller go
 * back to fill in a value at an earlier position. Each write goes straight to the stream at its
 * current position. PatchWord and PatchLong seek, write, and leave a PositionGuard to seek back,
 * so a caller can write a placeholder, write on, and fill in the placeholder later without losing
 * its place.
 */
#include "xls/writer.h"

#include "xls/record.h"

namespace pelsora {

namespace {

// Moves back to the remembered position when it goes out of scope, also on an exception.
class PositionGuard {
  public:
    // The position is taken when the guard is built, so the guard must be built before the seek it
    // undoes.
    explicit PositionGuard(TStream& s) : stream_(s), saved_(s.Position()) {}
    ~PositionGuard() {
        // An exception leaving a destructor ends the program, above all during unwinding, so a
        // failed seek back is swallowed.
        try {
            stream_.SetPosition(saved_);
        } catch (...) {
        }
    }

  private:
    TStream& stream_;
    int64_t saved_;
};

}  // namespace

void TXlsWriter::WriteHeader(uint16_t id, uint16_t size) {
    // Id then size, each low byte first: id 0x0203 with size 14 gives the bytes 03 02 0E 00.
    uint8_t h[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(size),
                    static_cast<uint8_t>(size >> 8)};
    Stream->Write(h, 4);
}

void TXlsWriter::WriteByte(uint8_t value) {
    Stream->Write(&value, 1);
}

void TXlsWriter::WriteWord(uint16_t value) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Stream->Write(b, 2);
}

void TXlsWriter::WriteLong(uint32_t value) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Stream->Write(b, 4);
}

void TXlsWriter::WriteBytes(const void* bytes, size_t count) {
    if (count > 0)
        Stream->Write(bytes, count);
}

void TXlsWriter::WriteRecord(const TXlsRecord& record) {
    // The header carries the low 16 bits of DataSize; an empty body writes the header alone.
    WriteHeader(record.Id(), static_cast<uint16_t>(record.DataSize()));
    if (record.DataSize() > 0)
        Stream->Write(record.Data(), static_cast<size_t>(record.DataSize()));
}

void TXlsWriter::PatchLong(uint32_t value, int64_t position) {
    PositionGuard back(*Stream);
    Stream->SetPosition(position);
    WriteLong(value);
}

void TXlsWriter::PatchWord(uint16_t value, int64_t position) {
    PositionGuard back(*Stream);
    Stream->SetPosition(position);
    WriteWord(value);
}

}  // namespace pelsora
