#include "xlsx/deflate_pieces.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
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
    // With both policies a thread that cannot be started leaves the piece to be deflated by get().
    inFlight_.push_back(std::async(std::launch::async | std::launch::deferred, [data = std::move(data)] {
        TPiece piece;
        piece.deflated = DeflatePiece(data, false);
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
