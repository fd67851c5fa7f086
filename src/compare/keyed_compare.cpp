#include "compare/keyed_compare.h"

#include <algorithm>
#include <unordered_map>

#include "platform/codepage.h"

namespace pelsora {
namespace {

// A pair with its action resolved once: what happens when the values differ, and the groups of the
// untrimmed action text that decide the same-colour marking.
struct TPreparedPair {
    enum Kind : uint8_t { None, Update1, Update2, Color1, Color2, Annotate1, Annotate2 };
    int32_t Col1 = 0, Col2 = 0;
    Kind OnDiffer = None;
    bool Group1 = false, Group2 = false;
};

// Action texts are compared as 8-bit texts; group membership is a byte-wise "occurs inside".
bool InGroup(std::u16string_view action, std::u16string_view group) {
    std::string text = Codepage::FromUnicode(action);
    return !text.empty() && Codepage::FromUnicode(group).find(text) != std::string::npos;
}

std::string TrimControls(std::string text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

std::vector<TPreparedPair> PreparePairs(const std::vector<TColumnPair>& pairs) {
    static const std::pair<std::u16string_view, TPreparedPair::Kind> kinds[] = {
        {kActionUpdate1, TPreparedPair::Update1},     {kActionUpdate2, TPreparedPair::Update2},
        {kActionColor1, TPreparedPair::Color1},       {kActionColor2, TPreparedPair::Color2},
        {kActionAnnotate1, TPreparedPair::Annotate1}, {kActionAnnotate2, TPreparedPair::Annotate2},
    };
    std::vector<TPreparedPair> out;
    out.reserve(pairs.size());
    for (const TColumnPair& p : pairs) {
        TPreparedPair q;
        q.Col1 = p.Col1;
        q.Col2 = p.Col2;
        std::string trimmed = TrimControls(Codepage::FromUnicode(p.Action));
        for (const auto& [text, kind] : kinds) {
            if (trimmed == Codepage::FromUnicode(text))
                q.OnDiffer = kind;
        }
        q.Group1 = InGroup(p.Action, kGroupFile1);
        q.Group2 = InGroup(p.Action, kGroupFile2);
        out.push_back(q);
    }
    return out;
}

// Compares the column pairs of a matched pair of rows and applies their actions. Earlier pairs' writes
// are seen by later pairs, and by the next partner row of the same file 1 row.
void ApplyPairs(TDezeDataGrid& g1, TDezeDataGrid& g2, int r1, int r2, const std::vector<TPreparedPair>& pairs,
                const TMarkColors& colors, bool markSame) {
    std::u16string scratchA, scratchB;
    for (const TPreparedPair& p : pairs) {
        std::u16string_view a = CellText(g1, p.Col1, r1, scratchA);
        std::u16string_view b = CellText(g2, p.Col2, r2, scratchB);
        bool write1 = IsDataCell(p.Col1, r1);
        bool write2 = IsDataCell(p.Col2, r2);
        if (a != b) {
            switch (p.OnDiffer) {
                case TPreparedPair::Update1:
                    if (write1)
                        g1.Cells(p.Col1, r1).SetValue(g2.Cells(p.Col2, r2).Value());
                    break;
                case TPreparedPair::Update2:
                    if (write2)
                        g2.Cells(p.Col2, r2).SetValue(g1.Cells(p.Col1, r1).Value());
                    break;
                case TPreparedPair::Color1:
                    if (write1)
                        g1.Cells(p.Col1, r1).SetColor(colors.Differ);
                    break;
                case TPreparedPair::Color2:
                    if (write2)
                        g2.Cells(p.Col2, r2).SetColor(colors.Differ);
                    break;
                case TPreparedPair::Annotate1:
                    if (write1) {
                        std::u16string text = std::u16string(a) + u" [" + std::u16string(b) + u"]";
                        TZcCellRef cell = g1.Cells(p.Col1, r1);
                        cell.SetAsString(text);
                        cell.SetColor(colors.Differ);
                    }
                    break;
                case TPreparedPair::Annotate2:
                    if (write2) {
                        std::u16string text = std::u16string(b) + u" [" + std::u16string(a) + u"]";
                        TZcCellRef cell = g2.Cells(p.Col2, r2);
                        cell.SetAsString(text);
                        cell.SetColor(colors.Differ);
                    }
                    break;
                case TPreparedPair::None:
                    break;
            }
        } else if (markSame) {
            if (p.Group1 && write1)
                g1.Cells(p.Col1, r1).SetColor(colors.Same);
            if (p.Group2 && write2)
                g2.Cells(p.Col2, r2).SetColor(colors.Same);
        }
    }
}

// The key of a row: the texts of its used key columns in the user's code page, compared byte for byte.
// The first text's length comes first so that the two texts cannot run into each other.
std::string RowKey(const TDezeDataGrid& grid, int row, int32_t key1, int32_t key2) {
    std::u16string scratch;
    std::string k1 = key1 > 0 ? Codepage::FromUnicode(CellText(grid, key1, row, scratch)) : std::string();
    std::string k2 = key2 > 0 ? Codepage::FromUnicode(CellText(grid, key2, row, scratch)) : std::string();
    std::string key;
    key.reserve(4 + k1.size() + k2.size());
    auto n = static_cast<uint32_t>(k1.size());
    for (int i = 0; i < 4; ++i)
        key += static_cast<char>((n >> (8 * i)) & 0xFF);
    key += k1;
    key += k2;
    return key;
}

// The file 2 rows of the range that have no partner yet, grouped by key. Take(key, after) gives the
// first such row below `after` and marks it taken, which is what the row-by-row scan finds: the scan
// skips tagged rows, and only matching tags a file 2 row. The file 2 keys of untaken rows never change
// during the main pass (pair actions write only the matched rows), so the index stays exact; a file 1
// key may change, and the caller then asks again with the new key from the last matched row on.
class TKeyIndex {
  public:
    TKeyIndex(TDezeDataGrid& g2, int first, int last, int32_t key1, int32_t key2) {
        std::vector<int> rows, ids;
        for (int r = first; r <= last; ++r) {
            if (!g2.Rows(r).Tag().empty())
                continue;
            auto [it, added] = ids_.try_emplace(RowKey(g2, r, key1, key2), static_cast<int>(ids_.size()));
            rows.push_back(r);
            ids.push_back(it->second);
        }
        // Counting sort by key id keeps the rows of one key in increasing order.
        begin_.assign(ids_.size() + 1, 0);
        for (int id : ids)
            ++begin_[static_cast<size_t>(id) + 1];
        for (size_t i = 1; i < begin_.size(); ++i)
            begin_[i] += begin_[i - 1];
        std::vector<int> fill(begin_.begin(), begin_.end() - 1);
        order_.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            order_[static_cast<size_t>(fill[static_cast<size_t>(ids[i])]++)] = rows[i];
        next_.resize(order_.size() + 1);
        for (size_t i = 0; i < next_.size(); ++i)
            next_[i] = static_cast<int>(i);
    }

    int Take(const std::string& key, int after) {
        auto it = ids_.find(key);
        if (it == ids_.end())
            return -1;
        int b = begin_[static_cast<size_t>(it->second)];
        int e = begin_[static_cast<size_t>(it->second) + 1];
        int i = static_cast<int>(std::upper_bound(order_.begin() + b, order_.begin() + e, after) -
                                 order_.begin());
        int j = Find(i);
        if (j >= e)
            return -1;
        next_[static_cast<size_t>(j)] = j + 1;
        return order_[static_cast<size_t>(j)];
    }

  private:
    // The first untaken position at or after i (order_.size() when none): union-find with path halving.
    int Find(int i) {
        while (next_[static_cast<size_t>(i)] != i) {
            int up = next_[static_cast<size_t>(next_[static_cast<size_t>(i)])];
            next_[static_cast<size_t>(i)] = up;
            i = up;
        }
        return i;
    }

    std::unordered_map<std::string, int> ids_;
    std::vector<int> begin_;  // rows of key id k are order_[begin_[k] .. begin_[k + 1])
    std::vector<int> order_;
    std::vector<int> next_;
};

void AppendUnmatched(TDezeDataGrid& from, int first, int last, int32_t fromKey1, int32_t fromKey2,
                     TDezeDataGrid& to, int32_t toKey1, int32_t toKey2, bool toIsFile1,
                     const std::vector<TColumnPair>& pairs, TColor color) {
    auto copy = [&](int32_t toCol, int n, int32_t fromCol, int r) {
        if (!IsDataCell(toCol, n))
            return;
        TZcCellRef cell = to.Cells(toCol, n);
        cell.SetAsString(from.Cells(fromCol, r).AsString());
        cell.SetColor(color);
    };
    for (int r = first; r <= last; ++r) {
        if (!from.Rows(r).Tag().empty())
            continue;
        to.SetRowCount(to.RowCount() + 1);
        int n = to.RowCount() - 1;
        if (toKey1 > 0)
            copy(toKey1, n, fromKey1, r);
        if (toKey2 > 0)
            copy(toKey2, n, fromKey2, r);
        for (const TColumnPair& p : pairs) {
            if (toIsFile1)
                copy(p.Col1, n, p.Col2, r);
            else
                copy(p.Col2, n, p.Col1, r);
        }
    }
}

void ColorUnmatchedRows(TDezeDataGrid& grid, int first, int last, TColor color) {
    last = std::min(last, grid.RowCount() - 1);
    for (int r = std::max(first, 1); r <= last; ++r) {
        if (!grid.Rows(r).Tag().empty())
            continue;
        for (int c = 1; c < grid.ColCount(); ++c)
            grid.Cells(c, r).SetColor(color);
    }
}

void MarkUnmatchedRows(TDezeDataGrid& g1, TDezeDataGrid& g2, const TKeyedSettings& s) {
    if (s.Pairs.empty() || IsWhiteOrBlack(s.Colors.NoPartner))
        return;
    const std::u16string& action = s.Pairs.front().Action;
    const TColor color = s.Colors.NoPartner;
    if (InGroup(action, kGroupFile1)) {
        AppendUnmatched(g2, std::max(s.First2, 1), std::min(s.Last2, g2.RowCount() - 1), s.File2Key1,
                        s.File2Key2, g1, s.File1Key1, s.File1Key2, true, s.Pairs, color);
        ColorUnmatchedRows(g1, s.First1, s.Last1, color);
    }
    if (InGroup(action, kGroupFile2)) {
        AppendUnmatched(g1, std::max(s.First1, 1), std::min(s.Last1, g1.RowCount() - 1), s.File1Key1,
                        s.File1Key2, g2, s.File2Key1, s.File2Key2, false, s.Pairs, color);
        ColorUnmatchedRows(g2, s.First2, s.Last2, color);
    }
}

void ClearRowTags(TDezeDataGrid& g1, TDezeDataGrid& g2) {
    for (TDezeDataGrid* g : {&g1, &g2}) {
        for (int r = 1; r < g->RowCount(); ++r) {
            if (!g->Rows(r).Tag().empty())
                g->Rows(r).SetTag(std::u16string());
        }
    }
}

std::u16string DecimalText(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

TKeyedSettings ReadKeyedSettings(TDezeDataGrid& settings, TNumberReader& numbers) {
    TKeyedSettings s;
    s.First1 = numbers.Read(settings.Cells(2, kSetRowFile1Rows), "文件1起始行");
    s.Last1 = numbers.Read(settings.Cells(3, kSetRowFile1Rows), "文件1终止行");
    s.First2 = numbers.Read(settings.Cells(2, kSetRowFile2Rows), "文件2起始行");
    s.Last2 = numbers.Read(settings.Cells(3, kSetRowFile2Rows), "文件2终止行");
    s.File1Key1 = numbers.Read(settings.Cells(2, kSetRowFile1Cols), "文件1的关键列");
    s.File1Key2 = numbers.Read(settings.Cells(3, kSetRowFile1Cols), "文件1的关键列2");
    s.File2Key1 = numbers.Read(settings.Cells(2, kSetRowFile2Cols), "文件2的关键列");
    s.File2Key2 = numbers.Read(settings.Cells(3, kSetRowFile2Cols), "文件2的关键列2");
    s.Colors = ReadMarkColors(settings);
    for (int p = kSetFirstPairRow; p < settings.RowCount(); ++p) {
        TColumnPair pair;
        pair.Col1 = numbers.ReadColumn(settings.Cells(1, p), "文件1");
        pair.Col2 = numbers.ReadColumn(settings.Cells(2, p), "文件2");
        pair.Action = settings.Cells(3, p).AsString();
        s.Pairs.push_back(std::move(pair));
    }
    return s;
}

void RunKeyedComparison(TDezeDataGrid& g1, TDezeDataGrid& g2, const TKeyedSettings& s,
                        TCompareProgress& progress) {
    const std::vector<TPreparedPair> pairs = PreparePairs(s.Pairs);
    const bool markSame = !IsWhiteOrBlack(s.Colors.Same);
    const int first1 = std::max(s.First1, 1), last1 = std::min(s.Last1, g1.RowCount() - 1);
    const int first2 = std::max(s.First2, 1), last2 = std::min(s.Last2, g2.RowCount() - 1);

    // A pair that writes a file 1 key column changes the key of the row being matched.
    bool keyMayChange = false;
    for (const TPreparedPair& p : pairs) {
        bool writes1 = p.OnDiffer == TPreparedPair::Update1 || p.OnDiffer == TPreparedPair::Annotate1;
        if (writes1 &&
            ((s.File1Key1 > 0 && p.Col1 == s.File1Key1) || (s.File1Key2 > 0 && p.Col1 == s.File1Key2)))
            keyMayChange = true;
    }

    TKeyIndex index(g2, first2, last2, s.File2Key1, s.File2Key2);
    for (int r1 = first1; r1 <= last1; ++r1) {
        progress.SetPosition(r1);
        progress.Repaint();
        bool matched = false;
        std::string key = RowKey(g1, r1, s.File1Key1, s.File1Key2);
        std::u16string tag;
        int after = first2 - 1;
        for (int r2; (r2 = index.Take(key, after)) >= 0; after = r2) {
            if (!matched) {
                tag = DecimalText(r1);
                g1.Rows(r1).SetTag(tag);
                matched = true;
            }
            g2.Rows(r2).SetTag(tag);
            ApplyPairs(g1, g2, r1, r2, pairs, s.Colors, markSame);
            if (keyMayChange)
                key = RowKey(g1, r1, s.File1Key1, s.File1Key2);
        }
        if (!matched && IsDataCell(s.File1Key1, r1))
            g1.Cells(s.File1Key1, r1).SetColor(s.Colors.NoPartner);
    }

    MarkUnmatchedRows(g1, g2, s);
    ClearRowTags(g1, g2);
}

}  // namespace pelsora
