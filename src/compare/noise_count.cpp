#include "compare/noise_count.h"

#include "compare/compare_options.h"

namespace pelsora {

TNoise CountNoise(const TRunRecord& record) {
    const TCompareOptions& ran = record.Setup().Options;
    struct Candidate {
        const char* Name;
        const char* Flag;
        bool TCompareOptions::*Member;
    };
    const Candidate candidates[] = {{"按数值比较", "--by-value", &TCompareOptions::ByValue},
                                    {"忽略首尾空白", "--trim", &TCompareOptions::Trim},
                                    {"忽略所有空白", "--ignore-space", &TCompareOptions::IgnoreSpace},
                                    {"忽略大小写", "--ignore-case", &TCompareOptions::IgnoreCase},
                                    {"忽略全角半角", "--ignore-width", &TCompareOptions::IgnoreWidth}};
    std::vector<TTextComparer> comparers;
    std::vector<TNoiseCount> counts;
    TCompareOptions all = ran;
    for (const Candidate& c : candidates) {
        if (ran.*c.Member)
            continue;
        TCompareOptions with = ran;
        with.*c.Member = true;
        all.*c.Member = true;
        comparers.emplace_back(with, std::nullopt);
        counts.push_back({c.Name, 0, c.Flag});
    }
    TNoise noise;
    TTextComparer allComparer(all, std::nullopt);
    for (const TDifference& d : record.Differences()) {
        if (d.Kind != TDiffKind::Changed)
            continue;
        ++noise.DifferentCells;
        if (comparers.empty())
            continue;
        const std::u16string_view a = record.Text(d.Text1), b = record.Text(d.Text2);
        if (!allComparer.Same(a, b))
            continue;
        ++noise.AllOptions;
        for (size_t i = 0; i < comparers.size(); ++i)
            counts[i].Cells += comparers[i].Same(a, b) ? 1 : 0;
    }
    for (TNoiseCount& c : counts)
        if (c.Cells > 0)
            noise.ByOption.push_back(std::move(c));
    return noise;
}

}  // namespace pelsora
