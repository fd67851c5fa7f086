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

std::string NoiseHint(const TNoise& noise, const TRunSetup& setup) {
    bool show = noise.AllOptions > 0 && noise.AllOptions * 2 >= noise.DifferentCells;
    for (const TPairNoise& p : noise.ByPair)
        show = show || PairMostlyNoise(p);
    if (!show)
        return {};
    std::string text = "提示：" + GroupedCount(noise.DifferentCells) + " 个差异单元格中有 " +
                       GroupedCount(noise.AllOptions) + " 个只是写法不同，在“比较选项”中可以去除：\n";
    for (const TNoiseCount& c : noise.ByOption) {
        text += "  " + c.Option + "：" + GroupedCount(c.Cells) + " 个\n";
        for (const TPairNoise& p : noise.ByPair) {
            if (p.Flag != c.Flag)
                continue;
            const std::string heading = PairHeading(setup, static_cast<size_t>(p.Pair));
            text += "    " + (heading.empty() ? std::to_string(p.Pair + 1) : heading) + "：" + p.Kind + " " +
                    GroupedCount(p.Cells) + " 个\n";
        }
    }
    return text;
}

}  // namespace pelsora
