#include "app/noise_hint.h"

#include "compare/report_fields.h"

namespace pelsora {
namespace {

// One option takes out at least a quarter of a pair's differing cells: a column that is mostly marks
// of one way of writing (dates as text, amounts with separators) deserves the hint even where the
// other columns hold many real changes.
bool PairMostlyNoise(const TPairNoise& p) {
    return p.OptionCells * 4 >= p.PairCells;
}

}  // namespace

std::string GroupedCount(int count) {
    std::string digits = std::to_string(count < 0 ? -static_cast<long long>(count) : count);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, " ");
    return count < 0 ? "-" + digits : digits;
}

TText NoiseHint(const TNoise& noise, const TRunSetup& setup) {
    bool show = noise.AllOptions > 0 && noise.AllOptions * 2 >= noise.DifferentCells;
    for (const TPairNoise& p : noise.ByPair)
        show = show || PairMostlyNoise(p);
    if (!show)
        return {};
    // The options' names and the kinds are forms of their own (compare/noise_count.cpp); every line ends
    // in a line break.
    std::vector<TTextPart> lines = {
        TText(TR_FORM("Engine", "提示：%1 个差异单元格中有 %2 个只是写法不同，在“比较选项”中可以去除："),
              {GroupedCount(noise.DifferentCells), GroupedCount(noise.AllOptions)})};
    for (const TNoiseCount& c : noise.ByOption) {
        lines.emplace_back(
            TText(TR_FORM("Engine", "  %1：%2 个"), {TText(c.Option.c_str()), GroupedCount(c.Cells)}));
        for (const TPairNoise& p : noise.ByPair) {
            if (p.Flag != c.Flag)
                continue;
            const std::string heading = PairHeading(setup, static_cast<size_t>(p.Pair));
            lines.emplace_back(TText(TR_FORM("Engine", "    %1：%2 %3 个"),
                                     {heading.empty() ? std::to_string(p.Pair + 1) : heading,
                                      TText(p.Kind.c_str()), GroupedCount(p.Cells)}));
        }
    }
    lines.emplace_back("");
    return TText::Lines(std::move(lines));
}

}  // namespace pelsora
