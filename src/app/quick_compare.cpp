/*
 * Turns two opened grids and a TQuickRequest into comparison settings, and builds the question
 * texts asked around that set-up. BuildQuickSettings starts from the given defaults, sets both
 * files' rows from below the title row to kLastUsedRow, then either sets up a region comparison or
 * a keyed one whose key columns are suggested or looked up by name and whose pair rows come from
 * matching titles or from the given pairs. Any failure throws EQuickSetup carrying the TText for
 * the person. The question builders join their lines with "\r".
 */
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
    // Looks the name up in titleRow through FindColumn with the request's options; the message
    // names the file and the name asked for.
    const std::optional<int32_t> col = FindColumn(g, titleRow, Utf8ToUtf16(name), options);
    if (!col)
        throw EQuickSetup(TText(TR_FORM("Engine", "%1中没有标题或列号为“%2”的列"), {TText(file), name}));
    return *col;
}

// Compares the UTF-16 form of text for exact equality with each entry.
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

// The line about replacing rows appears only when existingRows is positive.
TText PairProposalQuestion(size_t pairs, int existingRows) {
    std::vector<TTextPart> lines = {TText(TR_FORM("Engine", "按标题配对：%1 对列。"), {pairs})};
    if (existingRows > 0)
        lines.emplace_back(TText(TR_FORM("Engine", "将替换现有的 %1 行比较内容设置。"), {existingRows}));
    lines.emplace_back(TText(TR_FORM("Engine", "请选择这些比较行的处理方式：")));
    return TText::JoinedWith(std::move(lines), "\r");
}

// Lines that are empty in the outcome are left out; each pair is shown as its file-1 text, " = ",
// its file-2 text.
TText QuickProposal(const TQuickOutcome& outcome) {
    const TCompareSetup& r = outcome.Settings;
    std::vector<TTextPart> lines;
    if (!outcome.KeyDescription.Empty())
        lines.emplace_back(outcome.KeyDescription);
    std::vector<TTextPart> pairs;
    for (const auto& pair : r.Pairs)
        pairs.emplace_back(Utf16ToUtf8(pair.File1.Text) + " = " + Utf16ToUtf8(pair.File2.Text));
    lines.emplace_back(TText(TR_FORM("Engine", "比较列：%1"), {TText::Listed(pairs)}));
    if (!outcome.UnpairedTitles.Empty())
        lines.emplace_back(outcome.UnpairedTitles);
    lines.emplace_back(TText(TR_FORM("Engine", "现在比较吗？")));
    return TText::JoinedWith(std::move(lines), "\r");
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
    // E.g. HeaderRow 1 compares from row 2 in both files.
    r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(title + 1);
    // To the last used row, so that the set-up, stored, takes in the rows a longer file of next month adds.
    r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(kLastUsedRow);
    auto setKeys = [&r](int32_t file1Key1, int32_t file1Key2, int32_t file2Key1, int32_t file2Key2) {
        r.File1.Key1 = TSetupNumber::Of(file1Key1);
        r.File1.Key2 = TSetupNumber::Of(file1Key2);
        r.File2.Key1 = TSetupNumber::Of(file2Key1);
        r.File2.Key2 = TSetupNumber::Of(file2Key2);
    };

    // The region branch returns before any key or pair lookup, so Pairs stays empty; an empty
    // action becomes kRegionMark, any other must be one of the four region actions.
    if (request.Key == TQuickRequest::TKey::None) {
        static constexpr std::u16string_view kRegionActions[] = {kRegionMark, kRegionReplace,
                                                                 kRegionReplaceAndMark, kRegionAnnotate};
        if (!request.Action.empty() && !OneOf(request.Action, kRegionActions))
            throw EQuickSetup(TText(TR_FORM("Engine", "“%1”不是区域比较的处理方式"), {request.Action}));
        r.Mode = kModeRegion;
        r.RegionAction = request.Action.empty() ? std::u16string(kRegionMark) : Utf8ToUtf16(request.Action);
        // The key fields receive column 1 and ColCount() - 1 of each grid here, not key columns.
        setKeys(1, excel1.ColCount() - 1, 1, excel2.ColCount() - 1);
        return out;
    }

    // The action is checked before any column lookup, so a bad action is reported even when
    // columns are also wrong.
    if (!request.Action.empty() && !OneOf(request.Action, kPairActions))
        throw EQuickSetup(TText(TR_FORM("Engine", "“%1”不是比较列的处理方式"), {request.Action}));
    r.Mode = kModeKeyed;
    if (request.Key == TQuickRequest::TKey::Auto) {
        // Pairing here skips no column, so the suggestion may pick any column whose title is
        // paired.
        const TTitlePairing all = PairByTitles(excel1, title, excel2, title, options);
        const TKeySuggestion s =
            SuggestKey(excel1, title + 1, kLastUsedRow, excel2, title + 1, kLastUsedRow, all.Pairs, options);
        if (!s.Best)
            throw EQuickSetup(kMsgNoKeyFound);
        setKeys(s.Best->File1Key1, s.Best->File1Key2, s.Best->File2Key1, s.Best->File2Key2);
        out.KeyDescription = DescribeKey(*s.Best, excel1, title, excel2, title);
    } else {
        const std::vector<std::string>& keys = request.KeyColumns;
        // With one key column, Key2 stays 0 in both files, which the skip lists below then leave
        // out.
        if (keys.empty() || keys.size() > 2)
            throw EQuickSetup(TR_FORM("Engine", "关键列应为一列或两列"));
        const int32_t file1Key1 = Column(excel1, title, keys[0], TR_FORM("Engine", "文件1"), options);
        const int32_t file2Key1 = Column(excel2, title, keys[0], TR_FORM("Engine", "文件2"), options);
        int32_t file1Key2 = 0, file2Key2 = 0;
        if (keys.size() == 2) {
            file1Key2 = Column(excel1, title, keys[1], TR_FORM("Engine", "文件1"), options);
            file2Key2 = Column(excel2, title, keys[1], TR_FORM("Engine", "文件2"), options);
        }
        setKeys(file1Key1, file1Key2, file2Key1, file2Key2);
    }

    const std::u16string action =
        request.Action.empty() ? std::u16string(kActionColor1) : Utf8ToUtf16(request.Action);
    auto addPair = [&](int32_t col1, int32_t col2) {
        r.Pairs.push_back({TColumnRef::Of(col1), TColumnRef::Of(col2), action});
    };
    if (request.Pairs.empty()) {
        // The key columns are skipped so they do not also become compared pairs; a Key2 of 0 means
        // no second key.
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
        // Each given pair is looked up in both files; the first name not found throws and no
        // outcome is returned.
        for (const auto& [a, b] : request.Pairs)
            addPair(Column(excel1, title, a, TR_FORM("Engine", "文件1"), options),
                    Column(excel2, title, b, TR_FORM("Engine", "文件2"), options));
    }
    return out;
}

}  // namespace pelsora
