#pragma once
#include <string>
#include <vector>

#include "compare/noise_count.h"

namespace pelsora {

// The summary's hint: empty unless the options would take out at least half of the differing cells.
// UTF-8, lines ending in "\n".
std::string NoiseHint(const TNoise& noise);

}  // namespace pelsora
