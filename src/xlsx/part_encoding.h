#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/iconv_converter.h"

namespace pelsora {

// The bytes of an XML part as UTF-8, read piece by piece. The encoding is told on the first piece: a
// byte-order mark or the way "<?" is spelled (UTF-16 and UTF-32, either byte order), else the
// declaration's encoding name; no declaration, or one naming UTF-8, leaves the bytes as they are.
// Every other encoding is converted with iconv, so that the parser and the splitting of a part only
// ever see UTF-8 (and the parser is told to pass over the declaration's name).
class TPartDecoder {
  public:
    TPartDecoder() = default;
    TPartDecoder(const TPartDecoder&) = delete;
    TPartDecoder& operator=(const TPartDecoder&) = delete;

    // The UTF-8 text of the next piece: raw itself when the part is UTF-8, else a view of a buffer of
    // this object that the next call reuses. A character cut at the end of a piece is completed by the
    // next. At a byte the encoding cannot convert (or a character the part's end cuts) the text ends
    // and Failed() turns true: the caller parses the text before it, as far as it goes, and then calls
    // ThrowIfFailed, so that the part is read to the same place however it is parsed. An unknown
    // encoding fails at once with EFileError.
    std::string_view Decode(std::string_view raw, bool last, std::string_view partName);
    bool Failed() const { return error_.has_value(); }
    // EFileError naming the part and the line (in the part, from 1) of the byte that failed.
    void ThrowIfFailed() const;

  private:
    void Start(std::string_view first, std::string_view partName);

    bool started_ = false;
    TIconv cd_;
    std::string encoding_;
    size_t skip_ = 0;       // byte-order mark bytes still to drop
    std::string carry_;     // the start of a character cut at the end of the last piece
    std::string out_;       // the converted text of the last piece
    size_t lineFeeds_ = 0;  // in the converted text given out so far
    std::optional<EFileError> error_;
};

}  // namespace pelsora
