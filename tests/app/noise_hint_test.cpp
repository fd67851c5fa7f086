// The summary's hint on differences that are only a way of writing, counted per column pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/noise_hint.h"
#include "compare/noise_count.h"
#include "compare/run_record.h"

namespace pelsora {
namespace {

struct Cell {
    int Pair;
    std::u16string Text1, Text2;
};

// A keyed run over the pairs 交易日期 and 摘要 that heard the given differing cells, one row each.
void Hear(TRunRecord& record, const std::vector<Cell>& cells) {
    TRunSetup setup;
    setup.Columns = {{1, 1}, {2, 2}};
    setup.Titles1 = {u"交易日期", u"摘要"};
    setup.Titles2 = {u"交易日期", u"摘要"};
    record.RunStarted(setup);
    int row = 2;
    for (const Cell& c : cells) {
        record.RowsMatched(row, row, u"k", u"");
        record.CellsDiffer(c.Pair, row, row, c.Text1, c.Text2, TDiffAction::Color1, 1);
        ++row;
    }
    record.RunEnded();
}

std::vector<Cell> Changes(int pair, int n) {
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back({pair, u"付款", u"收款"});
    return cells;
}

TEST(NoiseHint, APairWhoseQuarterIsOneWayOfWritingIsShownWithItsKind) {
    // 交易日期: 1 of 4 marks is a date written as text; 摘要: 6 real changes. Under half overall.
    std::vector<Cell> cells = Changes(0, 3);
    cells.push_back({0, u"2024-01-01", u"45292"});
    for (const Cell& c : Changes(1, 6))
        cells.push_back(c);
    TRunRecord record;
    Hear(record, cells);
    const TNoise noise = CountNoise(record);
    ASSERT_EQ(noise.ByPair.size(), 1u);
    EXPECT_EQ(noise.ByPair[0].Pair, 0);
    EXPECT_EQ(noise.ByPair[0].Kind, "文本与日期");
    EXPECT_EQ(noise.ByPair[0].Cells, 1);
    EXPECT_EQ(noise.ByPair[0].PairCells, 4);
    EXPECT_EQ(NoiseHint(noise, record.Setup()).Chinese(),
              "提示：10 个差异单元格中有 1 个只是写法不同，在“比较选项”中可以去除：\n"
              "  按数值比较：1 个\n"
              "    交易日期：文本与日期 1 个\n");
}

TEST(NoiseHint, KindsOfOneOptionCountTogetherAgainstTheQuarter) {
    // 交易日期: of 8 marks one is a date and one an amount as text: together a quarter.
    std::vector<Cell> cells = Changes(0, 6);
    cells.push_back({0, u"2024/1/5", u"45296"});
    cells.push_back({0, u"6,075.72", u"6075.72"});
    for (const Cell& c : Changes(1, 20))
        cells.push_back(c);
    TRunRecord record;
    Hear(record, cells);
    const std::string hint = NoiseHint(CountNoise(record), record.Setup()).Chinese();
    EXPECT_NE(hint.find("    交易日期：文本与日期 1 个\n"), std::string::npos) << hint;
    EXPECT_NE(hint.find("    交易日期：文本与数值 1 个\n"), std::string::npos) << hint;
}

TEST(NoiseHint, NothingWhenNoPairHasAQuarterAndTheWholeNotHalf) {
    // 交易日期: 1 of 5 marks (under a quarter); 摘要: 1 of 5; 2 of 10 overall.
    std::vector<Cell> cells = Changes(0, 4);
    cells.push_back({0, u"2024-01-01", u"45292"});
    for (const Cell& c : Changes(1, 4))
        cells.push_back(c);
    cells.push_back({1, u"付款 ", u"付款"});
    TRunRecord record;
    Hear(record, cells);
    const TNoise noise = CountNoise(record);
    EXPECT_EQ(noise.AllOptions, 2);
    EXPECT_EQ(noise.ByPair.size(), 3u) << "按数值比较 on 交易日期; 忽略首尾空白 and 忽略所有空白 on 摘要";
    EXPECT_EQ(NoiseHint(noise, record.Setup()).Chinese(), "");
}

TEST(NoiseHint, CountsAreGroupedByThousands) {
    const struct {
        int Count;
        const char* Text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1 000"}, {19975, "19 975"}, {1048576, "1 048 576"}};
    for (const auto& c : cases)
        EXPECT_EQ(GroupedCount(c.Count), c.Text);
}

}  // namespace
}  // namespace pelsora
