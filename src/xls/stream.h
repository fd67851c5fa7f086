#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pelsora {

// A positionable byte stream with a size: what the record reader and writer work on.
class TStream {
  public:
    virtual ~TStream() = default;
    // Reads up to count bytes; returns how many arrived (fewer only at the end of the stream).
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual int64_t Position() const = 0;
    // Positions beyond the end are allowed; a later write fills the gap with zero bytes.
    virtual void SetPosition(int64_t position) = 0;
    virtual int64_t Size() const = 0;
};

// A growable stream in memory; owns its bytes.
class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override { return static_cast<int64_t>(pos_); }
    void SetPosition(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() {
        pos_ = 0;
        return std::move(bytes_);
    }

  private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

// A read-only view over bytes that someone else owns; writing fails.
class TBytesStream : public TStream {
  public:
    explicit TBytesStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    int64_t Position() const override { return static_cast<int64_t>(pos_); }
    void SetPosition(int64_t position) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace pelsora
