#pragma once
#include <string>
#include <vector>

#include "compare/noise_count.h"
#include "compare/run_record.h"

namespace pelsora {

// The summary's hint: empty unless the options would take out at least half of the differing cells,
// or one option at least a quarter of one column pair's. Under each option, the pairs it would take
// cells out of and how those differ ("    交易日期：文本与日期 19 975 个"). UTF-8, lines ending in "\n".
TText NoiseHint(const TNoise& noise, const TRunSetup& setup);

// A count as the hint writes it: groups of three digits apart by a blank ("19 975").
std::string GroupedCount(int count);

}  // namespace pelsora
