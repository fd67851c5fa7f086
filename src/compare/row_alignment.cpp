#include "compare/row_alignment.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace pelsora {

std::u16string_view TCellEquality::Key(std::u16string_view text, std::u16string&) const {
    return text;
}

bool TCellEquality::Equal(std::u16string_view a, std::u16string_view b) const {
    return a == b;
}

bool TCellEquality::KeysDecide() const {
    return true;
}

namespace {

using TMatches = std::vector<std::pair<int32_t, int32_t>>;

// Ranges whose cross product is at most this many cells are aligned exactly (a longest common
// subsequence, 4 bytes a cell: 1 MB).
constexpr int64_t kExactCells = int64_t{1} << 18;

// A longest common subsequence of a[a0, a1) and b[b0, b1) under same(i, j), taking the earliest rows
// where several are equally long. Only for ranges within kExactCells.
template <class Same>
void ExactMatches(int a0, int a1, int b0, int b1, const Same& same, TMatches& out) {
    const int n = a1 - a0, m = b1 - b0;
    // length[i][j]: the longest common subsequence of the suffixes from a0 + i and b0 + j.
    std::vector<uint32_t> length(size_t(n + 1) * size_t(m + 1), 0);
    auto at = [&](int i, int j) -> uint32_t& { return length[size_t(i) * size_t(m + 1) + size_t(j)]; };
    std::vector<uint8_t> equal(size_t(n) * size_t(m));
    for (int i = n - 1; i >= 0; --i) {
        for (int j = m - 1; j >= 0; --j) {
            const bool e = same(a0 + i, b0 + j);
            equal[size_t(i) * size_t(m) + size_t(j)] = e;
            at(i, j) = e ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    int i = 0, j = 0;
    while (i < n && j < m) {
        if (equal[size_t(i) * size_t(m) + size_t(j)] && at(i, j) == at(i + 1, j + 1) + 1)
            out.emplace_back(a0 + i++, b0 + j++);
        else if (at(i + 1, j) >= at(i, j + 1))
            ++i;
        else
            ++j;
    }
}

// The longest run of candidates (in order of side 1) whose side 2 rows increase: patience sorting,
// O(k log k).
TMatches LongestIncreasing(const TMatches& candidates) {
    std::vector<int32_t> tails;  // index of the candidate ending the best run of each length
    std::vector<int32_t> previous(candidates.size(), -1);
    for (size_t k = 0; k < candidates.size(); ++k) {
        auto pos =
            std::lower_bound(tails.begin(), tails.end(), candidates[k].second,
                             [&](int32_t t, int32_t row2) { return candidates[size_t(t)].second < row2; });
        if (pos != tails.begin())
            previous[k] = *(pos - 1);
        if (pos == tails.end())
            tails.push_back(int32_t(k));
        else
            *pos = int32_t(k);
    }
    TMatches run;
    for (int32_t k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[size_t(k)])
        run.push_back(candidates[size_t(k)]);
    std::reverse(run.begin(), run.end());
    return run;
}

class TAnchoredDiff {
  public:
    TAnchoredDiff(std::span<const uint32_t> a, std::span<const uint32_t> b) : a_(a), b_(b) {
        uint32_t ids = 0;
        for (uint32_t id : a)
            ids = std::max(ids, id + 1);
        for (uint32_t id : b)
            ids = std::max(ids, id + 1);
        count1_.assign(ids, 0);
        count2_.assign(ids, 0);
        head2_.assign(ids, -1);
        next2_.assign(b.size(), -1);
        // Every range costs its length once; recursion may revisit rows, but never past this budget.
        // What is left then stays unmatched (and goes on to the pairing of similar rows).
        budget_ = 32 * (int64_t(a.size()) + int64_t(b.size())) + kExactCells;
    }

    TMatches Run() {
        std::vector<Range> todo{{0, int32_t(a_.size()), 0, int32_t(b_.size())}};
        while (!todo.empty()) {
            Range r = todo.back();
            todo.pop_back();
            Solve(r, todo);
        }
        std::sort(matches_.begin(), matches_.end());
        return std::move(matches_);
    }

  private:
    struct Range {
        int32_t a0, a1, b0, b1;
    };

    void Solve(Range r, std::vector<Range>& todo) {
        while (r.a0 < r.a1 && r.b0 < r.b1 && a_[size_t(r.a0)] == b_[size_t(r.b0)])
            matches_.emplace_back(r.a0++, r.b0++);
        while (r.a0 < r.a1 && r.b0 < r.b1 && a_[size_t(r.a1 - 1)] == b_[size_t(r.b1 - 1)])
            matches_.emplace_back(--r.a1, --r.b1);
        if (r.a0 == r.a1 || r.b0 == r.b1)
            return;
        const int64_t cells = int64_t(r.a1 - r.a0) * (r.b1 - r.b0);
        if (cells <= kExactCells && spent_ + cells <= budget_) {
            spent_ += cells;
            ExactMatches(
                r.a0, r.a1, r.b0, r.b1, [&](int i, int j) { return a_[size_t(i)] == b_[size_t(j)]; },
                matches_);
            return;
        }
        spent_ += int64_t(r.a1 - r.a0) + (r.b1 - r.b0);
        if (spent_ > budget_)
            return;
        const TMatches anchors = LongestIncreasing(Candidates(r));
        Range rest = r;
        for (const auto& [i, j] : anchors) {
            todo.push_back({rest.a0, i, rest.b0, j});
            matches_.emplace_back(i, j);
            rest.a0 = i + 1;
            rest.b0 = j + 1;
        }
        todo.push_back(rest);
    }

    // Rows whose id occurs once in each side of the range, paired; when there are none, the k-th
    // occurrence of an id on side 1 paired with its k-th occurrence on side 2.
    TMatches Candidates(const Range& r) {
        for (int32_t i = r.a0; i < r.a1; ++i)
            ++count1_[a_[size_t(i)]];
        // Side 2's rows of each id as a list in row order.
        for (int32_t j = r.b1 - 1; j >= r.b0; --j) {
            const uint32_t id = b_[size_t(j)];
            ++count2_[id];
            next2_[size_t(j)] = head2_[id];
            head2_[id] = j;
        }
        TMatches candidates;
        for (int32_t i = r.a0; i < r.a1; ++i) {
            const uint32_t id = a_[size_t(i)];
            if (count1_[id] == 1 && count2_[id] == 1)
                candidates.emplace_back(i, head2_[id]);
        }
        if (candidates.empty()) {
            for (int32_t i = r.a0; i < r.a1; ++i) {
                const uint32_t id = a_[size_t(i)];
                if (head2_[id] >= 0) {
                    candidates.emplace_back(i, head2_[id]);
                    head2_[id] = next2_[size_t(head2_[id])];
                }
            }
        }
        for (int32_t i = r.a0; i < r.a1; ++i)
            count1_[a_[size_t(i)]] = 0;
        for (int32_t j = r.b0; j < r.b1; ++j) {
            count2_[b_[size_t(j)]] = 0;
            head2_[b_[size_t(j)]] = -1;
        }
        return candidates;
    }

    std::span<const uint32_t> a_, b_;
    std::vector<int32_t> count1_, count2_, head2_, next2_;
    TMatches matches_;
    int64_t budget_ = 0, spent_ = 0;
};

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What fingerprinting keeps of a side: each row's id (rows with equal fingerprints of their cells'
// keys share one, whichever side they are on; ids count from 0 in order of first appearance) and,
// when the keys decide equality, a 32-bit hash of each cell's key (0 for an empty cell), 4 bytes a
// cell against the grid's own far larger cells.
struct TSideKeys {
    std::vector<uint32_t> Ids;
    std::vector<uint32_t> CellHashes;  // row-major, Cols a row
};

void Fingerprint(const TRowSource& side1, const TRowSource& side2, int cols, const TCellEquality& eq,
                 TSideKeys& keys1, TSideKeys& keys2) {
    std::unordered_map<uint64_t, uint32_t> ids;
    ids.reserve(size_t(side1.Rows()) + size_t(side2.Rows()));
    std::u16string scratch, keyScratch;
    const bool hashes = eq.KeysDecide();
    auto fill = [&](const TRowSource& side, TSideKeys& out) {
        out.Ids.resize(size_t(side.Rows()));
        if (hashes)
            out.CellHashes.resize(size_t(side.Rows()) * size_t(cols));
        for (int row = 0; row < side.Rows(); ++row) {
            uint64_t h = 0x9e3779b97f4a7c15ULL;
            for (int col = 0; col < cols; ++col) {
                std::u16string_view key = eq.Key(side.Cell(row, col, scratch), keyScratch);
                const uint64_t cell = std::hash<std::u16string_view>{}(key);
                h = Mix(h ^ cell) + key.size();
                if (hashes)
                    out.CellHashes[size_t(row) * size_t(cols) + size_t(col)] =
                        key.empty() ? 0 : std::max<uint32_t>(uint32_t(Mix(cell)), 1);
            }
            out.Ids[size_t(row)] = ids.try_emplace(h, uint32_t(ids.size())).first->second;
        }
    };
    fill(side1, keys1);
    fill(side2, keys2);
}

class TRowCompare {
  public:
    TRowCompare(const TRowSource& side1, const TRowSource& side2, int cols, const TCellEquality& eq,
                const TSideKeys& keys1, const TSideKeys& keys2)
        : s1_(side1),
          s2_(side2),
          eq_(eq),
          cols_(cols),
          keys1_(keys1),
          keys2_(keys2),
          hashes_(!keys1.CellHashes.empty() || !keys2.CellHashes.empty()) {}

    // Every cell has the same key on both sides (the fingerprints of the rows may collide).
    bool SameKeys(int row1, int row2) {
        for (int col = 0; col < cols_; ++col) {
            if (eq_.Key(s1_.Cell(row1, col, a_), ka_) != eq_.Key(s2_.Cell(row2, col, b_), kb_))
                return false;
        }
        return true;
    }

    // More than half of the cells that are non-empty on either side are equal. Once half of all the
    // columns differ that cannot hold any more, so unrelated rows cost a few cells each. (Two different
    // keys with one hash, one in 2^32, only make a row look a little more similar.)
    bool Similar(int row1, int row2) {
        int used = 0, equal = 0;
        for (int col = 0; col < cols_ && 2 * (used - equal) < cols_; ++col) {
            if (hashes_) {
                const uint32_t x = keys1_.CellHashes[size_t(row1) * size_t(cols_) + size_t(col)];
                const uint32_t y = keys2_.CellHashes[size_t(row2) * size_t(cols_) + size_t(col)];
                used += (x | y) != 0;
                equal += x != 0 && x == y;
                continue;
            }
            std::u16string_view x = s1_.Cell(row1, col, a_), y = s2_.Cell(row2, col, b_);
            if (x.empty() && y.empty())
                continue;
            ++used;
            equal += eq_.Equal(x, y);
        }
        return used > 0 && 2 * equal > used;
    }

  private:
    const TRowSource &s1_, &s2_;
    const TCellEquality& eq_;
    int cols_;
    const TSideKeys &keys1_, &keys2_;
    bool hashes_;
    std::u16string a_, b_, ka_, kb_;
};

// Side 2 rows ahead of the current one that a side 1 row is tried against in a stretch too large to
// pair exactly.
constexpr int kPairWindow = 16;

// Pairs similar rows of a stretch [a0, a1) x [b0, b1) in order and appends the stretch to the result.
// Stretches are paired exactly while the run's budget of row comparisons lasts, then greedily.
void PairStretch(int a0, int a1, int b0, int b1, TRowCompare& rows, int64_t& budget,
                 std::vector<TAlignedRow>& out) {
    TMatches pairs;
    auto similar = [&](int i, int j) { return rows.Similar(i, j); };
    if (a0 < a1 && b0 < b1) {
        const int64_t cells = int64_t(a1 - a0) * (b1 - b0);
        if (cells <= kExactCells && cells <= budget) {
            budget -= cells;
            ExactMatches(a0, a1, b0, b1, similar, pairs);
        } else {
            int j = b0;
            for (int i = a0; i < a1 && j < b1; ++i) {
                for (int k = j; k < std::min(b1, j + kPairWindow); ++k) {
                    if (similar(i, k)) {
                        pairs.emplace_back(i, k);
                        j = k + 1;
                        break;
                    }
                }
            }
        }
    }
    int i = a0, j = b0;
    auto flush = [&](int toA, int toB) {
        for (; i < toA; ++i)
            out.push_back({TAlignKind::OnlyIn1, i, -1});
        for (; j < toB; ++j)
            out.push_back({TAlignKind::OnlyIn2, -1, j});
    };
    for (const auto& [pi, pj] : pairs) {
        flush(pi, pj);
        out.push_back({TAlignKind::Paired, i++, j++});
    }
    flush(a1, b1);
}

}  // namespace

TMatches MatchEqualRows(std::span<const uint32_t> ids1, std::span<const uint32_t> ids2) {
    return TAnchoredDiff(ids1, ids2).Run();
}

std::vector<TAlignedRow> AlignRows(const TRowSource& side1, const TRowSource& side2,
                                   const TCellEquality& eq) {
    const int cols = std::min(side1.Cols(), side2.Cols());
    TSideKeys keys1, keys2;
    Fingerprint(side1, side2, cols, eq, keys1, keys2);
    TRowCompare rows(side1, side2, cols, eq, keys1, keys2);
    std::vector<TAlignedRow> out;
    out.reserve(keys1.Ids.size() + keys2.Ids.size());
    int64_t budget = 32 * (int64_t(keys1.Ids.size()) + int64_t(keys2.Ids.size())) + kExactCells;
    int a = 0, b = 0;
    for (const auto& [i, j] : MatchEqualRows(keys1.Ids, keys2.Ids)) {
        if (!rows.SameKeys(i, j))
            continue;
        PairStretch(a, i, b, j, rows, budget, out);
        out.push_back({TAlignKind::Equal, i, j});
        a = i + 1;
        b = j + 1;
    }
    PairStretch(a, side1.Rows(), b, side2.Rows(), rows, budget, out);
    return out;
}

}  // namespace pelsora
