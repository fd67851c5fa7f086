/*
 * Hashes styles and fonts by folding each field into one value, and converts font heights between
 * pixels and points.
 */
#include "grid/style.h"

#include <cmath>
#include <functional>

namespace pelsora {
namespace {

void Mix(size_t& h, size_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}

}  // namespace

size_t HashStyle(const TZcStyle& s) {
    size_t h = std::hash<std::u16string>()(s.FormatString);
    Mix(h, s.BgColor);
    // Four byte-wide fields are packed into one word so they cost a single mixing step.
    Mix(h, (size_t(s.HorzAlign) << 24) | (size_t(s.VertAlign) << 16) | (size_t(s.Options) << 8) | s.Indent);
    Mix(h, (size_t(s.UsedAttributes) << 8) | s.Mask);
    Mix(h, s.Extra);
    for (const auto& line : s.Lines)
        Mix(h, (size_t(line.Style) << 32) ^ line.Color);
    return h;
}

size_t HashFont(const TZcFont& f) {
    size_t h = std::hash<std::u16string>()(f.Name);
    Mix(h, static_cast<uint32_t>(f.Height));
    Mix(h, (size_t(f.Pitch) << 16) | (size_t(f.Charset) << 8) | f.StyleBits);
    Mix(h, f.Color);
    return h;
}

int TZcFont::Size(int ppi) const {
    if (ppi <= 0)
        return 0;
    // Example: Height -11 at 96 ppi gives 11 * 72 / 96 = 8.25, which rounds to 8 points; a ppi of
    // zero or less gives 0.
    return static_cast<int>(std::lround(std::abs(Height) * 72.0 / ppi));
}

void TZcFont::SetSize(int points, int ppi) {
    // The height is stored negative, as a character height: 8 points at 96 ppi is 8 * 96 / 72 =
    // 10.67, which rounds to 11, giving -11.
    Height = -static_cast<int>(std::lround(points * ppi / 72.0));
}

}  // namespace pelsora
