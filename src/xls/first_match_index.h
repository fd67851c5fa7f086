#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelsora {

// An open-addressing hash index over the positions of a list: for every distinct key it remembers the
// first position that holds it, so a lookup answers what a scan from position 0 would answer.
// The keys themselves stay in the list; callers pass the key's hash and an equality test against a
// position.
class TFirstMatchIndex {
  public:
    // The first indexed position whose key equals the probe, or -1.
    template <typename Equal>
    int64_t Find(size_t hash, Equal&& equalAt) const {
        if (slots_.empty())
            return -1;
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.position == kEmpty)
                return -1;
            if (s.hash == static_cast<uint32_t>(hash) && equalAt(s.position))
                return s.position;
        }
    }

    // Adds a position whose key is not indexed yet (callers look it up first).
    void Insert(size_t hash, uint32_t position) {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            Grow();
        Place(Slot{position, static_cast<uint32_t>(hash)}, hash);
        ++count_;
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

    // How many positions of the list have been looked at (indexed or found to repeat a key).
    size_t covered = 0;

  private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        uint32_t position = kEmpty;
        uint32_t hash = 0;
    };

    void Place(Slot slot, size_t hash) {
        size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].position != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.position != kEmpty)
                Place(s, s.hash);
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace pelsora
