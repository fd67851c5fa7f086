#include "cli/large_pages.h"

#if defined(PELSORA_TCMALLOC) && __has_include(<gperftools/malloc_extension.h>)
#define PELSORA_LARGE_PAGES 1
#include <gperftools/malloc_extension.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace pelsora {

#ifdef PELSORA_LARGE_PAGES
namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
// Address space only: pages are made as they are touched.
constexpr uintptr_t kSetAside = uintptr_t{8} << 30;

// tcmalloc's source of memory: one range marked for large pages, given out from its start (tcmalloc
// asks under its own lock), then the allocator it had before.
class TLargePageSource : public SysAllocator {
  public:
    TLargePageSource(SysAllocator* before, uintptr_t begin, uintptr_t end)
        : before_(before), next_(begin), end_(end) {}

    void* Alloc(size_t size, size_t* actualSize, size_t alignment) override {
        if (alignment == 0 || (alignment & (alignment - 1)) != 0)
            return before_->Alloc(size, actualSize, alignment);
        uintptr_t at = (next_ + alignment - 1) & ~(alignment - 1);
        if (at < next_ || at > end_ || end_ - at < size)
            return before_->Alloc(size, actualSize, alignment);
        next_ = at + size;
        if (actualSize)
            *actualSize = size;
        return reinterpret_cast<void*>(at);
    }

  private:
    SysAllocator* before_;
    uintptr_t next_;
    uintptr_t end_;
};

}  // namespace

void GrowHeapInLargePages() {
    // tcmalloc sets up its own source on its first allocation; that one takes over what is left.
    std::free(std::malloc(1));
    SysAllocator* before = MallocExtension::instance()->GetSystemAllocator();
    if (!before)
        return;
    void* range = mmap(nullptr, kSetAside + kLargePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(range) + kLargePage - 1) & ~(kLargePage - 1);
    // Without large pages the range is ordinary memory: still used, as it costs nothing more.
    madvise(reinterpret_cast<void*>(begin), kSetAside, MADV_HUGEPAGE);
    static TLargePageSource source(before, begin, begin + kSetAside);
    MallocExtension::instance()->SetSystemAllocator(&source);
}
#else
void GrowHeapInLargePages() {}
#endif

}  // namespace pelsora
