// A comparison set up in seconds: both files opened, pairs by title and a key, as a new configuration.
#include <algorithm>
#include <string>

#include "app/workbench.h"
#include "compare/settings_record.h"
#include "config/config_id.h"
#include "config/config_menu.h"

namespace pelsora {
namespace {

constexpr const char* kQuickConfigName = "快速比较";
// The ID of a quick comparison without a configuration database: it compares, it cannot be saved.
constexpr const char* kQuickConfigId = "-";

}  // namespace

std::optional<TQuickOutcome> Workbench::QuickSetup(const TQuickRequest& request) {
    std::optional<TQuickOutcome> result;
    Guard([&] {
        if (request.File1.empty() || request.File2.empty()) {
            ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        if (!ConfirmDiscard())
            return;
        ResetSettings();
        OpenConfigFiles(request.File1, request.Sheet1, request.File2, request.Sheet2);
        // A sheet named rather than numbered is looked up among the sheets the first open lists.
        for (Pane p : {Pane::File1, Pane::File2}) {
            const std::string& name = p == Pane::File1 ? request.SheetName1 : request.SheetName2;
            if (name.empty() || (p == Pane::File1 ? Label1 : Label2).empty())
                continue;
            const auto& names = SheetNames[Index(p)];
            const auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end()) {
                ui_.ShowMessage((p == Pane::File1 ? "文件1" : "文件2") + std::string("中没有名为“") + name +
                                "”的工作表");
                return;
            }
            const auto sheet = static_cast<int>(found - names.begin());
            (p == Pane::File1 ? SheetNo1 : SheetNo2) = sheet;
            if (loadedSheet_[Index(p)] != sheet)
                LoadWorkbook(p, p == Pane::File1 ? FileName1 : FileName2, sheet);
        }
        // A pane that did not open has said why.
        if (loadedSheet_[0] < 0 || loadedSheet_[1] < 0)
            return;

        TNumberReader numbers;
        const TSettingsRecord defaults = ReadSettingsRecord(Grid_set, numbers);
        TQuickOutcome outcome;
        try {
            outcome = BuildQuickSettings(Excel1, Excel2, request, defaults);
        } catch (const EQuickSetup& e) {
            ui_.ShowMessage(e.what());
            return;
        }
        ApplyConfigSettings(outcome.Settings);
        ConId = db_ ? NextId(Db(), kConfigIdCounter, *clock_) : std::string(kQuickConfigId);
        ConIdLabel = kLabelConidNew + ConId;
        ConfigName = kQuickConfigName;
        configIsNew_ = true;
        ui_.StateChanged();
        result = std::move(outcome);
    });
    return result;
}

}  // namespace pelsora
