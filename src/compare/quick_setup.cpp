#include "compare/quick_setup.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "compare/compare_options.h"
#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "platform/column_letters.h"
#include "platform/number_grammar.h"
#include "platform/number_text.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

// A cell's text under the text options is known by a 64-bit hash of it; 0 is the empty text. Two
// different texts share a hash with a chance of about n^2 / 2^65 (below 1e-7 for the 2.6 million cells of
// a 65 536 x 20 pair): a proposal the person confirms, while the comparison itself compares the texts.
// Hashes need no table, so the cells are read once, in order, and nothing is looked up at random.
//
// A number cell's text is its value as %.15G, which costs more to make than everything else here. Equal
// texts are equal values rounded to 15 significant digits, so a number is known by that rounding
// (sign, exponent, 15 digits) worked out in long double, and only a value within reach of a rounding tie
// is written out to decide it. A text cell that reads as a number and is that number's text under the
// options gets the number's hash, as "1001" and the number 1001 compare equal.
class TCellHasher {
  public:
    explicit TCellHasher(const TCompareOptions& options)
        : options_(options), normalize_(HasTextOptions(options)) {}

    uint64_t Hash(const TZcCell* cell) {
        if (!cell)
            return 0;
        switch (cell->ValueType()) {
            case zvtNull:
                return 0;
            case zvtNumber:
            case zvtInteger:
                return NumberHash(cell->AsFloat());
            case zvtString:
            case zvtFormula:
                break;
            case zvtBoolean:
            case zvtError:
                // Hashed as the text they show, as a text cell holding it is.
                shown_ = cell->AsString();
                break;
        }
        const bool shown = cell->ValueType() == zvtBoolean || cell->ValueType() == zvtError;
        const std::u16string_view text =
            Normalized(shown ? std::u16string_view(shown_) : cell->TextView(), scratch_);
        if (text.empty())
            return 0;
        if (std::optional<double> v = NumberOfText(text))
            return NumberHash(*v);
        return NonZero(std::hash<std::u16string_view>{}(text));
    }

  private:
    std::u16string_view Normalized(std::u16string_view text, std::u16string& scratch) const {
        return normalize_ ? NormalizedText(text, options_, scratch) : text;
    }
    static uint64_t NonZero(uint64_t h) { return h == 0 ? 1 : h; }
    static uint64_t Mix(uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        return h ^ (h >> 33);
    }
    static uint64_t Rounded(bool negative, int exponent, int64_t digits) {
        return NonZero(Mix(static_cast<uint64_t>(digits) ^ (static_cast<uint64_t>(exponent + 1024) << 50) ^
                           (uint64_t{negative} << 63)));
    }

    // The value of a text that is the text of a number (under the options), as a number cell shows it.
    std::optional<double> NumberOfText(std::u16string_view text) {
        for (char16_t c : text)
            if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'E' || c == u'e'))
                return std::nullopt;
        const std::string plain(text.begin(), text.end());
        double v = 0;
        if (!TextToNumber(plain, v))
            return std::nullopt;
        const std::u16string shown = NumberToText16(v);
        if (Normalized(shown, numberScratch_) != text)
            return std::nullopt;
        return v;
    }

    // 10^k for the exponents of doubles: exact up to 10^27, within an ulp or two beyond.
    static long double PowerOfTen(int k) {
        static const std::vector<long double> powers = [] {
            std::vector<long double> p(2 * kPowerRange + 1);
            for (int i = -kPowerRange; i <= kPowerRange; ++i)
                p[static_cast<size_t>(i + kPowerRange)] = std::pow(10.0L, i);
            return p;
        }();
        return k < -kPowerRange || k > kPowerRange ? std::pow(10.0L, k)
                                                   : powers[static_cast<size_t>(k + kPowerRange)];
    }
    static constexpr int kPowerRange = 340;

    static uint64_t NumberHash(double v) {
        if (v == 0)
            return Rounded(false, 0, 0);
        if (!std::isfinite(v))
            return NonZero(std::hash<std::u16string>{}(NumberToText16(v)));
        const bool negative = v < 0;
        const long double a = std::fabs(static_cast<long double>(v));
        int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(a))));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const long double scaled = a * PowerOfTen(14 - exponent);
            if (scaled < 1e14L) {
                --exponent;
                continue;
            }
            if (scaled >= 1e15L) {
                ++exponent;
                continue;
            }
            const long double whole = std::floor(scaled);
            // The product is off by well below 1e-3 (64-bit mantissa, digits below 1e15).
            if (std::fabs(scaled - whole - 0.5L) < 1e-3L)
                break;
            auto digits = static_cast<int64_t>(whole) + (scaled - whole > 0.5L ? 1 : 0);
            if (digits == 1000000000000000LL) {
                digits /= 10;
                ++exponent;
            }
            return Rounded(negative, exponent, digits);
        }
        return WrittenOut(v);
    }

    // The 15 digits and the exponent as printf rounds them.
    static uint64_t WrittenOut(double v) {
        char buffer[40];
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific, 14);
        if (error != std::errc())
            return NonZero(std::hash<std::u16string>{}(NumberToText16(v)));
        int64_t digits = 0;
        const char* p = buffer;
        for (; p < end && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9')
                digits = digits * 10 + (*p - '0');
        int exponent = 0;
        if (p < end)
            std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
        return Rounded(v < 0, exponent, digits);
    }

    const TCompareOptions& options_;
    const bool normalize_;
    std::u16string scratch_, numberScratch_, shown_;
};

// The rows of one file that SuggestKey reads, and the hashes of their paired cells.
struct TSide {
    const TDezeDataGrid* Grid = nullptr;
    int First = 0;
    int Rows = 0;
    size_t Pairs = 0;
    std::vector<uint64_t> Hashes;  // row by row, one per title pair: a matched row is one cache line or two

    uint64_t At(int row, size_t pair) const { return Hashes[static_cast<size_t>(row) * Pairs + pair]; }
};

TSide ReadSide(const TDezeDataGrid& g, int first, int last, std::span<const TTitlePair> pairs, bool file1,
               TCellHasher& hasher) {
    TSide s;
    s.Grid = &g;
    s.First = std::max(first, 1);
    s.Rows = std::max(0, std::min(last, g.RowCount() - 1) - s.First + 1);
    s.Pairs = pairs.size();
    s.Hashes.resize(static_cast<size_t>(s.Rows) * s.Pairs);
    size_t i = 0;
    for (int r = 0; r < s.Rows; ++r)
        for (const TTitlePair& p : pairs)
            s.Hashes[i++] = hasher.Hash(g.CellAt(file1 ? p.Col1 : p.Col2, s.First + r));
    return s;
}

// The key of each row under the key pairs a and b (b == a for one column); 0 when a part is empty.
std::vector<uint64_t> Keys(const TSide& s, size_t a, size_t b) {
    std::vector<uint64_t> keys(static_cast<size_t>(s.Rows));
    for (int r = 0; r < s.Rows; ++r) {
        const uint64_t ha = s.At(r, a), hb = s.At(r, b);
        keys[static_cast<size_t>(r)] = ha == 0 || hb == 0 ? 0
                                       : a == b           ? ha
                                                          : (ha * 0x9E3779B97F4A7C15ULL) ^ hb;
    }
    return keys;
}

// Open addressing from non-zero keys to rows; the keys are hashes already.
class TKeyTable {
  public:
    // False when a key is 0 or comes twice.
    bool Fill(const std::vector<uint64_t>& keys) {
        size_t size = 16;
        while (size < keys.size() * 2)
            size *= 2;
        slots_.assign(size, Slot{});
        for (size_t r = 0; r < keys.size(); ++r) {
            if (keys[r] == 0)
                return false;
            Slot& slot = Probe(keys[r]);
            if (slot.Key != 0)
                return false;
            slot = {keys[r], static_cast<int>(r)};
        }
        return true;
    }
    int Row(uint64_t key) {
        const Slot& slot = Probe(key);
        return slot.Key == 0 ? -1 : slot.Row;
    }

  private:
    struct Slot {
        uint64_t Key = 0;
        int Row = -1;
    };
    Slot& Probe(uint64_t key) {
        const size_t mask = slots_.size() - 1;
        size_t i = key & mask;
        while (slots_[i].Key != 0 && slots_[i].Key != key)
            i = (i + 1) & mask;
        return slots_[i];
    }
    std::vector<Slot> slots_;
};

// Counts what a keyed comparison would match: partner(r1) gives the file 2 row of file 1 row r1, or -1.
class TScorer {
  public:
    TScorer(const TSide& s1, const TSide& s2, std::span<const TTitlePair> pairs,
            const TCompareOptions& options)
        : s1_(s1), s2_(s2), pairs_(pairs), byValue_(options.ByValue), comparer_(options, std::nullopt) {}

    template <typename Partner>
    void Score(TKeyCandidate& c, Partner&& partner) {
        c.RowsMatched = 0;
        c.CellsEqual = 0;
        for (int r1 = 0; r1 < s1_.Rows; ++r1) {
            const int r2 = partner(r1);
            if (r2 < 0)
                continue;
            ++c.RowsMatched;
            for (size_t k = 0; k < pairs_.size(); ++k)
                if (s1_.At(r1, k) == s2_.At(r2, k) || (byValue_ && SameByValue(k, r1, r2)))
                    ++c.CellsEqual;
        }
        c.Unmatched = s1_.Rows + s2_.Rows - 2 * c.RowsMatched;
    }

  private:
    bool SameByValue(size_t k, int r1, int r2) {
        const std::u16string_view a = CellText(*s1_.Grid, pairs_[k].Col1, s1_.First + r1, scratchA_);
        const std::u16string_view b = CellText(*s2_.Grid, pairs_[k].Col2, s2_.First + r2, scratchB_);
        return comparer_.Same(a, b);
    }

    const TSide& s1_;
    const TSide& s2_;
    std::span<const TTitlePair> pairs_;
    const bool byValue_;
    TTextComparer comparer_;
    std::u16string scratchA_, scratchB_;
};

// More equal cells, then fewer rows without a partner; candidates come leftmost first.
bool Better(const TKeyCandidate& a, const TKeyCandidate& b) {
    if (a.CellsEqual != b.CellsEqual)
        return a.CellsEqual > b.CellsEqual;
    return a.Unmatched < b.Unmatched;
}

std::u16string TitleText(const TDezeDataGrid& g, int row, int col, const TCompareOptions& options,
                         std::u16string& scratch) {
    std::u16string raw;
    const std::u16string_view text = CellText(g, col, row, raw);
    return std::u16string(HasTextOptions(options) ? NormalizedText(text, options, scratch) : text);
}

// The titles of a row, columns 1.. (empty where skipped).
std::vector<std::u16string> Titles(const TDezeDataGrid& g, int row, const TCompareOptions& options,
                                   std::span<const int32_t> skip) {
    std::vector<std::u16string> titles(static_cast<size_t>(std::max(0, g.ColCount() - 1)));
    if (row < 1 || row >= g.RowCount())
        return titles;
    std::u16string scratch;
    for (int col = 1; col < g.ColCount(); ++col)
        if (std::find(skip.begin(), skip.end(), col) == skip.end())
            titles[static_cast<size_t>(col - 1)] = TitleText(g, row, col, options, scratch);
    return titles;
}

std::string RawTitle(const TDezeDataGrid& g, int row, int col) {
    if (row < 1 || row >= g.RowCount())
        return {};
    std::u16string scratch;
    return Utf16ToUtf8(CellText(g, col, row, scratch));
}

}  // namespace

TTitlePairing PairByTitles(const TDezeDataGrid& g1, int titleRow1, const TDezeDataGrid& g2, int titleRow2,
                           const TCompareOptions& options, std::span<const int32_t> skip1,
                           std::span<const int32_t> skip2) {
    const std::vector<std::u16string> t1 = Titles(g1, titleRow1, options, skip1);
    const std::vector<std::u16string> t2 = Titles(g2, titleRow2, options, skip2);
    // Per title: how often each file has it, and the file 2 column of the last one.
    struct Seen {
        int In1 = 0, In2 = 0;
        int32_t Col2 = 0;
    };
    std::unordered_map<std::u16string, Seen> seen;
    for (const auto& t : t1)
        if (!t.empty())
            ++seen[t].In1;
    for (size_t i = 0; i < t2.size(); ++i) {
        if (!t2[i].empty()) {
            Seen& s = seen[t2[i]];
            ++s.In2;
            s.Col2 = static_cast<int32_t>(i + 1);
        }
    }
    TTitlePairing out;
    auto paired = [&](const std::u16string& t) {
        const Seen& s = seen[t];
        return s.In1 == 1 && s.In2 == 1;
    };
    for (size_t i = 0; i < t1.size(); ++i) {
        if (t1[i].empty())
            continue;
        const auto col = static_cast<int32_t>(i + 1);
        if (paired(t1[i]))
            out.Pairs.push_back({col, seen[t1[i]].Col2});
        else
            out.Unpaired1.push_back(RawTitle(g1, titleRow1, col));
    }
    for (size_t i = 0; i < t2.size(); ++i)
        if (!t2[i].empty() && !paired(t2[i]))
            out.Unpaired2.push_back(RawTitle(g2, titleRow2, static_cast<int32_t>(i + 1)));
    return out;
}

TText QuotedTitles(const std::vector<std::string>& titles) {
    std::vector<TTextPart> quoted;
    for (const std::string& t : titles)
        quoted.emplace_back(TText::AsIs("“" + t + "”"));
    return TText::Listed(quoted);
}

TText UnpairedTitlesMessage(const TTitlePairing& pairing) {
    if (pairing.Unpaired1.empty() && pairing.Unpaired2.empty())
        return {};
    return TText::JoinedWith({TText(TR_FORM("Engine", "以下标题没有唯一对应的标题，未配对：")),
                              TText(TR_FORM("Engine", "文件1：%1"), {QuotedTitles(pairing.Unpaired1)}),
                              TText(TR_FORM("Engine", "文件2：%1"), {QuotedTitles(pairing.Unpaired2)})},
                             "\r");
}

std::optional<int32_t> FindColumn(const TDezeDataGrid& g, int titleRow, std::u16string_view name,
                                  const TCompareOptions& options) {
    if (name.empty())
        return std::nullopt;
    std::u16string scratch;
    const std::u16string wanted(HasTextOptions(options) ? NormalizedText(name, options, scratch) : name);
    const std::vector<std::u16string> titles = Titles(g, titleRow, options, {});
    if (std::count(titles.begin(), titles.end(), wanted) == 1)
        return static_cast<int32_t>(std::find(titles.begin(), titles.end(), wanted) - titles.begin() + 1);
    // Column letters, as the grid names its columns (eight letters are far beyond its last column).
    int64_t col = 0;
    if (ReadColumnLetters(name, col, 8) != name.size() || col < 1 || col > kMaxGridCols)
        return std::nullopt;
    return static_cast<int32_t>(col);
}

namespace {

// An amount, a price or a running balance: every filled cell of the column in the rows first..last is
// a number (or a text that reads as one, "6,075.72"), at least one with a fractional part. Such a
// column is often unique, a bank export's balance always, yet it names no row: the next month's
// balances are all new, and two files that differ by one transaction differ in every balance after it.
bool IsMeasureColumn(const TDezeDataGrid& g, int32_t col, int first, int last) {
    bool fraction = false;
    std::u16string scratch;
    for (int r = first; r <= last; ++r) {
        const TZcCell* cell = g.CellAt(col, r);
        if (!cell || cell->ValueType() == zvtNull)
            continue;
        double value = 0;
        if (cell->ValueType() == zvtNumber || cell->ValueType() == zvtInteger) {
            value = cell->AsFloat();
        } else {
            const std::u16string_view text = CellText(g, col, r, scratch);
            if (text.empty())
                continue;
            const std::optional<double> read = ReadOptionNumber(text);
            if (!read)
                return false;
            value = *read;
        }
        fraction = fraction || (std::isfinite(value) && value != std::trunc(value));
    }
    return fraction;
}

}  // namespace

TKeySuggestion SuggestKey(const TDezeDataGrid& g1, int first1, int last1, const TDezeDataGrid& g2, int first2,
                          int last2, std::span<const TTitlePair> pairs, const TCompareOptions& options) {
    TCellHasher hasher(options);
    const TSide s1 = ReadSide(g1, first1, last1, pairs, true, hasher);
    const TSide s2 = ReadSide(g2, first2, last2, pairs, false, hasher);
    TKeySuggestion out;
    if (s1.Rows == 0 || s2.Rows == 0)
        return out;

    TKeyTable table1, table2;
    std::vector<bool> unique(pairs.size()), measure(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        measure[k] = IsMeasureColumn(g1, pairs[k].Col1, s1.First, s1.First + s1.Rows - 1);
        unique[k] = !measure[k] && table1.Fill(Keys(s1, k, k)) && table2.Fill(Keys(s2, k, k));
    }

    TScorer scorer(s1, s2, pairs, options);
    auto weigh = [&](size_t a, size_t b) {
        const std::vector<uint64_t> keys1 = Keys(s1, a, b);
        if (!table1.Fill(keys1) || !table2.Fill(Keys(s2, a, b)))
            return;
        TKeyCandidate c{pairs[a].Col1, b == a ? 0 : pairs[b].Col1, pairs[a].Col2, b == a ? 0 : pairs[b].Col2};
        scorer.Score(c, [&](int r1) { return table2.Row(keys1[static_cast<size_t>(r1)]); });
        out.Candidates.push_back(c);
    };
    for (size_t k = 0; k < pairs.size(); ++k) {
        if (unique[k])
            weigh(k, k);
        const size_t n = k + 1;
        if (n < pairs.size() && pairs[n].Col1 == pairs[k].Col1 + 1 && !unique[k] && !unique[n] &&
            !measure[k] && !measure[n])
            weigh(k, n);
    }
    for (const TKeyCandidate& c : out.Candidates)
        if (!out.Best || Better(c, *out.Best))
            out.Best = c;
    return out;
}

TText DescribeKey(const TKeyCandidate& key, const TDezeDataGrid& g1, int titleRow1, const TDezeDataGrid& g2,
                  int titleRow2) {
    auto column = [](const TDezeDataGrid& g, int row, int32_t col) {
        const std::string title = RawTitle(g, row, col);
        return Utf16ToUtf8(ColumnRefName(col)) + (title.empty() ? "" : " " + title);
    };
    auto side = [&](const TDezeDataGrid& g, int row, int32_t a, int32_t b) {
        std::vector<TTextPart> columns = {column(g, row, a)};
        if (b > 0)
            columns.emplace_back(column(g, row, b));
        return TText::Listed(columns);
    };
    return TText(
        TR_FORM("Engine", "关键列 文件1 %1 = 文件2 %2：%3，%4，%5"),
        {side(g1, titleRow1, key.File1Key1, key.File1Key2), side(g2, titleRow2, key.File2Key1, key.File2Key2),
         // Each count with its own words: a translation says one in the singular.
         TText::Counted(TR_COUNT_FORM("Engine", "匹配 %n 行"), key.RowsMatched),
         TText::Counted(TR_COUNT_FORM("Engine", "相同单元格 %n"),
                        static_cast<int>(std::min<int64_t>(key.CellsEqual, INT32_MAX))),
         TText::Counted(TR_COUNT_FORM("Engine", "无对应 %n 行"), key.Unmatched)});
}

}  // namespace pelsora
