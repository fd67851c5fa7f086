#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_text.h"

namespace pelsora {

class ConfigDatabase;

// Texts of the configuration menu and its commands (UTF-8).
inline constexpr const char* kCaptionAddConfig = TR_FORM("Engine", "增加比较配置");
inline constexpr const char* kCaptionSaveAsNewConfig = TR_FORM("Engine", "另存为新配置");
inline constexpr const char* kNameNewConfig = "新增配置信息";        // name box after "增加比较配置"
inline constexpr const char* kNameSaveAsNewConfig = "另存配置信息";  // name box after "另存为新配置"
// Label_Conid: the same full-width colon after a load and after the two menu commands; %1 the ID.
inline constexpr const char* kLabelConidLoaded = TR_FORM("Engine", "配置信息ID：%1");
inline constexpr const char* kLabelConidNew = TR_FORM("Engine", "配置信息ID：%1");

// One item of PopupMenu_dzwjcon.
struct ConfigMenuEntry {
    std::string Caption;  // UTF-8; "-" is a separator
    int64_t Tag = 0;      // 0 for the fixed items; 1000 + the ID's value for a configuration
    bool Checked = false;
    std::string Id;  // the configuration's ID as stored in `dzwj`; empty for the fixed items
    bool IsSeparator() const { return Caption == "-"; }
    bool operator==(const ConfigMenuEntry&) const = default;
};

// The configuration menu PopupMenu_dzwjcon as a model: "增加比较配置", "另存为新配置", a separator,
// then one item per stored configuration. The window draws Items(); the workbench runs the commands.
class ConfigMenuModel {
  public:
    static constexpr size_t kAddItem = 0;
    static constexpr size_t kSaveAsNewItem = 1;
    static constexpr size_t kFixedItemCount = 3;

    ConfigMenuModel();

    const std::vector<ConfigMenuEntry>& Items() const { return items_; }

    // Replaces the configuration items with the `dzwj` rows in the order the database returns them,
    // checking the one whose ID has the value of currentId. A row whose id is not a whole number
    // of at least 0 is left out; the result holds one message per row left out (empty when none).
    // A database failure throws EFileError and leaves the menu as it was.
    std::vector<TText> Fill(ConfigDatabase& db, const std::string& currentId);

    // A click on item index: for a configuration item, moves the check mark to it and returns the
    // ID to load; for the fixed items (tag 999 or less) and unknown indexes, nullopt and no change.
    std::optional<std::string> Choose(size_t index);

  private:
    std::vector<ConfigMenuEntry> items_;
};

}  // namespace pelsora
