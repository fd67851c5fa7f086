#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/command_context.h"
#include "app/window_state.h"
#include "compare/compare_setup.h"
#include "config/config_db.h"
#include "config/config_menu.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"

namespace pelsora {

// The stored configurations: the configuration database, saving and loading a configuration, the
// configuration menu, a new configuration, and the settings files. Texts are UTF-8.
class TConfigCommands {
  public:
    explicit TConfigCommands(const TCommandContext& context);
    ~TConfigCommands();
    TConfigCommands(const TConfigCommands&) = delete;
    TConfigCommands& operator=(const TConfigCommands&) = delete;

    // Opens the configuration database at path (closing one that is open). On failure shows
    // "系统文件" + the file name + "存在错误！" and returns false.
    bool OpenDatabase(const std::string& path);
    ConfigDatabase* Database();

    void SaveConfig();  // "保存配置"
    void LoadConfig(const std::string& id);
    void FillConfigMenu();
    // PopupMenu_dzwjcon, as State().ConfigMenu holds it.
    const ConfigMenuModel& Menu() const;
    // A click on item index of PopupMenu_dzwjcon (fixed items included: configurations start at
    // ConfigMenuModel::kFixedItemCount).
    void ChooseConfig(size_t index);
    void AddConfig();        // "增加比较配置"
    void SaveAsNewConfig();  // "另存为新配置"
    // True when the current configuration is new (never stored) or differs from what was last loaded
    // or saved: its name, files and sheets, its set-up of whole workbooks, or the settings sheet.
    bool ConfigModified() const;
    // True when the settings sheet differs from what was last loaded or saved (with or without a
    // configuration).
    bool SettingsChanged() const;

    // ---- settings files ----
    void SaveSettingsFile();                             // "保存设置"
    void LoadSettingsFile();                             // "加载设置"
    void LoadSettingsFileFrom(const std::string& file);  // a settings file named on the command line

    // ---- for the other command groups ----
    // The open database; an error when none is open.
    ConfigDatabase& Db();
    // What is in the window now is the stored configuration.
    void ConfigSaved();
    // The current configuration was started here (a quick set-up) and has never been stored: it counts
    // as modified until it is saved or another one is loaded.
    void NewConfigStarted();
    bool IsNewConfig() const { return newConfig_; }

  private:
    // A configuration as last loaded or saved: what the database stores of it.
    struct TSavedConfig {
        std::string Name, File1, File2;
        double Sheet1 = 0, Sheet2 = 0;
        std::optional<TWorkbookSetup> Workbook;  // a run of whole workbooks sets it up
        TCompareSetup Settings;                  // the settings sheet as ReadCompareSetup reads it
        bool operator==(const TSavedConfig&) const = default;
    };
    TSavedConfig Current() const;

    const TCommandContext context_;
    UiPort& ui_;
    TWindowState& state_;
    TDezeDataGrid& set_;  // the settings sheet
    TCommandGuard& guard_;
    TCommandGroups& groups_;
    std::unique_ptr<ConfigDatabase> db_;
    TSavedConfig saved_;
    // A configuration begun by "增加比较配置" or a quick set-up that has not been stored yet; not a
    // difference between stored and current values, which ConfigModified computes.
    bool newConfig_ = false;
};

}  // namespace pelsora
