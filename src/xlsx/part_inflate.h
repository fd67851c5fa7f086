#pragma once
// Large parts of a package inflated by igzip (ISA-L) rather than by zlib inside libgsf: on sheet XML it
// inflates some two to three times as fast, and inflating is most of what the thread that reads a
// large sheet ahead does. libgsf still finds the parts; minizip finds where an entry's deflate bytes lie.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct _GsfInput;
struct inflate_state;

namespace pelsora {

// Raw deflate data (RFC 1951, as a zip entry holds it) inflated as it is read.
class TRawInflate {
  public:
    // source(buffer, size) gives the next deflate bytes, at most size; 0 once there are no more.
    using TSource = std::function<size_t(uint8_t* buffer, size_t size)>;

    explicit TRawInflate(TSource source);
    ~TRawInflate();
    TRawInflate(const TRawInflate&) = delete;
    TRawInflate& operator=(const TRawInflate&) = delete;

    // The next size bytes of the inflated data into out; false when the data is no valid deflate data
    // or ends before them. Bytes the stream holds beyond those asked for are not looked at.
    bool Read(uint8_t* out, size_t size);

  private:
    TSource source_;
    std::unique_ptr<inflate_state> state_;
    std::unique_ptr<uint8_t[]> input_;
    bool inputEnded_ = false;
};

// One deflated entry of a zip archive, inflated by igzip, its CRC-32 checked once it is read whole.
class TInflatedPart {
  public:
    // The entry named exactly `name` in the archive `source` (read through a duplicate of the input,
    // so other readers of it are not disturbed) when it is deflated, not encrypted, of `size` bytes as
    // its directory says and its deflate bytes lie within the archive; nullptr otherwise: then the part
    // is read through libgsf as before.
    static std::unique_ptr<TInflatedPart> Open(_GsfInput* source, const std::string& name, uint64_t size);
    ~TInflatedPart();
    TInflatedPart(const TInflatedPart&) = delete;
    TInflatedPart& operator=(const TInflatedPart&) = delete;

    // The part's next size bytes into out; false when its data is damaged (no valid deflate data, too
    // short, or, with its last bytes, a CRC-32 other than the entry's).
    bool Read(char* out, size_t size);

  private:
    struct Impl;
    explicit TInflatedPart(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelsora
