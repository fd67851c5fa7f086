#include "app/quick_compare.h"

#include <algorithm>
#include <span>

#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

// file: "文件1" or "文件2", marked where it is given.
int32_t Column(const TDezeDataGrid& g, int titleRow, const std::string& name, const char* file,
               const TCompareOptions& options) {
    const std::optional<int32_t> col = FindColumn(g, titleRow, Utf8ToUtf16(name), options);
    if (!col)
        throw EQuickSetup(TText(TR_FORM("Engine", "%1中没有标题或列号为“%2”的列"), {TText(file), name}));
    return *col;
}

bool OneOf(const std::string& text, std::span<const std::u16string_view> texts) {
    const std::u16string t = Utf8ToUtf16(text);
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

TText KeyProposalQuestion(const TText& keyDescription) {
    return TText::JoinedWith({TText(TR_FORM("Engine", "建议%1。"), {keyDescription}),
                              TText(TR_FORM("Engine", "采用这个关键列吗？"))},
                             "\r");
}

TText PairProposalQuestion(size_t pairs, int existingRows) {
    std::vector<TTextPart> lines = {TText(TR_FORM("Engine", "按标题配对：%1 对列。"), {pairs})};
    if (existingRows > 0)
        lines.emplace_back(TText(TR_FORM("Engine", "将替换现有的 %1 行比较内容设置。"), {existingRows}));
    lines.emplace_back(TText(TR_FORM("Engine", "请选择这些比较行的处理方式：")));
    return TText::JoinedWith(std::move(lines), "\r");
}

TText QuickProposal(const TQuickOutcome& outcome) {
    const TSettingsRecord& r = outcome.Settings;
    std::vector<TTextPart> lines;
    if (!outcome.KeyDescription.Empty())
        lines.emplace_back(outcome.KeyDescription);
    std::vector<TTextPart> pairs;
    for (const auto& pair : r.pairs)
        pairs.emplace_back(pair.bj_fieldcol + " = " + pair.dz_fieldcol);
    lines.emplace_back(TText(TR_FORM("Engine", "比较列：%1"), {TText::Listed(pairs)}));
    if (!outcome.UnpairedTitles.Empty())
        lines.emplace_back(outcome.UnpairedTitles);
    lines.emplace_back(TText(TR_FORM("Engine", "现在比较吗？")));
    return TText::JoinedWith(std::move(lines), "\r");
}

TQuickOutcome BuildQuickSettings(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2,
                                 const TQuickRequest& request, const TSettingsRecord& defaults) {
    const int title = request.HeaderRow;
    const TCompareOptions& options = request.Options;
    TQuickOutcome out;
    TSettingsRecord& r = out.Settings;
    r = defaults;
    r.pairs.clear();
    r.options = options;
    r.bj_row_star = r.dz_row_star = title + 1;
    // To the last used row, so that the set-up, stored, takes in the rows a longer file of next month adds.
    r.bj_row_end = r.dz_row_end = kLastUsedRow;

    if (request.Key == TQuickRequest::TKey::None) {
        static constexpr std::u16string_view kRegionActions[] = {kRegionMark, kRegionReplace,
                                                                 kRegionReplaceAndMark, kRegionAnnotate};
        if (!request.Action.empty() && !OneOf(request.Action, kRegionActions))
            throw EQuickSetup(TText(TR_FORM("Engine", "“%1”不是区域比较的处理方式"), {request.Action}));
        r.bj_type = Utf16ToUtf8(kModeRegion);
        r.qy_chg_type = request.Action.empty() ? Utf16ToUtf8(kRegionMark) : request.Action;
        r.bj_gjzd_1 = r.dz_gjzd_1 = 1;
        r.bj_gjzd_2 = excel1.ColCount() - 1;
        r.dz_gjzd_2 = excel2.ColCount() - 1;
        return out;
    }

    if (!request.Action.empty() && !OneOf(request.Action, kPairActions))
        throw EQuickSetup(TText(TR_FORM("Engine", "“%1”不是比较列的处理方式"), {request.Action}));
    r.bj_type = Utf16ToUtf8(kModeKeyed);
    if (request.Key == TQuickRequest::TKey::Auto) {
        const TTitlePairing all = PairByTitles(excel1, title, excel2, title, options);
        const TKeySuggestion s = SuggestKey(excel1, r.bj_row_star, r.bj_row_end, excel2, r.dz_row_star,
                                            r.dz_row_end, all.Pairs, options);
        if (!s.Best)
            throw EQuickSetup(kMsgNoKeyFound);
        r.bj_gjzd_1 = s.Best->File1Key1;
        r.bj_gjzd_2 = s.Best->File1Key2;
        r.dz_gjzd_1 = s.Best->File2Key1;
        r.dz_gjzd_2 = s.Best->File2Key2;
        out.KeyDescription = DescribeKey(*s.Best, excel1, title, excel2, title);
    } else {
        const std::vector<std::string>& keys = request.KeyColumns;
        if (keys.empty() || keys.size() > 2)
            throw EQuickSetup(TR_FORM("Engine", "关键列应为一列或两列"));
        r.bj_gjzd_1 = Column(excel1, title, keys[0], TR_FORM("Engine", "文件1"), options);
        r.dz_gjzd_1 = Column(excel2, title, keys[0], TR_FORM("Engine", "文件2"), options);
        if (keys.size() == 2) {
            r.bj_gjzd_2 = Column(excel1, title, keys[1], TR_FORM("Engine", "文件1"), options);
            r.dz_gjzd_2 = Column(excel2, title, keys[1], TR_FORM("Engine", "文件2"), options);
        } else {
            r.bj_gjzd_2 = r.dz_gjzd_2 = 0;
        }
    }

    const std::string action = request.Action.empty() ? Utf16ToUtf8(kActionColor1) : request.Action;
    auto addPair = [&](int32_t col1, int32_t col2) {
        r.pairs.push_back({Utf16ToUtf8(ColumnReference(col1)), Utf16ToUtf8(ColumnReference(col2)), action});
    };
    if (request.Pairs.empty()) {
        std::vector<int32_t> skip1 = {r.bj_gjzd_1}, skip2 = {r.dz_gjzd_1};
        if (r.bj_gjzd_2 > 0)
            skip1.push_back(r.bj_gjzd_2);
        if (r.dz_gjzd_2 > 0)
            skip2.push_back(r.dz_gjzd_2);
        const TTitlePairing pairing = PairByTitles(excel1, title, excel2, title, options, skip1, skip2);
        for (const TTitlePair& p : pairing.Pairs)
            addPair(p.Col1, p.Col2);
        out.UnpairedTitles = UnpairedTitlesMessage(pairing);
    } else {
        for (const auto& [a, b] : request.Pairs)
            addPair(Column(excel1, title, a, TR_FORM("Engine", "文件1"), options),
                    Column(excel2, title, b, TR_FORM("Engine", "文件2"), options));
    }
    return out;
}

}  // namespace pelsora
