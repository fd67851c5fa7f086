#include "app/noise_hint.h"

#include "compare/compare_options.h"

namespace pelsora {

TNoise CountNoise(const TRunRecord& record) {
    const TCompareOptions& ran = record.Setup().Options;
    struct Candidate {
        const char* Name;
        bool TCompareOptions::*Flag;
    };
    const Candidate candidates[] = {{"按数值比较", &TCompareOptions::ByValue},
                                    {"忽略首尾空白", &TCompareOptions::Trim},
                                    {"忽略所有空白", &TCompareOptions::IgnoreSpace},
                                    {"忽略大小写", &TCompareOptions::IgnoreCase},
                                    {"忽略全角半角", &TCompareOptions::IgnoreWidth}};
    std::vector<TTextComparer> comparers;
    std::vector<TNoiseCount> counts;
    TCompareOptions all = ran;
    for (const Candidate& c : candidates) {
        if (ran.*c.Flag)
            continue;
        TCompareOptions with = ran;
        with.*c.Flag = true;
        all.*c.Flag = true;
        comparers.emplace_back(with, std::nullopt);
        counts.push_back({c.Name, 0});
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

std::string NoiseHint(const TNoise& noise) {
    if (noise.AllOptions == 0 || noise.AllOptions * 2 < noise.DifferentCells)
        return {};
    std::string text = "提示：" + std::to_string(noise.DifferentCells) + " 个差异单元格中有 " +
                       std::to_string(noise.AllOptions) + " 个只是写法不同，在“比较选项”中可以去除：\n";
    for (const TNoiseCount& c : noise.ByOption)
        text += "  " + c.Option + "：" + std::to_string(c.Cells) + " 个\n";
    return text;
}

}  // namespace pelsora
