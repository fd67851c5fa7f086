#pragma once
#include <random>
#include <string>
#include <vector>

#include "compare/row_alignment.h"

namespace pelsora::testing {

using TRows = std::vector<std::vector<std::u16string>>;

// A random text of 8 letters: two such texts are never equal in practice.
inline std::u16string RandomText(std::mt19937& rng) {
    std::u16string s;
    for (int i = 0; i < 8; ++i)
        s += char16_t(u'a' + rng() % 26);
    return s;
}

// Two versions of a table whose alignment is known by construction. Rows count from 0.
struct TPlantedRows {
    TRows File1, File2;
    std::vector<TAlignedRow> Truth;
    // The cells edited: (file 1 row, column).
    std::vector<std::pair<int, int>> EditedCells;
};

// File 2 is file 1 (unique random rows of `cols` cells) with rows deleted, inserted and edited in one
// or two cells; inserted rows fall right before kept, edited or deleted ones. The truth lists, between
// two kept or edited rows, the rows without a partner of file 1 before those of file 2, as the
// alignment does.
inline TPlantedRows MakePlantedRows(std::mt19937& rng, int rows, int cols) {
    constexpr auto E = TAlignKind::Equal, P = TAlignKind::Paired, O1 = TAlignKind::OnlyIn1,
                   O2 = TAlignKind::OnlyIn2;
    TPlantedRows p;
    std::vector<TAlignedRow> only1, only2;
    auto flush = [&] {
        p.Truth.insert(p.Truth.end(), only1.begin(), only1.end());
        p.Truth.insert(p.Truth.end(), only2.begin(), only2.end());
        only1.clear();
        only2.clear();
    };
    auto randomRow = [&] {
        std::vector<std::u16string> r;
        for (int c = 0; c < cols; ++c)
            r.push_back(RandomText(rng));
        return r;
    };
    for (int i = 0; i < rows; ++i) {
        p.File1.push_back(randomRow());
        for (int k = rng() % 40 == 0 ? 1 + int(rng() % 3) : 0; k > 0; --k) {
            only2.push_back({O2, -1, int(p.File2.size())});
            p.File2.push_back(randomRow());
        }
        const unsigned roll = rng() % 100;
        if (roll < 3) {
            only1.push_back({O1, i, -1});
        } else if (roll < 6) {
            auto edited = p.File1.back();
            const int first = int(rng() % cols);
            edited[size_t(first)] = RandomText(rng);
            p.EditedCells.emplace_back(i, first);
            if (roll == 5 && cols > 1) {
                const int second = (first + 1 + int(rng() % (cols - 1))) % cols;
                edited[size_t(second)] = RandomText(rng);
                p.EditedCells.emplace_back(i, second);
            }
            flush();
            p.Truth.push_back({P, i, int(p.File2.size())});
            p.File2.push_back(edited);
        } else {
            flush();
            p.Truth.push_back({E, i, int(p.File2.size())});
            p.File2.push_back(p.File1.back());
        }
    }
    flush();
    return p;
}

}  // namespace pelsora::testing
