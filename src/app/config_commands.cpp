// The configuration commands: the configuration database, saving and loading a configuration, the
// configuration menu, and the settings files.
#include <string>

#include "app/config_commands.h"
#include "app/workbench.h"
#include "compare/settings_record.h"
#include "config/config_db.h"
#include "config/config_id.h"
#include "griddoc/grid_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {

TConfigCommands::TConfigCommands(Workbench& wb)
    : wb_(wb), ui_(wb.ui_), state_(wb.state_), set_(wb.gridSet_) {}

ConfigDatabase* TConfigCommands::Database() {
    return wb_.db_.get();
}

const ConfigMenuModel& TConfigCommands::Menu() const {
    return wb_.configMenu_;
}

void TConfigCommands::ConfigSaved() {
    wb_.savedConfig_ = wb_.CurrentConfigFields();
    wb_.settingsModified_ = false;
    wb_.configIsNew_ = false;
}

bool TConfigCommands::ConfigModified() const {
    return !state_.ConId.empty() &&
           (wb_.configIsNew_ || wb_.settingsModified_ || !(wb_.savedConfig_ == wb_.CurrentConfigFields()));
}

bool TConfigCommands::OpenDatabase(const std::string& path) {
    wb_.db_.reset();
    try {
        wb_.db_ = std::make_unique<ConfigDatabase>(path);
        return true;
    } catch (const std::exception& e) {
        // A database that another program holds, or memory that ran out, is not a damaged one.
        ui_.StateChanged();
        if (FailureKind(e) == TFileErrorKind::DatabaseDamaged)
            ui_.ShowMessage(DatabaseDamagedMessage(path));
        else
            ui_.ShowMessage(FailureMessageText(e));
        return false;
    }
}

ConfigDatabase& TConfigCommands::Db() {
    if (!wb_.db_)
        throw EFileError(FileErrorText(TFileErrorKind::DatabaseNotOpen), TFileErrorKind::DatabaseNotOpen);
    return *wb_.db_;
}

void TConfigCommands::SyncConfigMenu() {
    state_.ConfigMenu.clear();
    const auto& items = wb_.configMenu_.Items();
    for (size_t i = ConfigMenuModel::kFixedItemCount; i < items.size(); ++i)
        state_.ConfigMenu.push_back({items[i].Caption, items[i].Id, items[i].Checked});
}

void TConfigCommands::FillConfigMenu() {
    wb_.Guard([&] {
        std::vector<TText> skipped = wb_.configMenu_.Fill(Db(), state_.ConId);
        SyncConfigMenu();
        ui_.StateChanged();
        for (const TText& message : skipped)
            ui_.ShowMessage(message);
    });
}

void TConfigCommands::ChooseConfig(size_t index) {
    wb_.Guard([&] {
        const auto& items = wb_.configMenu_.Items();
        if (index < ConfigMenuModel::kFixedItemCount || index >= items.size() || items[index].IsSeparator())
            return;
        // Saving the unsaved configuration first refills the menu: the chosen item is found again by
        // its ID.
        const std::string chosen = items[index].Id;
        if (!wb_.ConfirmDiscard())
            return;
        for (size_t i = ConfigMenuModel::kFixedItemCount; i < wb_.configMenu_.Items().size(); ++i) {
            if (wb_.configMenu_.Items()[i].Id == chosen)
                index = i;
        }
        std::optional<std::string> id = wb_.configMenu_.Choose(index);
        if (!id)
            return;
        SyncConfigMenu();
        ui_.StateChanged();
        LoadConfig(*id);
    });
}

void TConfigCommands::AddConfig() {
    wb_.Guard([&] {
        if (!wb_.ConfirmDiscard())
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, *wb_.clock_);
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidNew, {id});
        state_.ConfigName = kNameNewConfig;
        state_.FileName1.clear();
        state_.FileName2.clear();
        state_.SheetNo1 = 0;
        state_.SheetNo2 = 0;
        ui_.StateChanged();
        ui_.FocusConfigName();
        wb_.Settings().ResetSettings();
        wb_.defaultedRows_ = {};
        // The menu's check mark leaves the configuration that is no longer shown.
        FillConfigMenu();
        // Most comparisons are keyed: a new configuration starts there (the list changes it).
        WriteSetupMode(set_, kModeKeyed);
        wb_.Settings().ApplyMode();
        wb_.configIsNew_ = true;
        // The panes keep the files they show (a new configuration is often set up for them), but
        // the name boxes are empty: the status bar says so, so that nobody takes them for the
        // configuration's files.
        if (!wb_.loadedFile_[0].empty() || !wb_.loadedFile_[1].empty())
            state_.StatusText[1] = kStatusNewConfigPanesKept;
        ui_.StateChanged();
    });
}

void TConfigCommands::SaveAsNewConfig() {
    wb_.Guard([&] {
        // Asked first: a cancelled name takes no id from the counter.
        std::optional<std::string> name = ui_.AskText(kAskConfigName, kNameSaveAsNewConfig);
        if (!name)
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, *wb_.clock_);
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidNew, {id});
        state_.ConfigName = name->empty() ? std::string(kNameSaveAsNewConfig) : *name;
        ui_.StateChanged();
        SaveConfig();
    });
}

void TConfigCommands::SaveConfig() {
    wb_.Guard([&] {
        if (state_.ConId.empty()) {
            ui_.ShowMessage(kMsgNoCurrentConfig);
            return;
        }
        // A row or column cell holding text that is no whole number stops the save before anything
        // is written, with every such cell named.
        const std::u16string mode = ReadSetupMode(set_);
        if (mode != kModeKeyed && mode != kModeRegion) {
            ui_.ShowMessage(kMsgNoMode);
            return;
        }
        TNumberReader numbers;
        ConfigRecord r;
        static_cast<TSettingsRecord&>(r) = ReadSettingsRecord(set_, numbers);
        if (!numbers.Ok()) {
            ui_.ShowMessage(numbers.Problems());
            return;
        }
        r.name = state_.ConfigName;
        r.bjwj = state_.FileName1;
        r.sheet1 = wb_.Panes().SheetNumber(Pane::File1);
        r.dzwj = state_.FileName2;
        r.sheet2 = wb_.Panes().SheetNumber(Pane::File2);
        r.workbook = wb_.workbooks_.Setup();
        // One transaction: a failure leaves the stored configuration as it was.
        Db().SaveConfig(state_.ConId, r);
        ConfigSaved();
        wb_.RunPendingMessages();
        ui_.ShowMessage(kMsgConfigSaved);
        FillConfigMenu();
    });
}

void TConfigCommands::LoadConfig(const std::string& id) {
    wb_.Guard([&] {
        wb_.Results().ForgetRun();
        wb_.Settings().ResetSettings();
        std::optional<ConfigRecord> found = Db().LoadConfig(id);
        if (!found) {
            ui_.StateChanged();
            ui_.ShowMessage(kMsgConfigMissing);
            return;
        }
        const ConfigRecord& r = *found;
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidLoaded, {id});

        state_.ConfigName = r.name;
        wb_.workbooks_.SetSetup(r.workbook);
        wb_.Panes().OpenConfigFiles(r.bjwj, r.sheet1, r.dzwj, r.sheet2);
        wb_.Settings().ApplyConfigSettings(r);
        ConfigSaved();
        ui_.StateChanged();
    });
}

void TConfigCommands::SaveSettingsFile() {
    wb_.Guard([&] {
        std::optional<std::string> chosen = ui_.SaveFileDialog(kSaveDialogTitle, kSettingsFileFilter, "");
        if (!chosen || chosen->empty())
            return;
        SaveToFile(set_, WithExtension(*chosen, ".cong"), 1);
    });
}

void TConfigCommands::LoadSettingsFile() {
    wb_.Guard([&] {
        std::optional<std::string> chosen = ui_.OpenFileDialog(kOpenDialogTitle, kSettingsFileFilter, "");
        if (chosen)
            LoadSettingsFileFrom(*chosen);
    });
}

void TConfigCommands::LoadSettingsFileFrom(const std::string& file) {
    wb_.Guard([&] {
        wb_.Settings().ResetSettings();
        LoadFromFile(set_, file);
        // Settings files saved here leave (2,11) and (3,11) empty: both sheet numbers become 0. A cell
        // that holds no whole number reads 0 and is reported once the pair rows are prepared.
        TNumberReader numbers;
        state_.SheetNo1 = ReadSettingsNumber(set_, kSetColFirst, kSetRowPairTitle, numbers);
        state_.SheetNo2 = ReadSettingsNumber(set_, kSetColLast, kSetRowPairTitle, numbers);
        for (int row = kSetFirstPairRow; row < set_.RowCount(); ++row)
            wb_.Settings().PreparePairRow(row);
        wb_.settingsModified_ = true;
        set_.Refresh();
        ui_.StateChanged();
        if (!numbers.Ok())
            ui_.ShowMessage(numbers.Problems());
    });
}

}  // namespace pelsora
