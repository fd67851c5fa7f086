/*
 * Holds one iconv descriptor behind a void* member so that the header needs no iconv.h. Open keeps
 * success in open_, and Close calls iconv_close only while the descriptor is open.
 */
#include "platform/iconv_converter.h"

#include <iconv.h>

namespace pelsora {

static_assert(sizeof(iconv_t) == sizeof(void*));

bool TIconv::Open(const char* to, const char* from) {
    Close();
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as (iconv_t)-1, not null. cd_ then holds nullptr, and open_
    // carries the answer to Usable().
    open_ = cd != reinterpret_cast<iconv_t>(-1);
    cd_ = open_ ? cd : nullptr;
    return open_;
}

void TIconv::Close() {
    if (Usable())
        iconv_close(static_cast<iconv_t>(cd_));
    cd_ = nullptr;
    open_ = false;
}

void TIconv::Reset() {
    iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
}

size_t TIconv::Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    return iconv(static_cast<iconv_t>(cd_), &in, &inLeft, &out, &outLeft);
}

size_t TIconv::Finish(char*& out, size_t& outLeft) {
    return iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, &out, &outLeft);
}

}  // namespace pelsora
