#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace pelsora {

// The stored form of a cell's text: one heap block, the characters after a 16-bit use count and a
// 16-bit length (a header of 4 bytes keeps a text of ten characters in malloc's smallest block). A text
// of kLong characters or more has kLong there and its 32-bit length in the first two slots.
// A block is written only while one cell or handle holds it (SetStringOfLength fills a new one); once
// shared it never changes, so copies of a cell and cells given the same TZcText refer to one block.
// The count is atomic: cells and handles sharing a block may be copied and dropped on any thread.
struct TZcTextBlock {
    std::atomic<uint16_t> Uses;
    uint16_t ShortLength;
    char16_t Chars[1];

    // A block of length characters (at least one slot), used once; throws std::bad_alloc.
    static TZcTextBlock* New(size_t length);
    static TZcTextBlock* Of(std::u16string_view text);
    // One more use of the block; a block used kMaxUses times is copied instead (a text shared by a
    // million cells is stored 16 times), so the count never wraps. Returns the block to keep.
    static TZcTextBlock* Share(TZcTextBlock* block);
    // One use less; the last frees the block. Null does nothing.
    static void Drop(TZcTextBlock* block);
    // Below 0xFFFF by more than the threads that may share one block at the same moment.
    static constexpr uint16_t kMaxUses = 0xFF00;
    static constexpr uint16_t kLong = 0xFFFF;

    std::u16string_view View() const {
        if (ShortLength != kLong)
            return {Chars, ShortLength};
        uint32_t length;
        std::memcpy(&length, Chars, sizeof length);
        return {Chars + 2, length};
    }
    // Where the characters go: for a new block that is to be filled.
    char16_t* Data() { return ShortLength != kLong ? Chars : Chars + 2; }
};

// A text cells can share: a reader makes one per distinct text (a shared-strings entry) and gives it
// to every cell that holds that text (TZcCell::SetString(const TZcText&)); the cells then cost their
// 16 bytes and the text is stored once. Copies share the block. The empty text holds no block.
class TZcText {
  public:
    TZcText() = default;
    explicit TZcText(std::u16string_view text) : block_(text.empty() ? nullptr : TZcTextBlock::Of(text)) {}
    TZcText(const TZcText& other) : block_(other.block_ ? TZcTextBlock::Share(other.block_) : nullptr) {}
    TZcText(TZcText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    TZcText& operator=(const TZcText& other) {
        if (this != &other) {
            TZcTextBlock* old = block_;
            block_ = other.block_ ? TZcTextBlock::Share(other.block_) : nullptr;
            TZcTextBlock::Drop(old);
        }
        return *this;
    }
    TZcText& operator=(TZcText&& other) noexcept {
        if (this != &other) {
            TZcTextBlock::Drop(block_);
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~TZcText() { TZcTextBlock::Drop(block_); }

    std::u16string_view View() const { return block_ ? block_->View() : std::u16string_view(); }
    operator std::u16string_view() const { return View(); }
    bool Empty() const { return block_ == nullptr; }
    size_t Size() const { return View().size(); }

  private:
    friend class TZcCell;
    TZcTextBlock* block_ = nullptr;
};

// Equal texts made into one TZcText, for a reader whose texts repeat without a table naming them
// (CSV fields, inline texts). Not safe for use from several threads at once: each thread or piece of a
// parallel read keeps its own pool, the texts it gives out may go to any grid and any thread. Two pools
// given equal texts make two blocks; nothing needs merging.
class TZcTextPool {
  public:
    const TZcText& Intern(std::u16string_view text);
    size_t Size() const { return texts_.size(); }
    void Clear() { texts_.clear(); }

  private:
    // The key views the characters of the text it maps to, which never move.
    std::unordered_map<std::u16string_view, TZcText> texts_;
};

}  // namespace pelsora
