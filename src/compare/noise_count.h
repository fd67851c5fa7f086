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

// What one option would take out of one column pair: how the two texts differ ("文本与日期": a date
// written as text against a date; 按数值比较 splits its cells into dates and other numbers), and how many
// of the pair's differing cells differ so.
struct TPairNoise {
    int Pair = 0;        // the column pair, an index into the run's TRunSetup::Columns
    std::string Option;  // as TNoiseCount
    std::string Flag;
    std::string Kind;  // "文本与日期", "文本与数值", "首尾空白", "空白", "大小写", "全角半角"
    int Cells = 0;        // of this kind
    int OptionCells = 0;  // all the option takes out of the pair (the kinds of one option together)
    int PairCells = 0;    // the pair's differing cells
};

// How much of a run's differing cells is only a way of writing: for each option the run did not have
// on (按数值比较, 忽略首尾空白, 忽略所有空白, 忽略大小写, 忽略全角半角), how many of its differing
// cells would be the same with it added, and how many with all of them; and the same per column pair
// and kind. Only the differing cells are looked at; the run itself is not changed.
struct TNoise {
    std::vector<TNoiseCount> ByOption;  // options that would take out at least one cell
    int AllOptions = 0;
    int DifferentCells = 0;
    // Per column pair (in pair order), then option (in the order of ByOption), then kind: those that
    // take out at least one cell.
    std::vector<TPairNoise> ByPair;
};
TNoise CountNoise(const TRunRecord& record);

}  // namespace pelsora
