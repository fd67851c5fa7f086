#include "xlsx/deflate_pieces.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <thread>

#include "xlsx/package_rewrite.h"

namespace pelsora {

// What a worker deflating a piece uses, kept between pieces: allocating it for each would cost a page
// fault per page.
struct TDeflateTools {
    TDeflateTools()
        : compressor(libdeflate_alloc_compressor(kBlockLevel)), levelBuffer(ISAL_DEF_LVL1_DEFAULT) {
        if (!compressor)
            throw std::bad_alloc();
    }
    ~TDeflateTools() { libdeflate_free_compressor(compressor); }
    TDeflateTools(const TDeflateTools&) = delete;
    TDeflateTools& operator=(const TDeflateTools&) = delete;

    static constexpr int kBlockLevel = 5;
    libdeflate_compressor* compressor;
    std::vector<uint8_t> levelBuffer;  // igzip's, for its level 1
};

namespace {

constexpr size_t kHistory = 32 * 1024;  // how far back deflate refers
constexpr size_t kNoEnd = SIZE_MAX;

// The bits of deflate data, least significant first; past the end they are 0 and Over() is true.
class TBits {
  public:
    explicit TBits(std::string_view bytes) : bytes_(bytes) {}

    bool Bit(size_t at) const {
        if (at / 8 >= bytes_.size())
            return false;
        return (static_cast<unsigned char>(bytes_[at / 8]) >> (at % 8)) & 1u;
    }
    unsigned Take(int n) {
        unsigned value = 0;
        for (int i = 0; i < n; ++i, ++at_) {
            over_ = over_ || at_ / 8 >= bytes_.size();
            value |= static_cast<unsigned>(Bit(at_)) << i;
        }
        return value;
    }
    size_t At() const { return at_; }
    bool Over() const { return over_; }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool over_ = false;
};

// The canonical Huffman code of deflate over code lengths: decoded a bit at a time.
class TCanonicalCode {
  public:
    explicit TCanonicalCode(std::span<const uint8_t> lengths) {
        for (uint8_t length : lengths)
            ++count_[length];
        count_[0] = 0;
        for (size_t length = 1; length < count_.size(); ++length)
            offset_[length] = offset_[length - 1] + count_[length - 1];
        std::array<unsigned, 16> next = offset_;
        symbols_.resize(lengths.size());
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s])
                symbols_[next[lengths[s]]++] = static_cast<unsigned>(s);
    }

    // The next symbol, or -1 where the bits are no code.
    int Decode(TBits& bits) const {
        unsigned code = 0, first = 0;
        for (size_t length = 1; length < count_.size(); ++length) {
            code |= bits.Take(1);
            if (code - first < count_[length])
                return static_cast<int>(symbols_[offset_[length] + (code - first)]);
            first = (first + count_[length]) << 1;
            code <<= 1;
        }
        return -1;
    }

  private:
    std::array<unsigned, 16> count_{};
    std::array<unsigned, 16> offset_{};  // where the symbols of each length start in symbols_
    std::vector<unsigned> symbols_;
};

// Where (in bits) the only block of deflate data ends: the data are one final block of dynamic Huffman
// codes, so its end-of-block code is known from its header, and its end is the one place in the last
// byte that that code ends at with only 0 bits after it. kNoEnd for anything else (more than one
// block, another kind of block, a header that does not read, or two places the end could be at).
size_t BlockEnd(std::string_view deflated) {
    TBits bits(deflated);
    if (bits.Take(1) != 1 || bits.Take(2) != 2)
        return kNoEnd;
    const unsigned literals = bits.Take(5) + 257, distances = bits.Take(5) + 1,
                   codeLengths = bits.Take(4) + 4;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<uint8_t, 19> preLengths{};
    for (unsigned i = 0; i < codeLengths; ++i)
        preLengths[kOrder[i]] = static_cast<uint8_t>(bits.Take(3));
    const TCanonicalCode precode(preLengths);
    std::vector<uint8_t> lengths;
    lengths.reserve(literals + distances);
    while (lengths.size() < literals + distances && !bits.Over()) {
        const int symbol = precode.Decode(bits);
        if (symbol < 0)
            return kNoEnd;
        if (symbol < 16) {
            lengths.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 16 && lengths.empty())
            return kNoEnd;
        const uint8_t repeated = symbol == 16 ? lengths.back() : 0;
        const unsigned times = symbol == 16   ? 3 + bits.Take(2)
                               : symbol == 17 ? 3 + bits.Take(3)
                                              : 11 + bits.Take(7);
        lengths.insert(lengths.end(), times, repeated);
    }
    if (bits.Over() || lengths.size() != literals + distances || lengths[256] == 0)
        return kNoEnd;
    // The end-of-block code: the canonical code of symbol 256.
    std::array<unsigned, 16> count{};
    for (unsigned s = 0; s < literals; ++s)
        ++count[lengths[s]];
    count[0] = 0;
    unsigned code = 0;
    const unsigned length = lengths[256];
    for (unsigned l = 1; l < length; ++l)
        code = (code + count[l]) << 1;
    for (unsigned s = 0; s < 256; ++s)
        code += lengths[s] == length;
    const size_t total = deflated.size() * 8;
    size_t end = kNoEnd;
    for (size_t padding = 0; padding < 8 && padding <= total; ++padding) {
        const size_t at = total - padding;
        if (padding > 0 && bits.Bit(at))
            break;  // the bits after the end are 0
        if (at < bits.At() + length)
            break;
        bool matches = true;
        for (unsigned i = 0; i < length && matches; ++i)
            matches = bits.Bit(at - length + i) == ((code >> (length - 1 - i)) & 1u);
        if (!matches)
            continue;
        if (end != kNoEnd)
            return kNoEnd;
        end = at;
    }
    return end;
}

std::string DeflateBlockPiece(std::string_view data, libdeflate_compressor* compressor) {
    if (data.empty())
        return {};
    std::string out(libdeflate_deflate_compress_bound(compressor, data.size()), '\0');
    const size_t size =
        libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size());
    if (size == 0)
        return {};
    out.resize(size);
    const size_t end = BlockEnd(out);
    if (end == kNoEnd)
        return {};
    // The block is no longer the last, and an empty stored block follows: its three header bits (0) start
    // where the block ends, then the byte boundary, its length 0 and the length's complement.
    out[0] = static_cast<char>(out[0] & ~1);
    if (out.size() * 8 - end < 3)
        out.push_back('\0');
    out.append("\0\0\xFF\xFF", 4);
    return out;
}

// data deflated by igzip as a piece that does not end the stream, referring to history, the bytes just
// before it.
std::string DeflateAfter(std::string_view data, std::string_view history, TDeflateTools& tools) {
    if (data.size() > UINT32_MAX / 2)
        throw TXlsxWriteFailure("a piece to deflate is too large");
    std::string out(data.size() + data.size() / 1024 + 1024, '\0');
    isal_zstream stream;
    isal_deflate_init(&stream);
    stream.level = 1;
    stream.level_buf = tools.levelBuffer.data();
    stream.level_buf_size = static_cast<uint32_t>(tools.levelBuffer.size());
    if (!history.empty() &&
        isal_deflate_set_dict(&stream, reinterpret_cast<uint8_t*>(const_cast<char*>(history.data())),
                              static_cast<uint32_t>(history.size())) != COMP_OK)
        throw TXlsxWriteFailure("deflate failed");
    stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uint32_t>(data.size());
    stream.next_out = reinterpret_cast<uint8_t*>(out.data());
    stream.avail_out = static_cast<uint32_t>(out.size());
    stream.end_of_stream = 0;
    stream.flush = SYNC_FLUSH;
    if (isal_deflate(&stream) != COMP_OK || stream.avail_in != 0 || stream.avail_out == 0 ||
        stream.internal_state.state != ZSTATE_NEW_HDR)
        throw TXlsxWriteFailure("deflate failed");
    out.resize(stream.total_out);
    return out;
}

}  // namespace

std::string DeflateBlockPiece(std::string_view data) {
    TDeflateTools tools;
    return DeflateBlockPiece(data, tools.compressor);
}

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

bool BlockSpansPay() {
    return std::thread::hardware_concurrency() >= 2;
}

TDeflatePieces::TDeflatePieces(std::function<void(std::string_view)> sink, size_t pieceSize, unsigned threads,
                               bool blockSpans)
    : sink_(std::move(sink)), pieceSize_(std::max<size_t>(pieceSize, 1)), blockSpans_(blockSpans) {
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads_ = threads;
    // Pieces waiting beside those being deflated keep the workers busy while the rows come unevenly.
    maxInFlight_ = 2 * size_t{threads} + 1;
    // Room for a piece and the row that crosses its end.
    pending_.reserve(pieceSize_ + pieceSize_ / 8);
    tail_.reserve(kHistory);
}

TDeflatePieces::~TDeflatePieces() {
    StopWorkers();
}

void TDeflatePieces::StopWorkers() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        stop_ = true;
        queue_.clear();  // their pieces are dropped
    }
    queued_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

void TDeflatePieces::Write(std::string_view data) {
    while (!data.empty()) {
        size_t n = std::min(data.size(), pieceSize_ - std::min(pending_.size(), pieceSize_));
        pending_.append(data.substr(0, n));
        data.remove_prefix(n);
        if (pending_.size() >= pieceSize_)
            Launch();
    }
}

void TDeflatePieces::Written() {
    while (pending_.size() >= pieceSize_)
        Launch();
}

void TDeflatePieces::Finish() {
    Written();
    if (!pending_.empty())
        Launch();
    Collect(0);
    // The run is over: its workers are not kept waiting while the rest of the workbook is written.
    StopWorkers();
}

// Deflates pieces as they are queued, until the run ends.
void TDeflatePieces::Work() {
    for (;;) {
        std::packaged_task<TPiece()> task;
        {
            std::unique_lock<std::mutex> lock(queueLock_);
            queued_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

void TDeflatePieces::Launch() {
    Collect(maxInFlight_ - 1);
    // The piece's bytes: the first pieceSize_ of pending_, which keeps what follows them.
    std::string data;
    data.reserve(pending_.capacity());
    data.swap(pending_);
    if (data.size() > pieceSize_) {
        pending_.assign(data, pieceSize_);
        data.resize(pieceSize_);
    }
    const uint64_t start = launched_;
    launched_ += data.size();
    std::string before = tail_;
    // The last 32 KB before the next piece.
    if (data.size() >= kHistory) {
        tail_.assign(data, data.size() - kHistory, kHistory);
    } else {
        tail_.append(data);
        if (tail_.size() > kHistory)
            tail_.erase(0, tail_.size() - kHistory);
    }
    std::packaged_task<TPiece()> task([this, data = std::move(data), start, before = std::move(before)] {
        return Deflate(data, start, before);
    });
    inFlight_.push_back(task.get_future());
    if (workers_.size() < threads_ && !stop_) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // A worker that cannot be started leaves its pieces to the others.
        }
    }
    if (workers_.empty()) {
        task();  // no worker at all (or the run is over): deflated here
        return;
    }
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queue_.push_back(std::move(task));
    }
    queued_.notify_one();
}

TDeflatePieces::TPiece TDeflatePieces::Deflate(std::string_view data, uint64_t start,
                                               std::string_view before) {
    std::unique_ptr<TDeflateTools> tools;
    {
        std::lock_guard<std::mutex> lock(toolsLock_);
        if (!tools_.empty()) {
            tools = std::move(tools_.back());
            tools_.pop_back();
        }
    }
    if (!tools)
        tools = std::make_unique<TDeflateTools>();
    TPiece piece;
    piece.deflated.reserve(data.size() / 4 + 64);
    piece.crc = Crc32(0, data);
    piece.size = data.size();
    std::string history;
    for (size_t at = 0; at < data.size();) {
        const uint64_t span = (start + at) / kBlockSpan;
        size_t end = static_cast<size_t>(std::min<uint64_t>(data.size(), (span + 1) * kBlockSpan - start));
        if (!blockSpans_) {
            end = data.size();
        } else if (span % kBlockPeriod == 0) {
            std::string block = DeflateBlockPiece(data.substr(at, end - at), tools->compressor);
            if (!block.empty()) {
                piece.deflated += block;
                at = end;
                continue;
            }
        } else {
            // igzip takes the spans up to the next one of libdeflate at once.
            end = static_cast<size_t>(std::min<uint64_t>(
                data.size(), (span / kBlockPeriod + 1) * kBlockPeriod * kBlockSpan - start));
        }
        if (at >= kHistory) {
            piece.deflated +=
                DeflateAfter(data.substr(at, end - at), data.substr(at - kHistory, kHistory), *tools);
        } else {
            history.assign(before);
            history.append(data.substr(0, at));
            if (history.size() > kHistory)
                history.erase(0, history.size() - kHistory);
            piece.deflated += DeflateAfter(data.substr(at, end - at), history, *tools);
        }
        at = end;
    }
    std::lock_guard<std::mutex> lock(toolsLock_);
    tools_.push_back(std::move(tools));
    return piece;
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
