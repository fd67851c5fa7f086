// 按标题配对 and 建议关键列: title pairs, the key suggestion's rule on the cases people meet, and the
// hashed suggestion against a literal one on random panes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "compare/compare_fixture.h"
#include "compare/compare_options.h"
#include "compare/quick_setup.h"
#include "platform/number_grammar.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

using testing::FillPane;
using Rows = std::vector<std::vector<std::u16string>>;

// A title that occurs twice in file 2 pairs with neither copy, and both copies are listed among
// file 2's unpaired titles.
TEST(TitlePairing, PairsEqualTitlesInFile1OrderAndNamesTheRest) {
    TDezeDataGrid g1, g2;
    // File 2 has the columns in another order, one renamed (单价 -> 价格), one missing (备注), one of
    // its own (产地), and 名称 twice.
    FillPane(g1, {{u"编号", u"名称", u"单价", u"数量", u"备注"}});
    FillPane(g2, {{u"数量", u"产地", u"编号", u"价格", u"名称", u"名称"}});
    const TTitlePairing p = PairByTitles(g1, 1, g2, 1, {});
    // Pairs are (file 1 column, file 2 column), listed in file 1's column order.
    EXPECT_EQ(p.Pairs, (std::vector<TTitlePair>{{1, 3}, {4, 1}}));
    EXPECT_EQ(p.Unpaired1, (std::vector<std::string>{"名称", "单价", "备注"}));
    EXPECT_EQ(p.Unpaired2, (std::vector<std::string>{"产地", "价格", "名称", "名称"}));
    // The message names each file's unpaired titles in column order, with the two lines separated
    // by a carriage return.
    EXPECT_EQ(UnpairedTitlesMessage(p).Chinese(),
              "以下标题没有唯一对应的标题，未配对：\r文件1：“名称”、“单价”、“备注”\r文件2：“产地”、“价格”、“"
              "名称”、“名称”");
}

TEST(TitlePairing, TitlesCompareUnderTheTextOptionsAndKeyColumnsStayOut) {
    TDezeDataGrid g1, g2;
    FillPane(g1, {{u"ＩＤ", u"Name ", u"", u"Qty"}});
    FillPane(g2, {{u"qty", u"id", u"name", u""}});
    // Without options, the full-width, trailing-space and letter-case variants all differ from
    // file 2's titles, so nothing pairs.
    EXPECT_TRUE(PairByTitles(g1, 1, g2, 1, {}).Pairs.empty());

    TCompareOptions o;
    o.IgnoreWidth = o.IgnoreCase = o.Trim = true;
    const TTitlePairing all = PairByTitles(g1, 1, g2, 1, o);
    // With width, case and trim ignored, three titles pair; the empty titles in file 1 column 3
    // and file 2 column 4 neither pair nor appear in the message.
    EXPECT_EQ(all.Pairs, (std::vector<TTitlePair>{{1, 2}, {2, 3}, {4, 1}}));
    EXPECT_EQ(UnpairedTitlesMessage(all).Chinese(), "") << "empty titles are not named";

    const int32_t key1[] = {1}, key2[] = {2};
    // The key arrays exclude file 1 column 1 and file 2 column 2 from pairing, so the pair {1, 2}
    // drops out and the other two remain.
    const TTitlePairing withoutKey = PairByTitles(g1, 1, g2, 1, o, key1, key2);
    EXPECT_EQ(withoutKey.Pairs, (std::vector<TTitlePair>{{2, 3}, {4, 1}}));
}

TEST(TitlePairing, FindColumnTakesATitleBeforeLetters) {
    TDezeDataGrid g;
    FillPane(g, {{u"编号", u"B", u"名称"}});
    struct Case {
        const char* what;
        std::u16string name;
        std::optional<int32_t> col;
    } const cases[] = {
        {"a title", u"名称", 3},
        {"a title that is also letters", u"B", 2},
        {"letters", u"c", 3},
        {"two letters", u"AB", 28},
        {"neither", u"单价", std::nullopt},
        {"letters beyond the grid", u"ZZZZ", std::nullopt},
    };
    // Columns are 1-based, and lowercase letters are accepted; "AB" gives 28 (26 + 2) on a
    // three-column grid while "ZZZZ" gives nothing, so the letters are not checked against this
    // grid's own width.
    for (const Case& c : cases)
        EXPECT_EQ(FindColumn(g, 1, c.name, {}), c.col) << c.what;
}

// A pane from a title row and data rows; a text starting with "#" becomes a number cell.
void Fill(TDezeDataGrid& g, const Rows& rows) {
    // Row 0 holds the titles; afterwards each data cell whose text starts with "#" is rewritten as
    // a float, so "#1001" becomes 1001 and an ID can be a number in one file and text in the
    // other.
    FillPane(g, rows);
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c) {
            const std::u16string t = g.Cells(c, r).AsString();
            if (!t.empty() && t[0] == u'#')
                g.Cells(c, r).SetAsFloat(std::stod(Utf16ToUtf8(t.substr(1))));
        }
}

TEST(KeySuggestion, TheKeyUnderWhichMatchedRowsAgreeMost) {
    struct Case {
        const char* what;
        Rows file1, file2;
        // The first four fields are file 1's first and second key column and file 2's first and
        // second key column, with 0 meaning no second column.
        std::optional<TKeyCandidate> best;  // RowsMatched, CellsEqual and Unmatched as proposed
        size_t candidates;
    };
    // First case traced: keyed on column 2, IDs 1001 to 1004 match in 4 rows, and their cells
    // agree 4 + 2 + 3 + 3 = 12 times. Unmatched rows are 4 + 5 - 2·4 = 1. The serial column is the
    // second candidate but loses because its rows shift after the insertion.
    const Case cases[] = {
        {"unique ID beats a serial number after an insertion (IDs numbers in one file, texts in the other)",
         {{u"序号", u"编号", u"名称", u"数量"},
          {u"1", u"#1001", u"苹果", u"5"},
          {u"2", u"#1002", u"梨", u"7"},
          {u"3", u"#1003", u"苹果", u"5"},
          {u"4", u"#1004", u"李", u"9"}},
         {{u"序号", u"编号", u"名称", u"数量"},
          {u"1", u"1001", u"苹果", u"5"},
          {u"2", u"1009", u"杏", u"1"},
          {u"3", u"1002", u"梨", u"8"},
          {u"4", u"1003", u"苹果", u"5"},
          {u"5", u"1004", u"李", u"9"}},
         TKeyCandidate{2, 0, 2, 0, 4, 12, 1},
         2},
        {"a unique column with little overlap loses to the ID",
         {{u"编号", u"流水号", u"名称"},
          {u"A1", u"T-1", u"甲"},
          {u"A2", u"T-2", u"乙"},
          {u"A3", u"T-3", u"丙"}},
         {{u"编号", u"流水号", u"名称"},
          {u"A3", u"T-3", u"丙"},
          {u"A1", u"X-1", u"甲"},
          {u"A2", u"X-2", u"乙"}},
         TKeyCandidate{1, 0, 1, 0, 3, 7, 0},
         3},
        {"two columns unique only together",
         {{u"部门", u"工号", u"姓名"},
          {u"销售", u"01", u"王"},
          {u"销售", u"02", u"李"},
          {u"财务", u"01", u"张"},
          {u"财务", u"02", u"赵"}},
         {{u"部门", u"工号", u"姓名"},
          {u"财务", u"02", u"赵"},
          {u"销售", u"01", u"王"},
          {u"财务", u"01", u"张"},
          {u"销售", u"02", u"王"}},
         TKeyCandidate{1, 2, 1, 2, 4, 11, 0},
         2},
        {"ties go to the leftmost key",
         {{u"甲", u"乙"}, {u"a", u"x"}, {u"b", u"y"}},
         {{u"甲", u"乙"}, {u"b", u"y"}, {u"a", u"x"}},
         TKeyCandidate{1, 0, 1, 0, 2, 4, 0},
         2},
        {"amounts and a running balance are no key: the date and the text together are",
         {{u"交易日期", u"摘要", u"金额", u"余额"},
          {u"2024-01-01", u"工资", u"5,000.25", u"15,000.50"},
          {u"2024-01-01", u"房租", u"-3,000.10", u"12,000.40"},
          {u"2024-01-02", u"工资", u"200.40", u"12,200.80"}},
         {{u"交易日期", u"摘要", u"金额", u"余额"},
          {u"2024-01-01", u"房租", u"-3,000.10", u"12,000.40"},
          {u"2024-01-01", u"工资", u"5,000.25", u"15,000.50"},
          {u"2024-01-02", u"工资", u"250.40", u"12,250.80"}},
         TKeyCandidate{1, 2, 1, 2, 3, 10, 0},
         1},
        {"a balance is no key even where no other column is",
         {{u"摘要", u"余额"}, {u"工资", u"100.5"}, {u"工资", u"200"}},
         {{u"摘要", u"余额"}, {u"工资", u"100.5"}, {u"工资", u"200"}},
         std::nullopt,
         0},
        {"no possible key: duplicates and an empty cell",
         {{u"部门", u"姓名"}, {u"销售", u"王"}, {u"销售", u""}},
         {{u"部门", u"姓名"}, {u"销售", u"王"}, {u"财务", u"王"}},
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        TDezeDataGrid g1, g2;
        Fill(g1, c.file1);
        Fill(g2, c.file2);
        const TTitlePairing titles = PairByTitles(g1, 1, g2, 1, {});
        const TKeySuggestion s =
            SuggestKey(g1, 2, g1.RowCount() - 1, g2, 2, g2.RowCount() - 1, titles.Pairs, {});
        EXPECT_EQ(s.Best, c.best) << c.what;
        EXPECT_EQ(s.Candidates.size(), c.candidates) << c.what;
    }
}

TEST(KeySuggestion, DescribesTheProposalWithItsFigures) {
    TDezeDataGrid g1, g2;
    Fill(g1, {{u"编号", u"名称"}, {u"A", u"x"}, {u"B", u"y"}});
    Fill(g2, {{u"名称", u"编号"}, {u"y", u"B"}, {u"x", u"A"}});
    // File 2 has the columns swapped, so the key is column A in file 1 and column B in file 2,
    // which the description names by letter and title.
    const TKeySuggestion s = SuggestKey(g1, 2, 3, g2, 2, 3, PairByTitles(g1, 1, g2, 1, {}).Pairs, {});
    ASSERT_TRUE(s.Best);
    EXPECT_EQ(DescribeKey(*s.Best, g1, 1, g2, 1).Chinese(),
              "关键列 文件1 A 编号 = 文件2 B 编号：匹配 2 行，相同单元格 4，无对应 0 行");
}

TEST(KeySuggestion, KeysMatchUnderTheTextOptions) {
    TDezeDataGrid g1, g2;
    Fill(g1, {{u"编号", u"数量"}, {u"ab1", u"1,000"}, {u"AB2", u"2"}});
    Fill(g2, {{u"编号", u"数量"}, {u"ＡＢ２", u"2.0"}, {u"Ab1 ", u"1000"}});
    const std::vector<TTitlePair> pairs = {{1, 1}, {2, 2}};
    // Without options no key text matches, so 0 rows match and all 2 + 2 rows are unmatched.
    EXPECT_EQ(SuggestKey(g1, 2, 3, g2, 2, 3, pairs, {}).Best, (TKeyCandidate{1, 0, 1, 0, 0, 0, 4}));
    TCompareOptions o;
    o.IgnoreWidth = o.IgnoreCase = o.Trim = true;
    // Ignoring width, case and trim lets both rows match on the key; only the 2 key cells are
    // equal, since "1,000" differs from "1000" and "2" from "2.0" as texts.
    EXPECT_EQ(SuggestKey(g1, 2, 3, g2, 2, 3, pairs, o).Best, (TKeyCandidate{1, 0, 1, 0, 2, 2, 0}));
    o.ByValue = true;
    // Comparing by value also makes both quantity pairs equal, so the count rises to 4.
    EXPECT_EQ(SuggestKey(g1, 2, 3, g2, 2, 3, pairs, o).Best, (TKeyCandidate{1, 0, 1, 0, 2, 4, 0}));
}

// Numbers are told apart by their value rounded to 15 digits, the text a cell shows: near a rounding tie,
// at the ends of the decades, tiny, huge and negative, and against texts that spell them.
TEST(KeySuggestion, NumbersAreEqualExactlyWhenTheirTextsAre) {
    std::mt19937_64 rng(15);
    std::vector<std::pair<double, double>> numbers = {{0.1 + 0.2, 0.3},
                                                      {1e15, 999999999999999.9},
                                                      {999999999999999.4, 999999999999999.0},
                                                      {-0.0, 0.0},
                                                      {1e-5, 1.00000000000000004e-5},
                                                      {123456789012345.5, 123456789012346.0},
                                                      {5e-324, 1e-323},
                                                      {1.7976931348623157e308, 1.7976931348623155e308},
                                                      {-2.5, -2.5000000000000004}};
    for (int i = 0; i < 3000; ++i) {
        // A 15-digit value with a 16th digit 5 (a tie in decimal), a few ulps either way.
        const double tie = (1e14 + static_cast<double>(rng() % 900000000000000ULL) + 0.5) *
                           std::pow(10.0, static_cast<int>(rng() % 40) - 20 - 14);
        double other = tie;
        // Moves the value by |step| units in the last place, up for a positive step and down for a
        // negative one; a step of 0 leaves it unchanged.
        for (int step = static_cast<int>(rng() % 7) - 3; step != 0; step += step > 0 ? -1 : 1)
            other = std::nextafter(other, step > 0 ? 1e308 : -1e308);
        // Each side gets an independent random sign, so some pairs differ only in sign.
        numbers.push_back({rng() % 2 ? -tie : tie, rng() % 2 ? -other : other});
    }
    TDezeDataGrid g1, g2;
    for (TDezeDataGrid* g : {&g1, &g2}) {
        g->SetColCount(3);
        g->SetRowCount(static_cast<int>(numbers.size()) + 1);
    }
    int64_t equal = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        g1.Cells(1, row).SetAsString(Utf8ToUtf16(std::to_string(i)));
        g2.Cells(1, row).SetAsString(Utf8ToUtf16(std::to_string(i)));
        g1.Cells(2, row).SetAsFloat(numbers[i].first);
        // Every third one is the text of the number, as a file that keeps numbers as text has it.
        if (i % 3 == 0)
            g2.Cells(2, row).SetAsString(NumberToText16(numbers[i].second));
        else
            g2.Cells(2, row).SetAsFloat(numbers[i].second);
        // NumberToText is the reference here: a pair counts as equal exactly when its two 15-digit
        // texts are the same.
        equal += NumberToText(numbers[i].first) == NumberToText(numbers[i].second);
    }
    const int last = g1.RowCount() - 1;
    const std::vector<TTitlePair> pairs = {{1, 1}, {2, 2}};
    // Column 1 holds the row index as text in both grids, unique and matched row for row, so it is
    // the key and adds one equal cell per row.
    const TKeySuggestion s = SuggestKey(g1, 1, last, g2, 1, last, pairs, {});
    ASSERT_TRUE(s.Best);
    // One equal key cell per row plus one for each value pair whose texts agree.
    EXPECT_EQ(s.Best->CellsEqual, last + equal);
}

// ---------------------------------------------------------------- against a literal suggestion

std::u16string Text(const TDezeDataGrid& g, int col, int row) {
    // A cell that was never created reads as empty text.
    return g.CellAt(col, row) ? g.CellAt(col, row)->AsString() : std::u16string();
}

std::u16string Key(const TDezeDataGrid& g, int col, int row, const TCompareOptions& o) {
    const std::u16string t = Text(g, col, row);
    // The key is the raw text unless a text option is on, in which case it is the utf8proc
    // normalization, with no shortcut of any kind.
    return HasTextOptions(o) ? NormalizedTextByUtf8proc(t, o) : t;
}

// Every row against every row, every text through utf8proc.
TKeySuggestion LiteralSuggestion(const TDezeDataGrid& g1, int f1, int l1, const TDezeDataGrid& g2, int f2,
                                 int l2, const std::vector<TTitlePair>& pairs, const TCompareOptions& o) {
    // The key of a row is the list of its key cells' texts, read from the file 1 or file 2 column
    // of each chosen pair.
    auto keyOf = [&](const TDezeDataGrid& g, bool file1, std::vector<size_t> ks, int row) {
        std::vector<std::u16string> key;
        for (size_t k : ks)
            key.push_back(Key(g, file1 ? pairs[k].Col1 : pairs[k].Col2, row, o));
        return key;
    };
    // A key set is unique in [f, l] when no row has an empty part and no two rows share the whole
    // key; rows are compared pairwise.
    auto unique = [&](const TDezeDataGrid& g, bool file1, int f, int l, std::vector<size_t> ks) {
        for (int a = f; a <= l; ++a) {
            for (const auto& part : keyOf(g, file1, ks, a))
                if (part.empty())
                    return false;
            for (int b = a + 1; b <= l; ++b)
                if (keyOf(g, file1, ks, a) == keyOf(g, file1, ks, b))
                    return false;
        }
        return true;
    };
    TKeySuggestion out;
    // Every row pair with equal keys adds a matched row plus one equal cell per title pair that
    // TTextComparer finds the same without a tolerance. Unmatched is both ranges' sizes minus
    // twice the matches; for example, 3 + 3 rows with 2 matches give 2. The best candidate has the
    // most equal cells and then the fewest unmatched; a full tie keeps the earlier candidate, so
    // the leftmost key wins.
    auto weigh = [&](std::vector<size_t> ks) {
        TKeyCandidate c{pairs[ks[0]].Col1, ks.size() > 1 ? pairs[ks[1]].Col1 : 0, pairs[ks[0]].Col2,
                        ks.size() > 1 ? pairs[ks[1]].Col2 : 0};
        TTextComparer same(o, std::nullopt);
        for (int r1 = f1; r1 <= l1; ++r1)
            for (int r2 = f2; r2 <= l2; ++r2) {
                if (keyOf(g1, true, ks, r1) != keyOf(g2, false, ks, r2))
                    continue;
                ++c.RowsMatched;
                for (const TTitlePair& p : pairs)
                    if (same.Same(Text(g1, p.Col1, r1), Text(g2, p.Col2, r2)))
                        ++c.CellsEqual;
            }
        c.Unmatched = (l1 - f1 + 1) + (l2 - f2 + 1) - 2 * c.RowsMatched;
        out.Candidates.push_back(c);
        if (!out.Best || c.CellsEqual > out.Best->CellsEqual ||
            (c.CellsEqual == out.Best->CellsEqual && c.Unmatched < out.Best->Unmatched))
            out.Best = c;
    };
    // Amounts: every filled cell of file 1 a number, one with a fraction.
    auto measure = [&](size_t k) {
        // Each non-empty file 1 cell must read as a number and at least one must have a fraction,
        // so 100.5 with 200 is an amount while whole IDs stay eligible; any non-number cell makes
        // the column no amount.
        bool fraction = false;
        for (int r = f1; r <= l1; ++r) {
            const std::u16string t = Text(g1, pairs[k].Col1, r);
            if (t.empty())
                continue;
            const std::optional<double> v = ReadOptionNumber(t);
            if (!v)
                return false;
            fraction = fraction || *v != std::trunc(*v);
        }
        return fraction;
    };
    std::vector<bool> alone(pairs.size()), amounts(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        amounts[k] = measure(k);
        // A column is a key on its own when it is no amount and unique in both files.
        alone[k] = !amounts[k] && unique(g1, true, f1, l1, {k}) && unique(g2, false, f2, l2, {k});
    }
    for (size_t k = 0; k < pairs.size(); ++k) {
        if (alone[k])
            weigh({k});
        // Two pairs on consecutive file 1 columns form a key only if neither is a key alone or an
        // amount and together they are unique in both files; candidates come in pair order, with a
        // single column ahead of the pair that starts with it.
        if (k + 1 < pairs.size() && pairs[k + 1].Col1 == pairs[k].Col1 + 1 && !alone[k] && !alone[k + 1] &&
            !amounts[k] && !amounts[k + 1] && unique(g1, true, f1, l1, {k, k + 1}) &&
            unique(g2, false, f2, l2, {k, k + 1}))
            weigh({k, k + 1});
    }
    return out;
}

// Over 400 random rounds, SuggestKey must give the same candidates in the same order, and the same
// best one, as the literal version.
TEST(KeySuggestion, HashedSuggestionIsTheLiteralOneOnRandomPanes) {
    std::mt19937 rng(23);
    // Few values, so that columns are unique now and then; numbers and texts that spell the same,
    // letter case, full-width forms and spaces, so that the options matter.
    const std::u16string texts[] = {u"a", u"A", u"ａ", u"a ", u"b", u"1",  u"1.0",
                                    u"c", u"",  u"d",  u"e",  u"f", u"2.5"};
    for (int round = 0; round < 400; ++round) {
        TDezeDataGrid g1, g2;
        const int cols = 2 + static_cast<int>(rng() % 4);
        for (TDezeDataGrid* g : {&g1, &g2}) {
            const int rows = 1 + static_cast<int>(rng() % 6);
            g->SetColCount(cols + 1);
            g->SetRowCount(rows + 1);
            // A spread of 3 to 12 limits which texts a pane can use, so columns are unique in some
            // rounds and full of repeats in others.
            const int spread = 3 + static_cast<int>(rng() % 10);
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= cols; ++c) {
                    const unsigned pick = rng() % static_cast<unsigned>(spread);
                    // A pick of 0 gives the number 1, so a number cell and a text that spells it
                    // can meet in one column.
                    if (pick == 0)
                        g->Cells(c, r).SetAsFloat(1);
                    else
                        g->Cells(c, r).SetAsString(texts[pick % std::size(texts)]);
                }
        }
        std::vector<TTitlePair> pairs;
        // About three columns in four get a pair, each to a random file 2 column that may repeat;
        // a skipped column breaks adjacency, so some two-column keys cannot form.
        for (int c = 1; c <= cols; ++c)
            if (rng() % 4 != 0)
                pairs.push_back({c, 1 + static_cast<int32_t>(rng() % static_cast<unsigned>(cols))});
        TCompareOptions o;
        o.IgnoreWidth = rng() % 2;
        o.IgnoreCase = rng() % 2;
        o.Trim = rng() % 2;
        o.ByValue = rng() % 2;
        const int l1 = g1.RowCount() - 1, l2 = g2.RowCount() - 1;
        const TKeySuggestion fast = SuggestKey(g1, 1, l1, g2, 1, l2, pairs, o);
        const TKeySuggestion literal = LiteralSuggestion(g1, 1, l1, g2, 1, l2, pairs, o);
        ASSERT_EQ(fast.Candidates, literal.Candidates) << "round " << round;
        ASSERT_EQ(fast.Best, literal.Best) << "round " << round;
    }
}

}  // namespace
}  // namespace pelsora
