#include "grid/cell_text.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pelsora {

TZcTextBlock* TZcTextBlock::New(size_t length) {
    const bool isLong = length >= kLong;
    if (length > UINT32_MAX)
        throw std::bad_alloc();
    size_t bytes =
        offsetof(TZcTextBlock, Chars) + sizeof(char16_t) * ((length ? length : 1) + (isLong ? 2 : 0));
    auto* block = static_cast<TZcTextBlock*>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    new (&block->Uses) std::atomic<uint16_t>(1);
    block->ShortLength = isLong ? kLong : static_cast<uint16_t>(length);
    if (isLong) {
        auto n = static_cast<uint32_t>(length);
        std::memcpy(block->Chars, &n, sizeof n);
    }
    return block;
}

TZcTextBlock* TZcTextBlock::Of(std::u16string_view text) {
    TZcTextBlock* block = New(text.size());
    if (!text.empty())
        std::memcpy(block->Data(), text.data(), text.size() * sizeof(char16_t));
    return block;
}

TZcTextBlock* TZcTextBlock::Share(TZcTextBlock* block) {
    // The caller holds a use, so the count cannot reach 0 meanwhile; other holders may add uses at the
    // same time, which the margin above kMaxUses absorbs.
    if (block->Uses.load(std::memory_order_relaxed) >= kMaxUses)
        return Of(block->View());
    block->Uses.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void TZcTextBlock::Drop(TZcTextBlock* block) {
    if (!block)
        return;
    // A block used once is held by the caller alone: nobody else can add a use, so it goes without
    // the atomic decrement.
    if (block->Uses.load(std::memory_order_acquire) != 1 &&
        block->Uses.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::free(block);
}

const TZcText& TZcTextPool::Intern(std::u16string_view text) {
    static const TZcText empty;
    if (text.empty())
        return empty;
    auto it = texts_.find(text);
    if (it != texts_.end())
        return it->second;
    TZcText made(text);
    std::u16string_view key = made.View();
    return texts_.emplace(key, std::move(made)).first->second;
}

}  // namespace pelsora
