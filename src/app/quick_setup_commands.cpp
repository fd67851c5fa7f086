// A comparison set up in seconds: both files opened, pairs by title and a key, as a new configuration.
#include <algorithm>
#include <string>
#include <vector>

#include "app/config_commands.h"
#include "app/pane_commands.h"
#include "app/quick_setup_commands.h"
#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "app/setup_guard.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "config/config_id.h"
#include "config/config_menu.h"
#include "platform/codepage.h"
#include "platform/message_text.h"

namespace pelsora {
namespace {

// The configuration name a quick set-up takes.
constexpr const char* kQuickConfigName = TR_FORM("Engine", "快速比较");
// The ID of a quick comparison without a configuration database: it compares, it cannot be saved.
constexpr const char* kQuickConfigId = "-";
constexpr const char* kMsgKeyColumnsKeyedOnly =
    TR_FORM("Engine", "关键列只用于列式比较：请先在“处理方式”右边选择“列式比较”。");

// The compared rows of a pane as the settings sheet gives them: the first row (the row below the title
// row when not set) to the last (the pane's last when not set or above the first, as in a fresh sheet).
struct TSettingsRows {
    int Title = 1, First = 2, Last = 0;
};

// Unset values read as 0; e.g. FirstRow 0 gives Title 1 and First 2, and FirstRow 5 with LastRow 3
// gives Title 4, First 5 and Last pane.RowCount() - 1, since a last row above the first counts as
// unset.
TSettingsRows RowsOf(const TSetupFile& file, const TDezeDataGrid& pane) {
    TSettingsRows r;
    const int first = file.FirstRow.Or0();
    const int last = file.LastRow.Or0();
    r.Title = TitleRowAbove(first);
    r.First = std::max(first, r.Title + 1);
    r.Last = last >= r.First ? last : pane.RowCount() - 1;
    return r;
}

}  // namespace

TQuickSetupCommands::TQuickSetupCommands(const TCommandContext& context)
    : context_(context),
      ui_(context.Ui),
      state_(context.State),
      set_(context.Set),
      guard_(context.Guard),
      groups_(context.Groups) {}

// Returns an outcome only when both files opened and the settings were built; every early return
// leaves result empty, which QuickCompare takes as cancelled.
std::optional<TQuickOutcome> TQuickSetupCommands::QuickSetup(const TQuickRequest& request) {
    std::optional<TQuickOutcome> result;
    guard_.Run([&] {
        if (request.File1.empty() || request.File2.empty()) {
            ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        // Both files are read before anything changes: a file that cannot be read leaves the window as
        // it was, and is said once.
        const bool opened =
            groups_.Panes().OpenPairAside({request.File1, request.Sheet1, request.SheetName1},
                                          {request.File2, request.Sheet2, request.SheetName2}, [&] {
                                              // The callback lets the person refuse to discard the
                                              // current work; only after consent are the run and
                                              // the settings sheet cleared.
                                              if (!groups_.ConfirmDiscard())
                                                  return false;
                                              groups_.Results().ForgetRun();
                                              groups_.Settings().ResetSettings();
                                              return true;
                                          });
        if (!opened)
            return;

        TNumberReader numbers;
        // Read after the callback reset the sheet, so the defaults are those of a fresh settings
        // sheet.
        const TCompareSetup defaults = ReadStoredSetup(set_, numbers);
        TQuickOutcome outcome;
        // A failure here leaves the two files open and the settings reset; only the message is
        // shown.
        try {
            outcome =
                BuildQuickSettings(context_.Grid(Pane::File1), context_.Grid(Pane::File2), request, defaults);
        } catch (const EQuickSetup& e) {
            ui_.ShowMessage(e.Text());
            return;
        }
        groups_.Settings().ApplyConfigSettings(outcome.Settings);
        // With a configuration database a new ID is taken from its counter; without one the ID is
        // kQuickConfigId, which cannot be saved.
        state_.ConId = groups_.Configs().Database()
                           ? NextId(groups_.Configs().Db(), kConfigIdCounter, context_.Time)
                           : std::string(kQuickConfigId);
        state_.ConIdLabel = TText(kLabelConidNew, {state_.ConId});
        state_.ConfigName = kQuickConfigName;
        groups_.Configs().NewConfigStarted();
        // Called once all state, ID and name are set, so the window shows them together.
        ui_.StateChanged();
        result = std::move(outcome);
    });
    return result;
}

// Works only on a keyed set-up: pairs the columns of the two title rows, leaving out the key
// columns, asks one action for all pairs, then replaces every existing pair row with the new ones.
void TQuickSetupCommands::PairColumnsByTitles() {
    guard_.Run([&] {
        const TCompareSetup setup = ReadCompareSetup(set_);
        if (!setup.IsKeyed()) {
            ui_.ShowMessage(kMsgPairRowsKeyedOnly);
            return;
        }
        const TSettingsRows rows1 = RowsOf(setup.File1, context_.Grid(Pane::File1));
        const TSettingsRows rows2 = RowsOf(setup.File2, context_.Grid(Pane::File2));
        std::vector<int32_t> skip1, skip2;
        for (const TSetupNumber* k : {&setup.File1.Key1, &setup.File1.Key2}) {
            if (k->Or0() > 0)
                skip1.push_back(k->Or0());
        }
        for (const TSetupNumber* k : {&setup.File2.Key1, &setup.File2.Key2}) {
            if (k->Or0() > 0)
                skip2.push_back(k->Or0());
        }
        const TTitlePairing pairing =
            PairByTitles(context_.Grid(Pane::File1), rows1.Title, context_.Grid(Pane::File2), rows2.Title,
                         groups_.Settings().CompareOptions(), skip1, skip2);
        if (pairing.Pairs.empty()) {
            ui_.ShowMessage(kMsgNoTitlePairs);
            return;
        }
        // Negative when the sheet has fewer rows than kSetFirstPairRow, hence the clamp to 0 in
        // the question.
        const int existing = set_.RowCount() - kSetFirstPairRow;
        std::vector<TText> answers;
        // The actions are the settings sheet's words, forms of their own (app/qt/settings_texts.cpp).
        for (std::u16string_view action : kPairActions)
            answers.emplace_back(Utf16ToUtf8(action).c_str());
        answers.push_back(kAnswerCancel);
        // "文件1设置颜色", as "增加比较行" starts a row, is what Enter takes.
        const int answer = ui_.Ask(PairProposalQuestion(pairing.Pairs.size(), std::max(existing, 0)), answers,
                                   2, static_cast<int>(answers.size()) - 1);
        // Negative answers and the Cancel answer after the actions leave the sheet unchanged.
        if (answer < 0 || answer >= static_cast<int>(std::size(kPairActions)))
            return;
        // The old pair rows go before the new ones are appended, so they are replaced, not added
        // to.
        if (existing > 0)
            set_.DeleteRows(kSetFirstPairRow, existing);
        DefaultUnsetRows();
        for (const TTitlePair& p : pairing.Pairs) {
            groups_.Settings().AppendPairRow();
            // AppendPairRow adds at the end, so the new row is the last one.
            const int row = set_.RowCount() - 1;
            WritePairColumn(set_, row, &TCompareSetup::File1, p.Col1);
            WritePairColumn(set_, row, &TCompareSetup::File2, p.Col2);
            WritePairAction(set_, row, kPairActions[answer]);
        }
        ui_.StateChanged();
        // Asked after the sheet is refreshed, so the pairs show before the note on titles that
        // stayed unpaired.
        const TKeyTitles keys =
            KeyTitlesLeftOut(context_.Grid(Pane::File1), rows1.Title, context_.Grid(Pane::File2), rows2.Title,
                             groups_.Settings().CompareOptions(), skip1, skip2);
        if (const TText leftOut = LeftOutTitlesMessage(pairing, keys); !leftOut.Empty())
            ui_.ShowMessage(leftOut);
    });
}

// Proposes key columns from the rows the settings sheet compares, and writes all four key cells
// only when the person takes the proposal.
void TQuickSetupCommands::SuggestKeyColumns() {
    guard_.Run([&] {
        const TCompareSetup setup = ReadCompareSetup(set_);
        if (!setup.IsKeyed()) {
            ui_.ShowMessage(kMsgKeyColumnsKeyedOnly);
            return;
        }
        const TSettingsRows rows1 = RowsOf(setup.File1, context_.Grid(Pane::File1));
        const TSettingsRows rows2 = RowsOf(setup.File2, context_.Grid(Pane::File2));
        const TCompareOptions options = groups_.Settings().CompareOptions();
        // No key column is skipped here, so every titled column can be a candidate.
        const TTitlePairing pairing = PairByTitles(context_.Grid(Pane::File1), rows1.Title,
                                                   context_.Grid(Pane::File2), rows2.Title, options);
        const TKeySuggestion s =
            SuggestKey(context_.Grid(Pane::File1), rows1.First, rows1.Last, context_.Grid(Pane::File2),
                       rows2.First, rows2.Last, pairing.Pairs, options);
        if (!s.Best) {
            ui_.ShowMessage(kMsgNoKeyFound);
            return;
        }
        const TText question = KeyProposalQuestion(DescribeKey(
            *s.Best, context_.Grid(Pane::File1), rows1.Title, context_.Grid(Pane::File2), rows2.Title));
        // Answer 0 is take, and anything else, including the default escape answer 1, leaves the
        // keys as they were.
        if (ui_.Ask(question, {kAnswerTakeKey, kAnswerCancel}, 0, 1) != 0)
            return;
        // All four cells are written, so the suggestion replaces any second key set earlier.
        WriteSetupKey(set_, &TCompareSetup::File1, &TSetupFile::Key1, s.Best->File1Key1);
        WriteSetupKey(set_, &TCompareSetup::File1, &TSetupFile::Key2, s.Best->File1Key2);
        WriteSetupKey(set_, &TCompareSetup::File2, &TSetupFile::Key1, s.Best->File2Key1);
        WriteSetupKey(set_, &TCompareSetup::File2, &TSetupFile::Key2, s.Best->File2Key2);
        DefaultUnsetRows();
        ui_.StateChanged();
    });
}

void TQuickSetupCommands::DefaultUnsetRows() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        const auto rows = DataRowsOf(context_.Grid(p));
        // A pane's rows are filled only when both are unset in the sheet and its grid has data
        // rows.
        if (!RowsUnset(set_, SetupSide(p)) || rows.first <= 0)
            continue;
        WriteSetupNumber(set_, SetupSide(p), &TSetupFile::FirstRow, rows.first);
        WriteSetupNumber(set_, SetupSide(p), &TSetupFile::LastRow, kLastUsedRow);
    }
    // Refreshed once after both panes are written.
    set_.Refresh();
}

void TQuickSetupCommands::DefaultRowsOfNewConfig(Pane p) {
    // Only a new configuration gets its rows filled from the pane's file.
    if (!groups_.Configs().IsNewConfig())
        return;
    const size_t i = PaneIndex(p);
    // Rows filled in from the file the pane showed before follow the file that replaces it.
    if (!RowsUnset(set_, SetupSide(p)) && SettingsRows(set_, SetupSide(p)) != defaultedRows_[i])
        return;
    const auto rows = DataRowsOf(context_.Grid(p));
    if (rows.first <= 0)
        return;
    // To the last used row: a longer file opened later, or next month's, is compared to its end.
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::FirstRow, rows.first);
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::LastRow, kLastUsedRow);
    defaultedRows_[i] = {rows.first, kLastUsedRow};
    set_.Refresh();
}

// Asks for file 1, then file 2, and stops if either dialog is cancelled; after a set-up it shows
// the proposal and compares only on answer 0.
void TQuickSetupCommands::QuickCompare() {
    guard_.Run([&] {
        TQuickRequest request;
        for (std::string* file : {&request.File1, &request.File2}) {
            const char* title = file == &request.File1 ? kQuickDialogTitle1 : kQuickDialogTitle2;
            std::optional<std::string> chosen = ui_.OpenFileDialog(title, WorkbookOpenFilter(), "");
            if (!chosen)
                return;
            *file = *chosen;
        }
        const std::optional<TQuickOutcome> outcome = QuickSetup(request);
        if (!outcome)
            return;
        if (ui_.Ask(QuickProposal(*outcome), {kAnswerRunCompare, kAnswerCancel}, 0, 1) == 0)
            groups_.Compare();
    });
}

}  // namespace pelsora
