// Counts the process's heap allocations (operator new, all forms), for counters of allocations per
// cell. Include it in one benchmark file only: it replaces the global operator new and delete.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace pelsora::bench {

inline std::atomic<uint64_t> gAllocations{0};

// Allocations made so far.
inline uint64_t Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

inline void* CountedAllocation(std::size_t size, std::size_t alignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace pelsora::bench

void* operator new(std::size_t size) {
    return pelsora::bench::CountedAllocation(size, 0);
}
void* operator new[](std::size_t size) {
    return pelsora::bench::CountedAllocation(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return pelsora::bench::CountedAllocation(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return pelsora::bench::CountedAllocation(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
