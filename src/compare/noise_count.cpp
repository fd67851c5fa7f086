#include "compare/noise_count.h"

#include <map>
#include <tuple>

#include "compare/compare_options.h"
#include "platform/number_grammar.h"

namespace pelsora {
namespace {

struct TCandidate {
    const char* Name;
    const char* Flag;
    bool TCompareOptions::*Member;
    const char* Kind;
};
// The names and kinds are forms of their own: a summary says them in its language.
constexpr const char* kKindDate = TR_FORM("Engine", "文本与日期");
constexpr TCandidate kCandidates[] = {
    {TR_FORM("Engine", "按数值比较"), "--by-value", &TCompareOptions::ByValue,
     TR_FORM("Engine", "文本与数值")},
    {TR_FORM("Engine", "忽略首尾空白"), "--trim", &TCompareOptions::Trim, TR_FORM("Engine", "首尾空白")},
    {TR_FORM("Engine", "忽略所有空白"), "--ignore-space", &TCompareOptions::IgnoreSpace,
     TR_FORM("Engine", "空白")},
    {TR_FORM("Engine", "忽略大小写"), "--ignore-case", &TCompareOptions::IgnoreCase,
     TR_FORM("Engine", "大小写")},
    {TR_FORM("Engine", "忽略全角半角"), "--ignore-width", &TCompareOptions::IgnoreWidth,
     TR_FORM("Engine", "全角半角")}};

// The kind of a difference an option takes out: by value, a date when either text reads as one.
const char* KindOf(const TCandidate& c, std::u16string_view a, std::u16string_view b) {
    if (c.Member == &TCompareOptions::ByValue && (ReadDateSerial(a) || ReadDateSerial(b)))
        return kKindDate;
    return c.Kind;
}

}  // namespace

TNoise CountNoise(const TRunRecord& record) {
    const TCompareOptions& ran = record.Setup().Options;
    std::vector<const TCandidate*> candidates;
    std::vector<TTextComparer> comparers;
    std::vector<TNoiseCount> counts;
    TCompareOptions all = ran;
    for (const TCandidate& c : kCandidates) {
        if (ran.*c.Member)
            continue;
        TCompareOptions with = ran;
        with.*c.Member = true;
        all.*c.Member = true;
        candidates.push_back(&c);
        comparers.emplace_back(with, std::nullopt);
        counts.push_back({c.Name, 0, c.Flag});
    }
    TNoise noise;
    TTextComparer allComparer(all, std::nullopt);
    std::map<int, int> pairCells;
    // (pair, candidate, kind) -> cells; the kinds of a candidate in the order they are first met.
    std::map<std::tuple<int, size_t, std::string>, int> byKind;
    for (const TDifference& d : record.Differences()) {
        if (d.Kind != TDiffKind::Changed)
            continue;
        ++noise.DifferentCells;
        ++pairCells[d.Pair];
        if (comparers.empty())
            continue;
        const std::u16string_view a = record.Text(d.Text1), b = record.Text(d.Text2);
        if (!allComparer.Same(a, b))
            continue;
        ++noise.AllOptions;
        for (size_t i = 0; i < comparers.size(); ++i) {
            if (!comparers[i].Same(a, b))
                continue;
            ++counts[i].Cells;
            ++byKind[{d.Pair, i, KindOf(*candidates[i], a, b)}];
        }
    }
    // Ordered by pair, then candidate; the optionCells of a (pair, candidate) sum its kinds.
    std::map<std::pair<int, size_t>, int> optionCells;
    for (const auto& [key, cells] : byKind)
        optionCells[{std::get<0>(key), std::get<1>(key)}] += cells;
    for (const auto& [key, cells] : byKind) {
        const auto& [pair, i, kind] = key;
        noise.ByPair.push_back(
            {pair, counts[i].Option, counts[i].Flag, kind, cells, optionCells[{pair, i}], pairCells[pair]});
    }
    for (TNoiseCount& c : counts)
        if (c.Cells > 0)
            noise.ByOption.push_back(std::move(c));
    return noise;
}

}  // namespace pelsora
