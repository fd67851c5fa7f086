// Start-up and the configuration commands: the configuration database, saving and loading a
// configuration, and the configuration menu.
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/workbench.h"
#include "compare/settings_record.h"
#include "config/config_db.h"
#include "config/config_id.h"
#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {
// ---------------------------------------------------------------- start-up

bool Workbench::StartUp() {
    const std::string path = programDir_ + "/" + kDatabaseFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ui_.ShowMessage(DatabaseMissingMessage(path));
        return false;
    }
    db_.reset();
    state_.StatusText[0] = "配置文件：" + path;
    ui_.StateChanged();
    if (!OpenDatabase(path))
        return false;
    FillConfigMenu();
    ResetSettings();
    Guard([&] {
        gridSet_.Rows(kSetRowRegionAction).SetVisible(false);
        SetProgressPosition(0);
        ConfigSaved();
        ui_.StateChanged();
    });
    return true;
}

bool Workbench::OpenDatabase(const std::string& path) {
    db_.reset();
    try {
        db_ = std::make_unique<ConfigDatabase>(path);
        return true;
    } catch (const std::exception& e) {
        // A database that another program holds, or memory that ran out, is not a damaged one.
        ui_.StateChanged();
        ui_.ShowMessage(FailureKind(e) == TFileErrorKind::DatabaseDamaged ? DatabaseDamagedMessage(path)
                                                                          : FailureMessage(e));
        return false;
    }
}

ConfigDatabase& Workbench::Db() {
    if (!db_)
        throw EFileError("配置数据库没有打开！", TFileErrorKind::DatabaseDamaged);
    return *db_;
}

// ---------------------------------------------------------------- configuration menu

void Workbench::SyncConfigMenu() {
    state_.ConfigMenu.clear();
    const auto& items = PopupMenu_dzwjcon.Items();
    for (size_t i = ConfigMenuModel::kFixedItemCount; i < items.size(); ++i)
        state_.ConfigMenu.push_back({items[i].Caption, items[i].Id, items[i].Checked});
}

void Workbench::FillConfigMenu() {
    Guard([&] {
        std::vector<std::string> skipped = PopupMenu_dzwjcon.Fill(Db(), state_.ConId);
        SyncConfigMenu();
        ui_.StateChanged();
        for (const std::string& message : skipped)
            ui_.ShowMessage(message);
    });
}

void Workbench::ChooseConfig(size_t index) {
    Guard([&] {
        const auto& items = PopupMenu_dzwjcon.Items();
        if (index < ConfigMenuModel::kFixedItemCount || index >= items.size() || items[index].IsSeparator())
            return;
        // Saving the unsaved configuration first refills the menu: the chosen item is found again by
        // its ID.
        const std::string chosen = items[index].Id;
        if (!ConfirmDiscard())
            return;
        for (size_t i = ConfigMenuModel::kFixedItemCount; i < PopupMenu_dzwjcon.Items().size(); ++i) {
            if (PopupMenu_dzwjcon.Items()[i].Id == chosen)
                index = i;
        }
        std::optional<std::string> id = PopupMenu_dzwjcon.Choose(index);
        if (!id)
            return;
        SyncConfigMenu();
        ui_.StateChanged();
        LoadConfig(*id);
    });
}

void Workbench::AddConfig() {
    Guard([&] {
        if (!ConfirmDiscard())
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, *clock_);
        state_.ConId = id;
        state_.ConIdLabel = kLabelConidNew + id;
        state_.ConfigName = kNameNewConfig;
        state_.FileName1.clear();
        state_.FileName2.clear();
        state_.SheetNo1 = 0;
        state_.SheetNo2 = 0;
        ui_.StateChanged();
        ui_.FocusConfigName();
        ResetSettings();
        defaultedRows_ = {};
        // The menu's check mark leaves the configuration that is no longer shown.
        FillConfigMenu();
        // Most comparisons are keyed: a new configuration starts there (the list changes it).
        gridSet_.Cells(kSetColFirst, kSetRowMode).SetAsString(std::u16string(kModeKeyed));
        ApplyMode();
        configIsNew_ = true;
        // The panes keep the files they show (a new configuration is often set up for them), but
        // the name boxes are empty: the status bar says so, so that nobody takes them for the
        // configuration's files.
        if (!loadedFile_[0].empty() || !loadedFile_[1].empty())
            state_.StatusText[1] = kStatusNewConfigPanesKept;
        ui_.StateChanged();
    });
}

void Workbench::SaveAsNewConfig() {
    Guard([&] {
        // Asked first: a cancelled name takes no id from the counter.
        std::optional<std::string> name = ui_.AskText(kAskConfigName, kNameSaveAsNewConfig);
        if (!name)
            return;
        const std::string id = NextId(Db(), kConfigIdCounter, *clock_);
        state_.ConId = id;
        state_.ConIdLabel = kLabelConidNew + id;
        state_.ConfigName = name->empty() ? std::string(kNameSaveAsNewConfig) : *name;
        ui_.StateChanged();
        SaveConfig();
    });
}

// ---------------------------------------------------------------- save and load

void Workbench::SaveConfig() {
    Guard([&] {
        if (state_.ConId.empty()) {
            ui_.ShowMessage(kMsgNoCurrentConfig);
            return;
        }
        // A row or column cell holding text that is no whole number stops the save before anything
        // is written, with every such cell named.
        const std::u16string mode = gridSet_.Cells(kSetColFirst, kSetRowMode).AsString();
        if (mode != kModeKeyed && mode != kModeRegion) {
            ui_.ShowMessage(kMsgNoMode);
            return;
        }
        TNumberReader numbers;
        ConfigRecord r;
        static_cast<TSettingsRecord&>(r) = ReadSettingsRecord(gridSet_, numbers);
        if (!numbers.Ok()) {
            ui_.ShowMessage(numbers.Problems());
            return;
        }
        r.name = state_.ConfigName;
        r.bjwj = state_.FileName1;
        r.sheet1 = SheetNumber(Pane::File1);
        r.dzwj = state_.FileName2;
        r.sheet2 = SheetNumber(Pane::File2);
        r.workbook = workbooks_.Setup();
        // One transaction: a failure leaves the stored configuration as it was.
        Db().SaveConfig(state_.ConId, r);
        ConfigSaved();
        RunPendingMessages();
        ui_.ShowMessage(kMsgConfigSaved);
        FillConfigMenu();
    });
}

void Workbench::LoadConfig(const std::string& id) {
    Guard([&] {
        ForgetRun();
        ResetSettings();
        std::optional<ConfigRecord> found = Db().LoadConfig(id);
        if (!found) {
            ui_.StateChanged();
            ui_.ShowMessage(kMsgConfigMissing);
            return;
        }
        const ConfigRecord& r = *found;
        state_.ConId = id;
        state_.ConIdLabel = kLabelConidLoaded + id;

        state_.ConfigName = r.name;
        workbooks_.SetSetup(r.workbook);
        OpenConfigFiles(r.bjwj, r.sheet1, r.dzwj, r.sheet2);
        ApplyConfigSettings(r);
        ConfigSaved();
        ui_.StateChanged();
    });
}

void Workbench::OpenConfigFiles(const std::string& file1, int sheet1, const std::string& file2, int sheet2) {
    // File 2 is read on a second thread while file 1 is read here. Each pane still takes its file, and
    // shows what went wrong, in the order one open after the other gives: only the reading overlaps.
    TPaneRead read2;
    std::jthread reader2;
    if (!file1.empty() && !file2.empty())
        reader2 = std::jthread([&] { ReadPane(read2, ResolvePath(file2), SheetNumberOf(sheet2)); });

    state_.FileName1 = file1;
    state_.SheetNo1 = sheet1;
    ui_.StateChanged();
    const bool ok1 = !state_.FileName1.empty() && LoadWorkbook(Pane::File1, state_.FileName1,
                                                               SheetNumber(Pane::File1), TFailedOpen::Empty);
    state_.Label1 = ok1 ? state_.FileName1 : std::string();

    state_.FileName2 = file2;
    state_.SheetNo2 = sheet2;
    ui_.StateChanged();
    bool ok2 = false;
    if (reader2.joinable()) {
        reader2.join();
        ok2 =
            ShowPaneRead(Pane::File2, state_.FileName2, SheetNumber(Pane::File2), read2, TFailedOpen::Empty);
    } else {
        ok2 = !state_.FileName2.empty() &&
              LoadWorkbook(Pane::File2, state_.FileName2, SheetNumber(Pane::File2), TFailedOpen::Empty);
    }
    state_.Label2 = ok2 ? state_.FileName2 : std::string();
}

void Workbench::ApplyConfigSettings(const TSettingsRecord& r) {
    WriteSettingsRecord(gridSet_, r, [this] { AppendPairRow(); });
    ApplyMode();

    // In every mode, so that a later switch to region comparison finds the stored regions.
    state_.Region1 = {r.bj_gjzd_1, r.bj_row_star, r.bj_gjzd_2, r.bj_row_end};
    state_.Region2 = {r.dz_gjzd_1, r.dz_row_star, r.dz_gjzd_2, r.dz_row_end};
}

}  // namespace pelsora
