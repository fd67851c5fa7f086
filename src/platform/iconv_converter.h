#pragma once
#include <cstddef>

namespace pelsora {

// One iconv(3) conversion descriptor, closed with the object. Every conversion between encodings
// that iconv does goes through this type. A descriptor keeps shift state between calls and is not
// thread-safe: an object used from several threads is guarded by its owner.
class TIconv {
  public:
    TIconv() = default;
    // Opens at once; Usable() tells whether iconv knows the pair.
    TIconv(const char* to, const char* from) { Open(to, from); }
    ~TIconv() { Close(); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Closes what was open and opens the pair; false when iconv does not know it.
    bool Open(const char* to, const char* from);
    bool Usable() const { return open_; }

    // Back to the initial shift state.
    void Reset();
    // One call of iconv(3): converts what it can of the input and moves the four arguments on. The
    // number of irreversible conversions, or (size_t)-1 with errno E2BIG (the output is full), EILSEQ
    // (a sequence the input may not hold or the output cannot take) or EINVAL (the input ends inside
    // a sequence).
    size_t Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft);
    // Writes what ends the output's shift state.
    size_t Finish(char*& out, size_t& outLeft);

  private:
    void Close();

    void* cd_ = nullptr;  // iconv_t, when open_
    bool open_ = false;
};

}  // namespace pelsora
