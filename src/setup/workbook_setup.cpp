/*
 * Converts a whole-workbook key to and from the text a stored configuration keeps it as: empty
 * text for no key, "auto" for a suggested key, otherwise the column names joined by commas.
 * Parsing splits on every comma and keeps empty pieces, so "A,,B" reads as three names, the middle
 * one empty, and joins back to "A,,B".
 */
#include "setup/workbook_setup.h"

namespace pelsora {

namespace {
constexpr std::string_view kAutoKey = "auto";
}  // namespace

TWorkbookKey ParseWorkbookKey(std::string_view stored) {
    if (stored.empty())
        return {TKeyKind::None, {}};
    if (stored == kAutoKey)
        return {TKeyKind::Auto, {}};
    TWorkbookKey key{TKeyKind::Columns, {}};
    size_t from = 0;
    // Each comma ends one name; for "A,B" the comma at 1 yields "A", then the search restarts at
    // 2.
    for (size_t to; (to = stored.find(',', from)) != std::string_view::npos; from = to + 1)
        key.Columns.emplace_back(stored.substr(from, to - from));
    // The text after the last comma, or the whole text when there is no comma, is the last name.
    key.Columns.emplace_back(stored.substr(from));
    return key;
}

std::string StoredWorkbookKey(const TWorkbookKey& key) {
    switch (key.Kind) {
        case TKeyKind::None:
            return {};
        case TKeyKind::Auto:
            return std::string(kAutoKey);
        case TKeyKind::Columns:
            break;
    }
    // Columns {"A","B"} join to "A,B"; a single column is stored without a comma.
    std::string text;
    for (size_t i = 0; i < key.Columns.size(); ++i)
        text += (i > 0 ? "," : "") + key.Columns[i];
    return text;
}

}  // namespace pelsora
