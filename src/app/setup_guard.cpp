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

std::string Quoted(const std::vector<std::string>& titles) {
    std::string text;
    for (const std::string& t : titles)
        text += (text.empty() ? "" : SaidInUi("、")) + "“" + t + "”";
    return text.empty() ? std::string("无") : text;
}

}  // namespace

std::pair<int32_t, int32_t> SettingsRows(TDezeDataGrid& set, TSetupSide file) {
    const TSetupFile side = ReadCompareSetup(set).*file;
    auto read = [](const TSetupNumber& n) { return n.Text.empty() ? 0 : n.Value.value_or(-1); };
    return {read(side.FirstRow), read(side.LastRow)};
}

bool RowsUnset(TDezeDataGrid& set, TSetupSide file) {
    const auto [first, last] = SettingsRows(set, file);
    return first >= 0 && first <= 1 && last >= 0 && last <= 1;
}

std::pair<int32_t, int32_t> DataRowsOf(const TDezeDataGrid& pane) {
    const int32_t last = pane.RowCount() - 1;
    return last >= 2 ? std::pair<int32_t, int32_t>{2, last} : std::pair<int32_t, int32_t>{0, 0};
}

std::string FewRowsWarning(const TRunSummary& summary) {
    if (summary.Rows1 >= 2 && summary.Rows2 >= 2)
        return {};
    auto side = [](const char* file, int rows) {
        return std::string(file) +
               (rows <= 0 ? "没有比较任何数据行" : "只比较了 " + std::to_string(rows) + " 行");
    };
    return "注意：" + side("文件1", summary.Rows1) + "，" + side("文件2", summary.Rows2) +
           "。请检查设置表中“比较文件比较行”和“对照数据比较行”的起始行与终止行（标题行的下一行到最后一行）。";
}

std::string AlignedRowsHint(const TRunSetup& setup, const TRunSummary& summary) {
    const int rows = std::min(summary.Rows1, summary.Rows2);
    if (setup.Mode != TRunMode::Region || !setup.AlignedRows || rows < 2 || summary.MatchedRows1 * 4 >= rows)
        return {};
    std::string text = "行对齐只配上了 " + std::to_string(summary.MatchedRows1) + " 行（共 " +
                       std::to_string(rows) + " 行）：";
    // Rows are matched by all their region cells: one column moved makes every row differ.
    if (!setup.AlignedColumns)
        return text + "列的位置可能不同，请试试列对齐。";
    return text + "两个区域的行大多不同，请检查比较区域和比较选项。";
}

TKeyTitles KeyTitlesLeftOut(TDezeDataGrid& g1, int titleRow1, TDezeDataGrid& g2, int titleRow2,
                            const TCompareOptions& options, std::span<const int32_t> keys1,
                            std::span<const int32_t> keys2) {
    TKeyTitles out;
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
        if (key1 && !key2)
            out.KeyPartners2.push_back(title(g2, titleRow2, p.Col2));
        if (key2 && !key1)
            out.KeyPartners1.push_back(title(g1, titleRow1, p.Col1));
    }
    return out;
}

std::string LeftOutTitlesMessage(TTitlePairing pairing, const TKeyTitles& keys) {
    auto drop = [](std::vector<std::string>& from, const std::vector<std::string>& titles) {
        for (const std::string& t : titles)
            if (const auto it = std::find(from.begin(), from.end(), t); it != from.end())
                from.erase(it);
    };
    drop(pairing.Unpaired1, keys.KeyPartners1);
    drop(pairing.Unpaired2, keys.KeyPartners2);
    std::string text = UnpairedTitlesMessage(pairing);
    if (keys.Keys1.empty() && keys.Keys2.empty())
        return text;
    text += (text.empty() ? "" : "\r") + std::string("关键列不参与配对：\r文件1：") + Quoted(keys.Keys1) +
            "\r文件2：" + Quoted(keys.Keys2);
    if (!keys.KeyPartners1.empty() || !keys.KeyPartners2.empty())
        text += "\r与对方关键列同名而未配对：\r文件1：" + Quoted(keys.KeyPartners1) + "\r文件2：" +
                Quoted(keys.KeyPartners2);
    return text;
}

}  // namespace pelsora
