// "比较整个工作簿": the workbook run in the window.
#include "app/workbook_session.h"

#include <algorithm>
#include <ctime>

#include "app/noise_hint.h"
#include "app/pane_commands.h"
#include "app/results_commands.h"
#include "app/settings_commands.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

// The caption UndoCaption gives for every whole-workbook run, whatever pairs it held.
constexpr const char* kUndoWorkbooks = TR_FORM("Engine", "撤销比较整个工作簿");
// Shown by Compare after a run that found no pair. The empty run still replaces the one before it
// and can be undone.
constexpr const char* kMsgNoPair = TR_FORM("Engine", "两个工作簿没有同名的工作表，没有可比较的工作表。");

// The label of a pair in the list, the summary and ChoosePair's message: file 1's sheet name, " =
// ", file 2's sheet name, for example "Sheet1 = Data".
std::string PairName(const TWorkbookRun& run, const TSheetPairRun& pair) {
    return run.SheetName(Pane::File1, pair.Sheet1) + " = " + run.SheetName(Pane::File2, pair.Sheet2);
}

// The unpartnered sheet names as one listed text, used by the two "只在文件…中的工作表" summary lines.
TText Names(const std::vector<std::string>& names) {
    return TText::Listed(std::vector<TTextPart>(names.begin(), names.end()));
}

}  // namespace

// The new run is built and run in full before the old one or the panes are touched. An ESheetPairs
// failure therefore leaves the run, the panes and the results shown before exactly as they were.
void TWorkbookSession::Compare() {
    context_.Guard.Run([&] {
        if (context_.State.FileName1.empty() || context_.State.FileName2.empty()) {
            context_.Ui.ShowMessage(kMsgFile1NotSet);
            return;
        }
        // Only a session without a setup makes one: the title row above the settings sheet's first
        // compared row, an Auto key and no given sheet pairs. The setup then stays set, so
        // PairSheets can append to it and later runs reuse it.
        if (!setup_) {
            const int first = ReadCompareSetup(context_.Set).File1.FirstRow.Or0();
            setup_ = TWorkbookSetup{TitleRowAbove(first), {TKeyKind::Auto, {}}, {}};
        }
        const TWorkbookRequest request = Request();
        TNumberReader numbers;
        const TCompareSetup defaults = ReadStoredSetup(context_.Set, numbers);
        // The run's stamp as year-month-day and hours:minutes:seconds. The buffer of 32 holds its
        // 19 characters and the terminator.
        const std::tm now = context_.Time.Now();
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);

        auto run = std::make_unique<TWorkbookRun>();
        run->SetChangesNoted(true);
        try {
            run->Run(request, defaults, context_.State.ConfigName, context_.State.ConId, date);
        } catch (const ESheetPairs& e) {
            context_.Ui.ShowMessage(e.Text());
            return;
        }
        // A run shown before gives its panes back first: what undo brings back is what the panes showed
        // before the first run.
        if (run_) {
            // The old run's pair goes back into it. The panes then hold what they held before any
            // run, and the old run is dropped with its own sheets on the move below.
            SwapShown();
            groups_.Results().Runs().Restore(resultsBefore_);
        } else {
            // Recorded only when no run is active. A second run in a row keeps the first run's
            // record, so Undo goes back past every run in a row at once.
            resultsBefore_ = groups_.Results().Runs().State();
            modifiedBefore_ = {groups_.Results().History().Modified(Pane::File1),
                               groups_.Results().History().Modified(Pane::File2)};
            // The sheet box values, which ChoosePair overwrites and Undo writes back.
            sheetsBefore_ = {context_.State.SheetNo1, context_.State.SheetNo2};
        }
        run_ = std::move(run);
        // Reset before ChoosePair(0), which returns early when the index equals shown_. Otherwise
        // a new run shown at pair 0 would never have its sheets swapped in. SwapShown also has
        // nothing to swap back from the new run.
        shown_ = -1;
        if (!run_->Pairs().empty())
            ChoosePair(0);
        // The panes show the run's sheets: a pane differs from its file when the run changed a sheet of
        // it. Steps kept for the sheets shown before cannot be undone into them.
        for (Pane p : {Pane::File1, Pane::File2}) {
            groups_.Results().History().Replaced(p);
            if (run_->Changed(p))
                groups_.Results().History().Edited(p);
            else
                groups_.Results().History().Saved(p);
        }
        // Taken after the history calls above, so CanUndo counts only the steps that come after
        // the run.
        undoLevels_ = groups_.Results().History().UndoLevels();
        if (run_->Pairs().empty())
            context_.Ui.ShowMessage(kMsgNoPair);
        context_.Ui.StateChanged();
        context_.Ui.ShowSummary();
    });
}

// Without a setup this falls back to title row 1, an Auto key and no given pairs. Compare always
// sets setup_ first, so the fallback only serves other callers.
TWorkbookRequest TWorkbookSession::Request() const {
    const TWorkbookSetup setup = setup_.value_or(TWorkbookSetup{1, {TKeyKind::Auto, {}}, {}});
    TWorkbookRequest request;
    request.Compare.File1 = groups_.Panes().ResolvePath(context_.State.FileName1);
    request.Compare.File2 = groups_.Panes().ResolvePath(context_.State.FileName2);
    request.Compare.HeaderRow = setup.headerRow;
    request.Compare.Key = setup.key.Kind;
    request.Compare.KeyColumns = setup.key.Columns;
    request.Compare.Options = groups_.Settings().CompareOptions();
    request.Alignment = groups_.Settings().Alignment();
    request.SheetPairs = setup.sheetPairs;
    return request;
}

// Empty without a run. A pair that has no record shows "未比较" in place of its count of stops.
std::vector<TText> TWorkbookSession::ListLines() const {
    std::vector<TText> lines;
    if (!run_)
        return lines;
    for (const TSheetPairRun& pair : run_->Pairs()) {
        lines.emplace_back(
            TR_FORM("Engine", "%1：%2"),
            std::vector<TTextPart>{
                PairName(*run_, pair),
                pair.Record ? TText::Counted(TR_COUNT_FORM("Engine", "%n 处"), pair.Record->Summary().Stops())
                            : TText(TR_FORM("Engine", "未比较"))});
    }
    for (const std::string& name : run_->OnlyIn(Pane::File1))
        lines.emplace_back(TR_FORM("Engine", "只在文件1中：%1"), std::vector<TTextPart>{name});
    for (const std::string& name : run_->OnlyIn(Pane::File2))
        lines.emplace_back(TR_FORM("Engine", "只在文件2中：%1"), std::vector<TTextPart>{name});
    for (const TText& line : run_->NotComparable(Pane::File1))
        lines.emplace_back(TR_FORM("Engine", "文件1中不可比较：%1"), std::vector<TTextPart>{line});
    for (const TText& line : run_->NotComparable(Pane::File2))
        lines.emplace_back(TR_FORM("Engine", "文件2中不可比较：%1"), std::vector<TTextPart>{line});
    return lines;
}

// Empty without a run, so callers need not check Active first.
std::vector<std::string> TWorkbookSession::OnlyIn(Pane p) const {
    return run_ ? run_->OnlyIn(p) : std::vector<std::string>();
}

// Does nothing unless both names are still unpartnered in the current run. Any other pair would
// duplicate or contradict one the run already made.
void TWorkbookSession::PairSheets(const std::string& sheet1, const std::string& sheet2) {
    context_.Guard.Run([&] {
        if (!run_ || !setup_)
            return;
        const std::vector<std::string> only1 = run_->OnlyIn(Pane::File1), only2 = run_->OnlyIn(Pane::File2);
        if (std::find(only1.begin(), only1.end(), sheet1) == only1.end() ||
            std::find(only2.begin(), only2.end(), sheet2) == only2.end())
            return;
        // The pair stays in the setup, so every later run and a saved configuration keep it.
        setup_->sheetPairs.emplace_back(sheet1, sheet2);
        Compare();
        if (!run_)
            return;
        // Shows the new pair, the one whose file 1 sheet is sheet1, in place of pair 0 that
        // Compare chose. With several matches the last one stays shown.
        for (size_t i = 0; i < run_->Pairs().size(); ++i)
            if (run_->SheetName(Pane::File1, run_->Pairs()[i].Sheet1) == sheet1)
                ChoosePair(static_cast<int>(i));
        context_.Ui.StateChanged();
    });
}

// SwapContent exchanges the two grids' contents, so the same swap that put a pair in undoes it.
// Resetting shown_ makes a second call do nothing.
void TWorkbookSession::SwapShown() {
    if (!run_ || shown_ < 0)
        return;
    const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(shown_)];
    context_.Grid(Pane::File1).SwapContent(*run_->Sheets(Pane::File1)[static_cast<size_t>(pair.Sheet1)].Grid);
    context_.Grid(Pane::File2).SwapContent(*run_->Sheets(Pane::File2)[static_cast<size_t>(pair.Sheet2)].Grid);
    shown_ = -1;
}

void TWorkbookSession::ChoosePair(int index) {
    context_.Guard.Run([&] {
        // An out-of-range index, or the pair already shown, changes nothing. Without this check
        // the shown pair would be swapped out and back in, and its history and results reset.
        if (!run_ || index < 0 || static_cast<size_t>(index) >= run_->Pairs().size() || index == shown_)
            return;
        // The earlier pair must go back first, so that only one pair's sheets ever sit in the
        // panes.
        SwapShown();
        const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(index)];
        context_.Grid(Pane::File1)
            .SwapContent(*run_->Sheets(Pane::File1)[static_cast<size_t>(pair.Sheet1)].Grid);
        context_.Grid(Pane::File2)
            .SwapContent(*run_->Sheets(Pane::File2)[static_cast<size_t>(pair.Sheet2)].Grid);
        shown_ = index;
        // The panes hold other sheets of the same workbooks now: steps kept for the sheets shown before
        // could not be undone into them. Whether a workbook differs from its file stays as it was.
        groups_.Results().History().Replaced(Pane::File1);
        groups_.Results().History().Replaced(Pane::File2);
        undoLevels_ = groups_.Results().History().UndoLevels();
        // The sheet boxes name the run's sheet indices of the pair now shown.
        context_.State.SheetNo1 = pair.Sheet1;
        context_.State.SheetNo2 = pair.Sheet2;
        if (pair.Record) {
            groups_.Results().Runs().Restore({pair.Record, pair.Heading, RunStops(*pair.Record), -1,
                                              NoiseHint(CountNoise(*pair.Record), pair.Record->Setup()), 0});
            // The row counts are read after the swap, so they belong to this pair's sheets.
            groups_.Results().Partners().Recorded(pair.Record->Setup(), pair.Matches,
                                                  context_.Grid(Pane::File1).RowCount(),
                                                  context_.Grid(Pane::File2).RowCount());
        } else {
            groups_.Results().Runs().Restore({});
            groups_.Results().Partners().Forget();
        }
        groups_.Results().ShowResultsStatus();
        context_.Ui.StateChanged();
        // The reason is told after the status and state are updated, so the panes already show the
        // uncompared pair.
        if (!pair.Record)
            context_.Ui.ShowMessage(
                TText(TR_FORM("Engine", "%1：%2"), {PairName(*run_, pair), pair.Message}));
    });
}

// Without a run this is the plain single-pair move.
void TWorkbookSession::NextDifference(Pane p) {
    if (!run_) {
        groups_.Results().MoveToDifference(p, true);
        return;
    }
    context_.Guard.Run([&] {
        const int count = groups_.Results().Runs().StopCount();
        // Stays within the shown pair while a later stop exists. For example, with 3 stops,
        // Current 1 moves to stop 2, while Current 2 searches the other pairs.
        if (count > 0 && groups_.Results().Runs().State().Current < count - 1) {
            groups_.Results().MoveToDifference(p, true);
            return;
        }
        // The shown pair has no stop after this one: the next pair with any, from the one after it.
        const int pairs = static_cast<int>(run_->Pairs().size());
        // Tries the pairs after the shown one and wraps around, ending with the shown pair itself,
        // from its top. With 3 pairs and pair 1 shown, the order is 2, 0, 1. With no pairs the
        // loop never runs, so there is no modulo by zero.
        for (int step = 1; step <= pairs; ++step) {
            const int next = (shown_ + step) % pairs;
            const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(next)];
            if (!pair.Record || pair.Record->Summary().Stops() == 0)
                continue;
            if (next != shown_)
                ChoosePair(next);
            // From the top left: the first stop lies below the title row.
            context_.Grid(Pane::File1)
                .SetCurCell(context_.Grid(Pane::File1).FixedColCount(),
                            context_.Grid(Pane::File1).FixedRowCount());
            context_.Grid(Pane::File2)
                .SetCurCell(context_.Grid(Pane::File2).FixedColCount(),
                            context_.Grid(Pane::File2).FixedRowCount());
            groups_.Results().MoveToDifference(p, true);
            return;
        }
        // No pair has any stop, so the move is left to the shown pair alone.
        groups_.Results().MoveToDifference(p, true);
    });
}

TText TWorkbookSession::SummaryText() const {
    if (!run_)
        return {};
    std::vector<TTextPart> lines;
    for (size_t i = 0; i < run_->Pairs().size(); ++i) {
        const TSheetPairRun& pair = run_->Pairs()[i];
        if (!pair.Record) {
            lines.emplace_back(
                TText(TR_FORM("Engine", "%1：未比较，%2"), {PairName(*run_, pair), pair.Message}));
            continue;
        }
        const TRunSummary& s = pair.Record->Summary();
        lines.emplace_back(TText(
            TR_FORM("Engine", "%1：差异处数 %2，差异单元格 %3，文件1中无对应 %4 行，文件2中无对应 %5 行"),
            {PairName(*run_, pair), s.Stops(), s.DifferentCells, s.OnlyIn1, s.OnlyIn2}));
        // A pair compared cell by cell gets a second line naming it, with the title-row note.
        if (pair.CellByCell)
            lines.emplace_back(
                TText(TR_FORM("Engine", "%1：%2"), {PairName(*run_, pair), TText(kMsgNoTitleRow)}));
    }
    lines.emplace_back(
        TText(TR_FORM("Engine", "只在文件1中的工作表：%1"), {Names(run_->OnlyIn(Pane::File1))}));
    lines.emplace_back(
        TText(TR_FORM("Engine", "只在文件2中的工作表：%1"), {Names(run_->OnlyIn(Pane::File2))}));
    // The total comes from the run itself and is not added up from these lines.
    const TRunSummary total = run_->Total();
    lines.emplace_back(
        TText(TR_FORM("Engine", "合计：%1 对工作表，差异处数 %2"), {run_->Pairs().size(), total.Stops()}));
    return TText::Lines(std::move(lines));
}

// The filters stay lifted until the lambda ends, covering the whole write.
void TWorkbookSession::SaveWorkbook(Pane p, const std::string& file) {
    context_.Guard.Run([&] {
        // Rows hidden only to show the differences are written shown, as "另存文件" writes them.
        TResultsCommands::TFiltersLifted lifted(groups_.Results());
        std::vector<std::pair<const TDezeDataGrid*, std::u16string>> sheets;
        std::vector<TWorkbookSheet> read;
        const TDezeDataGrid* pane = &context_.Grid(p);
        int shownSheet = -1;
        // Either the run's sheets or, without a run, the workbook read again from the pane's file.
        // In the second case the pane's loaded sheet stands in for its own sheet.
        const std::vector<TWorkbookSheet>* all = nullptr;
        if (run_) {
            all = &run_->Sheets(p);
            if (shown_ >= 0) {
                const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(shown_)];
                shownSheet = p == Pane::File1 ? pair.Sheet1 : pair.Sheet2;
            }
        } else {
            // Without a run, an empty name box or a pane with no loaded sheet gives the same
            // message as Compare.
            const std::string& box = p == Pane::File1 ? context_.State.FileName1 : context_.State.FileName2;
            if (box.empty() || groups_.Panes().LoadedSheet(p) < 0) {
                context_.Ui.ShowMessage(kMsgFile1NotSet);
                return;
            }
            read = OpenWorkbookSheets(groups_.Panes().ResolvePath(box));
            all = &read;
            shownSheet = groups_.Panes().LoadedSheet(p);
        }
        for (size_t i = 0; i < all->size(); ++i) {
            const TWorkbookSheet& s = (*all)[i];
            // Sheets that hold nothing to compare are not written. SaveWorkbookSheets reports what
            // was left out, and SaidSaved passes that on.
            if (!s.NotComparable.Empty())
                continue;
            // The shown sheet's content sits in the pane, while its slot in the run holds the
            // pane's earlier content after the swap. So the pane is written in its place.
            sheets.emplace_back(static_cast<int>(i) == shownSheet ? pane : s.Grid.get(), s.Name);
        }
        const TText leftOut = SaveWorkbookSheets(sheets, file, &groups_.Panes().Source(p));
        // After the save the pane counts as matching its file.
        groups_.Results().History().Saved(p);
        groups_.Panes().SaidSaved(p, file, leftOut);
    });
}

void TWorkbookSession::SaveWorkbookAs(Pane p) {
    context_.Guard.Run([&] {
        // Nothing open in the pane: told before the dialog asks for a name.
        const std::string& box = p == Pane::File1 ? context_.State.FileName1 : context_.State.FileName2;
        if (!run_ && (box.empty() || groups_.Panes().LoadedSheet(p) < 0)) {
            context_.Ui.ShowMessage(kMsgFile1NotSet);
            return;
        }
        // With a run the run's source for the pane is used, because the run, not the pane, read
        // the file.
        const TPaneSource& source = run_ ? run_->Source(p) : groups_.Panes().Source(p);
        std::optional<std::string> chosen = context_.Ui.SaveFileDialog(
            kSaveDialogTitle, WorkbookSaveFilter(&source), SaveNameSuggestion(&source));
        if (!chosen || chosen->empty())
            return;
        std::string file = *chosen;
        // Only the last path part is searched for a dot. "dir.v2/book" gets the extension added,
        // while "out/book.xls" is kept as it is.
        const size_t slash = file.find_last_of('/');
        if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
            file += SaveExtension(&source);
        SaveWorkbook(p, file);
    });
}

// Without a run nothing is written.
void TWorkbookSession::ExportReport(const std::string& file) const {
    if (run_)
        run_->WriteReport(file);
}

TText TWorkbookSession::UndoCaption() const {
    return kUndoWorkbooks;
}

// Undo is possible only while no history step has been added since the run or since the last
// ChoosePair. For example, with 4 levels recorded and 5 now, it is refused.
bool TWorkbookSession::CanUndo() const {
    return run_ && groups_.Results().History().UndoLevels() <= undoLevels_;
}

// Callers check CanUndo first: SwapShown needs run_, and the before-values are only meaningful
// after a run.
void TWorkbookSession::Undo() {
    // This returns the panes' pre-run content, which the run's sheet slots hold while a pair is
    // shown.
    SwapShown();
    for (Pane p : {Pane::File1, Pane::File2}) {
        // Marked edited, then saved again only if the pane matched its file before the run. This
        // restores the earlier modified flag whatever the run set.
        groups_.Results().History().Edited(p);
        if (!modifiedBefore_[PaneIndex(p)])
            groups_.Results().History().Saved(p);
    }
    groups_.Results().Runs().Restore(resultsBefore_);
    groups_.Results().Partners().Forget();
    // The sheet boxes name the sheets the panes show again.
    context_.State.SheetNo1 = sheetsBefore_[0];
    context_.State.SheetNo2 = sheetsBefore_[1];
    // Dropped last, because SwapShown above reads the run's sheets.
    run_.reset();
    shown_ = -1;
    groups_.Results().ShowResultsStatus();
}

// No swap back here: the panes keep the shown pair's sheets. The content they held before the run
// is dropped along with the run.
void TWorkbookSession::Forget() {
    run_.reset();
    shown_ = -1;
}

}  // namespace pelsora
