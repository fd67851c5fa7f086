/*
 * Pairs the worksheets of two workbooks in two passes over shared state, and turns a typed list of
 * name pairs into the input of the second pass. partnerOf1 and taken2 are updated by both passes,
 * so no sheet gets two partners. The first pass pairs each file 1 sheet with the file 2 sheet of
 * exactly its name, and the second applies the chosen pairs to the sheets still free.
 * ParseSheetPairs builds that chosen list from a comma-separated "a=b" text.
 */
#include "compare/sheet_pairs.h"

#include <algorithm>

namespace pelsora {
namespace {

// The worksheet of that name; a workbook holds each name once, and the first counts if it does not.
std::optional<int> Find(const std::vector<std::string>& names, const std::string& name) {
    // Returns the index of the first match only.
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end())
        return std::nullopt;
    return static_cast<int>(at - names.begin());
}

}  // namespace

TSheetPairing PairSheets(const std::vector<std::string>& names1, const std::vector<std::string>& names2,
                         const std::vector<std::pair<std::string, std::string>>& chosen) {
    std::vector<int> partnerOf1(names1.size(), -1);
    std::vector<bool> taken2(names2.size(), false);
    for (size_t i = 0; i < names1.size(); ++i) {
        const std::optional<int> j = Find(names2, names1[i]);
        // Only the first file 2 sheet of a name is tried: with names1 {"A","A"} and names2 {"A"},
        // the second "A" ends in OnlyIn1.
        if (j && !taken2[static_cast<size_t>(*j)]) {
            partnerOf1[i] = *j;
            taken2[static_cast<size_t>(*j)] = true;
        }
    }
    // Chosen pairs come after name matching, so choosing ("A","A") when both files have "A" throws
    // as already paired.
    for (const auto& [name1, name2] : chosen) {
        const std::optional<int> i = Find(names1, name1);
        if (!i)
            throw ESheetPairs(TText(TR_FORM("Engine", "%1中没有名为“%2”的工作表"),
                                    {TText(TR_FORM("Engine", "文件1")), name1}));
        const std::optional<int> j = Find(names2, name2);
        if (!j)
            throw ESheetPairs(TText(TR_FORM("Engine", "%1中没有名为“%2”的工作表"),
                                    {TText(TR_FORM("Engine", "文件2")), name2}));
        // File 1's sheet is checked before file 2's, so when both are taken the file 1 message is
        // the one thrown.
        if (partnerOf1[static_cast<size_t>(*i)] >= 0)
            throw ESheetPairs(TText(TR_FORM("Engine", "文件1的工作表“%1”已有对应的工作表"), {name1}));
        if (taken2[static_cast<size_t>(*j)])
            throw ESheetPairs(TText(TR_FORM("Engine", "文件2的工作表“%1”已有对应的工作表"), {name2}));
        partnerOf1[static_cast<size_t>(*i)] = *j;
        taken2[static_cast<size_t>(*j)] = true;
    }
    TSheetPairing out;
    // Pairs follow file 1 order whatever order the chosen pairs came in.
    for (size_t i = 0; i < names1.size(); ++i) {
        if (partnerOf1[i] >= 0)
            out.Pairs.push_back({static_cast<int>(i), partnerOf1[i]});
        else
            out.OnlyIn1.push_back(static_cast<int>(i));
    }
    for (size_t j = 0; j < names2.size(); ++j) {
        if (!taken2[j])
            out.OnlyIn2.push_back(static_cast<int>(j));
    }
    return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> ParseSheetPairs(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t from = 0;
    while (true) {
        // find gives npos after the last comma; min clamps it to the end, so "a=b,c=d" yields two
        // items.
        const size_t to = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, to - from);
        const size_t eq = item.find('=');
        // Rejects an item with no "=", an empty side or a second "=", so empty text or a trailing
        // comma gives nullopt; spaces are kept.
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size() ||
            item.find('=', eq + 1) != std::string::npos)
            return std::nullopt;
        pairs.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        if (to == text.size())
            break;
        from = to + 1;
    }
    return pairs;
}

}  // namespace pelsora
