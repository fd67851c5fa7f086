/*
 * Keeps a record body either in a 16-byte buffer inside the object or on the heap, and switches
 * between the two as Create and Resize change its size, so that only a heap body is ever deleted.
 * Typed gets and sets go through the bounds checks: reads fail as a damaged file, writes as a
 * failed save, and multibyte values are little-endian. CONTINUE records hang off a record as a
 * chain of one follower each, which ReadSpan walks to read contents that cross record boundaries.
 */
#include "xls/record.h"

#include <algorithm>
#include <cstring>

#include "platform/file_error.h"
#include "xls/writer.h"

namespace pelsora {

TXlsRecord::~TXlsRecord() {
    if (data_ != inline_)
        delete[] data_;
    // A damaged file can carry a very long chain of CONTINUE records: free it without recursion.
    std::unique_ptr<TContinueRecord> chain = std::move(next_);
    // Each pass detaches the next link before the current node is destroyed, so every node dies
    // with an empty next_ and the depth stays at one.
    while (chain) {
        std::unique_ptr<TContinueRecord> rest = std::move(chain->next_);
        chain = std::move(rest);
    }
}

void TXlsRecord::Create(uint16_t id, int32_t size) {
    id_ = id;
    size_ = std::max<int32_t>(size, 0);
    // An earlier heap body is freed first, so reusing an object does not leak; the CONTINUE chain
    // is left as it is, which is why readers call DropContinues before reading into a reused
    // object.
    if (data_ != inline_) {
        delete[] data_;
        data_ = inline_;
    }
    // Example: a 14-byte body stays inline, while a 20-byte body gets a zeroed heap buffer.
    if (size_ > kInline)
        data_ = new uint8_t[static_cast<size_t>(size_)]();
    else
        std::memset(inline_, 0, sizeof inline_);
}

void TXlsRecord::WriteTo(TXlsWriter& writer) {
    writer.WriteRecord(*this);
}

bool TXlsRecord::SameData(const TXlsRecord& other) const {
    // Empty bodies compare equal without touching either buffer.
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
}

void TXlsRecord::FailRead() {
    throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
}

void TXlsRecord::FailWrite() {
    throw EFileError(kMsgWriteError, TFileErrorKind::SaveFailed);
}

void TXlsRecord::SetDouble(int32_t offset, double value) {
    CheckWrite(offset, 8);
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Stored least significant byte first, so the body is little-endian on any host, the order
    // GetDouble reads back.
    for (int i = 0; i < 8; ++i)
        data_[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void TXlsRecord::ReadData(void* destination, int32_t offset, int32_t count) const {
    CheckRead(offset, count);
    if (count > 0)
        std::memcpy(destination, data_ + offset, static_cast<size_t>(count));
}

void TXlsRecord::WriteData(const void* source, int32_t offset, int32_t count) {
    CheckWrite(offset, count);
    if (count > 0)
        std::memcpy(data_ + offset, source, static_cast<size_t>(count));
}

void TXlsRecord::Resize(int32_t newSize) {
    newSize = std::max<int32_t>(newSize, 0);
    if (newSize == size_)
        return;
    // A heap body is always longer than kInline, so moving it inline only shrinks; the zero fill
    // applies only to an inline body that grows.
    if (newSize <= kInline) {
        if (data_ != inline_) {
            std::memcpy(inline_, data_, static_cast<size_t>(newSize));
            delete[] data_;
            data_ = inline_;
        }
        if (newSize > size_)
            std::memset(inline_ + size_, 0, static_cast<size_t>(newSize - size_));
    } else {
        // Example: growing 10 bytes to 20 copies the 10 and zeroes the other 10.
        auto* bigger = new uint8_t[static_cast<size_t>(newSize)];
        int32_t keep = std::min(size_, newSize);
        std::memcpy(bigger, data_, static_cast<size_t>(keep));
        std::memset(bigger + keep, 0, static_cast<size_t>(newSize - keep));
        if (data_ != inline_)
            delete[] data_;
        data_ = bigger;
    }
    size_ = newSize;
}

void TXlsRecord::AddContinue(std::unique_ptr<TContinueRecord> record) {
    // The chain grows only at its tail, one link per record.
    if (next_)
        throw EFileError(TR_FORM("Engine", "试图在一个记录上添加多个CONTINUE记录"), TFileErrorKind::Damaged);
    next_ = std::move(record);
}

std::unique_ptr<TBOFRecord> TBOFRecord::Make(uint16_t substreamType) {
    auto bof = std::make_unique<TBOFRecord>();
    // Bytes 4 to 15 stay zero from Create.
    bof->Create(kRecBof, 16);
    bof->SetWord(0, kBiff8Version);
    bof->SetWord(2, substreamType);
    return bof;
}

std::unique_ptr<TEOFRecord> TEOFRecord::Make() {
    auto eof = std::make_unique<TEOFRecord>();
    eof->Create(kRecEof, 0);
    return eof;
}

void ReadSpan(const TXlsRecord*& record, int32_t& offset, int64_t count, void* destination) {
    auto* out = static_cast<uint8_t*>(destination);
    while (true) {
        if (offset > record->DataSize() || offset < 0)
            throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
        // Example: with a 10-byte body, offset 8 and count 5, this copies 2 bytes, moves to the
        // CONTINUE and copies 3 more from its start, ending at offset 3 of it; an empty CONTINUE
        // is stepped through the same way.
        if (offset == record->DataSize() && count > 0) {
            record = record->NextContinue();
            if (!record)
                throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
            offset = 0;
            continue;
        }
        int64_t left = record->DataSize() - offset;
        int64_t n = std::min(left, count);
        if (out && n > 0) {
            std::memcpy(out, record->Data() + offset, static_cast<size_t>(n));
            out += n;
        }
        offset += static_cast<int32_t>(n);
        count -= n;
        if (count <= 0)
            return;
    }
}

}  // namespace pelsora
