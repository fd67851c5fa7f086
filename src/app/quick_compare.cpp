#include "app/quick_compare.h"

#include <algorithm>
#include <span>

#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

int32_t Column(const TDezeDataGrid& g, int titleRow, const std::string& name, const char* file,
               const TCompareOptions& options) {
    const std::optional<int32_t> col = FindColumn(g, titleRow, Utf8ToUtf16(name), options);
    if (!col)
        throw EQuickSetup(std::string(file) + "中没有标题或列号为“" + name + "”的列");
    return *col;
}

bool OneOf(const std::string& text, std::span<const std::u16string_view> texts) {
    const std::u16string t = Utf8ToUtf16(text);
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

}  // namespace

std::string KeyProposalQuestion(const std::string& keyDescription) {
    return "建议" + keyDescription + "。\r采用这个关键列吗？";
}

std::string PairProposalQuestion(size_t pairs, int existingRows) {
    std::string text = "按标题配对：" + std::to_string(pairs) + " 对列。";
    if (existingRows > 0)
        text += "\r将替换现有的 " + std::to_string(existingRows) + " 行比较内容设置。";
    return text + "\r请选择这些比较行的处理方式：";
}

std::string QuickProposal(const TQuickOutcome& outcome) {
    const TCompareSetup& r = outcome.Settings;
    std::string text = outcome.KeyDescription.empty() ? std::string() : outcome.KeyDescription + "\r";
    text += "比较列：";
    for (size_t i = 0; i < r.Pairs.size(); ++i)
        text += (i > 0 ? SaidInUi("、") : "") + Utf16ToUtf8(r.Pairs[i].File1.Text) + " = " +
                Utf16ToUtf8(r.Pairs[i].File2.Text);
    if (r.Pairs.empty())
        text += "无";
    if (!outcome.UnpairedTitles.empty())
        text += "\r" + outcome.UnpairedTitles;
    return text + "\r现在比较吗？";
}

TQuickOutcome BuildQuickSettings(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2,
                                 const TQuickRequest& request, const TCompareSetup& defaults) {
    const int title = request.HeaderRow;
    const TCompareOptions& options = request.Options;
    TQuickOutcome out;
    TCompareSetup& r = out.Settings;
    r = defaults;
    r.Pairs.clear();
    r.Options = options;
    r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(title + 1);
    // To the last used row, so that the set-up, stored, takes in the rows a longer file of next month adds.
    r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(kLastUsedRow);
    auto setKeys = [&r](int32_t file1Key1, int32_t file1Key2, int32_t file2Key1, int32_t file2Key2) {
        r.File1.Key1 = TSetupNumber::Of(file1Key1);
        r.File1.Key2 = TSetupNumber::Of(file1Key2);
        r.File2.Key1 = TSetupNumber::Of(file2Key1);
        r.File2.Key2 = TSetupNumber::Of(file2Key2);
    };

    if (request.Key == TQuickRequest::TKey::None) {
        static constexpr std::u16string_view kRegionActions[] = {kRegionMark, kRegionReplace,
                                                                 kRegionReplaceAndMark, kRegionAnnotate};
        if (!request.Action.empty() && !OneOf(request.Action, kRegionActions))
            throw EQuickSetup("“" + request.Action + "”不是区域比较的处理方式");
        r.Mode = kModeRegion;
        r.RegionAction = request.Action.empty() ? std::u16string(kRegionMark) : Utf8ToUtf16(request.Action);
        setKeys(1, excel1.ColCount() - 1, 1, excel2.ColCount() - 1);
        return out;
    }

    if (!request.Action.empty() && !OneOf(request.Action, kPairActions))
        throw EQuickSetup("“" + request.Action + "”不是比较列的处理方式");
    r.Mode = kModeKeyed;
    if (request.Key == TQuickRequest::TKey::Auto) {
        const TTitlePairing all = PairByTitles(excel1, title, excel2, title, options);
        const TKeySuggestion s =
            SuggestKey(excel1, title + 1, kLastUsedRow, excel2, title + 1, kLastUsedRow, all.Pairs, options);
        if (!s.Best)
            throw EQuickSetup(kMsgNoKeyFound);
        setKeys(s.Best->File1Key1, s.Best->File1Key2, s.Best->File2Key1, s.Best->File2Key2);
        out.KeyDescription = DescribeKey(*s.Best, excel1, title, excel2, title);
    } else {
        const std::vector<std::string>& keys = request.KeyColumns;
        if (keys.empty() || keys.size() > 2)
            throw EQuickSetup("关键列应为一列或两列");
        const int32_t file1Key1 = Column(excel1, title, keys[0], "文件1", options);
        const int32_t file2Key1 = Column(excel2, title, keys[0], "文件2", options);
        int32_t file1Key2 = 0, file2Key2 = 0;
        if (keys.size() == 2) {
            file1Key2 = Column(excel1, title, keys[1], "文件1", options);
            file2Key2 = Column(excel2, title, keys[1], "文件2", options);
        }
        setKeys(file1Key1, file1Key2, file2Key1, file2Key2);
    }

    const std::u16string action =
        request.Action.empty() ? std::u16string(kActionColor1) : Utf8ToUtf16(request.Action);
    auto addPair = [&](int32_t col1, int32_t col2) {
        r.Pairs.push_back({TColumnRef::Of(col1), TColumnRef::Of(col2), action});
    };
    if (request.Pairs.empty()) {
        std::vector<int32_t> skip1 = {r.File1.Key1.Or0()}, skip2 = {r.File2.Key1.Or0()};
        if (r.File1.Key2.Or0() > 0)
            skip1.push_back(r.File1.Key2.Or0());
        if (r.File2.Key2.Or0() > 0)
            skip2.push_back(r.File2.Key2.Or0());
        const TTitlePairing pairing = PairByTitles(excel1, title, excel2, title, options, skip1, skip2);
        for (const TTitlePair& p : pairing.Pairs)
            addPair(p.Col1, p.Col2);
        out.UnpairedTitles = UnpairedTitlesMessage(pairing);
    } else {
        for (const auto& [a, b] : request.Pairs)
            addPair(Column(excel1, title, a, "文件1", options), Column(excel2, title, b, "文件2", options));
    }
    return out;
}

}  // namespace pelsora
