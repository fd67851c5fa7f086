#include "compare/keyed_compare.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "compare/formula_compare.h"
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
    TTextComparer Comparer;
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

std::vector<TPreparedPair> PreparePairs(const std::vector<TColumnPair>& pairs,
                                        const TCompareOptions& options) {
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
        q.Comparer = TTextComparer(options, p.Tolerance);
        out.push_back(std::move(q));
    }
    return out;
}
// One run's panes and what every step needs.
struct TRun {
    TDezeDataGrid& g1;
    TDezeDataGrid& g2;
    const TKeyedSettings& s;
    std::vector<TPreparedPair> pairs;
    bool markSame;
    TCellPainter paint1, paint2;
    std::u16string scratchA, scratchB;
    TCompareListener* listen = nullptr;
    bool rowMarked = false;  // a pair of the file 1 row being matched took the differ colour
    // 比较公式: the rows and columns the run pairs, through which formulas are compared.
    bool formulas = false;
    TFormulaPairing pairing;

    TRun(TDezeDataGrid& e1, TDezeDataGrid& e2, const TKeyedSettings& settings)
        : g1(e1),
          g2(e2),
          s(settings),
          pairs(PreparePairs(settings.Pairs, settings.Options)),
          markSame(!IsWhiteOrBlack(settings.Colors.Same)),
          paint1(e1),
          paint2(e2) {}
};

// The formulas of a pair's two cells and how they differ, when formulas are compared and differ.
struct TPairFormulas {
    std::u16string Formula1, Formula2;
    std::optional<TDiffKind> Kind;
};

TPairFormulas PairFormulas(const TRun& run, const TPreparedPair& p, const TZcCell* cell1,
                           const TZcCell* cell2, int r1, int r2) {
    TPairFormulas f;
    if (!run.formulas)
        return f;
    f.Formula1 = FormulaTextOf(cell1);
    f.Formula2 = FormulaTextOf(cell2);
    f.Kind = CompareFormulas(f.Formula1, f.Formula2, run.pairing, p.Col1, r1, p.Col2, r2);
    return f;
}

// The listener's view of a pair: the action it took and the pane whose cell took the differ colour
// (the formula colour where only the formulas differ); the formulas where they differ.
void HearDiffer(TRun& run, int index, int r1, int r2, std::u16string_view a, std::u16string_view b,
                bool write1, bool write2, const TPairFormulas& formulas, bool valuesSame) {
    static_assert(static_cast<int>(TPreparedPair::Annotate2) == static_cast<int>(TDiffAction::Annotate2));
    const TPreparedPair& p = run.pairs[static_cast<size_t>(index)];
    int marked = 0;
    if ((p.OnDiffer == TPreparedPair::Color1 || p.OnDiffer == TPreparedPair::Annotate1) && write1)
        marked = 1;
    if ((p.OnDiffer == TPreparedPair::Color2 || p.OnDiffer == TPreparedPair::Annotate2) && write2)
        marked = 2;
    run.rowMarked = run.rowMarked || marked != 0;
    if (formulas.Kind)
        run.listen->FormulasDiffer(index, r1, r2, valuesSame ? *formulas.Kind : TDiffKind::Changed, a, b,
                                   formulas.Formula1, formulas.Formula2, static_cast<TDiffAction>(p.OnDiffer),
                                   marked);
    else
        run.listen->CellsDiffer(index, r1, r2, a, b, static_cast<TDiffAction>(p.OnDiffer), marked);
}

// The value of one file's cell copied into the other's, with its formula where formulas are compared.
void CopyPairCell(TDezeDataGrid& to, int toCol, int toRow, TDezeDataGrid& from, int fromCol, int fromRow,
                  std::u16string_view formula) {
    to.Cells(toCol, toRow).SetValue(from.Cells(fromCol, fromRow).Value());
    if (!formula.empty())
        PasteFormula(to, toCol, toRow, formula, fromCol, fromRow);
}

void HearSame(TRun& run, const TPreparedPair& p, int r1, int r2, bool write1, bool write2) {
    if (p.Group1 && write1)
        run.listen->SameMarked(1, p.Col1, r1);
    if (p.Group2 && write2)
        run.listen->SameMarked(2, p.Col2, r2);
}

// Compares the column pairs of a matched pair of rows and applies their actions. Earlier pairs' writes
// are seen by later pairs, and by the next partner row of the same file 1 row.
void ApplyPairs(TRun& run, int r1, int r2) {
    TDezeDataGrid& g1 = run.g1;
    TDezeDataGrid& g2 = run.g2;
    const TColor differ = run.s.Colors.Differ;
    // The two rows' cells, looked up once: both rows lie in their panes, and the pairs' writes add
    // cells to these rows only, which keeps the rows where they are.
    const TZcRowCells& cells1 = std::as_const(g1).RowCells(r1);
    const TZcRowCells& cells2 = std::as_const(g2).RowCells(r2);
    for (TPreparedPair& p : run.pairs) {
        const TZcCell* cell1 = cells1.Find(p.Col1);
        const TZcCell* cell2 = cells2.Find(p.Col2);
        std::u16string_view a, b;
        const bool sameNumber = SameNumber(cell1, cell2);
        const bool same = sameNumber ||
                          (a = CellText(cell1, run.scratchA)) == (b = CellText(cell2, run.scratchB)) ||
                          (!p.Comparer.Exact() && p.Comparer.Same(a, b));
        const bool write1 = IsDataCell(p.Col1, r1);
        const bool write2 = IsDataCell(p.Col2, r2);
        const TPairFormulas formulas = PairFormulas(run, p, cell1, cell2, r1, r2);
        if (same && formulas.Kind) {
            // Equal values, different formulas: marked in the formula colour, or copied with the formula.
            if (sameNumber) {
                a = CellText(cell1, run.scratchA);
                b = CellText(cell2, run.scratchB);
            }
            if (run.listen)
                HearDiffer(run, static_cast<int>(&p - run.pairs.data()), r1, r2, a, b, write1, write2,
                           formulas, true);
            switch (p.OnDiffer) {
                case TPreparedPair::Update1:
                    if (write1)
                        CopyPairCell(g1, p.Col1, r1, g2, p.Col2, r2, formulas.Formula2);
                    break;
                case TPreparedPair::Update2:
                    if (write2)
                        CopyPairCell(g2, p.Col2, r2, g1, p.Col1, r1, formulas.Formula1);
                    break;
                case TPreparedPair::Color1:
                case TPreparedPair::Annotate1:
                    if (write1)
                        run.paint1.Paint(p.Col1, r1, run.s.Colors.Formula);
                    break;
                case TPreparedPair::Color2:
                case TPreparedPair::Annotate2:
                    if (write2)
                        run.paint2.Paint(p.Col2, r2, run.s.Colors.Formula);
                    break;
                case TPreparedPair::None:
                    break;
            }
            continue;
        }
        if (same) {
            if (run.markSame && p.Group1 && write1)
                run.paint1.Paint(p.Col1, r1, run.s.Colors.Same);
            if (run.markSame && p.Group2 && write2)
                run.paint2.Paint(p.Col2, r2, run.s.Colors.Same);
            // Only the pairs of the same file 1 row can cover its differ marks.
            if (run.listen && run.markSame && run.rowMarked)
                HearSame(run, p, r1, r2, write1, write2);
            continue;
        }
        if (run.listen)
            HearDiffer(run, static_cast<int>(&p - run.pairs.data()), r1, r2, a, b, write1, write2, formulas,
                       false);
        switch (p.OnDiffer) {
            case TPreparedPair::Update1:
                if (write1)
                    CopyPairCell(g1, p.Col1, r1, g2, p.Col2, r2, formulas.Formula2);
                break;
            case TPreparedPair::Update2:
                if (write2)
                    CopyPairCell(g2, p.Col2, r2, g1, p.Col1, r1, formulas.Formula1);
                break;
            case TPreparedPair::Color1:
                if (write1)
                    run.paint1.Paint(p.Col1, r1, differ);
                break;
            case TPreparedPair::Color2:
                if (write2)
                    run.paint2.Paint(p.Col2, r2, differ);
                break;
            case TPreparedPair::Annotate1:
                if (write1) {
                    g1.Cells(p.Col1, r1).SetAsString(std::u16string(a) + u" [" + std::u16string(b) + u"]");
                    run.paint1.Paint(p.Col1, r1, differ);
                }
                break;
            case TPreparedPair::Annotate2:
                if (write2) {
                    g2.Cells(p.Col2, r2).SetAsString(std::u16string(b) + u" [" + std::u16string(a) + u"]");
                    run.paint2.Paint(p.Col2, r2, differ);
                }
                break;
            case TPreparedPair::None:
                break;
        }
    }
}

// How a row's key is read: its key columns and the text options that apply to them.
struct TKeyColumns {
    int32_t Key1 = 0, Key2 = 0;
    const TCompareOptions* Options = nullptr;  // null or none on: the texts as they are
    std::u16string scratch, normalized;

    std::u16string_view Text(const TDezeDataGrid& grid, int32_t col, int row) {
        std::u16string_view text = CellText(grid, col, row, scratch);
        return Options ? NormalizedText(text, *Options, normalized) : text;
    }
};

TKeyColumns KeyColumns(int32_t key1, int32_t key2, const TCompareOptions& options) {
    return {key1, key2, HasTextOptions(options) ? &options : nullptr, {}, {}};
}

}  // namespace

void AppendKeyText(std::string& key, std::u16string_view text) {
    const size_t start = key.size();
    key.resize(start + text.size());
    char* out = key.data() + start;
    for (char16_t ch : text) {
        if (ch >= 0x80) {
            key.resize(start);
            key += Codepage::FromUnicode(text);
            return;
        }
        *out++ = static_cast<char>(ch);
    }
}

namespace {

// The key of a row: the texts of its used key columns in the user's code page, compared byte for byte.
// The first text's length comes first so that the two texts cannot run into each other.
void RowKey(const TDezeDataGrid& grid, int row, TKeyColumns& k, std::string& key) {
    key.assign(4, '\0');
    if (k.Key1 > 0)
        AppendKeyText(key, k.Text(grid, k.Key1, row));
    const auto n = static_cast<uint32_t>(key.size() - 4);
    for (int i = 0; i < 4; ++i)
        key[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    if (k.Key2 > 0)
        AppendKeyText(key, k.Text(grid, k.Key2, row));
}

// The file 2 rows of the range that have no partner yet, grouped by key. Take(key, after) gives the
// first such row below `after` and marks it taken, which is what the row-by-row scan finds: the scan
// skips tagged rows, and only matching tags a file 2 row. The file 2 keys of untaken rows never change
// during the main pass (pair actions write only the matched rows), so the index stays exact; a file 1
// key may change, and the caller then asks again with the new key from the last matched row on.
class TKeyIndex {
  public:
    TKeyIndex(TDezeDataGrid& g2, int first, int last, TKeyColumns keys) {
        std::vector<int> rows, ids;
        std::string key;
        size_t capacity = 16;
        while (capacity < 2 * static_cast<size_t>(std::max(last - first + 1, 0)))
            capacity *= 2;
        slots_.assign(capacity, 0);
        for (int r = first; r <= last; ++r) {
            if (!g2.Rows(r).Tag().empty())
                continue;
            RowKey(g2, r, keys, key);
            rows.push_back(r);
            ids.push_back(Insert(key));
        }
        // Counting sort by key id keeps the rows of one key in increasing order.
        begin_.assign(hashes_.size() + 1, 0);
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
        const int id = Find(key);
        if (id < 0)
            return -1;
        const int b = begin_[static_cast<size_t>(id)];
        const int e = begin_[static_cast<size_t>(id) + 1];
        const int i = static_cast<int>(std::upper_bound(order_.begin() + b, order_.begin() + e, after) -
                                       order_.begin());
        const int j = FirstUntaken(i);
        if (j >= e)
            return -1;
        next_[static_cast<size_t>(j)] = j + 1;
        return order_[static_cast<size_t>(j)];
    }

  private:
    // Open addressing over the key ids; each slot holds id + 1, 0 when free.
    int Insert(const std::string& key) {
        const uint64_t h = std::hash<std::string>{}(key);
        size_t i = h & (slots_.size() - 1);
        for (; slots_[i]; i = (i + 1) & (slots_.size() - 1)) {
            const uint32_t id = slots_[i] - 1;
            if (hashes_[id] == h && KeyOf(id) == key)
                return static_cast<int>(id);
        }
        const auto id = static_cast<uint32_t>(hashes_.size());
        hashes_.push_back(h);
        keyStart_.push_back(keys_.size());
        keys_ += key;
        slots_[i] = id + 1;
        return static_cast<int>(id);
    }

    int Find(const std::string& key) const {
        const uint64_t h = std::hash<std::string>{}(key);
        for (size_t i = h & (slots_.size() - 1); slots_[i]; i = (i + 1) & (slots_.size() - 1)) {
            const uint32_t id = slots_[i] - 1;
            if (hashes_[id] == h && KeyOf(id) == key)
                return static_cast<int>(id);
        }
        return -1;
    }

    std::string_view KeyOf(uint32_t id) const {
        const size_t end = id + 1 < keyStart_.size() ? keyStart_[id + 1] : keys_.size();
        return std::string_view(keys_).substr(keyStart_[id], end - keyStart_[id]);
    }

    // The first untaken position at or after i (order_.size() when none): union-find with path halving.
    int FirstUntaken(int i) {
        while (next_[static_cast<size_t>(i)] != i) {
            const int up = next_[static_cast<size_t>(next_[static_cast<size_t>(i)])];
            next_[static_cast<size_t>(i)] = up;
            i = up;
        }
        return i;
    }

    std::vector<uint32_t> slots_;   // a power of two, at least twice the row count
    std::vector<uint64_t> hashes_;  // per key id
    std::vector<size_t> keyStart_;  // per key id: where its bytes start in keys_
    std::string keys_;
    std::vector<int> begin_;  // rows of key id k are order_[begin_[k] .. begin_[k + 1])
    std::vector<int> order_;
    std::vector<int> next_;
};

// The rows and columns the run pairs, told before it changes anything: each file 1 row with the file 2
// row of its first match (the file 2 rows of each key taken in order, as the run takes them), each
// column pair's columns and the key columns.
TFormulaPairing KeyedPairing(TDezeDataGrid& g1, TDezeDataGrid& g2, const TKeyedSettings& s, int first1,
                             int last1, int first2, int last2) {
    TFormulaPairing pairing;
    TKeyIndex index(g2, first2, last2, KeyColumns(s.File2Key1, s.File2Key2, s.Options));
    TKeyColumns keys1 = KeyColumns(s.File1Key1, s.File1Key2, s.Options);
    std::string key;
    for (int r1 = first1; r1 <= last1; ++r1) {
        RowKey(g1, r1, keys1, key);
        if (const int r2 = index.Take(key, first2 - 1); r2 >= 0)
            pairing.Rows.Add(r1, r2);
    }
    for (const TColumnPair& p : s.Pairs)
        pairing.Cols.Add(p.Col1, p.Col2);
    for (auto [k1, k2] : {std::pair{s.File1Key1, s.File2Key1}, std::pair{s.File1Key2, s.File2Key2}})
        if (k1 > 0 && k2 > 0)
            pairing.Cols.Add(k1, k2);
    pairing.Rows.Finish();
    pairing.Cols.Finish();
    return pairing;
}

// Tells the listener about a row with the texts of its key columns.
template <typename F>
void HearRow(TRun& run, const TDezeDataGrid& grid, int row, int32_t key1, int32_t key2, F&& tell) {
    std::u16string_view k1 = key1 > 0 ? CellText(grid, key1, row, run.scratchA) : std::u16string_view();
    std::u16string_view k2 = key2 > 0 ? CellText(grid, key2, row, run.scratchB) : std::u16string_view();
    tell(k1, k2);
}

// What the listener is told before the run: the ranges it visits, the key columns, the pairs and the
// colours.
TRunSetup KeyedSetup(const TDezeDataGrid& g1, const TDezeDataGrid& g2, const TKeyedSettings& s, int first1,
                     int last1, int first2, int last2) {
    TRunSetup setup;
    setup.Mode = TRunMode::Keyed;
    setup.First1 = first1;
    setup.Last1 = last1;
    setup.First2 = first2;
    setup.Last2 = last2;
    setup.File1Key1 = s.File1Key1;
    setup.File1Key2 = s.File1Key2;
    setup.File2Key1 = s.File2Key1;
    setup.File2Key2 = s.File2Key2;
    for (const TColumnPair& p : s.Pairs)
        setup.Columns.emplace_back(p.Col1, p.Col2);
    setup.Colors = s.Colors;
    setup.Options = s.Options;
    FillColumnTitles(setup, g1, g2);
    return setup;
}

// Appends the untagged rows first..last of `from` below the last row of `to`: their keys and pair
// values in the no-partner colour. A number stays a number with its number format (a date stays a
// date, 88.00 keeps its decimals), so the appended cells look like their source and can be summed;
// everything else is copied as its text.
void AppendUnmatched(TRun& run, bool toFile1) {
    TDezeDataGrid& from = toFile1 ? run.g2 : run.g1;
    TDezeDataGrid& to = toFile1 ? run.g1 : run.g2;
    TCellPainter& paint = toFile1 ? run.paint1 : run.paint2;
    const TKeyedSettings& s = run.s;
    const int first = std::max(toFile1 ? s.First2 : s.First1, 1);
    const int last = std::min(toFile1 ? s.Last2 : s.Last1, from.RowCount() - 1);
    const int32_t fromKey1 = toFile1 ? s.File2Key1 : s.File1Key1,
                  fromKey2 = toFile1 ? s.File2Key2 : s.File1Key2;
    const int32_t toKey1 = toFile1 ? s.File1Key1 : s.File2Key1, toKey2 = toFile1 ? s.File1Key2 : s.File2Key2;
    auto copy = [&](int32_t toCol, int n, int32_t fromCol, int r) {
        if (!IsDataCell(toCol, n))
            return;
        const TZcCell* source = from.CellAt(fromCol, r);
        const bool number = source && (source->ValueType() == zvtNumber || source->ValueType() == zvtInteger);
        TZcCellRef cell = to.Cells(toCol, n);
        if (source && source->ValueType() == zvtNumber)
            cell.SetAsFloat(source->AsFloat());
        else if (number)
            cell.SetAsInteger(source->AsInteger());
        else
            cell.SetAsString(CellText(from, fromCol, r, run.scratchA));
        if (number) {
            const std::u16string& format = from.CellStyle(fromCol, r).FormatString;
            if (!format.empty()) {
                TZcStyle style = cell.Style();
                style.FormatString = format;
                cell.SetStyle(style);
            }
        }
        paint.Paint(toCol, n, s.Colors.NoPartner);
    };
    for (int r = first; r <= last; ++r) {
        if (!from.Rows(r).Tag().empty())
            continue;
        to.SetRowCount(to.RowCount() + 1);
        const int n = to.RowCount() - 1;
        if (toKey1 > 0)
            copy(toKey1, n, fromKey1, r);
        if (toKey2 > 0)
            copy(toKey2, n, fromKey2, r);
        for (const TPreparedPair& p : run.pairs) {
            if (toFile1)
                copy(p.Col1, n, p.Col2, r);
            else
                copy(p.Col2, n, p.Col1, r);
        }
        if (run.listen)
            HearRow(run, from, r, fromKey1, fromKey2,
                    [&](auto k1, auto k2) { run.listen->RowAppended(toFile1 ? 1 : 2, n, r, k1, k2); });
    }
}

// Colours every cell from column 1 on of the untagged rows first..last.
void ColorUnmatchedRows(TDezeDataGrid& grid, TCellPainter& paint, int first, int last, TColor color) {
    last = std::min(last, grid.RowCount() - 1);
    for (int r = std::max(first, 1); r <= last; ++r) {
        if (!grid.Rows(r).Tag().empty())
            continue;
        for (int c = 1; c < grid.ColCount(); ++c)
            paint.Paint(c, r, color);
    }
}

// The pass over rows without a partner, run when the no-partner colour is neither white nor black; the
// first pair's action text, untrimmed, says which file receives the other's unmatched rows.
void MarkUnmatchedRows(TRun& run) {
    const TKeyedSettings& s = run.s;
    const TUnmatchedHandling h = UnmatchedHandling(s);
    if (h.AppendTo1)
        AppendUnmatched(run, true);
    if (h.Mark1)
        ColorUnmatchedRows(run.g1, run.paint1, s.First1, s.Last1, s.Colors.NoPartner);
    if (h.AppendTo2)
        AppendUnmatched(run, false);
    if (h.Mark2)
        ColorUnmatchedRows(run.g2, run.paint2, s.First2, s.Last2, s.Colors.NoPartner);
}

void ClearRowTags(TDezeDataGrid& g1, TDezeDataGrid& g2) {
    for (TDezeDataGrid* g : {&g1, &g2}) {
        for (int r = 1; r < g->RowCount(); ++r) {
            if (!g->Rows(r).Tag().empty())
                g->Rows(r).SetTag(std::u16string());
        }
    }
}

// Row tags are the run's match marks: a run that stops half way (an error, a failed allocation) must
// not leave them behind, or the next run would skip the file 2 rows they mark.
class TTagsEmptiedOnExit {
  public:
    TTagsEmptiedOnExit(TDezeDataGrid& g1, TDezeDataGrid& g2) : g1_(g1), g2_(g2) {}
    ~TTagsEmptiedOnExit() { ClearRowTags(g1_, g2_); }
    TTagsEmptiedOnExit(const TTagsEmptiedOnExit&) = delete;
    TTagsEmptiedOnExit& operator=(const TTagsEmptiedOnExit&) = delete;

  private:
    TDezeDataGrid& g1_;
    TDezeDataGrid& g2_;
};

std::u16string DecimalText(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

TUnmatchedHandling UnmatchedHandling(const TKeyedSettings& s) {
    TUnmatchedHandling h;
    if (s.Pairs.empty() || IsWhiteOrBlack(s.Colors.NoPartner))
        return h;
    const std::u16string& action = s.Pairs.front().Action;
    const bool file1 = InGroup(action, kGroupFile1), file2 = InGroup(action, kGroupFile2);
    if (!s.AppendUnmatched) {
        h.Mark1 = h.Mark2 = file1 || file2;
        return h;
    }
    h.AppendTo1 = h.Mark1 = file1;
    h.AppendTo2 = h.Mark2 = file2;
    return h;
}

void RunKeyedComparison(TDezeDataGrid& g1, TDezeDataGrid& g2, const TKeyedSettings& s,
                        TCompareProgress& progress, TCompareListener* listener) {
    TRun run(g1, g2, s);
    const int first1 = std::max(s.First1, 1), last1 = std::min(s.Last1, g1.RowCount() - 1);
    const int first2 = std::max(s.First2, 1), last2 = std::min(s.Last2, g2.RowCount() - 1);
    run.listen = listener;
    if (listener)
        listener->RunStarted(KeyedSetup(g1, g2, s, first1, last1, first2, last2));

    // A pair that writes a file 1 key column changes the key of the row being matched.
    bool keyMayChange = false;
    for (const TPreparedPair& p : run.pairs) {
        const bool writes1 = p.OnDiffer == TPreparedPair::Update1 || p.OnDiffer == TPreparedPair::Annotate1;
        if (writes1 &&
            ((s.File1Key1 > 0 && p.Col1 == s.File1Key1) || (s.File1Key2 > 0 && p.Col1 == s.File1Key2)))
            keyMayChange = true;
    }

    TTagsEmptiedOnExit emptied(g1, g2);
    run.formulas = s.Options.Formulas;
    if (run.formulas)
        run.pairing = KeyedPairing(g1, g2, s, first1, last1, first2, last2);
    TKeyIndex index(g2, first2, last2, KeyColumns(s.File2Key1, s.File2Key2, s.Options));
    TKeyColumns keys1 = KeyColumns(s.File1Key1, s.File1Key2, s.Options);
    std::u16string tag;
    std::string key;
    for (int r1 = first1; r1 <= last1; ++r1) {
        progress.SetPosition(r1);
        progress.Repaint();
        bool matched = false;
        run.rowMarked = false;
        RowKey(g1, r1, keys1, key);
        for (int r2, after = first2 - 1; (r2 = index.Take(key, after)) >= 0; after = r2) {
            if (!matched) {
                tag = DecimalText(r1);
                g1.Rows(r1).SetTag(tag);
                matched = true;
            }
            g2.Rows(r2).SetTag(tag);
            if (listener)
                HearRow(run, g1, r1, s.File1Key1, s.File1Key2,
                        [&](auto k1, auto k2) { listener->RowsMatched(r1, r2, k1, k2); });
            ApplyPairs(run, r1, r2);
            if (keyMayChange)
                RowKey(g1, r1, keys1, key);
        }
        if (!matched && IsDataCell(s.File1Key1, r1))
            run.paint1.Paint(s.File1Key1, r1, s.Colors.NoPartner);
        if (!matched && listener)
            HearRow(run, g1, r1, s.File1Key1, s.File1Key2,
                    [&](auto k1, auto k2) { listener->RowWithoutPartner(1, r1, k1, k2); });
    }
    if (listener) {
        for (int r2 = first2; r2 <= last2; ++r2) {
            if (g2.Rows(r2).Tag().empty())
                HearRow(run, g2, r2, s.File2Key1, s.File2Key2,
                        [&](auto k1, auto k2) { listener->RowWithoutPartner(2, r2, k1, k2); });
        }
    }

    MarkUnmatchedRows(run);
    if (listener)
        listener->RunEnded();
}

}  // namespace pelsora
