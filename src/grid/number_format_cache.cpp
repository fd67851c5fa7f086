#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "grid/number_format.h"

namespace pelsora {
namespace {

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

// The formats compiled under the current locale, shared by all threads. Generation counts the
// locale changes: a thread's own table drops what it holds from an older generation.
struct SharedCache {
    std::mutex Lock;
    std::string Locale = "C";
    std::unordered_map<std::u16string, std::shared_ptr<const TNumberFormat>, ViewHash, std::equal_to<>>
        Formats;
    std::atomic<uint64_t> Generation{0};
};

SharedCache& Shared() {
    static SharedCache cache;
    return cache;
}

// Painting asks for the texts of a few styles over and over: a small table per thread, indexed by
// where the text lies, answers without a lock or hashing the text. The text is still compared, so
// a slot that a freed and reused text points into only costs a miss. The slot's pointer keeps its
// format alive, so a reference into it stays valid until the thread looks up another text.
struct Slot {
    std::shared_ptr<const TNumberFormat> Format;
    uint64_t Generation = 0;
};

const TNumberFormat& ThreadCompiled(std::u16string_view text) {
    thread_local Slot slots[64];
    Slot& slot = slots[((reinterpret_cast<uintptr_t>(text.data()) >> 4) ^ text.size()) & 63];
    uint64_t generation = Shared().Generation.load(std::memory_order_acquire);
    if (!slot.Format || slot.Generation != generation || slot.Format->Text() != text) {
        slot.Format = CompiledNumberFormat(text);
        slot.Generation = generation;
    }
    return *slot.Format;
}

}  // namespace

void SetNumberFormatLocale(std::string_view locale) {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    if (cache.Locale == locale)
        return;
    cache.Locale.assign(locale);
    cache.Formats.clear();
    cache.Generation.fetch_add(1, std::memory_order_release);
}

std::string NumberFormatLocale() {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    return cache.Locale;
}

std::shared_ptr<const TNumberFormat> CompiledNumberFormat(std::u16string_view text) {
    SharedCache& cache = Shared();
    std::lock_guard<std::mutex> hold(cache.Lock);
    auto it = cache.Formats.find(text);
    if (it != cache.Formats.end())
        return it->second;
    // Compiling under the lock keeps one compiled form per text; a format compiles in a microsecond.
    if (cache.Formats.size() >= kMaxCachedNumberFormats)
        cache.Formats.clear();  // formats still in use live on in their holders' pointers
    auto format = std::make_shared<const TNumberFormat>(text, cache.Locale);
    cache.Formats.emplace(std::u16string(text), format);
    return format;
}

bool ShowNumber(std::u16string_view format, double value, bool date1904, std::u16string& out, TColor& color) {
    return ThreadCompiled(format).FormatNumber(value, date1904, out, color);
}

void ShowText(std::u16string_view format, std::u16string_view text, std::u16string& out, TColor& color) {
    ThreadCompiled(format).FormatText(text, out, color);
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
