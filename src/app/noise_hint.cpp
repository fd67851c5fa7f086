#include "app/noise_hint.h"

namespace pelsora {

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
