#pragma once
#include <string>
#include <vector>

#include "compare/run_record.h"

namespace pelsora {

// What one comparison option would have taken out of a run's differing cells.
struct TNoiseCount {
    std::string Option;  // the option as the 比较选项 dialog names it
    int Cells = 0;       // differing cells whose two texts are the same under it
    std::string Flag;    // the same option as pelsora-cli's flag ("--by-value"): a name scripts can rely on
};

// How much of a run's differing cells is only a way of writing: for each option the run did not have
// on (按数值比较, 忽略首尾空白, 忽略所有空白, 忽略大小写, 忽略全角半角), how many of its differing
// cells would be the same with it added, and how many with all of them. Only the differing cells are
// looked at; the run itself is not changed.
struct TNoise {
    std::vector<TNoiseCount> ByOption;  // options that would take out at least one cell
    int AllOptions = 0;
    int DifferentCells = 0;
};
TNoise CountNoise(const TRunRecord& record);

}  // namespace pelsora
