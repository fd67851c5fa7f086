/*
 * Turns an XML part's bytes into UTF-8 piece by piece. Start, run on the first piece, finds the
 * encoding from a byte-order mark, the byte layout of "<?", or the declaration, and opens an iconv
 * converter only when the part is not UTF-8. Decode passes UTF-8 through, or converts each piece.
 * It holds back a character cut at a piece's end and records the first failure with its line,
 * which ThrowIfFailed raises later.
 */
#include "xlsx/part_encoding.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_error.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

bool Starts(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsUtf8Name(std::string_view name) {
    return (name.size() == 5 && strncasecmp(name.data(), "UTF-8", 5) == 0) ||
           (name.size() == 4 && strncasecmp(name.data(), "UTF8", 4) == 0);
}

// The encoding named by an XML declaration at the start of text, or "" when there is none.
std::string DeclaredEncoding(std::string_view text) {
    if (Starts(text, "\xEF\xBB\xBF"))
        return "";
    if (!Starts(text, "<?xml"))
        return "";
    std::string_view decl = text.substr(0, text.find("?>"));
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return "";
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string_view::npos)
        return "";
    size_t qe = decl.find(decl[q], q + 1);
    if (qe == std::string_view::npos)
        return "";
    return std::string(decl.substr(q + 1, qe - q - 1));
}

}  // namespace

void TPartDecoder::Start(std::string_view first, std::string_view partName) {
    started_ = true;
    struct Mark {
        std::string_view Bytes;
        const char* Encoding;
        size_t Skip;  // a byte-order mark is dropped; "<?" spelled out is text
    };
    // The first match wins, so each 4-byte UTF-32LE pattern is listed before the UTF-16LE pattern
    // that is its prefix.
    static const Mark kMarks[] = {
        {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE", 4},
        {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE", 4},
        {std::string_view("\xFF\xFE", 2), "UTF-16LE", 2},
        {std::string_view("\xFE\xFF", 2), "UTF-16BE", 2},
        {std::string_view("<\0\0\0", 4), "UTF-32LE", 0},
        {std::string_view("\0\0\0<", 4), "UTF-32BE", 0},
        {std::string_view("<\0?\0", 4), "UTF-16LE", 0},
        {std::string_view("\0<\0?", 4), "UTF-16BE", 0},
    };
    for (const Mark& m : kMarks) {
        if (Starts(first, m.Bytes)) {
            encoding_ = m.Encoding;
            skip_ = m.Skip;
            break;
        }
    }
    if (encoding_.empty()) {
        encoding_ = DeclaredEncoding(first);
        // A declaration of UTF-16 on single bytes: libxml2 reads such a part as UTF-8, and so does this.
        if (encoding_.empty() || IsUtf8Name(encoding_) || strncasecmp(encoding_.c_str(), "UTF-16", 6) == 0 ||
            strncasecmp(encoding_.c_str(), "UTF-32", 6) == 0) {
            encoding_.clear();
            return;
        }
    }
    // A name iconv cannot open fails the part at once, before any text is given out.
    if (!cd_.Open("UTF-8", encoding_.c_str()))
        throw EFileError(TR_FORM("Engine", "工作簿部件 %1 的编码 %2 无法读取"),
                         {std::string(partName), encoding_}, TFileErrorKind::Damaged);
}

std::string_view TPartDecoder::Decode(std::string_view raw, bool last, std::string_view partName) {
    if (error_)
        return {};
    if (!started_)
        Start(raw, partName);
    if (encoding_.empty())
        return raw;
    // min keeps the drop within this piece, and whatever is left of skip_ carries over to the next
    // piece.
    size_t drop = std::min(skip_, raw.size());
    raw.remove_prefix(drop);
    skip_ -= drop;

    // The held-back start of a cut character goes in front of this piece.
    std::string in = carry_;
    in.append(raw);
    carry_.clear();
    out_.clear();
    // UTF-8 takes at most 3 bytes for a UTF-16 unit, and 2 for a byte of the 8-bit and double-byte
    // code pages; UTF-32's 4 bytes give at most 4.
    out_.resize(in.size() * 3 / 2 + 16);
    char* from = in.data();
    size_t fromLeft = in.size();
    char* to = out_.data();
    size_t toLeft = out_.size();
    while (fromLeft > 0) {
        size_t r = cd_.Convert(from, fromLeft, to, toLeft);
        if (r != static_cast<size_t>(-1))
            break;
        // E2BIG means the output is full: out_ doubles, `to` is rebased onto the new buffer, and
        // conversion resumes where it stopped.
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(to - out_.data());
            out_.resize(out_.size() * 2);
            to = out_.data() + used;
            toLeft = out_.size() - used;
            continue;
        }
        // The line of the failing byte is the line feeds of earlier pieces plus those converted
        // here, counted from 1.
        size_t used = static_cast<size_t>(to - out_.data());
        size_t lineFeeds = static_cast<size_t>(std::count(out_.data(), out_.data() + used, '\n'));
        // Before the last piece, EINVAL means the input ends mid-character. The rest waits in
        // carry_, and the text converted so far is returned.
        if (errno == EINVAL && !last) {
            carry_.assign(from, fromLeft);
            break;
        }
        std::string bytes;
        // Up to four of the bytes at the failure go into the message as hex.
        for (size_t i = 0; i < std::min<size_t>(fromLeft, 4); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<unsigned char>(from[i]));
            bytes += hex;
        }
        std::string reason = errno == EINVAL ? "the part ends inside a character of " + encoding_
                                             : "bytes that " + encoding_ + " cannot convert:" + bytes;
        error_.emplace(InvalidXml(partName, lineFeeds_ + lineFeeds + 1, reason));
        break;
    }
    // out_ is cut to what was converted, so after a failure the text before the bad byte is still
    // returned.
    out_.resize(static_cast<size_t>(to - out_.data()));
    lineFeeds_ += static_cast<size_t>(std::count(out_.begin(), out_.end(), '\n'));
    return out_;
}

void TPartDecoder::ThrowIfFailed() const {
    if (error_)
        throw *error_;
}

}  // namespace pelsora
