#pragma once
#include <cstdint>
#include <istream>
#include <ostream>

#include "griddoc/record.h"

namespace pelsora {

// Makes the record object for an id with an empty body (the reader fills it). Records whose body
// starts with a row and a column refuse a declared length below 4 with "0x%x 记录无效".
TZcRecordPtr CreateZcRecord(uint16_t id, uint32_t length);

// Reads framed records: u16 id, u16 length (0xFFFF: a u32 length follows), body.
class TZcReader {
  public:
    explicit TZcReader(std::istream& in) : in_(in) {}

    // Reads the next header. At the end of the stream (fewer than 4 bytes left) it raises the message
    // as an EFileError, or returns false when there is none. A pending header is skipped first.
    bool ReadHeader(const char* message);
    // The next record, or nullptr at the end of the stream when no message is given. A body cut off
    // by the end of the stream is not an error: the record keeps the bytes that were there.
    TZcRecordPtr ReadRecord(const char* message);
    // Skips the body of the pending header.
    void SkipRecord();

    bool HeaderPending() const { return pending_; }
    uint16_t PendingId() const { return id_; }
    uint32_t PendingLength() const { return length_; }

  private:
    std::istream& in_;
    uint16_t id_ = 0;
    uint32_t length_ = 0;
    bool pending_ = false;
};

class TZcWriter {
  public:
    explicit TZcWriter(std::ostream& out) : out_(out) {}
    // A body of 65535 bytes or more is framed with the length 0xFFFF and a u32 length.
    void WriteRecord(const TZcDataRecord& record);
    void WriteRecord(uint16_t id, const uint8_t* body, size_t size);
    std::ostream& Stream() { return out_; }

  private:
    std::ostream& out_;
};

}  // namespace pelsora
