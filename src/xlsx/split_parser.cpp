#include "xlsx/split_parser.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "xlsx/part_encoding.h"
#include "xlsx/xml_fragment.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

// A container's start tag must be complete within this many bytes of the part's beginning, and a
// child's start tag follow within this many bytes of the last cut; otherwise the part is parsed in
// one go.
constexpr size_t kHeadLimit = 16u << 20;
constexpr size_t kUncutLimit = 64u << 20;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

enum class TTagMatch { kNo, kYes, kUnknown };

// Whether the '<' at text[at] opens a start tag with this local name, with or without a prefix;
// kUnknown when the text ends before that can be told.
TTagMatch StartTagAt(std::string_view text, size_t at, std::string_view local) {
    size_t i = at + 1;
    size_t j = i;
    while (j < text.size() && IsNameChar(text[j]))
        ++j;
    if (j == text.size())
        return TTagMatch::kUnknown;
    if (text[j] == ':') {
        i = j + 1;
        j = i;
        while (j < text.size() && IsNameChar(text[j]))
            ++j;
        if (j == text.size())
            return TTagMatch::kUnknown;
    }
    if (text.substr(i, j - i) != local)
        return TTagMatch::kNo;
    char c = text[j];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/' ? TTagMatch::kYes
                                                                                   : TTagMatch::kNo;
}

// The end of the start tag opened at text[at]: the position after its '>', npos when the text ends
// first. A '>' inside a quoted attribute value does not end it.
size_t StartTagEnd(std::string_view text, size_t at) {
    char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// True when nothing before `end` but the declaration is a comment, CDATA section, document type or
// processing instruction: then every '<' there opens a tag and the bytes can be searched for tags.
bool PlainHead(std::string_view text, size_t end) {
    std::string_view head = text.substr(0, end);
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    if (head.substr(0, 5) == "<?xml") {
        size_t close = head.find("?>");
        if (close == std::string_view::npos)
            return false;
        head.remove_prefix(close + 2);
    }
    return head.find("<!") == std::string_view::npos && head.find("<?") == std::string_view::npos;
}

// The first start tag of child at or after from; npos when there is none yet, and then resume tells
// where to look again once more text has come.
size_t NextChildStart(std::string_view text, size_t from, std::string_view child, size_t& resume) {
    size_t at = text.find('<', from);
    for (; at != std::string_view::npos; at = text.find('<', at + 1)) {
        TTagMatch m = StartTagAt(text, at, child);
        if (m == TTagMatch::kYes)
            return at;
        if (m == TTagMatch::kUnknown)
            break;
    }
    resume = at == std::string_view::npos ? text.size() : at;
    return std::string_view::npos;
}

size_t CountLineFeeds(std::string_view text) {
    size_t n = 0;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ++n;
    return n;
}

// libxml2 parses a fragment as a document of its own, wrapped in an element that its handler does not see.
constexpr std::string_view kFragmentOpen = "<fragment>";
constexpr std::string_view kFragmentClose = "</fragment>";

// Bytes that grow without being cleared first: what is read into them is written over at once.
class TByteBuffer {
  public:
    TByteBuffer() = default;
    TByteBuffer(TByteBuffer&& other) noexcept
        : data_(std::move(other.data_)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TByteBuffer& operator=(TByteBuffer&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    char* data() { return data_.get(); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    operator std::string_view() const { return {data_.get(), size_}; }

    // New bytes are left as they are, to be written.
    void resize(size_t size) {
        if (size > capacity_)
            Reallocate(std::max(size, 2 * capacity_));
        size_ = size;
    }
    void reserve(size_t capacity) {
        if (capacity > capacity_)
            Reallocate(capacity);
    }
    void append(std::string_view bytes) {
        const size_t old = size_;
        resize(old + bytes.size());
        if (!bytes.empty())
            std::memcpy(data_.get() + old, bytes.data(), bytes.size());
    }
    void assign(std::string_view bytes) {
        size_ = 0;
        append(bytes);
    }
    void EraseFront(size_t count) {
        std::memmove(data_.get(), data_.get() + count, size_ - count);
        size_ -= count;
    }

  private:
    void Reallocate(size_t capacity) {
        auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(fresh.get(), data_.get(), size_);
        data_ = std::move(fresh);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0, capacity_ = 0;
};

struct TFragmentJob {
    // The fragment: Size bytes from Begin of Bytes, which is the buffer the part was read into when
    // the fragment is most of it (the bytes around the fragment are not looked at).
    TByteBuffer Bytes;
    size_t Begin = 0, Size = 0;
    std::string_view Text() const { return std::string_view(Bytes).substr(Begin, Size); }
    std::unique_ptr<TXmlFragment> Result;
    size_t LineFeeds = 0;  // in Text
    bool Ok = false;
    std::atomic<bool> Done{false};
};

// Worker threads parsing fragments in the order they are submitted. Destroying the pool drops what
// has not started and waits for what has.
class TFragmentPool {
  public:
    TFragmentPool(int threads, const TXmlSplit& split, std::string_view partName)
        : split_(split), partName_(partName) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~TFragmentPool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        more_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    TFragmentPool(const TFragmentPool&) = delete;
    TFragmentPool& operator=(const TFragmentPool&) = delete;

    void Submit(std::shared_ptr<TFragmentJob> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        more_.notify_one();
    }
    void Wait(const TFragmentJob& job) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job.Done.load(); });
    }
    void DropQueued() {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }

    // Parses the oldest fragment not yet started on the calling thread; false when there is none.
    bool RunQueued() {
        std::shared_ptr<TFragmentJob> job;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return false;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Run(*job);
        return true;
    }

  private:
    void Work() {
        for (;;) {
            std::shared_ptr<TFragmentJob> job;
            {
                std::unique_lock lock(mutex_);
                more_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Run(*job);
        }
    }

    void Run(TFragmentJob& job) {
        std::unique_ptr<TXmlFragment> result;
        bool ok = false;
        const std::string_view text = job.Text();
        size_t lineFeeds = CountLineFeeds(text);
        try {
            // The in-place parsers work on a copy, so that the fragment is still there for the next
            // one when a parser cannot vouch for it.
            thread_local std::vector<char> scratch;
            auto inPlace = [&](bool (*parse)(char*, size_t, TXmlHandler&)) {
                scratch.assign(text.begin(), text.end());
                scratch.push_back('\0');
                result = split_.NewFragment(text.size());
                return parse(scratch.data(), text.size(), result->Handler());
            };
            auto scan = [&] {
                if (!split_.Scan)
                    return false;
                result = split_.NewFragment(text.size());
                return split_.Scan(text, *result);
            };
            if (!scan() && !inPlace(ScanXmlFragmentInPlace) && !inPlace(ParseXmlFragmentInPlace)) {
                result = split_.NewFragment(text.size());
                TFragmentRoot root(result->Handler());
                TXmlStream stream(root);
                std::string wrapped;
                wrapped.reserve(text.size() + kFragmentOpen.size() + kFragmentClose.size());
                wrapped.append(kFragmentOpen).append(text).append(kFragmentClose);
                stream.ParseDocument(wrapped, partName_);
            }
            ok = true;
        } catch (...) {
            // The fragment is parsed again in one go with what follows, which reports the fault.
        }
        {
            std::lock_guard lock(mutex_);
            job.Result = std::move(result);
            job.LineFeeds = lineFeeds;
            job.Ok = ok;
            job.Done = true;
        }
        done_.notify_all();
    }

    const TXmlSplit& split_;
    std::string_view partName_;
    std::mutex mutex_;
    std::condition_variable more_, done_;
    std::deque<std::shared_ptr<TFragmentJob>> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void TSplitParser::Parse(TXmlHandler& handler, const TRead& read) {
    TXmlStream stream(handler);
    TPartDecoder decoder;
    std::optional<TFragmentPool> pool;
    std::deque<std::shared_ptr<TFragmentJob>> jobs;
    enum { kHead, kContent, kWhole } mode = kHead;
    TByteBuffer pending;  // inflated, not yet given to the stream or a fragment, from start on
    size_t start = 0;
    size_t headScan = 0;  // the head holds no start tag of the container before this
    size_t cutScan = 0;   // nor the content one of a child between fragmentBytes_ and this
    bool last = false;

    // From the first fragment not yet applied on, everything goes to handler.
    auto parseTheRestInOneGo = [&] {
        if (pool)
            pool->DropQueued();
        for (const std::shared_ptr<TFragmentJob>& job : jobs)
            stream.Feed(job->Text(), false, name_);
        jobs.clear();
        mode = kWhole;
    };
    // Before a fault of reading or decoding is reported, what came before it is parsed as parsing in
    // one go would have: a fault that lies earlier is met first, as there.
    auto parseWhatCameBefore = [&] {
        if (mode == kContent)
            parseTheRestInOneGo();
        stream.Feed(std::string_view(pending).substr(start), false, name_);
    };

    while (!last) {
        if (start > 0 && start >= pending.size() / 2) {
            pending.EraseFront(start);
            start = 0;
        }
        size_t old = pending.size();
        size_t chunk = 0;
        try {
            chunk = read(
                [&](size_t size) {
                    pending.resize(old + size);
                    return pending.data() + old;
                },
                last);
        } catch (const EFileError&) {
            pending.resize(old);
            parseWhatCameBefore();
            throw;
        }
        std::string_view fresh(pending.data() + old, chunk);
        std::string_view decoded = decoder.Decode(fresh, last, name_);
        if (decoded.data() != fresh.data()) {
            pending.resize(old);
            pending.append(decoded);
        }
        std::string_view text = std::string_view(pending).substr(start);
        if (decoder.Failed()) {
            parseWhatCameBefore();
            decoder.ThrowIfFailed();
        }

        if (mode == kHead) {
            size_t at = text.find('<', headScan);
            for (; at != std::string_view::npos; at = text.find('<', at + 1)) {
                TTagMatch m = StartTagAt(text, at, split_.Container);
                if (m == TTagMatch::kNo)
                    continue;
                size_t end = m == TTagMatch::kYes ? StartTagEnd(text, at) : std::string_view::npos;
                if (end == std::string_view::npos)
                    break;  // the tag is not complete yet
                // An empty container has no content to cut; a container the stream skips stays
                // skipped. A head the parser has not taken in whole may hold a fault it meets only
                // further on (an "&" waits for its ";"): parsed in one go, no row is applied before it.
                bool empty = text[end - 2] == '/';
                bool plain = PlainHead(text, at);
                stream.Feed(text.substr(0, end), false, name_);
                start += end;
                text.remove_prefix(end);
                mode = plain && !empty && !stream.Skipping() && stream.CaughtUp() ? kContent : kWhole;
                if (mode == kContent)
                    pool.emplace(threads_, split_, name_);
                break;
            }
            if (mode == kHead) {
                headScan = at == std::string_view::npos ? text.size() : at;
                if (last || text.size() > kHeadLimit)
                    mode = kWhole;
            }
        }
        if (mode == kContent) {
            auto submit = [&](size_t cut) {
                auto job = std::make_shared<TFragmentJob>();
                if (text.size() - cut <= cut / 2) {
                    // The fragment takes the buffer with it, and what follows the fragment (less
                    // than a chunk or two) goes to a new one: a fragment is not copied.
                    TByteBuffer rest;
                    rest.reserve(pending.capacity());
                    rest.append(text.substr(cut));
                    job->Begin = start;
                    job->Size = cut;
                    job->Bytes = std::move(pending);
                    pending = std::move(rest);
                    start = 0;
                    text = std::string_view(pending);
                } else {
                    job->Bytes.assign(text.substr(0, cut));
                    job->Size = cut;
                    text.remove_prefix(cut);
                    start += cut;
                }
                cutScan = 0;
                jobs.push_back(job);
                pool->Submit(std::move(job));
            };
            while (text.size() >= fragmentBytes_) {
                size_t cut = NextChildStart(text, std::max(fragmentBytes_, cutScan), split_.Child, cutScan);
                if (cut == std::string_view::npos)
                    break;
                submit(cut);
            }
            if (last) {
                // The children after the last cut are a fragment too, all but the last one, which the
                // end of the container follows.
                size_t lastChild = std::string_view::npos;
                size_t resume = 0;
                for (size_t at = NextChildStart(text, 1, split_.Child, resume); at != std::string_view::npos;
                     at = NextChildStart(text, at + 1, split_.Child, resume))
                    lastChild = at;
                if (lastChild != std::string_view::npos)
                    submit(lastChild);
            }
            if (text.size() > kUncutLimit)
                parseTheRestInOneGo();
            // Fragments are applied in order as they are done; the calling thread waits only when
            // enough are under way or the part is read to its end.
            while (mode == kContent && !jobs.empty()) {
                TFragmentJob& front = *jobs.front();
                if (!front.Done) {
                    if (!last && jobs.size() < inFlight_)
                        break;
                    // Rather than wait, this thread parses fragments too.
                    while (!front.Done && pool->RunQueued()) {
                    }
                    pool->Wait(front);
                }
                if (!front.Ok) {
                    parseTheRestInOneGo();
                    break;
                }
                split_.Apply(*front.Result);
                stream.SkipLines(front.LineFeeds);
                jobs.pop_front();
            }
            // The end of the container and what follows it.
            if (last)
                mode = kWhole;
        }
        if (mode == kWhole) {
            stream.Feed(text, last, name_);
            start = pending.size();
        }
    }
}

}  // namespace pelsora
