/*
 * Keeps one process-wide BIFF8 formula renderer in an atomic pointer; setting it is a release
 * store, each render loads it with acquire, and no renderer gives empty text.
 */
#include "grid/formula.h"

#include <atomic>

namespace pelsora {

namespace {

std::atomic<TBiff8FormulaRenderer> biff8Renderer{nullptr};

}  // namespace

void SetBiff8FormulaRenderer(TBiff8FormulaRenderer renderer) {
    biff8Renderer.store(renderer, std::memory_order_release);
}

std::u16string RenderBiff8Formula(std::span<const uint8_t> bytes, size_t cce) {
    TBiff8FormulaRenderer renderer = biff8Renderer.load(std::memory_order_acquire);
    return renderer ? renderer(bytes, cce) : std::u16string();
}

}  // namespace pelsora
