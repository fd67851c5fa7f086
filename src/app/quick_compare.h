#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compare/quick_setup.h"
#include "compare/settings_cells.h"
#include "grid/grid.h"
#include "grid/settings_layout.h"
#include "setup/compare_setup.h"
#include "setup/workbook_setup.h"

namespace pelsora {

// A comparison set up from two files and their title rows: what the one-line compare of pelsora-cli
// and "快速比较" ask for. Texts are UTF-8.
struct TQuickRequest {
    std::string File1, File2;
    // The worksheet by its 0-based number, or by its name when one is given.
    int Sheet1 = 0, Sheet2 = 0;
    std::string SheetName1, SheetName2;
    int HeaderRow = 1;  // the title row of both files; rows HeaderRow + 1 to the last are compared
    // None: a region comparison of the used ranges. Auto: 建议关键列. Columns: KeyColumns, by title or
    // column letter, the same in both files.
    using TKey = TKeyKind;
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
    TCompareSetup Settings;
    TText KeyDescription;  // DescribeKey of the suggested key; empty unless suggested
    TText UnpairedTitles;  // UnpairedTitlesMessage of 按标题配对; empty when all paired
};

// The settings of the comparison over the two panes as opened, starting from `defaults` (the settings
// sheet after "初始化设置": its colours stay). Throws EQuickSetup with the message for the person when a
// key or pair column is not found, no key can be suggested, or the action is no action.
TQuickOutcome BuildQuickSettings(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2,
                                 const TQuickRequest& request, const TCompareSetup& defaults);

// The title row above the first compared row, as 按标题配对 and 建议关键列 in the window take it; row 1
// when the first row is not set or is row 1.
inline int TitleRowAbove(int firstRow) {
    return firstRow >= 2 ? firstRow - 1 : 1;
}

// The question 建议关键列 asks, with the proposal and its figures. UTF-8.
TText KeyProposalQuestion(const TText& keyDescription);
inline constexpr const char* kAnswerTakeKey = TR_FORM("Engine", "采用");

// The question 按标题配对 asks: how many pairs, which existing rows it replaces, and the action for all of
// them (the answers are the pair actions, then "取消"). UTF-8.
TText PairProposalQuestion(size_t pairs, int existingRows);

// What "快速比较" proposes before it runs: the key, the pairs and the titles left over. UTF-8.
TText QuickProposal(const TQuickOutcome& outcome);
inline constexpr const char* kAnswerRunCompare = TR_FORM("Engine", "比较");
inline constexpr const char* kMsgNoTitlePairs = TR_FORM("Engine", "两个文件的标题行没有相同的标题，未配对。");

class EQuickSetup : public std::runtime_error {
  public:
    EQuickSetup(const TText& text)
        : std::runtime_error(text.Chinese()), text_(std::make_shared<const TText>(text)) {}  // NOLINT
    const TText& Text() const { return *text_; }

  private:
    std::shared_ptr<const TText> text_;  // shared: an exception is copied without throwing
};

}  // namespace pelsora
