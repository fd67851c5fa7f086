#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "app/window_state.h"
#include "config/config_menu.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"

namespace pelsora {

class ConfigDatabase;
class UiPort;
class Workbench;

// The stored configurations: the configuration database, saving and loading a configuration, the
// configuration menu, a new configuration, and the settings files. Texts are UTF-8.
class TConfigCommands {
  public:
    explicit TConfigCommands(Workbench& wb);

    // Opens the configuration database at path (closing one that is open). On failure shows
    // "系统文件" + the file name + "存在错误！" and returns false.
    bool OpenDatabase(const std::string& path);
    ConfigDatabase* Database();

    void SaveConfig();  // "保存配置"
    void LoadConfig(const std::string& id);
    void FillConfigMenu();
    // PopupMenu_dzwjcon; State().ConfigMenu mirrors its configuration items.
    const ConfigMenuModel& Menu() const;
    // A click on item index of PopupMenu_dzwjcon (fixed items included: configurations start at
    // ConfigMenuModel::kFixedItemCount).
    void ChooseConfig(size_t index);
    void AddConfig();        // "增加比较配置"
    void SaveAsNewConfig();  // "另存为新配置"
    // True when the current configuration is new or differs from what was last loaded or saved.
    bool ConfigModified() const;

    // ---- settings files ----
    void SaveSettingsFile();                             // "保存设置"
    void LoadSettingsFile();                             // "加载设置"
    void LoadSettingsFileFrom(const std::string& file);  // a settings file named on the command line

    // ---- for the other command groups ----
    // The open database; an error when none is open.
    ConfigDatabase& Db();
    // What is in the window now is the stored configuration.
    void ConfigSaved();

  private:
    void SyncConfigMenu();

    // The workbench and what of it every command uses.
    Workbench& wb_;
    UiPort& ui_;
    TWindowState& state_;
    TDezeDataGrid& set_;  // the settings sheet
};

}  // namespace pelsora
