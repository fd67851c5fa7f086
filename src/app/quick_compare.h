#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compare/quick_setup.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"

namespace pelsora {

// A comparison set up from two files and their title rows: what the one-line compare of pelsora-cli
// and "快速比较" ask for. Texts are UTF-8.
struct TQuickRequest {
    std::string File1, File2;
    // The worksheet by its 0-based number, or by its name when one is given.
    int Sheet1 = 0, Sheet2 = 0;
    std::string SheetName1, SheetName2;
    int HeaderRow = 1;  // the title row of both files; rows HeaderRow + 1 to the last are compared
    enum class TKey { None, Auto, Columns };
    // None: a region comparison of the used ranges. Auto: 建议关键列. Columns: KeyColumns, by title or
    // column letter, the same in both files.
    TKey Key = TKey::Auto;
    std::vector<std::string> KeyColumns;  // one or two
    // Column pairs by title or letter (file 1, file 2); none given: 按标题配对.
    std::vector<std::pair<std::string, std::string>> Pairs;
    // The action of every pair row (keyed) or the region action; empty: the window's defaults.
    std::string Action;
    TCompareOptions Options;
};

// What the set-up chose, for the person to see.
struct TQuickOutcome {
    TSettingsRecord Settings;
    std::string KeyDescription;  // DescribeKey of the suggested key; empty unless suggested
    std::string UnpairedTitles;  // UnpairedTitlesMessage of 按标题配对; empty when all paired
};

// The settings of the comparison over the two panes as opened, starting from `defaults` (the settings
// sheet after "初始化设置": its colours stay). Throws EQuickSetup with the message for the person when a
// key or pair column is not found, no key can be suggested, or the action is no action.
TQuickOutcome BuildQuickSettings(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2,
                                 const TQuickRequest& request, const TSettingsRecord& defaults);

class EQuickSetup : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace pelsora
