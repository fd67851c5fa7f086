#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "grid/number_format.h"

namespace pelsora {
namespace {

struct ViewHash {
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

// A compiled format with the text it was compiled from, which the per-thread tables compare.
struct CachedFormat {
    CachedFormat(std::u16string_view text, std::string_view locale) : Text(text), Format(text, locale) {}
    std::u16string Text;
    TNumberFormat Format;
};

// The formats compiled under the current locale, shared by all threads.
struct SharedCache {
    std::mutex Lock;
    std::string Locale = "C";
    std::unordered_map<std::u16string_view, std::shared_ptr<const CachedFormat>, ViewHash> Formats;
};

// Counts the locale changes: a thread's own table drops what it holds from an older generation.
std::atomic<uint64_t> gGeneration{0};

SharedCache& Shared() {
    static SharedCache cache;
    return cache;
}

std::shared_ptr<const CachedFormat> Cached(std::u16string_view text) {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    auto it = cache.Formats.find(text);
    if (it != cache.Formats.end())
        return it->second;
    // Compiling under the lock keeps one compiled form per text; a format compiles in a microsecond.
    if (cache.Formats.size() >= kMaxCachedNumberFormats)
        cache.Formats.clear();  // formats still in use live on in their holders' pointers
    auto format = std::make_shared<const CachedFormat>(text, cache.Locale);
    cache.Formats.emplace(format->Text, format);  // the key views the entry's own text
    return format;
}

// Painting asks for the texts of a few styles over and over: a small table per thread, indexed by
// where the text lies, answers without a lock or hashing the text. The text is still compared, so
// a slot that a freed and reused text points into only costs a miss. A slot's format is kept alive
// by the thread's holder of the same index; the slots themselves are plain pointers, so a hit costs
// no reference count.
struct Slot {
    const CachedFormat* Format = nullptr;
    uint64_t Generation = 0;
};

}  // namespace

const TNumberFormat& ThreadNumberFormat(std::u16string_view text) {
    thread_local Slot slots[64];
    size_t i = ((reinterpret_cast<uintptr_t>(text.data()) >> 4) ^ text.size()) & 63;
    Slot& slot = slots[i];
    uint64_t generation = gGeneration.load(std::memory_order_acquire);
    if (!slot.Format || slot.Generation != generation || slot.Format->Text != text) {
        thread_local std::shared_ptr<const CachedFormat> holders[64];
        holders[i] = Cached(text);
        slot.Format = holders[i].get();
        slot.Generation = generation;
    }
    return slot.Format->Format;
}

void SetNumberFormatLocale(std::string_view locale) {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    if (cache.Locale == locale)
        return;
    cache.Locale.assign(locale);
    cache.Formats.clear();
    gGeneration.fetch_add(1, std::memory_order_release);
}

std::string NumberFormatLocale() {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    return cache.Locale;
}

std::shared_ptr<const TNumberFormat> CompiledNumberFormat(std::u16string_view text) {
    std::shared_ptr<const CachedFormat> cached = Cached(text);
    return {cached, &cached->Format};
}

std::u16string FormatNumber(std::u16string_view format, double value, bool date1904, TColor* color) {
    std::u16string out;
    TColor c = kColorNone;
    ShowNumber(format, value, date1904, out, c);
    if (color)
        *color = c;
    return out;
}

}  // namespace pelsora
