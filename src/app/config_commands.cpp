// The configuration commands: the configuration database, saving and loading a configuration, the
// configuration menu, and the settings files.
#include <string>

#include "app/config_commands.h"
#include "app/pane_commands.h"
#include "app/quick_setup_commands.h"
#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "app/workbook_session.h"
#include "compare/settings_record.h"
#include "config/config_db.h"
#include "config/config_id.h"
#include "griddoc/grid_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {

TConfigCommands::TConfigCommands(const TCommandContext& context)
    : context_(context),
      ui_(context.Ui),
      state_(context.State),
      set_(context.Set),
      guard_(context.Guard),
      groups_(context.Groups) {}

TConfigCommands::~TConfigCommands() = default;

ConfigDatabase* TConfigCommands::Database() {
    return db_.get();
}

const ConfigMenuModel& TConfigCommands::Menu() const {
    return state_.ConfigMenu.Model();
}

TConfigCommands::TSavedConfig TConfigCommands::Current() const {
    return {state_.ConfigName,     state_.FileName1, state_.FileName2,
            state_.SheetNo1,       state_.SheetNo2,  groups_.Workbooks().Setup(),
            ReadCompareSetup(set_)};
}

void TConfigCommands::ConfigSaved() {
    saved_ = Current();
    newConfig_ = false;
}

void TConfigCommands::NewConfigStarted() {
    newConfig_ = true;
}

bool TConfigCommands::ConfigModified() const {
    return !state_.ConId.empty() && (newConfig_ || !(saved_ == Current()));
}

bool TConfigCommands::SettingsChanged() const {
    return !(saved_.Settings == ReadCompareSetup(set_));
}

bool TConfigCommands::OpenDatabase(const std::string& path) {
    db_.reset();
    try {
        db_ = std::make_unique<ConfigDatabase>(path);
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
    if (!db_)
        throw EFileError(FileErrorText(TFileErrorKind::DatabaseNotOpen), TFileErrorKind::DatabaseNotOpen);
    return *db_;
}

void TConfigCommands::FillConfigMenu() {
    guard_.Run([&] {
        std::vector<TText> skipped = state_.ConfigMenu.Fill(Db(), state_.ConId);
        ui_.StateChanged();
        for (const TText& message : skipped)
            ui_.ShowMessage(message);
    });
}

void TConfigCommands::ChooseConfig(size_t index) {
    guard_.Run([&] {
        const auto& items = Menu().Items();
        if (index < ConfigMenuModel::kFixedItemCount || index >= items.size() || items[index].IsSeparator())
            return;
        // Saving the unsaved configuration first refills the menu: the chosen item is found again by
        // its ID.
        const std::string chosen = items[index].Id;
        if (!groups_.ConfirmDiscard())
            return;
        for (size_t i = ConfigMenuModel::kFixedItemCount; i < Menu().Items().size(); ++i) {
            if (Menu().Items()[i].Id == chosen)
                index = i;
        }
        std::optional<std::string> id = state_.ConfigMenu.Choose(index);
        if (!id)
            return;
        ui_.StateChanged();
        LoadConfig(*id);
    });
}

void TConfigCommands::AddConfig() {
    guard_.Run([&] {
        if (!groups_.ConfirmDiscard())
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, context_.Time);
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidNew, {id});
        state_.ConfigName = kNameNewConfig;
        state_.FileName1.clear();
        state_.FileName2.clear();
        state_.SheetNo1 = 0;
        state_.SheetNo2 = 0;
        ui_.StateChanged();
        ui_.FocusConfigName();
        groups_.Settings().ResetSettings();
        groups_.Quick().ForgetDefaultedRows();
        // The menu's check mark leaves the configuration that is no longer shown.
        FillConfigMenu();
        // Most comparisons are keyed: a new configuration starts there (the list changes it).
        WriteSetupMode(set_, kModeKeyed);
        groups_.Settings().ApplyMode();
        newConfig_ = true;
        // The panes keep the files they show (a new configuration is often set up for them), but
        // the name boxes are empty: the status bar says so, so that nobody takes them for the
        // configuration's files.
        if (!groups_.Panes().LoadedFile(Pane::File1).empty() ||
            !groups_.Panes().LoadedFile(Pane::File2).empty())
            state_.StatusText[1] = kStatusNewConfigPanesKept;
        ui_.StateChanged();
    });
}

void TConfigCommands::SaveAsNewConfig() {
    guard_.Run([&] {
        // Asked first: a cancelled name takes no id from the counter.
        std::optional<std::string> name = ui_.AskText(kAskConfigName, kNameSaveAsNewConfig);
        if (!name)
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, context_.Time);
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidNew, {id});
        state_.ConfigName = name->empty() ? std::string(kNameSaveAsNewConfig) : *name;
        ui_.StateChanged();
        SaveConfig();
    });
}

void TConfigCommands::SaveConfig() {
    guard_.Run([&] {
        if (state_.ConId.empty()) {
            ui_.ShowMessage(kMsgNoCurrentConfig);
            return;
        }
        // A row or column cell holding text that is no whole number stops the save before anything
        // is written, with every such cell named.
        if (SetupModeOf(ReadSetupMode(set_)) == TSetupMode::None) {
            ui_.ShowMessage(kMsgNoMode);
            return;
        }
        TNumberReader numbers;
        ConfigRecord r;
        static_cast<TCompareSetup&>(r) = ReadStoredSetup(set_, numbers);
        if (!numbers.Ok()) {
            ui_.ShowMessage(numbers.Problems());
            return;
        }
        r.Name = state_.ConfigName;
        r.File1.Name = state_.FileName1;
        r.File1.Sheet = groups_.Panes().SheetNumber(Pane::File1);
        r.File2.Name = state_.FileName2;
        r.File2.Sheet = groups_.Panes().SheetNumber(Pane::File2);
        r.Workbook = groups_.Workbooks().Setup();
        // One transaction: a failure leaves the stored configuration as it was.
        Db().SaveConfig(state_.ConId, r);
        ConfigSaved();
        guard_.RunPendingMessages();
        ui_.ShowMessage(kMsgConfigSaved);
        FillConfigMenu();
    });
}

void TConfigCommands::LoadConfig(const std::string& id) {
    guard_.Run([&] {
        groups_.Results().ForgetRun();
        groups_.Settings().ResetSettings();
        std::optional<ConfigRecord> found = Db().LoadConfig(id);
        if (!found) {
            ui_.StateChanged();
            ui_.ShowMessage(kMsgConfigMissing);
            return;
        }
        const ConfigRecord& r = *found;
        state_.ConId = id;
        state_.ConIdLabel = TText(kLabelConidLoaded, {id});

        state_.ConfigName = r.Name;
        groups_.Workbooks().SetSetup(r.Workbook);
        groups_.Panes().OpenConfigFiles(r.File1.Name, r.File1.Sheet, r.File2.Name, r.File2.Sheet);
        groups_.Settings().ApplyConfigSettings(r);
        ConfigSaved();
        ui_.StateChanged();
    });
}

void TConfigCommands::SaveSettingsFile() {
    guard_.Run([&] {
        std::optional<std::string> chosen = ui_.SaveFileDialog(kSaveDialogTitle, kSettingsFileFilter, "");
        if (!chosen || chosen->empty())
            return;
        SaveToFile(set_, WithExtension(*chosen, ".cong"), 1);
    });
}

void TConfigCommands::LoadSettingsFile() {
    guard_.Run([&] {
        std::optional<std::string> chosen = ui_.OpenFileDialog(kOpenDialogTitle, kSettingsFileFilter, "");
        if (chosen)
            LoadSettingsFileFrom(*chosen);
    });
}

void TConfigCommands::LoadSettingsFileFrom(const std::string& file) {
    guard_.Run([&] {
        groups_.Settings().ResetSettings();
        LoadFromFile(set_, file);
        // Settings files saved here leave (2,11) and (3,11) empty: both sheet numbers become 0. A cell
        // that holds no whole number reads 0 and is reported once the pair rows are prepared.
        TNumberReader numbers;
        state_.SheetNo1 = ReadSettingsNumber(set_, kSetColFirst, kSetRowPairTitle, numbers);
        state_.SheetNo2 = ReadSettingsNumber(set_, kSetColLast, kSetRowPairTitle, numbers);
        for (int row = kSetFirstPairRow; row < set_.RowCount(); ++row)
            groups_.Settings().PreparePairRow(row);
        set_.Refresh();
        ui_.StateChanged();
        if (!numbers.Ok())
            ui_.ShowMessage(numbers.Problems());
    });
}

}  // namespace pelsora
