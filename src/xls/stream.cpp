/*
 * Implements the two in-memory streams: reads copy from the current position, negative positions
 * clamp to 0, the owning stream grows as it is written and the read-only view fails every write.
 */
#include "xls/stream.h"

#include <algorithm>
#include <cstring>

#include "platform/file_error.h"

namespace pelsora {

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // A position beyond the end, which SetPosition allows, reads nothing rather than underflowing
    // the subtraction below.
    if (pos_ >= bytes_.size())
        return 0;
    size_t n = std::min(count, bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (pos_ == bytes_.size()) {
        // Appending, as a writer mostly does: the vector grows by doubling, the bytes copied once.
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    } else {
        // Past the end, resize zero-fills the gap: at position 10 over 4 bytes, writing 2 leaves
        // 12 bytes with bytes 4 to 9 zero.
        if (pos_ + count > bytes_.size())
            bytes_.resize(pos_ + count);
        std::memcpy(bytes_.data() + pos_, bytes, count);
    }
    pos_ += count;
}

void TMemoryStream::SetPosition(int64_t position) {
    pos_ = position < 0 ? 0 : static_cast<size_t>(position);
}

size_t TBytesStream::Read(void* buffer, size_t count) {
    if (pos_ >= bytes_.size())
        return 0;
    size_t n = std::min(count, bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

void TBytesStream::Write(const void*, size_t) {
    // Fails even for a zero count.
    throw EFileError(TR_FORM("Engine", "写入数据流失败: 数据流只读"), TFileErrorKind::SaveFailed);
}

void TBytesStream::SetPosition(int64_t position) {
    pos_ = position < 0 ? 0 : static_cast<size_t>(position);
}

}  // namespace pelsora
