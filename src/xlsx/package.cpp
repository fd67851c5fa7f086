#include "xlsx/package.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/file_error.h"
#include "platform/libgsf_init.h"
#include "xlsx/part_encoding.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

// Owns one GObject reference.
template <typename T>
class GRef {
  public:
    explicit GRef(T* p = nullptr) : p_(p) {}
    ~GRef() { reset(); }
    GRef(GRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    GRef& operator=(GRef&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    T* get() const { return p_; }
    void reset() {
        if (p_)
            g_object_unref(p_);
        p_ = nullptr;
    }

  private:
    T* p_;
};

constexpr uint64_t kBudgetBase = 64ull << 20;
constexpr uint64_t kBudgetRatio = 200;
constexpr size_t kChunk = 256 * 1024;

std::vector<std::string_view> Segments(std::string_view name) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos)
            slash = name.size();
        if (slash > start)
            out.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// The child of a zip folder by name: the exact name first, then without regard to letter case.
GsfInput* ChildByName(GsfInfile* folder, std::string_view name) {
    std::string n(name);
    if (GsfInput* child = gsf_infile_child_by_name(folder, n.c_str()))
        return child;
    int count = gsf_infile_num_children(folder);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(folder, i);
        if (childName && strcasecmp(childName, n.c_str()) == 0)
            return gsf_infile_child_by_index(folder, i);
    }
    return nullptr;
}

}  // namespace

struct TXlsxPackage::Impl {
    GRef<GsfInput> source;
    GRef<GsfInfile> zip;
    uint64_t budget = 0;
    uint64_t inflated = 0;

    // Inflates the next chunk of the part (at most kChunk bytes) into the buffer into(size) gives,
    // counted against the budget; returns its size, and in last whether the part is read to its end.
    template <typename Into>
    size_t ReadChunk(GsfInput* part, std::string_view name, const std::string& path, Into&& into,
                     bool& last) {
        auto remaining = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_remaining(part), 0));
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, kChunk));
        if (inflated + chunk > budget)
            throw EFileError("工作簿解压后的数据远大于文件本身 (超过 " + std::to_string(budget >> 20) +
                                 " MB)，文件可能是恶意构造的: \"" + path + "\"",
                             TFileErrorKind::Hostile);
        inflated += chunk;
        char* buffer = into(chunk);
        if (chunk > 0 && !gsf_input_read(part, chunk, reinterpret_cast<guint8*>(buffer)))
            throw EFileError("工作簿部件 " + std::string(name) + " 已损坏，无法解压: \"" + path + "\"");
        last = chunk == remaining;
        return chunk;
    }

    // The part's stream, or an empty reference; a folder is no part.
    GRef<GsfInput> Find(std::string_view name) const {
        std::vector<std::string_view> parts = Segments(name);
        if (parts.empty())
            return GRef<GsfInput>();
        GRef<GsfInput> current;
        GsfInfile* folder = zip.get();
        for (size_t i = 0; i < parts.size(); ++i) {
            GRef<GsfInput> child(ChildByName(folder, parts[i]));
            if (!child.get())
                return GRef<GsfInput>();
            current = std::move(child);
            bool isFolder =
                GSF_IS_INFILE(current.get()) && gsf_infile_num_children(GSF_INFILE(current.get())) >= 0;
            if (i + 1 < parts.size()) {
                if (!isFolder)
                    return GRef<GsfInput>();
                folder = GSF_INFILE(current.get());
            } else if (isFolder) {
                return GRef<GsfInput>();
            }
        }
        return current;
    }
};

TXlsxPackage::TXlsxPackage(const std::string& pathUtf8) : impl_(std::make_unique<Impl>()), path_(pathUtf8) {
    InitLibgsf();
    GError* err = nullptr;
    impl_->source = GRef<GsfInput>(gsf_input_stdio_new(pathUtf8.c_str(), &err));
    if (err)
        g_error_free(err);
    if (!impl_->source.get())
        throw EFileError("无法打开文件: \"" + pathUtf8 + "\"");
    OpenZip();
}

TXlsxPackage::TXlsxPackage(std::span<const uint8_t> bytes, const std::string& name)
    : impl_(std::make_unique<Impl>()), path_(name) {
    InitLibgsf();
    impl_->source =
        GRef<GsfInput>(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!impl_->source.get())
        throw std::bad_alloc();
    OpenZip();
}

void TXlsxPackage::OpenZip() {
    GError* err = nullptr;
    impl_->zip = GRef<GsfInfile>(gsf_infile_zip_new(impl_->source.get(), &err));
    if (err)
        g_error_free(err);
    if (!impl_->zip.get())
        throw EFileError("文件不是有效的 .xlsx 工作簿 (压缩包无法读取): \"" + path_ + "\"");
    auto size = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(impl_->source.get()), 0));
    impl_->budget = kBudgetBase + kBudgetRatio * size;
}

TXlsxPackage::~TXlsxPackage() = default;

bool TXlsxPackage::HasPart(std::string_view name) const {
    return impl_->Find(name).get() != nullptr;
}

bool TXlsxPackage::ParsePart(std::string_view name, TXmlHandler& handler) {
    GRef<GsfInput> part = impl_->Find(name);
    if (!part.get())
        return false;
    TXmlStream stream(handler);
    TPartDecoder decoder;
    bool last = false;
    while (!last) {
        char* buffer = nullptr;
        size_t chunk = impl_->ReadChunk(
            part.get(), name, path_,
            [&](size_t size) { return buffer = stream.Buffer(std::max<size_t>(size, 1)); }, last);
        std::string_view text = decoder.Decode(std::string_view(buffer, chunk), last, name);
        if (text.data() == buffer)
            stream.Parse(chunk, last, name);
        else
            stream.Feed(text, last && !decoder.Failed(), name);
        decoder.ThrowIfFailed();
    }
    return true;
}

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

// Hands a fragment's events to its handler without the element wrapped around it.
class TFragmentRoot : public TXmlHandler {
  public:
    explicit TFragmentRoot(TXmlHandler& inner) : inner_(inner) {}
    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (depth_++ > 0)
            inner_.Start(name, a);
    }
    void End(std::string_view name) override {
        if (--depth_ > 0)
            inner_.End(name);
    }
    void Text(std::string_view s) override { inner_.Text(s); }

  private:
    TXmlHandler& inner_;
    int depth_ = 0;
};

// A fragment is parsed as a document of its own, wrapped in an element that its handler does not see.
constexpr std::string_view kFragmentOpen = "<fragment>";
constexpr std::string_view kFragmentClose = "</fragment>";

struct TFragmentJob {
    std::string Text;  // the fragment wrapped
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
        auto lineFeeds = static_cast<size_t>(std::count(job.Text.begin(), job.Text.end(), '\n'));
        try {
            result = split_.NewFragment(job.Text.size());
            TFragmentRoot root(result->Handler());
            TXmlStream stream(root);
            stream.ParseDocument(job.Text, partName_);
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

bool TXlsxPackage::ParsePart(std::string_view name, TXmlHandler& handler, const TXmlSplit& split) {
    // Beyond a few workers the importing thread (inflating, applying) is what waits; each worker
    // also keeps fragments under way.
    int threads = parallelism_.Threads > 0
                      ? parallelism_.Threads
                      : std::min(static_cast<int>(std::thread::hardware_concurrency()), 8);
    if (threads < 2)
        return ParsePart(name, handler);
    GRef<GsfInput> part = impl_->Find(name);
    if (!part.get())
        return false;
    const auto partSize = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(part.get()), 0));
    const size_t fragmentBytes =
        parallelism_.FragmentBytes > 0
            ? parallelism_.FragmentBytes
            : static_cast<size_t>(std::clamp<uint64_t>(partSize / 64, uint64_t{1} << 20, uint64_t{8} << 20));
    const size_t inFlight = 2 * static_cast<size_t>(threads) + 2;

    TXmlStream stream(handler);
    TPartDecoder decoder;
    std::optional<TFragmentPool> pool;
    std::deque<std::shared_ptr<TFragmentJob>> jobs;
    enum { kHead, kContent, kWhole } mode = kHead;
    std::string pending;  // inflated, not yet given to the stream or a fragment, from start on
    size_t start = 0;
    size_t headScan = 0;  // the head holds no start tag of the container before this
    size_t cutScan = 0;   // nor the content one of a child between fragmentBytes and this
    bool last = false;

    // From the first fragment not yet applied on, everything goes to handler.
    auto parseTheRestInOneGo = [&] {
        if (pool)
            pool->DropQueued();
        for (const std::shared_ptr<TFragmentJob>& job : jobs) {
            std::string_view content(job->Text);
            content.remove_prefix(kFragmentOpen.size());
            content.remove_suffix(kFragmentClose.size());
            stream.Feed(content, false, name);
        }
        jobs.clear();
        mode = kWhole;
    };

    while (!last) {
        if (start > 0 && start >= pending.size() / 2) {
            pending.erase(0, start);
            start = 0;
        }
        size_t old = pending.size();
        size_t chunk = impl_->ReadChunk(
            part.get(), name, path_,
            [&](size_t size) {
                pending.resize(old + size);
                return pending.data() + old;
            },
            last);
        std::string_view fresh(pending.data() + old, chunk);
        std::string_view decoded = decoder.Decode(fresh, last, name);
        if (decoded.data() != fresh.data()) {
            pending.resize(old);
            pending.append(decoded);
        }
        std::string_view text = std::string_view(pending).substr(start);
        if (decoder.Failed()) {
            // What came before the fault is parsed as parsing in one go would have, then it is reported.
            if (mode == kContent)
                parseTheRestInOneGo();
            stream.Feed(text, false, name);
            decoder.ThrowIfFailed();
        }

        if (mode == kHead) {
            size_t at = text.find('<', headScan);
            for (; at != std::string_view::npos; at = text.find('<', at + 1)) {
                TTagMatch m = StartTagAt(text, at, split.Container);
                if (m == TTagMatch::kNo)
                    continue;
                size_t end = m == TTagMatch::kYes ? StartTagEnd(text, at) : std::string_view::npos;
                if (end == std::string_view::npos)
                    break;  // the tag is not complete yet
                // An empty container has no content to cut; a container the stream skips stays
                // skipped.
                bool empty = text[end - 2] == '/';
                bool plain = PlainHead(text, at);
                stream.Feed(text.substr(0, end), false, name);
                start += end;
                text.remove_prefix(end);
                mode = plain && !empty && !stream.Skipping() ? kContent : kWhole;
                if (mode == kContent)
                    pool.emplace(threads, split, name);
                break;
            }
            if (mode == kHead) {
                headScan = at == std::string_view::npos ? text.size() : at;
                if (last || text.size() > kHeadLimit)
                    mode = kWhole;
            }
        }
        if (mode == kContent) {
            while (text.size() >= fragmentBytes) {
                size_t cut = NextChildStart(text, std::max(fragmentBytes, cutScan), split.Child, cutScan);
                if (cut == std::string_view::npos)
                    break;
                auto job = std::make_shared<TFragmentJob>();
                job->Text.reserve(cut + kFragmentOpen.size() + kFragmentClose.size());
                job->Text.append(kFragmentOpen).append(text.substr(0, cut)).append(kFragmentClose);
                text.remove_prefix(cut);
                start += cut;
                cutScan = 0;
                jobs.push_back(job);
                pool->Submit(std::move(job));
            }
            if (text.size() > kUncutLimit)
                parseTheRestInOneGo();
            // Fragments are applied in order as they are done; the calling thread waits only when
            // enough are under way or the part is read to its end.
            while (mode == kContent && !jobs.empty()) {
                TFragmentJob& front = *jobs.front();
                if (!front.Done) {
                    if (!last && jobs.size() < inFlight)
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
                split.Apply(*front.Result);
                stream.SkipLines(front.LineFeeds);
                jobs.pop_front();
            }
            // The end of the container and what follows it.
            if (last)
                mode = kWhole;
        }
        if (mode == kWhole) {
            stream.Feed(text, last, name);
            start = pending.size();
        }
    }
    return true;
}

std::string ResolvePartName(std::string_view sourcePart, std::string_view target) {
    std::vector<std::string> out;
    if (target.empty() || target[0] != '/') {
        size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos)
            for (std::string_view s : Segments(sourcePart.substr(0, slash)))
                out.emplace_back(s);
    }
    for (std::string_view s : Segments(target)) {
        if (s == ".")
            continue;
        if (s == "..") {
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.emplace_back(s);
    }
    std::string name;
    for (const std::string& s : out) {
        if (!name.empty())
            name += '/';
        name += s;
    }
    return name;
}

std::string RelsPartName(std::string_view part) {
    size_t slash = part.rfind('/');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

bool IsRelationshipType(std::string_view type, std::string_view kind) {
    return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
           type[type.size() - kind.size() - 1] == '/';
}

namespace {

class TRelsHandler : public TXmlHandler {
  public:
    TRelsHandler(std::string_view source, std::vector<TRelationship>& out) : source_(source), out_(out) {}
    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (name != "Relationship")
            return;
        TRelationship r;
        if (const char* v = a.Get("Id"))
            r.Id = v;
        if (const char* v = a.Get("Type"))
            r.Type = v;
        const char* mode = a.Get("TargetMode");
        r.External = mode && std::string_view(mode) == "External";
        if (const char* v = a.Get("Target"))
            r.Target = r.External ? std::string(v) : ResolvePartName(source_, v);
        out_.push_back(std::move(r));
    }
    void End(std::string_view) override {}

  private:
    std::string_view source_;
    std::vector<TRelationship>& out_;
};

}  // namespace

std::vector<TRelationship> ReadRelationships(TXlsxPackage& package, std::string_view part) {
    std::vector<TRelationship> out;
    TRelsHandler handler(part, out);
    package.ParsePart(RelsPartName(part), handler);
    return out;
}

}  // namespace pelsora
