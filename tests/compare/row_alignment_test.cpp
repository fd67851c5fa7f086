/*
 * Tests row alignment at two levels: AlignRows, which lines up two tables of text cells into
 * equal, paired and one-sided rows, and MatchEqualRows, which matches two sequences of row ids.
 * Tables written as comma-separated strings are wrapped in TTableSource, widened to a common
 * column count by Align and compared under a TCellEquality. Show turns each alignment into text,
 * so a failing case prints both sides readably. Results are checked against hand-written cases,
 * randomly planted changes, a literal longest-common-subsequence table, and Python's difflib run
 * as a subprocess, so the last test needs python3 on the path.
 */
#include "compare/row_alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "planted_rows.h"
#include "support/run_program.h"

using namespace pelsora;
using namespace pelsora::test;
using namespace pelsora::testing;

namespace {

// Presents a TRows as a TRowSource without copying it: a row shorter than cols_ reads as empty
// cells past its end, so ragged rows behave as if padded with empty texts.
class TTableSource : public TRowSource {
  public:
    explicit TTableSource(const TRows& rows, int cols) : rows_(rows), cols_(cols) {}
    int Rows() const override { return static_cast<int>(rows_.size()); }
    int Cols() const override { return cols_; }
    // The scratch string is not needed here, because every returned view points straight into
    // rows_.
    std::u16string_view Cell(int row, int col, std::u16string&) const override {
        const auto& r = rows_[size_t(row)];
        return size_t(col) < r.size() ? std::u16string_view(r[size_t(col)]) : std::u16string_view();
    }

  private:
    // Held by reference, so the TRows must outlive the source; in Align both live until AlignRows
    // returns.
    const TRows& rows_;
    int cols_;
};

// Rows written as "a,b,c": one text a cell.
TRows Table(std::initializer_list<const char16_t*> rows) {
    TRows out;
    for (std::u16string_view row : rows) {
        auto& cells = out.emplace_back();
        size_t start = 0;
        // Each comma ends one cell and the text after the last comma, even an empty one, is the
        // final cell, so "a,b,," gives four cells of which two are empty, and an empty row gives
        // one empty cell.
        for (size_t comma; (comma = row.find(u',', start)) != row.npos; start = comma + 1)
            cells.emplace_back(row.substr(start, comma - start));
        cells.emplace_back(row.substr(start));
    }
    return out;
}

// Both sources get the width of the widest row of either table, so "a,b" against "a,b,X" is
// compared as three columns with an empty third cell on the left.
std::vector<TAlignedRow> Align(const TRows& a, const TRows& b, const TCellEquality& eq = TCellEquality()) {
    size_t cols = 0;
    for (const auto* side : {&a, &b}) {
        for (const auto& r : *side)
            cols = std::max(cols, r.size());
    }
    return AlignRows(TTableSource(a, int(cols)), TTableSource(b, int(cols)), eq);
}

// Short names for the kinds so that an expected row reads as {kind, row in file 1, row in file 2},
// with -1 for the side that has no row.
constexpr TAlignKind E = TAlignKind::Equal, P = TAlignKind::Paired, O1 = TAlignKind::OnlyIn1,
                     O2 = TAlignKind::OnlyIn2;

std::string Show(const std::vector<TAlignedRow>& rows) {
    // Indexed by the kind's integer value, so this order has to follow the order of TAlignKind's
    // enumerators.
    static constexpr const char* kNames[] = {"=", "~", "<", ">"};
    std::string s;
    for (const auto& r : rows)
        s += std::string(kNames[int(r.Kind)]) + std::to_string(r.Row1) + ":" + std::to_string(r.Row2) + " ";
    return s;
}

// Folds only ASCII A to Z, so rows differing just in the case of Latin letters compare equal while
// every other character must match exactly.
class TIgnoreCase : public TCellEquality {
  public:
    std::u16string_view Key(std::u16string_view text, std::u16string& scratch) const override {
        scratch.assign(text);
        for (auto& c : scratch)
            c = (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
        // The returned view points into scratch, so it stays valid only while the caller's scratch
        // string is unchanged.
        return scratch;
    }
    bool Equal(std::u16string_view a, std::u16string_view b) const override {
        // Each side needs its own buffer, since Key overwrites the buffer it is given.
        std::u16string x, y;
        return Key(a, x) == Key(b, y);
    }
};

// Numbers within 0.5 of each other are equal: not an equivalence, so the keys do not decide.
class TWithinHalf : public TCellEquality {
  public:
    // Narrows each UTF-16 unit to a char before std::stod, which works for ASCII numbers;
    // std::stod throws on a text with no number, so this rule is only used on numeric tables.
    bool Equal(std::u16string_view a, std::u16string_view b) const override {
        return std::abs(std::stod(std::string(a.begin(), a.end())) -
                        std::stod(std::string(b.begin(), b.end()))) <= 0.5;
    }
    // Tells the aligner that equal keys are not what makes cells equal under this rule, so rows
    // must be compared cell by cell through Equal.
    bool KeysDecide() const override { return false; }
};

struct HandCase {
    const char* name;
    TRows file1, file2;
    std::vector<TAlignedRow> expected;
};

TEST(RowAlignment, SmallCases) {
    // Similarity works on the cells that are not empty on both sides: "a,b,c" against "a,b,X" has
    // 2 of 3 equal and pairs, "a,b" against "a,X" has 1 of 2 and stays unmatched, and "a,b,,"
    // against "a,b,X," drops the fourth column, leaving 2 of 3 equal, so it pairs.
    const HandCase cases[] = {
        {"insert at the top",
         Table({u"a", u"b", u"c"}),
         Table({u"x", u"a", u"b", u"c"}),
         {{O2, -1, 0}, {E, 0, 1}, {E, 1, 2}, {E, 2, 3}}},
        {"insert at the end",
         Table({u"a", u"b"}),
         Table({u"a", u"b", u"x", u"y"}),
         {{E, 0, 0}, {E, 1, 1}, {O2, -1, 2}, {O2, -1, 3}}},
        {"delete in the middle",
         Table({u"a", u"b", u"c"}),
         Table({u"a", u"c"}),
         {{E, 0, 0}, {O1, 1, -1}, {E, 2, 1}}},
        {"a block moved up: the longer block stays matched",
         Table({u"a", u"b", u"c", u"d", u"e"}),
         Table({u"d", u"e", u"a", u"b", u"c"}),
         {{O2, -1, 0}, {O2, -1, 1}, {E, 0, 2}, {E, 1, 3}, {E, 2, 4}, {O1, 3, -1}, {O1, 4, -1}}},
        {"duplicated rows: the earliest take the match",
         Table({u"a", u"b", u"a", u"b"}),
         Table({u"a", u"b", u"b"}),
         {{E, 0, 0}, {E, 1, 1}, {O1, 2, -1}, {E, 3, 2}}},
        {"empty rows repeat like any other",
         Table({u"", u"", u"a", u""}),
         Table({u"", u"a", u"", u""}),
         {{E, 0, 0}, {O1, 1, -1}, {E, 2, 1}, {O2, -1, 2}, {E, 3, 3}}},
        {"file 1 empty", {}, Table({u"a", u"b"}), {{O2, -1, 0}, {O2, -1, 1}}},
        {"file 2 empty", Table({u"a", u"b"}), {}, {{O1, 0, -1}, {O1, 1, -1}}},
        {"both empty", {}, {}, {}},
        {"everything different",
         Table({u"a,b", u"c,d"}),
         Table({u"w,x", u"y,z"}),
         {{O1, 0, -1}, {O1, 1, -1}, {O2, -1, 0}, {O2, -1, 1}}},
        {"a row with one cell of three edited is paired",
         Table({u"a,b,c", u"d,e,f"}),
         Table({u"a,b,X", u"d,e,f"}),
         {{P, 0, 0}, {E, 1, 1}}},
        {"half the cells equal is not similar",
         Table({u"a,b", u"z"}),
         Table({u"a,X", u"z"}),
         {{O1, 0, -1}, {O2, -1, 0}, {E, 1, 1}}},
        {"cells empty on both sides do not count", Table({u"a,b,,"}), Table({u"a,b,X,"}), {{P, 0, 0}}},
        {"an inserted row before an edited one",
         Table({u"k", u"a,b,c", u"z"}),
         Table({u"k", u"p,q,r", u"a,b,X", u"z"}),
         {{E, 0, 0}, {O2, -1, 1}, {P, 1, 2}, {E, 2, 3}}},
        {"a deleted row before an edited one",
         Table({u"k", u"p,q,r", u"a,b,c", u"z"}),
         Table({u"k", u"a,X,c", u"z"}),
         {{E, 0, 0}, {O1, 1, -1}, {P, 2, 1}, {E, 3, 2}}},
        {"edited rows pair in order",
         Table({u"a,b,c", u"d,e,f"}),
         Table({u"a,b,X", u"d,Y,f"}),
         {{P, 0, 0}, {P, 1, 1}}},
    };
    // Comparing Show strings rather than vectors makes a failure print both alignments as text
    // under the case name.
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(Align(c.file1, c.file2)), Show(c.expected));
    }
}

TEST(RowAlignment, CellsCompareThroughTheEqualityRule) {
    const TRows a = Table({u"ABC,1", u"x,y,z"}), b = Table({u"abc,1", u"X,Y,q"});
    EXPECT_EQ(Show(Align(a, b)), Show({{O1, 0, -1}, {O1, 1, -1}, {O2, -1, 0}, {O2, -1, 1}}));
    // Ignoring case makes "ABC,1" equal to "abc,1", and "x,y,z" against "X,Y,q" then has 2 of 3
    // cells equal, so it pairs.
    EXPECT_EQ(Show(Align(a, b, TIgnoreCase())), Show({{E, 0, 0}, {P, 1, 1}}));
    // Rows whose keys differ are never equal rows, but a looser rule can make them similar.
    const TRows x = Table({u"1.0,2.0"}), y = Table({u"1.2,2.1"});
    EXPECT_EQ(Show(Align(x, y)), Show({{O1, 0, -1}, {O2, -1, 0}}));
    // Both cells lie within 0.5 (0.2 and 0.1 apart), yet the row is only paired, not equal,
    // because their keys differ.
    EXPECT_EQ(Show(Align(x, y, TWithinHalf())), Show({{P, 0, 0}}));
}

TEST(RowAlignment, FindsExactlyThePlantedChanges) {
    // A fixed seed makes every round reproducible; the first 30 rounds use random sizes from 1 to
    // 300 rows, the last 10 use 3000.
    std::mt19937 rng(22);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const TPlantedRows p = MakePlantedRows(rng, round < 30 ? 1 + int(rng() % 300) : 3000, 6);
        EXPECT_EQ(Show(Align(p.File1, p.File2)), Show(p.Truth));
    }
}

// Matches that are not increasing or pair unequal ids.
bool ValidMatches(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                  const std::vector<std::pair<int32_t, int32_t>>& m) {
    // A valid match list joins equal ids only, and both of its indices strictly increase from pair
    // to pair, so it is a common subsequence of a and b.
    for (size_t k = 0; k < m.size(); ++k) {
        if (a[size_t(m[k].first)] != b[size_t(m[k].second)])
            return false;
        if (k > 0 && (m[k].first <= m[k - 1].first || m[k].second <= m[k - 1].second))
            return false;
    }
    return true;
}

size_t LiteralLcs(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // l[i][j] is the longest common subsequence length of the first i ids of a and the first j of
    // b; for a = {1,2} and b = {2,1} the result is 1.
    std::vector<std::vector<size_t>> l(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            l[i][j] = a[i - 1] == b[j - 1] ? l[i - 1][j - 1] + 1 : std::max(l[i - 1][j], l[i][j - 1]);
    }
    return l[a.size()][b.size()];
}

TEST(RowAlignment, SmallInputsMatchALongestCommonSubsequence) {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        // Sequences under 40 long drawn from at most 8 ids repeat often, and they keep the
        // quadratic table cheap over 2000 rounds.
        std::vector<uint32_t> a(rng() % 40), b(rng() % 40);
        const uint32_t ids = 1 + rng() % 8;
        for (auto& x : a)
            x = rng() % ids;
        for (auto& x : b)
            x = rng() % ids;
        const auto m = MatchEqualRows(a, b);
        ASSERT_TRUE(ValidMatches(a, b, m)) << round;
        // A valid match list as long as the true longest common subsequence shows the matching is
        // a maximal one, not just a correct one.
        ASSERT_EQ(m.size(), LiteralLcs(a, b)) << round;
    }
}

TEST(RowAlignment, LargeInputsWithRepeatsGiveIncreasingEqualPairs) {
    std::mt19937 rng(8);
    for (int round = 0; round < 20; ++round) {
        // At this size only validity and non-emptiness are checked, not maximal length; the fixed
        // seed makes the outcome the same on every run.
        std::vector<uint32_t> a(2000 + rng() % 2000), b(2000 + rng() % 2000);
        const uint32_t ids = 1 + rng() % 500;
        for (auto& x : a)
            x = rng() % ids;
        for (auto& x : b)
            x = rng() % ids;
        const auto m = MatchEqualRows(a, b);
        EXPECT_TRUE(ValidMatches(a, b, m)) << round;
        EXPECT_FALSE(m.empty()) << round;
    }
}

// Rows that occur once on each side, with rows inserted and deleted (no moves): Python's difflib
// matches exactly the same rows.
TEST(RowAlignment, UniqueRowsMatchAsDifflibMatchesThem) {
    std::mt19937 rng(9);
    TempDir dir;
    const std::string input = dir.File("sequences.txt");
    std::ostringstream expected;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> ours;
    {
        // The stream lives in its own block so that it is closed and flushed before python3 reads
        // the file.
        std::ofstream out(input);
        for (int round = 0; round < 30; ++round) {
            std::vector<uint32_t> a, b;
            uint32_t next = 0;
            const int rows = 1000 + int(rng() % 3000);
            for (int i = 0; i < rows; ++i) {
                const uint32_t id = next++;
                a.push_back(id);
                // Inserted ids are taken from next, so they never occur in a; each insertion
                // continues with chance 1 in 10, giving runs of inserted rows.
                while (rng() % 10 == 0)
                    b.push_back(next++);
                // Keeping the id 9 times in 10 deletes the rest from b; since a's ids ascend and b
                // keeps their order, no row ever moves.
                if (rng() % 10 != 0)
                    b.push_back(id);
            }
            for (const auto* s : {&a, &b}) {
                for (uint32_t x : *s)
                    out << x << ' ';
                out << '\n';
            }
            ours.push_back(MatchEqualRows(a, b));
        }
    }
    // Lines come in pairs a, b; splitting on newlines leaves one empty string at the end, hence
    // len(lines)-1. autojunk=False keeps frequent ids from being treated as junk, and each
    // matching block is expanded to one i:j per matched element.
    const std::string script =
        "import difflib,sys\n"
        "lines=open(sys.argv[1]).read().split('\\n')\n"
        "for k in range(0,len(lines)-1,2):\n"
        "  a=lines[k].split(); b=lines[k+1].split()\n"
        "  m=difflib.SequenceMatcher(None,a,b,autojunk=False)\n"
        "  print(' '.join('%d:%d'%(i+t,j+t) for i,j,n in m.get_matching_blocks() for t in range(n)))\n";
    std::ofstream(dir.File("match.py")) << script;
    // The expected text below is built in the same i:j form, one line per round, so the two
    // outputs compare as whole strings.
    const std::string got = CommandOutput("python3 " + Quote(dir.File("match.py")) + " " + Quote(input));
    for (const auto& m : ours) {
        std::string line;
        for (const auto& [i, j] : m)
            line += (line.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(j);
        expected << line << '\n';
    }
    EXPECT_EQ(got, expected.str());
}

}  // namespace
