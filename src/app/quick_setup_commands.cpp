// A comparison set up in seconds: both files opened, pairs by title and a key, as a new configuration.
#include <algorithm>
#include <string>
#include <vector>

#include "app/quick_setup_commands.h"
#include "app/setup_guard.h"
#include "app/workbench.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "config/config_id.h"
#include "config/config_menu.h"
#include "platform/codepage.h"

namespace pelsora {
namespace {

constexpr const char* kQuickConfigName = TR_FORM("Engine", "快速比较");
// The ID of a quick comparison without a configuration database: it compares, it cannot be saved.
constexpr const char* kQuickConfigId = "-";
constexpr const char* kMsgKeyColumnsKeyedOnly = "关键列只用于列式比较：请先在“处理方式”右边选择“列式比较”。";

// The compared rows of a pane as the settings sheet gives them: the first row (the row below the title
// row when not set) to the last (the pane's last when not set or above the first, as in a fresh sheet).
struct TSettingsRows {
    int Title = 1, First = 2, Last = 0;
};

TSettingsRows RowsOf(const TSetupFile& file, const TDezeDataGrid& pane) {
    TSettingsRows r;
    const int first = file.FirstRow.Or0();
    const int last = file.LastRow.Or0();
    r.Title = TitleRowAbove(first);
    r.First = std::max(first, r.Title + 1);
    r.Last = last >= r.First ? last : pane.RowCount() - 1;
    return r;
}

void SetKeyCell(TDezeDataGrid& set, int col, int row, int32_t key) {
    if (key > 0)
        set.Cells(col, row).SetAsInteger(key);
    else
        set.Cells(col, row).SetAsString(u"");
}

}  // namespace

TQuickSetupCommands::TQuickSetupCommands(Workbench& wb)
    : wb_(wb), ui_(wb.ui_), state_(wb.state_), set_(wb.gridSet_) {}

std::optional<TQuickOutcome> TQuickSetupCommands::QuickSetup(const TQuickRequest& request) {
    std::optional<TQuickOutcome> result;
    wb_.Guard([&] {
        if (request.File1.empty() || request.File2.empty()) {
            ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        // Both files are read before anything changes: a file that cannot be read leaves the window as
        // it was, and is said once.
        const bool opened =
            wb_.Panes().OpenPairAside({request.File1, request.Sheet1, request.SheetName1},
                                      {request.File2, request.Sheet2, request.SheetName2}, [&] {
                                          if (!wb_.ConfirmDiscard())
                                              return false;
                                          wb_.Results().ForgetRun();
                                          wb_.Settings().ResetSettings();
                                          return true;
                                      });
        if (!opened)
            return;

        TNumberReader numbers;
        const TSettingsRecord defaults = ReadSettingsRecord(set_, numbers);
        TQuickOutcome outcome;
        try {
            outcome = BuildQuickSettings(wb_.Grid(Pane::File1), wb_.Grid(Pane::File2), request, defaults);
        } catch (const EQuickSetup& e) {
            ui_.ShowMessage(e.Text());
            return;
        }
        wb_.Settings().ApplyConfigSettings(outcome.Settings);
        state_.ConId =
            wb_.db_ ? NextId(wb_.Configs().Db(), kConfigIdCounter, *wb_.clock_) : std::string(kQuickConfigId);
        state_.ConIdLabel = TText(kLabelConidNew, {state_.ConId});
        state_.ConfigName = kQuickConfigName;
        wb_.configIsNew_ = true;
        ui_.StateChanged();
        result = std::move(outcome);
    });
    return result;
}

void TQuickSetupCommands::PairColumnsByTitles() {
    wb_.Guard([&] {
        const TCompareSetup setup = ReadCompareSetup(set_);
        if (setup.Mode != kModeKeyed) {
            ui_.ShowMessage(kMsgPairRowsKeyedOnly);
            return;
        }
        const TSettingsRows rows1 = RowsOf(setup.File1, wb_.Grid(Pane::File1));
        const TSettingsRows rows2 = RowsOf(setup.File2, wb_.Grid(Pane::File2));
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
            PairByTitles(wb_.Grid(Pane::File1), rows1.Title, wb_.Grid(Pane::File2), rows2.Title,
                         wb_.Settings().CompareOptions(), skip1, skip2);
        if (pairing.Pairs.empty()) {
            ui_.ShowMessage(kMsgNoTitlePairs);
            return;
        }
        const int existing = set_.RowCount() - kSetFirstPairRow;
        std::vector<TText> answers;
        // The actions are the settings sheet's words, forms of their own (app/qt/settings_texts.cpp).
        for (std::u16string_view action : kPairActions)
            answers.emplace_back(Utf16ToUtf8(action).c_str());
        answers.push_back(kAnswerCancel);
        // "文件1设置颜色", as "增加比较行" starts a row, is what Enter takes.
        const int answer = ui_.Ask(PairProposalQuestion(pairing.Pairs.size(), std::max(existing, 0)), answers,
                                   2, static_cast<int>(answers.size()) - 1);
        if (answer < 0 || answer >= static_cast<int>(std::size(kPairActions)))
            return;
        if (existing > 0)
            set_.DeleteRows(kSetFirstPairRow, existing);
        DefaultUnsetRows();
        for (const TTitlePair& p : pairing.Pairs) {
            wb_.Settings().AppendPairRow();
            const int row = set_.RowCount() - 1;
            WritePairColumn(set_, row, &TCompareSetup::File1, p.Col1);
            WritePairColumn(set_, row, &TCompareSetup::File2, p.Col2);
            WritePairAction(set_, row, kPairActions[answer]);
        }
        wb_.settingsModified_ = true;
        ui_.StateChanged();
        const TKeyTitles keys = KeyTitlesLeftOut(wb_.Grid(Pane::File1), rows1.Title, wb_.Grid(Pane::File2),
                                                 rows2.Title, wb_.Settings().CompareOptions(), skip1, skip2);
        if (const TText leftOut = LeftOutTitlesMessage(pairing, keys); !leftOut.Empty())
            ui_.ShowMessage(leftOut);
    });
}

void TQuickSetupCommands::SuggestKeyColumns() {
    wb_.Guard([&] {
        const TCompareSetup setup = ReadCompareSetup(set_);
        if (setup.Mode != kModeKeyed) {
            ui_.ShowMessage(kMsgKeyColumnsKeyedOnly);
            return;
        }
        const TSettingsRows rows1 = RowsOf(setup.File1, wb_.Grid(Pane::File1));
        const TSettingsRows rows2 = RowsOf(setup.File2, wb_.Grid(Pane::File2));
        const TCompareOptions options = wb_.Settings().CompareOptions();
        const TTitlePairing pairing =
            PairByTitles(wb_.Grid(Pane::File1), rows1.Title, wb_.Grid(Pane::File2), rows2.Title, options);
        const TKeySuggestion s =
            SuggestKey(wb_.Grid(Pane::File1), rows1.First, rows1.Last, wb_.Grid(Pane::File2), rows2.First,
                       rows2.Last, pairing.Pairs, options);
        if (!s.Best) {
            ui_.ShowMessage(kMsgNoKeyFound);
            return;
        }
        const TText question = KeyProposalQuestion(
            DescribeKey(*s.Best, wb_.Grid(Pane::File1), rows1.Title, wb_.Grid(Pane::File2), rows2.Title));
        if (ui_.Ask(question, {kAnswerTakeKey, kAnswerCancel}, 0, 1) != 0)
            return;
        SetKeyCell(set_, kSetColFirst, kSetRowFile1Cols, s.Best->File1Key1);
        SetKeyCell(set_, kSetColLast, kSetRowFile1Cols, s.Best->File1Key2);
        SetKeyCell(set_, kSetColFirst, kSetRowFile2Cols, s.Best->File2Key1);
        SetKeyCell(set_, kSetColLast, kSetRowFile2Cols, s.Best->File2Key2);
        DefaultUnsetRows();
        wb_.settingsModified_ = true;
        ui_.StateChanged();
    });
}

void TQuickSetupCommands::DefaultUnsetRows() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        const auto rows = DataRowsOf(wb_.Grid(p));
        if (!RowsUnset(set_, SetupSide(p)) || rows.first <= 0)
            continue;
        WriteSetupNumber(set_, SetupSide(p), &TSetupFile::FirstRow, rows.first);
        WriteSetupNumber(set_, SetupSide(p), &TSetupFile::LastRow, kLastUsedRow);
        wb_.settingsModified_ = true;
    }
    set_.Refresh();
}

void TQuickSetupCommands::DefaultRowsOfNewConfig(Pane p) {
    if (!wb_.configIsNew_)
        return;
    const size_t i = PaneIndex(p);
    // Rows filled in from the file the pane showed before follow the file that replaces it.
    if (!RowsUnset(set_, SetupSide(p)) && SettingsRows(set_, SetupSide(p)) != wb_.defaultedRows_[i])
        return;
    const auto rows = DataRowsOf(wb_.Grid(p));
    if (rows.first <= 0)
        return;
    // To the last used row: a longer file opened later, or next month's, is compared to its end.
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::FirstRow, rows.first);
    WriteSetupNumber(set_, SetupSide(p), &TSetupFile::LastRow, kLastUsedRow);
    wb_.defaultedRows_[i] = {rows.first, kLastUsedRow};
    set_.Refresh();
}

void TQuickSetupCommands::QuickCompare() {
    wb_.Guard([&] {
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
            wb_.Compare();
    });
}

}  // namespace pelsora
