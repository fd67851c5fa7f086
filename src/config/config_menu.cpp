/*
 * Holds the configuration menu's items. The constructor places the fixed items, Fill rebuilds the
 * items after them from the `dzwj` rows, and Choose moves the check mark among configuration
 * items, which are those tagged at or above kConfigTagBase.
 */
#include "config/config_menu.h"

#include <cstdint>

#include "config/config_db.h"
#include "config/config_id.h"

namespace pelsora {
namespace {

constexpr int64_t kConfigTagBase = 1000;

}  // namespace

ConfigMenuModel::ConfigMenuModel() {
    items_.push_back({kCaptionAddConfig, 0, false, {}});
    items_.push_back({kCaptionSaveAsNewConfig, 0, false, {}});
    items_.push_back({"-", 0, false, {}});
}

std::vector<TText> ConfigMenuModel::Fill(ConfigDatabase& db, const std::string& currentId) {
    const std::vector<ConfigListEntry> rows = db.ListConfigs();

    // "0" in front makes an empty ID read as 0 without matching an empty id; an ID that is not a
    // number checks nothing.
    std::optional<int64_t> current;
    if (!currentId.empty())
        current = ParseWholeNumber("0" + currentId);

    std::vector<TText> skipped;
    // The list is built separately and moved in only at the end, which keeps the fixed items.
    std::vector<ConfigMenuEntry> items(items_.begin(), items_.begin() + kFixedItemCount);
    for (const ConfigListEntry& row : rows) {
        std::optional<int64_t> value = ParseWholeNumber(row.id);
        // The upper limit keeps kConfigTagBase + value from overflowing; id "42" becomes tag 1042
        // with caption "name[42]".
        if (!value || *value < 0 || *value > INT64_MAX - kConfigTagBase) {
            skipped.push_back(TText(TR_FORM("Engine", "配置信息%1[%2]的ID不是有效的编号，未列入配置菜单！"),
                                    {row.name, row.id}));
            continue;
        }
        // Values are compared, so a currentId of "7" checks a row stored as "007", while a nullopt
        // current checks none.
        items.push_back({row.name + "[" + row.id + "]", kConfigTagBase + *value, current == value, row.id});
    }
    items_ = std::move(items);
    return skipped;
}

std::optional<std::string> ConfigMenuModel::Choose(size_t index) {
    if (index >= items_.size() || items_[index].Tag < kConfigTagBase)
        return std::nullopt;
    for (ConfigMenuEntry& item : items_)
        item.Checked = false;
    items_[index].Checked = true;
    return items_[index].Id;
}

}  // namespace pelsora
