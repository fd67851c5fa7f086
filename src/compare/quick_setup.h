#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "platform/message_text.h"
#include "setup/compare_options.h"

namespace pelsora {

// A column of file 1 and the column of file 2 whose title equals it.
struct TTitlePair {
    int32_t Col1 = 0;
    int32_t Col2 = 0;
    bool operator==(const TTitlePair&) const = default;
};

// 按标题配对: what the title rows of both files pair.
struct TTitlePairing {
    std::vector<TTitlePair> Pairs;  // in file 1 order
    // The non-empty titles (UTF-8) left without a partner, in column order.
    std::vector<std::string> Unpaired1, Unpaired2;
};

// Pairs the columns 1.. of title row titleRow1 of file 1 with those of titleRow2 of file 2. A title
// pairs when, under the text options, it equals exactly one title of the other file and no other title
// of its own file; empty titles never pair and are not named. Columns in skip1 / skip2 (the key
// columns) are neither paired nor named.
TTitlePairing PairByTitles(const TDezeDataGrid& g1, int titleRow1, const TDezeDataGrid& g2, int titleRow2,
                           const TCompareOptions& options, std::span<const int32_t> skip1 = {},
                           std::span<const int32_t> skip2 = {});

// The one message that names the titles left without a partner; empty when every title paired.
TText UnpairedTitlesMessage(const TTitlePairing& pairing);
// Titles quoted ("“金额”") in a list; "无" for none.
TText QuotedTitles(const std::vector<std::string>& titles);

// The column of title row `titleRow` whose title equals `name` under the text options when exactly one
// does; otherwise the column the letters of `name` spell ("C", "ab"). nullopt for neither.
std::optional<int32_t> FindColumn(const TDezeDataGrid& g, int titleRow, std::u16string_view name,
                                  const TCompareOptions& options);

// A key that 建议关键列 weighed: one title pair, or two pairs whose file 1 columns are adjacent, with
// what a keyed comparison on it would match among the compared rows.
struct TKeyCandidate {
    int32_t File1Key1 = 0, File1Key2 = 0;  // Key2 0 for a key of one column
    int32_t File2Key1 = 0, File2Key2 = 0;
    int RowsMatched = 0;     // row pairs with the same key
    int64_t CellsEqual = 0;  // paired cells of those rows that are the same under the options
    int Unmatched = 0;       // rows of both files without a partner
    bool operator==(const TKeyCandidate&) const = default;
};

struct TKeySuggestion {
    // Every key that is non-empty and unique in the compared rows of both files, in file 1 column
    // order (a column before the adjacent pair that starts at it). Two columns are weighed together
    // only when neither of them is such a key alone. A column of amounts (every filled cell of file 1
    // a number, one at least with a fractional part: a price, a running balance) is never part of a
    // key.
    std::vector<TKeyCandidate> Candidates;
    // The candidate whose matched rows agree on the most paired cells; ties go to fewer rows without a
    // partner, then to the leftmost. nullopt when there is no candidate.
    std::optional<TKeyCandidate> Best;
};

// 建议关键列 over the rows first1..last1 of file 1 and first2..last2 of file 2 and the title pairs.
// Keys and cells are compared under the text options, as a keyed comparison compares them (cells also
// by value when the options say so). Every text is read once and hashed: time and memory grow with the
// cells, never with rows x rows.
TKeySuggestion SuggestKey(const TDezeDataGrid& g1, int first1, int last1, const TDezeDataGrid& g2, int first2,
                          int last2, std::span<const TTitlePair> pairs, const TCompareOptions& options);

// Said when SuggestKey finds no candidate.
inline constexpr const char* kMsgNoKeyFound =
    TR_FORM("Engine", "没有可作关键列的列：没有一列（或相邻的两列）在两个文件的比较行中都不为空且各不相同。");

// The candidate as one line (UTF-8): "关键列 文件1 A 编号 = 文件2 C 编号：匹配 98 行，相同单元格 1960，
// 无对应 4 行", the titles read from the title rows.
TText DescribeKey(const TKeyCandidate& key, const TDezeDataGrid& g1, int titleRow1, const TDezeDataGrid& g2,
                  int titleRow2);

}  // namespace pelsora
