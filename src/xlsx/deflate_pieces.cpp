#include "xlsx/deflate_pieces.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "xlsx/package_rewrite.h"

namespace pelsora {

std::string DeflatePiece(std::string_view data, bool last) {
    if (data.empty() && !last)
        return {};
    if (data.size() > UINT32_MAX / 2)
        throw TXlsxWriteFailure("a piece to deflate is too large");
    // Input that does not compress goes into stored blocks of at most 64 KB, 5 bytes of header each;
    // the rest is room for a block header and the flush.
    std::string out(data.size() + data.size() / 1024 + 1024, '\0');
    isal_zstream stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uint32_t>(data.size());
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = static_cast<uint32_t>(out.size());
    stream.end_of_stream = last ? 1 : 0;
    stream.flush = last ? NO_FLUSH : FULL_FLUSH;
    if (isal_deflate_stateless(&stream) != COMP_OK || stream.avail_in != 0)
        throw TXlsxWriteFailure("deflate failed");
    out.resize(stream.total_out);
    return out;
}

namespace {

// Room for a piece's deflate bytes: stored blocks where the input does not compress, and a header and
// the flush.
size_t DeflatedBound(size_t size) {
    return size + size / 1024 + 1024;
}

// igzip at its level 2 with the history as its dictionary, ended by a full flush.
std::string DeflateFast(std::string_view history, std::string_view data) {
    constexpr uint32_t kLevelBuffer = ISAL_DEF_LVL2_DEFAULT;
    auto levelBuffer = std::make_unique_for_overwrite<uint8_t[]>(kLevelBuffer);
    std::string out(DeflatedBound(data.size()), '\0');
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 2;
    stream.level_buf = levelBuffer.get();
    stream.level_buf_size = kLevelBuffer;
    stream.flush = FULL_FLUSH;
    if (!history.empty() &&
        isal_deflate_set_dict(&stream, reinterpret_cast<uint8_t*>(const_cast<char*>(history.data())),
                              static_cast<uint32_t>(history.size())) != COMP_OK)
        throw TXlsxWriteFailure("deflate failed");
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uint32_t>(data.size());
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = static_cast<uint32_t>(out.size());
    if (isal_deflate(&stream) != COMP_OK || stream.avail_in != 0 ||
        stream.internal_state.state != ZSTATE_NEW_HDR)
        throw TXlsxWriteFailure("deflate failed");
    out.resize(stream.total_out);
    return out;
}

// zlib's lazy matching (its level 5) with fewer matches tried than it tries there, with the history as
// its dictionary, ended by a full flush: a seventh fewer bytes than igzip on sheet rows, in about six
// times its time.
std::string DeflateSmall(std::string_view history, std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, 5, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw TXlsxWriteFailure("deflate failed");
    std::string out(DeflatedBound(data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = deflateTune(&z, 8, 16, 32, 8) == Z_OK &&
              (history.empty() || deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(history.data()),
                                                       static_cast<uInt>(history.size())) == Z_OK) &&
              deflate(&z, Z_FULL_FLUSH) == Z_OK && z.avail_in == 0 && z.avail_out != 0;
    out.resize(z.total_out);
    deflateEnd(&z);
    if (!ok)
        throw TXlsxWriteFailure("deflate failed");
    return out;
}

}  // namespace

std::string DeflatePieceAfter(std::string_view history, std::string_view data, bool smaller) {
    if (data.empty())
        return {};
    if (data.size() > UINT32_MAX / 2)
        throw TXlsxWriteFailure("a piece to deflate is too large");
    if (history.size() > kDeflateHistory)
        history = history.substr(history.size() - kDeflateHistory);
    return smaller ? DeflateSmall(history, data) : DeflateFast(history, data);
}

uint32_t Crc32(uint32_t crc, std::string_view data) {
    // igzip's CRC takes at most 4 GB at a time.
    constexpr size_t kStep = size_t{1} << 30;
    for (size_t at = 0; at < data.size(); at += kStep) {
        size_t n = std::min(kStep, data.size() - at);
        crc = crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data.data() + at), n);
    }
    return crc;
}

uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize) {
    return static_cast<uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

TDeflatePieces::TDeflatePieces(std::function<void(std::string_view)> sink, size_t pieceSize, unsigned threads)
    : sink_(std::move(sink)), pieceSize_(std::max<size_t>(pieceSize, 1)) {
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    maxInFlight_ = threads;
    pending_.reserve(pieceSize_);
}

TDeflatePieces::~TDeflatePieces() {
    // A future of std::async waits for its thread when it is destroyed; the pieces are dropped.
    for (auto& piece : inFlight_)
        if (piece.valid())
            piece.wait();
}

void TDeflatePieces::Write(std::string_view data) {
    size_ += data.size();
    while (!data.empty()) {
        size_t n = std::min(data.size(), pieceSize_ - pending_.size());
        pending_.append(data.substr(0, n));
        data.remove_prefix(n);
        if (pending_.size() == pieceSize_)
            Launch();
    }
}

void TDeflatePieces::Finish() {
    if (!pending_.empty())
        Launch();
    Collect(0);
}

void TDeflatePieces::Launch() {
    Collect(maxInFlight_ - 1);
    std::string data;
    data.reserve(pieceSize_);
    data.swap(pending_);
    std::string history = history_;
    // The next piece's history: the last bytes of this one, after those before it where it is short.
    if (data.size() >= kDeflateHistory) {
        history_.assign(data, data.size() - kDeflateHistory);
    } else {
        history_.append(data);
        history_.erase(0, history_.size() - std::min(history_.size(), kDeflateHistory));
    }
    // Every third piece is made smaller: on sheet rows that is a twentieth fewer bytes in all, in about
    // three times the time igzip alone takes.
    const bool smaller = launched_++ % 3 == 1;
    // With both policies a thread that cannot be started leaves the piece to be deflated by get().
    inFlight_.push_back(std::async(std::launch::async | std::launch::deferred,
                                   [data = std::move(data), history = std::move(history), smaller] {
                                       TPiece piece;
                                       piece.deflated = DeflatePieceAfter(history, data, smaller);
                                       piece.crc = Crc32(0, data);
                                       piece.size = data.size();
                                       return piece;
                                   }));
}

void TDeflatePieces::Collect(size_t keep) {
    while (inFlight_.size() > keep) {
        TPiece piece = inFlight_.front().get();
        inFlight_.pop_front();
        crc_ = Crc32Combine(crc_, piece.crc, piece.size);
        sink_(piece.deflated);
    }
}

}  // namespace pelsora
