/*
 * Keeps one process-wide metrics provider, falling back to the fixed 96-ppi one whenever none or
 * nullptr is installed, and converts between twips and pixels by rounded division.
 */
#include "platform/screen_metrics.h"

#include <cmath>
#include <cstdlib>

namespace pelsora {
namespace {

const FixedScreenMetrics kFixed;
const ScreenMetrics* gCurrent = &kFixed;

int RoundDiv(long long num, long long den) {
    return static_cast<int>(std::llround(static_cast<double>(num) / static_cast<double>(den)));
}

}  // namespace

const ScreenMetrics& ScreenMetrics::Current() {
    return *gCurrent;
}

void ScreenMetrics::Install(const ScreenMetrics* metrics) {
    gCurrent = metrics ? metrics : &kFixed;
}

int FixedScreenMetrics::TextWidth(std::u16string_view, int height, bool, bool,
                                  std::u16string_view text) const {
    // Example: height -13 gives a digit 7 wide, so "ab" is 14 pixels and one CJK character also
    // 14; height 0 would give 0 and is raised to 1.
    int digit = (std::abs(height) + 1) / 2;
    if (digit < 1)
        digit = 1;
    int width = 0;
    for (char16_t ch : text)
        width += ch >= 0x2E80 ? 2 * digit : digit;
    return width;
}

int TwipsToPixels(int twips, int ppi) {
    // Widened to long long so that twips times ppi cannot overflow int; 720 twips at 96 ppi gives
    // 48.
    return RoundDiv(static_cast<long long>(twips) * ppi, 1440);
}

int PixelsToTwips(int pixels, int ppi) {
    if (ppi <= 0)
        return 0;
    return RoundDiv(static_cast<long long>(pixels) * 1440, ppi);
}

}  // namespace pelsora
