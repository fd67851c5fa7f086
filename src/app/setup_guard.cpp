/*
 * Builds the checks and messages around a comparison that was set up by hand. SettingsRows and
 * RowsUnset read a file's compared rows from the settings sheet, and DataRowsOf gives the rows a
 * pane's data fills. FewRowsWarning and AlignedRowsHint turn a run's summary into a note, or
 * return empty. KeyTitlesLeftOut collects the key-column titles and the titles whose partner is a
 * key column, and LeftOutTitlesMessage removes those partners from the unpaired lists before it
 * reports both.
 */
#include "app/setup_guard.h"

#include <algorithm>

#include "compare/settings_cells.h"
#include "grid/settings_layout.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

bool Contains(std::span<const int32_t> cols, int32_t col) {
    return std::find(cols.begin(), cols.end(), col) != cols.end();
}

}  // namespace

std::pair<int32_t, int32_t> SettingsRows(TDezeDataGrid& set, TSetupSide file) {
    const TSetupFile side = ReadCompareSetup(set).*file;
    // An empty cell reads 0 and text that does not parse reads -1, so "" gives 0, "abc" gives -1
    // and "12" gives 12.
    auto read = [](const TSetupNumber& n) { return n.Text.empty() ? 0 : n.Value.value_or(-1); };
    return {read(side.FirstRow), read(side.LastRow)};
}

bool RowsUnset(TDezeDataGrid& set, TSetupSide file) {
    const auto [first, last] = SettingsRows(set, file);
    // A -1 from non-numeric text is not unset, so typed text is never treated as a fresh sheet.
    // First 1 and last 0 count as unset.
    return first >= 0 && first <= 1 && last >= 0 && last <= 1;
}

std::pair<int32_t, int32_t> DataRowsOf(const TDezeDataGrid& pane) {
    // Data starts at row 2, below the title row. With RowCount 5 the result is {2, 4}; with
    // RowCount 2 the last row is 1, so the result is {0, 0}.
    const int32_t last = pane.RowCount() - 1;
    return last >= 2 ? std::pair<int32_t, int32_t>{2, last} : std::pair<int32_t, int32_t>{0, 0};
}

TText FewRowsWarning(const TRunSummary& summary) {
    // No warning unless at least one file compared fewer than two rows.
    if (summary.Rows1 >= 2 && summary.Rows2 >= 2)
        return {};
    auto side = [](const char* file, int rows) {
        // A count of zero or less gets the "no data row" form; any positive count gets the counted
        // form.
        return rows <= 0 ? TText(TR_FORM("Engine", "%1没有比较任何数据行"), {TText(file)})
                         : TText::Counted(TR_COUNT_FORM("Engine", "%1只比较了 %n 行"), rows, {TText(file)});
    };
    return TText(
        TR_FORM("Engine",
                "注意：%1，%2。请检查设置表中“比较文件比较行”和“对照数据比较行”的起始行与终止行（标题行的"
                "下一行到最后一行）。"),
        {side(TR_FORM("Engine", "文件1"), summary.Rows1), side(TR_FORM("Engine", "文件2"), summary.Rows2)});
}

TText AlignedRowsHint(const TRunSetup& setup, const TRunSummary& summary) {
    const int rows = std::min(summary.Rows1, summary.Rows2);
    // Hints only for region runs with aligned rows over at least two rows. With Rows1 100 and
    // Rows2 80, rows is 80: 19 matches give 76 < 80 and a hint, while 20 matches give 80 and none.
    if (setup.Mode != TRunMode::Region || !setup.AlignedRows || rows < 2 || summary.MatchedRows1 * 4 >= rows)
        return {};
    // Rows are matched by all their region cells: one column moved makes every row differ.
    if (!setup.AlignedColumns)
        return TText(TR_FORM("Engine", "行对齐只配上了 %1 行（共 %2 行）：列的位置可能不同，请试试列对齐。"),
                     {summary.MatchedRows1, rows});
    return TText(
        TR_FORM("Engine",
                "行对齐只配上了 %1 行（共 %2 行）：两个区域的行大多不同，请检查比较区域和比较选项。"),
        {summary.MatchedRows1, rows});
}

TKeyTitles KeyTitlesLeftOut(TDezeDataGrid& g1, int titleRow1, TDezeDataGrid& g2, int titleRow2,
                            const TCompareOptions& options, std::span<const int32_t> keys1,
                            std::span<const int32_t> keys2) {
    TKeyTitles out;
    // Cells outside the grid or before row/column 1 read as empty, and empty titles are never
    // listed.
    auto title = [](TDezeDataGrid& g, int row, int32_t col) {
        return row >= 1 && row < g.RowCount() && col >= 1 && col < g.ColCount()
                   ? Utf16ToUtf8(g.Cells(col, row).AsString())
                   : std::string();
    };
    for (int32_t k : keys1)
        if (const std::string t = title(g1, titleRow1, k); !t.empty())
            out.Keys1.push_back(t);
    for (int32_t k : keys2)
        if (const std::string t = title(g2, titleRow2, k); !t.empty())
            out.Keys2.push_back(t);
    // Paired without the keys taken out: a pair of a key column with a column that is none is a title
    // that only the keys kept from its partner.
    const TTitlePairing all = PairByTitles(g1, titleRow1, g2, titleRow2, options);
    for (const TTitlePair& p : all.Pairs) {
        const bool key1 = Contains(keys1, p.Col1), key2 = Contains(keys2, p.Col2);
        // Only pairs with exactly one key side are recorded; pairs where both or neither side is a
        // key are skipped.
        if (key1 && !key2)
            out.KeyPartners2.push_back(title(g2, titleRow2, p.Col2));
        if (key2 && !key1)
            out.KeyPartners1.push_back(title(g1, titleRow1, p.Col1));
    }
    return out;
}

// The pairing is taken by value, so the erasures below change only this copy.
TText LeftOutTitlesMessage(TTitlePairing pairing, const TKeyTitles& keys) {
    auto drop = [](std::vector<std::string>& from, const std::vector<std::string>& titles) {
        // Each title erases one matching entry, so a duplicate unpaired title keeps its other
        // occurrences.
        for (const std::string& t : titles)
            if (const auto it = std::find(from.begin(), from.end(), t); it != from.end())
                from.erase(it);
    };
    drop(pairing.Unpaired1, keys.KeyPartners1);
    drop(pairing.Unpaired2, keys.KeyPartners2);
    const TText unpaired = UnpairedTitlesMessage(pairing);
    // Without key titles the message is the unpaired text alone, which may be empty.
    if (keys.Keys1.empty() && keys.Keys2.empty())
        return unpaired;
    std::vector<TTextPart> parts;
    if (!unpaired.Empty())
        parts.emplace_back(unpaired);
    parts.emplace_back(TText::JoinedWith({TText(TR_FORM("Engine", "关键列不参与配对：")),
                                          TText(TR_FORM("Engine", "文件1：%1"), {QuotedTitles(keys.Keys1)}),
                                          TText(TR_FORM("Engine", "文件2：%1"), {QuotedTitles(keys.Keys2)})},
                                         "\r"));
    if (!keys.KeyPartners1.empty() || !keys.KeyPartners2.empty())
        parts.emplace_back(
            TText::JoinedWith({TText(TR_FORM("Engine", "与对方关键列同名而未配对：")),
                               TText(TR_FORM("Engine", "文件1：%1"), {QuotedTitles(keys.KeyPartners1)}),
                               TText(TR_FORM("Engine", "文件2：%1"), {QuotedTitles(keys.KeyPartners2)})},
                              "\r"));
    // The unpaired text, the key titles and the key partners are joined with "\r", each section
    // only when present.
    return TText::JoinedWith(parts, "\r");
}

}  // namespace pelsora
