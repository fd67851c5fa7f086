#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

#include "xls/record_ids.h"

namespace pelsora {

class TContinueRecord;
class TXlsWriter;

// One BIFF8 record: its id, its body and the CONTINUE records that carry the body on.
// Every access to the body is bounds-checked; a read past the body fails with "读取记录出错".
class TXlsRecord {
  public:
    TXlsRecord() = default;
    virtual ~TXlsRecord();
    TXlsRecord(const TXlsRecord&) = delete;
    TXlsRecord& operator=(const TXlsRecord&) = delete;

    // Called once, right after the body was read from a stream.
    virtual void AfterRead() {}
    // The virtual constructor: sets the id and a zero-filled body of size bytes (none when size <= 0).
    virtual void Create(uint16_t id, int32_t size);
    virtual void WriteTo(TXlsWriter& writer);
    // True when the other record's body has the same size and bytes as this one's.
    virtual bool SameData(const TXlsRecord& other) const;

    uint16_t Id() const { return id_; }
    int32_t DataSize() const { return size_; }
    uint8_t* Data() { return size_ > 0 ? data_ : nullptr; }
    const uint8_t* Data() const { return size_ > 0 ? data_ : nullptr; }

    // Inline: a large sheet reads a few of these per cell.
    uint8_t GetByte(int32_t offset) const {
        CheckRead(offset, 1);
        return data_[offset];
    }
    uint16_t GetWord(int32_t offset) const {
        CheckRead(offset, 2);
        return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    uint32_t GetLong(int32_t offset) const {
        CheckRead(offset, 4);
        const uint8_t* p = data_ + offset;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    double GetDouble(int32_t offset) const {
        CheckRead(offset, 8);
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | data_[offset + i];
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Inline as the reads are: a sheet being saved sets a ROW record's last column per cell.
    void SetByte(int32_t offset, uint8_t value) {
        CheckWrite(offset, 1);
        data_[offset] = value;
    }
    void SetWord(int32_t offset, uint16_t value) {
        CheckWrite(offset, 2);
        data_[offset] = static_cast<uint8_t>(value);
        data_[offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    void SetLong(int32_t offset, uint32_t value) {
        CheckWrite(offset, 4);
        for (int i = 0; i < 4; ++i)
            data_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    void SetDouble(int32_t offset, double value);
    void ReadData(void* destination, int32_t offset, int32_t count) const;
    void WriteData(const void* source, int32_t offset, int32_t count);
    // Keeps the leading bytes; new bytes are zero.
    void Resize(int32_t newSize);
    // True when count bytes from offset lie inside the body.
    bool HasBytes(int32_t offset, int32_t count) const {
        return offset >= 0 && count >= 0 && static_cast<int64_t>(offset) + count <= size_;
    }

    TContinueRecord* NextContinue() const { return next_.get(); }
    // Fails with "试图在一个记录上添加多个CONTINUE记录" when one is attached already.
    void AddContinue(std::unique_ptr<TContinueRecord> record);
    // Frees the CONTINUE records, for a record object that is read into again.
    void DropContinues() { next_.reset(); }

  protected:
    void CheckRead(int32_t offset, int32_t count) const {
        if (!HasBytes(offset, count))
            FailRead();
    }
    [[noreturn]] static void FailRead();
    [[noreturn]] static void FailWrite();
    void CheckWrite(int32_t offset, int32_t count) const {
        if (!HasBytes(offset, count))
            FailWrite();
    }

  private:
    // Cell records have bodies of 6 to 14 bytes: keeping those in the object halves the
    // allocations of a large sheet.
    static constexpr int32_t kInline = 16;

    uint16_t id_ = 0;
    int32_t size_ = 0;
    uint8_t* data_ = inline_;
    std::unique_ptr<TContinueRecord> next_;
    uint8_t inline_[kInline] = {};
};

class TContinueRecord : public TXlsRecord {};

class TBOFRecord : public TXlsRecord {
  public:
    // A 16-byte body: BIFF8 version, the substream type, the rest zero.
    static std::unique_ptr<TBOFRecord> Make(uint16_t substreamType);
    uint16_t GetSubstreamType() const { return GetWord(2); }
};

class TEOFRecord : public TXlsRecord {
  public:
    static std::unique_ptr<TEOFRecord> Make();
};

// Copies count bytes starting at offset of the record's body, running on into its CONTINUE chain
// without skipping any byte. record and offset end after the last byte. Without a destination the
// bytes are only stepped over. Fails with "读取记录出错" when the chain ends first.
void ReadSpan(const TXlsRecord*& record, int32_t& offset, int64_t count, void* destination);

// Makes a record object of the class that belongs to the id (TXlsRecord for unknown ids).
std::unique_ptr<TXlsRecord> CreateRecord(uint16_t id, int32_t size);
// The same object before Create: no id and no body yet.
std::unique_ptr<TXlsRecord> NewRecordObject(uint16_t id);

}  // namespace pelsora
