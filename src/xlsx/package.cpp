/*
 * Reads the parts of an .xlsx zip through libgsf and streams them into XML handlers. Opening sets
 * one byte budget from the file's size, and every read goes through Impl::ReadChunk, which charges
 * the budget before it inflates a chunk. Find walks a part name segment by segment, matching each
 * without regard to case. ParsePart decodes each chunk into a TXmlStream, or hands the chunks to
 * TSplitParser for worker threads, inflated ahead on a helper thread for large parts.
 * ResolvePartName, RelsPartName and TRelsHandler turn a part's .rels file into resolved
 * relationships.
 */
#include "xlsx/package.h"

#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <strings.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/file_error.h"
#include "platform/gobject_ref.h"
#include "platform/libgsf_init.h"
#include "xlsx/part_encoding.h"
#include "xlsx/part_inflate.h"
#include "xlsx/split_parser.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

// Example: a 1 MiB file gets 64 MiB + 200 MiB = 264 MiB of inflated bytes for all its parts
// together.
constexpr uint64_t kBudgetBase = 64ull << 20;
constexpr uint64_t kBudgetRatio = 200;
constexpr size_t kChunk = 256 * 1024;

// Splits on '/' and drops empty segments, so "/xl//a.xml" gives "xl" and "a.xml" and an empty name
// gives none. The loop runs while start <= size so that the text after the last slash is kept.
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
    // Copied because libgsf takes a NUL-terminated name.
    std::string n(name);
    if (GsfInput* child = gsf_infile_child_by_name(folder, n.c_str()))
        return child;
    // The fallback scans every child, and the first case-insensitive match in index order wins.
    int count = gsf_infile_num_children(folder);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(folder, i);
        if (childName && strcasecmp(childName, n.c_str()) == 0)
            return gsf_infile_child_by_index(folder, i);
    }
    return nullptr;
}

// Inflating is a third of what the importing thread does with a large part: a thread of its own
// inflates the chunks a few ahead. Errors reach the importing thread in their place, after the chunks
// before them.
constexpr uint64_t kPrefetchFrom = 4 * kChunk;

// A ring of kAhead buffers: Work fills the slot at its tail, Next empties the slot at head_, and
// ready_ counts the filled slots between them, all under mutex_.
class TPrefetch {
  public:
    // read(buffer of kChunk bytes, last) inflates the next chunk and returns its size.
    using TRead = std::function<size_t(char* buffer, bool& last)>;

    // The buffers exist before the thread starts, so Work never sees one missing.
    explicit TPrefetch(TRead read) : read_(std::move(read)) {
        for (TChunk& c : chunks_)
            c.Bytes = std::make_unique<char[]>(kChunk);
        thread_ = std::thread([this] { Work(); });
    }
    // stop_ wakes a Work that waits for a free slot. A Work inside read_ finishes that chunk
    // before join returns.
    ~TPrefetch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TPrefetch(const TPrefetch&) = delete;
    TPrefetch& operator=(const TPrefetch&) = delete;

    // The next chunk copied into the buffer into(size) gives; fails as inflating it failed.
    size_t Next(const std::function<char*(size_t)>& into, bool& last) {
        std::unique_lock lock(mutex_);
        // ready_ is checked before error_, so chunks inflated before a failure are all handed out
        // before the error is rethrown.
        changed_.wait(lock, [&] { return ready_ > 0 || error_; });
        if (ready_ == 0)
            std::rethrow_exception(error_);
        TChunk& c = chunks_[head_];
        // The copy runs unlocked. The head slot stays counted in ready_ until the decrement below,
        // and Work writes only to an uncounted slot.
        lock.unlock();
        std::memcpy(into(c.Size), c.Bytes.get(), c.Size);
        size_t size = c.Size;
        last = c.Last;
        lock.lock();
        head_ = (head_ + 1) % kAhead;
        --ready_;
        lock.unlock();
        // Wakes a Work that waits because all kAhead slots were full.
        changed_.notify_all();
        return size;
    }

  private:
    static constexpr size_t kAhead = 8;
    struct TChunk {
        std::unique_ptr<char[]> Bytes;
        size_t Size = 0;
        bool Last = false;
    };

    // Returns after the last chunk, after an error, or on stop_. Each case leaves the thread for
    // the destructor to join.
    void Work() {
        size_t tail = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || ready_ < kAhead; });
                if (stop_)
                    return;
            }
            // The slot is filled without the lock. Next reads only the slots counted in ready_,
            // and this one is counted only after read_ returns.
            TChunk& c = chunks_[tail];
            try {
                c.Size = read_(c.Bytes.get(), c.Last);
            } catch (...) {
                std::lock_guard lock(mutex_);
                error_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            {
                std::lock_guard lock(mutex_);
                ++ready_;
            }
            changed_.notify_all();
            if (c.Last)
                return;
            tail = (tail + 1) % kAhead;
        }
    }

    TRead read_;
    TChunk chunks_[kAhead];
    size_t head_ = 0;   // the oldest chunk not yet taken
    size_t ready_ = 0;  // inflated, not yet taken
    std::exception_ptr error_;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace

// inflated is the running total across all parts read from this package. It is compared with
// budget before each chunk.
struct TXlsxPackage::Impl {
    GRef<GsfInput> source;
    GRef<GsfInfile> zip;
    uint64_t budget = 0;
    uint64_t inflated = 0;

    // Inflates the next chunk of a part that has `remaining` bytes left (at most kChunk bytes) by
    // fill(buffer, size) into the buffer into(size) gives, counted against the budget; returns its
    // size, and in last whether the part is read to its end.
    template <typename Into, typename Fill>
    size_t ReadChunk(uint64_t& remaining, std::string_view name, const std::string& path, Into&& into,
                     Fill&& fill, bool& last) {
        // Example: with 600 KiB left, this call takes 256 KiB, and the next two take 256 KiB and
        // then 88 KiB.
        size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, kChunk));
        // Checked before anything is inflated, so a zip bomb stops within one chunk of the budget.
        if (inflated + chunk > budget)
            throw EFileError(
                TR_FORM("Engine",
                        "工作簿解压后的数据远大于文件本身 (超过 %1 MB)，文件可能是恶意构造的: \"%2\""),
                {budget >> 20, path}, TFileErrorKind::Hostile);
        inflated += chunk;
        char* buffer = into(chunk);
        // An empty part still gets one call with a zero size, which sets last without reading.
        if (chunk > 0 && !fill(buffer, chunk))
            throw EFileError(TR_FORM("Engine", "工作簿部件 %1 已损坏，无法解压: \"%2\""),
                             {std::string(name), path}, TFileErrorKind::Damaged);
        remaining -= chunk;
        last = remaining == 0;
        return chunk;
    }

    template <typename Into>
    size_t ReadChunk(GsfInput* part, std::string_view name, const std::string& path, Into&& into,
                     bool& last) {
        // The remaining size is taken anew from the stream position on each call, because each
        // gsf_input_read advances it. A negative size counts as zero.
        auto remaining = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_remaining(part), 0));
        return ReadChunk(
            remaining, name, path, into,
            [part](char* buffer, size_t size) {
                return gsf_input_read(part, size, reinterpret_cast<guint8*>(buffer)) != nullptr;
            },
            last);
    }

    // A part read chunk by chunk (ReadChunk): one of kPrefetchFrom bytes or more by igzip where
    // TInflatedPart takes it, its CRC-32 checked, any other through libgsf. However many threads
    // read a part, it is read this way, so a part whose data disagrees with its zip entry fails alike.
    struct TChunks {
        Impl& impl;
        GsfInput* part;
        std::string_view name;
        const std::string& path;
        std::unique_ptr<TInflatedPart> inflated;
        uint64_t remaining = 0;

        // Without a TInflatedPart the chunk comes from libgsf. Otherwise remaining counts down
        // from the zip entry's size while igzip fills the buffer.
        template <typename Into>
        size_t Next(Into&& into, bool& last) {
            if (!inflated)
                return impl.ReadChunk(part, name, path, into, last);
            return impl.ReadChunk(
                remaining, name, path, into,
                [this](char* out, size_t size) { return inflated->Read(out, size); }, last);
        }
    };

    // stored: the part's name as the archive spells it (Find).
    TChunks Chunks(GsfInput* part, const std::string& stored, std::string_view name,
                   const std::string& path) {
        // The size is the zip entry's uncompressed size. Only parts of kPrefetchFrom (1 MiB) or
        // more try TInflatedPart, and when Open gives nothing, Next falls back to libgsf.
        const auto size = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(part), 0));
        return TChunks{*this,
                       part,
                       name,
                       path,
                       size >= kPrefetchFrom ? TInflatedPart::Open(source.get(), stored, size) : nullptr,
                       size};
    }

    // The part's stream, or an empty reference; a folder is no part.
    // stored: the name as the archive spells it.
    GRef<GsfInput> Find(std::string_view name, std::string* stored = nullptr) const {
        // stored is built from the archive's own spelling of each segment, with '/' between them,
        // for TInflatedPart to find the entry.
        std::vector<std::string_view> parts = Segments(name);
        if (parts.empty())
            return GRef<GsfInput>();
        GRef<GsfInput> current;
        GsfInfile* folder = zip.get();
        for (size_t i = 0; i < parts.size(); ++i) {
            GRef<GsfInput> child(ChildByName(folder, parts[i]));
            if (!child.get())
                return GRef<GsfInput>();
            if (stored) {
                const char* childName = gsf_input_name(child.get());
                stored->append(i > 0 ? "/" : "").append(childName ? childName : "");
            }
            current = std::move(child);
            // A libgsf infile with a child count of zero or more is taken as a folder.
            bool isFolder =
                GSF_IS_INFILE(current.get()) && gsf_infile_num_children(GSF_INFILE(current.get())) >= 0;
            // Every segment but the last must be a folder, and the last must not be one, so "xl"
            // alone finds nothing.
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
    // The kind of error is left to KindOfUnrecognisedFile, which decides it from the path.
    if (!impl_->source.get())
        throw EFileError(TR_FORM("Engine", "无法打开文件: \"%1\""), {pathUtf8},
                         KindOfUnrecognisedFile(pathUtf8));
    OpenZip();
}

TXlsxPackage::TXlsxPackage(std::span<const uint8_t> bytes, const std::string& name)
    : impl_(std::make_unique<Impl>()), path_(name) {
    InitLibgsf();
    // FALSE: the memory input does not take ownership of the bytes, which stay the caller's.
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
        throw EFileError(TR_FORM("Engine", "文件不是有效的 .xlsx 工作簿 (压缩包无法读取): \"%1\""), {path_},
                         TFileErrorKind::Damaged);
    auto size = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(impl_->source.get()), 0));
    // The budget is set per package from the archive's size, as kBudgetBase plus kBudgetRatio
    // times that size.
    impl_->budget = kBudgetBase + kBudgetRatio * size;
}

TXlsxPackage::~TXlsxPackage() = default;

bool TXlsxPackage::HasPart(std::string_view name) const {
    return impl_->Find(name).get() != nullptr;
}

std::optional<std::string> TXlsxPackage::ReadPartHead(std::string_view name, size_t limit) {
    GRef<GsfInput> part = impl_->Find(name);
    if (!part.get())
        return std::nullopt;
    // remaining is at most limit, so only the head is inflated and charged. The lambda grows head
    // by each chunk and hands back its new tail.
    auto remaining = static_cast<uint64_t>(std::min<gsf_off_t>(
        std::max<gsf_off_t>(gsf_input_size(part.get()), 0), static_cast<gsf_off_t>(limit)));
    std::string head;
    bool last = false;
    while (!last)
        impl_->ReadChunk(
            remaining, name, path_,
            [&](size_t size) {
                head.resize(head.size() + size);
                return head.data() + head.size() - size;
            },
            [&](char* buffer, size_t size) {
                return gsf_input_read(part.get(), size, reinterpret_cast<guint8*>(buffer)) != nullptr;
            },
            last);
    return head;
}

bool TXlsxPackage::ParsePart(std::string_view name, TXmlHandler& handler) {
    // Each chunk goes straight into the stream's own buffer. When the decoder passes UTF-8 through
    // in place (the same pointer), the bytes are parsed where they lie; otherwise the converted
    // text is fed.
    std::string stored;
    GRef<GsfInput> part = impl_->Find(name, &stored);
    if (!part.get())
        return false;
    Impl::TChunks chunks = impl_->Chunks(part.get(), stored, name, path_);
    TXmlStream stream(handler);
    TPartDecoder decoder;
    bool last = false;
    while (!last) {
        char* buffer = nullptr;
        size_t chunk =
            chunks.Next([&](size_t size) { return buffer = stream.Buffer(std::max<size_t>(size, 1)); }, last);
        std::string_view text = decoder.Decode(std::string_view(buffer, chunk), last, name);
        if (text.data() == buffer)
            stream.Parse(chunk, last, name);
        else
            stream.Feed(text, last && !decoder.Failed(), name);
        decoder.ThrowIfFailed();
    }
    return true;
}

int TXlsxPackage::SplitThreads() const {
    // hardware_concurrency may report 0, which gives fewer than 2 threads and the one-thread
    // ParsePart.
    return parallelism_.Threads > 0 ? parallelism_.Threads
                                    : std::min(static_cast<int>(std::thread::hardware_concurrency()), 8);
}

bool TXlsxPackage::ParsePart(std::string_view name, TXmlHandler& handler, const TXmlSplit& split) {
    // Beyond a few workers the importing thread (inflating, applying) is what waits; each worker
    // also keeps fragments under way.
    const int threads = SplitThreads();
    if (threads < 2)
        return ParsePart(name, handler);
    std::string stored;
    GRef<GsfInput> part = impl_->Find(name, &stored);
    if (!part.get())
        return false;
    const auto partSize = static_cast<uint64_t>(std::max<gsf_off_t>(gsf_input_size(part.get()), 0));
    // Example: a 256 MiB part gets 4 MiB / 64 clamped to 2 MiB per fragment. A 10 MiB part gets
    // 160 KiB, raised to 1 MiB.
    const size_t fragmentBytes =
        parallelism_.FragmentBytes > 0
            ? parallelism_.FragmentBytes
            : static_cast<size_t>(std::clamp<uint64_t>(partSize / 64, uint64_t{1} << 20, uint64_t{2} << 20));
    TSplitParser parser(split, name, threads, fragmentBytes);
    // Parts below kPrefetchFrom are read through libgsf on the calling thread, with no helper
    // thread.
    if (partSize < kPrefetchFrom) {
        parser.Parse(handler, [&](const std::function<char*(size_t)>& into, bool& last) {
            return impl_->ReadChunk(part.get(), name, path_, into, last);
        });
        return true;
    }
    Impl::TChunks chunks = impl_->Chunks(part.get(), stored, name, path_);
    // The helper thread inflates into its own slot buffers, and prefetch.Next copies each chunk
    // into the buffer the parser asks for. prefetch is declared after chunks and part, so it is
    // joined before they are destroyed.
    TPrefetch prefetch(
        [&](char* buffer, bool& last) { return chunks.Next([buffer](size_t) { return buffer; }, last); });
    parser.Parse(handler, [&](const std::function<char*(size_t)>& into, bool& last) {
        return prefetch.Next(into, last);
    });
    return true;
}

// Relative targets start from the source part's folder, and a ".." above the root is dropped.
// Example: "xl/worksheets/sheet1.xml" with "../drawings/d.xml" gives "xl/drawings/d.xml".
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

// A part with no folder gets "_rels/" at the root: "workbook.xml" gives "_rels/workbook.xml.rels".
std::string RelsPartName(std::string_view part) {
    size_t slash = part.rfind('/');
    std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

// The '/' test keeps kind to a whole last segment: "sheet" does not match ".../worksheet", whose
// letter before "sheet" is 'k'.
bool IsRelationshipType(std::string_view type, std::string_view kind) {
    return type.size() > kind.size() && type.substr(type.size() - kind.size()) == kind &&
           type[type.size() - kind.size() - 1] == '/';
}

namespace {

// Collects every Relationship element, whatever its parent. Missing attributes leave empty
// strings. External targets are kept as written, and the others are resolved against the source
// part.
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

// A part with no .rels part makes ParsePart return false, which leaves the list empty.
std::vector<TRelationship> ReadRelationships(TXlsxPackage& package, std::string_view part) {
    std::vector<TRelationship> out;
    TRelsHandler handler(part, out);
    package.ParsePart(RelsPartName(part), handler);
    return out;
}

}  // namespace pelsora
