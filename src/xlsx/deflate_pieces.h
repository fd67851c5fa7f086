#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pelsora {

// Deflate data (RFC 1951, raw, as a zip entry holds it) made of pieces compressed apart: a piece that
// is not the last ends on a byte boundary after an empty stored block, as zlib's full flush leaves it,
// and refers to nothing before it (or, in a run of TDeflatePieces, to nothing before the 32 KB of the run
// just before it), so pieces compressed on different threads, or at different times, are joined by
// putting their bytes one after the other. Pieces are compressed with igzip (ISA-L) at its level 1: on
// sheet XML it is about thirteen times as fast as zlib's default level and gives a fifth more bytes. A
// run of TDeflatePieces that takes libdeflate's spans has one span of kBlockSpan bytes in kBlockPeriod
// compressed by libdeflate at its level 5 instead (DeflateBlockPiece): on sheet XML a sixth fewer bytes than
// igzip's, at a sixth of its speed; so the run has about 6 % fewer bytes than igzip alone gives, at twice its
// time.

// The piece of `data`; last: the piece that ends the stream (it may be empty).
std::string DeflatePiece(std::string_view data, bool last);

// The piece of data as one block of libdeflate's level 5 that does not end the stream and refers to
// nothing before it; empty where libdeflate made more than one block (it ends a block after about
// 300 000 bytes, or earlier where the data change), or a block whose end its last bytes do not tell for
// sure: that data is left to DeflatePiece.
std::string DeflateBlockPiece(std::string_view data);

// Of a run of deflate pieces: the span starting at every multiple of kBlockSpan bytes whose number is a
// multiple of kBlockPeriod is deflated by DeflateBlockPiece, the others by igzip.
inline constexpr size_t kBlockSpan = 256 * 1024;
inline constexpr uint64_t kBlockPeriod = 3;

// The CRC-32 of zip entries: crc continued over data (0 to start).
uint32_t Crc32(uint32_t crc, std::string_view data);

// The CRC-32 of two runs of bytes one after the other, from the CRC-32 of each and the second's size.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondSize);

struct TDeflateTools;

// A run of bytes deflated in pieces of pieceSize bytes on worker threads while more bytes come: `threads`
// workers (0: one per processor, at most 8) take the pieces in turn, up to twice as many pieces and one
// more are in flight at once, and their deflate bytes go to sink in order. A piece refers to the 32 KB
// of the run before it; the run refers to nothing before it, and never ends the stream (the piece that
// does follows it). A failure of the sink or of a piece is raised by Write, Written or Finish.

// Whether a run takes libdeflate's spans by default: they cost twice igzip's time for 6 % fewer bytes.
// With two processors or more the workers deflate them beside the thread that writes the sheet's rows;
// with one, igzip alone keeps a save as fast as the rows are written.
bool BlockSpansPay();

class TDeflatePieces {
  public:
    // blockSpans: deflate every kBlockPeriod-th span with libdeflate; otherwise igzip alone.
    explicit TDeflatePieces(std::function<void(std::string_view deflated)> sink,
                            size_t pieceSize = kBlockPeriod * kBlockSpan, unsigned threads = 0,
                            bool blockSpans = BlockSpansPay());
    ~TDeflatePieces();
    TDeflatePieces(const TDeflatePieces&) = delete;
    TDeflatePieces& operator=(const TDeflatePieces&) = delete;

    void Write(std::string_view data);
    // Where bytes are appended to be written without a copy: bytes appended there are written once
    // Written is called (before any other call), and may be taken back by shortening it until then.
    // The same string serves for the whole run.
    std::string& Buffer() { return pending_; }
    void Written();
    // Deflates what is left and waits for every piece; nothing is written after it.
    void Finish();

    uint64_t Size() const { return launched_ + pending_.size(); }  // bytes written
    uint32_t Crc() const { return crc_; }                          // their CRC-32, once finished

  private:
    struct TPiece {
        std::string deflated;
        uint32_t crc = 0;
        uint64_t size = 0;
    };
    void Launch();
    void Collect(size_t keep);
    void Work();
    void StopWorkers();
    TPiece Deflate(std::string_view data, uint64_t start, std::string_view before);

    std::function<void(std::string_view)> sink_;
    size_t pieceSize_;
    unsigned threads_;
    size_t maxInFlight_;
    bool blockSpans_;
    std::string pending_;
    std::string tail_;  // the last 32 KB before pending_
    std::mutex toolsLock_;
    std::vector<std::unique_ptr<TDeflateTools>> tools_;  // of pieces not in flight
    std::deque<std::future<TPiece>> inFlight_;
    uint64_t launched_ = 0;  // bytes given to pieces
    uint32_t crc_ = 0;
    // The workers and the pieces they have not taken yet.
    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<std::packaged_task<TPiece()>> queue_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pelsora
