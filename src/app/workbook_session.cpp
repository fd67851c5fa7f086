// "比较整个工作簿": the workbook run in the window.
#include "app/workbook_session.h"

#include <algorithm>
#include <ctime>

#include "app/noise_hint.h"
#include "app/workbench.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "platform/codepage.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

constexpr const char* kUndoWorkbooks = TR_FORM("Engine", "撤销比较整个工作簿");
constexpr const char* kMsgNoPair = TR_FORM("Engine", "两个工作簿没有同名的工作表，没有可比较的工作表。");

std::string PairName(const TWorkbookRun& run, const TSheetPairRun& pair) {
    return run.SheetName(Pane::File1, pair.Sheet1) + " = " + run.SheetName(Pane::File2, pair.Sheet2);
}

TText Names(const std::vector<std::string>& names) {
    return TText::Listed(std::vector<TTextPart>(names.begin(), names.end()));
}

}  // namespace

void TWorkbookSession::Compare() {
    Workbench& wb = wb_;
    wb.Guard([&] {
        if (wb.state_.FileName1.empty() || wb.state_.FileName2.empty()) {
            wb.ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        if (!setup_) {
            const int first = ReadCompareSetup(wb.SettingsGrid()).File1.FirstRow.Or0();
            setup_ = TWorkbookSetup{TitleRowAbove(first), "auto", {}};
        }
        const TWorkbookRequest request = Request();
        TNumberReader numbers;
        const TSettingsRecord defaults = ReadSettingsRecord(wb.SettingsGrid(), numbers);
        const std::tm now = wb.clock_->Now();
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);

        auto run = std::make_unique<TWorkbookRun>();
        run->SetChangesNoted(true);
        try {
            run->Run(request, defaults, wb.state_.ConfigName, wb.state_.ConId, date);
        } catch (const ESheetPairs& e) {
            wb.ui_.ShowMessage(e.Text());
            return;
        }
        // A run shown before gives its panes back first: what undo brings back is what the panes showed
        // before the first run.
        if (run_) {
            SwapShown();
            wb.results_.Restore(resultsBefore_);
        } else {
            resultsBefore_ = wb.results_.State();
            modifiedBefore_ = {wb.history_.Modified(Pane::File1), wb.history_.Modified(Pane::File2)};
            sheetsBefore_ = {wb.state_.SheetNo1, wb.state_.SheetNo2};
        }
        run_ = std::move(run);
        shown_ = -1;
        if (!run_->Pairs().empty())
            ChoosePair(0);
        // The panes show the run's sheets: a pane differs from its file when the run changed a sheet of
        // it. Steps kept for the sheets shown before cannot be undone into them.
        for (Pane p : {Pane::File1, Pane::File2}) {
            wb.history_.Replaced(p);
            if (run_->Changed(p))
                wb.history_.Edited(p);
            else
                wb.history_.Saved(p);
        }
        undoLevels_ = wb.history_.UndoLevels();
        if (run_->Pairs().empty())
            wb.ui_.ShowMessage(kMsgNoPair);
        wb.ui_.StateChanged();
        wb.ui_.ShowSummary();
    });
}

TWorkbookRequest TWorkbookSession::Request() const {
    const TWorkbookSetup setup = setup_.value_or(TWorkbookSetup{1, "auto", {}});
    TWorkbookRequest request;
    request.Compare.File1 = wb_.Panes().ResolvePath(wb_.state_.FileName1);
    request.Compare.File2 = wb_.Panes().ResolvePath(wb_.state_.FileName2);
    request.Compare.HeaderRow = setup.headerRow;
    if (setup.key.empty()) {
        request.Compare.Key = TQuickRequest::TKey::None;
    } else if (setup.key == "auto") {
        request.Compare.Key = TQuickRequest::TKey::Auto;
    } else {
        request.Compare.Key = TQuickRequest::TKey::Columns;
        size_t from = 0;
        for (size_t to; (to = setup.key.find(',', from)) != std::string::npos; from = to + 1)
            request.Compare.KeyColumns.push_back(setup.key.substr(from, to - from));
        request.Compare.KeyColumns.push_back(setup.key.substr(from));
    }
    request.Compare.Options = wb_.Settings().CompareOptions();
    request.Alignment = wb_.Settings().Alignment();
    request.SheetPairs = setup.sheetPairs;
    return request;
}

std::vector<std::string> TWorkbookSession::ListLines() const {
    std::vector<std::string> lines;
    if (!run_)
        return lines;
    for (const TSheetPairRun& pair : run_->Pairs()) {
        std::string line = PairName(*run_, pair) + "：";
        line += pair.Record ? std::to_string(pair.Record->Summary().Stops()) + " 处" : "未比较";
        lines.push_back(line);
    }
    for (const std::string& name : run_->OnlyIn(Pane::File1))
        lines.push_back("只在文件1中：" + name);
    for (const std::string& name : run_->OnlyIn(Pane::File2))
        lines.push_back("只在文件2中：" + name);
    for (const std::string& line : run_->NotComparable(Pane::File1))
        lines.push_back("文件1中不可比较：" + line);
    for (const std::string& line : run_->NotComparable(Pane::File2))
        lines.push_back("文件2中不可比较：" + line);
    return lines;
}

std::vector<std::string> TWorkbookSession::OnlyIn(Pane p) const {
    return run_ ? run_->OnlyIn(p) : std::vector<std::string>();
}

void TWorkbookSession::PairSheets(const std::string& sheet1, const std::string& sheet2) {
    Workbench& wb = wb_;
    wb.Guard([&] {
        if (!run_ || !setup_)
            return;
        const std::vector<std::string> only1 = run_->OnlyIn(Pane::File1), only2 = run_->OnlyIn(Pane::File2);
        if (std::find(only1.begin(), only1.end(), sheet1) == only1.end() ||
            std::find(only2.begin(), only2.end(), sheet2) == only2.end())
            return;
        setup_->sheetPairs.emplace_back(sheet1, sheet2);
        Compare();
        if (!run_)
            return;
        for (size_t i = 0; i < run_->Pairs().size(); ++i)
            if (run_->SheetName(Pane::File1, run_->Pairs()[i].Sheet1) == sheet1)
                ChoosePair(static_cast<int>(i));
        wb.ui_.StateChanged();
    });
}

void TWorkbookSession::SwapShown() {
    if (!run_ || shown_ < 0)
        return;
    const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(shown_)];
    wb_.Grid(Pane::File1).SwapContent(*run_->Sheets(Pane::File1)[static_cast<size_t>(pair.Sheet1)].Grid);
    wb_.Grid(Pane::File2).SwapContent(*run_->Sheets(Pane::File2)[static_cast<size_t>(pair.Sheet2)].Grid);
    shown_ = -1;
}

void TWorkbookSession::ChoosePair(int index) {
    Workbench& wb = wb_;
    wb.Guard([&] {
        if (!run_ || index < 0 || static_cast<size_t>(index) >= run_->Pairs().size() || index == shown_)
            return;
        SwapShown();
        const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(index)];
        wb.Grid(Pane::File1).SwapContent(*run_->Sheets(Pane::File1)[static_cast<size_t>(pair.Sheet1)].Grid);
        wb.Grid(Pane::File2).SwapContent(*run_->Sheets(Pane::File2)[static_cast<size_t>(pair.Sheet2)].Grid);
        shown_ = index;
        // The panes hold other sheets of the same workbooks now: steps kept for the sheets shown before
        // could not be undone into them. Whether a workbook differs from its file stays as it was.
        wb.history_.Replaced(Pane::File1);
        wb.history_.Replaced(Pane::File2);
        undoLevels_ = wb.history_.UndoLevels();
        wb.state_.SheetNo1 = pair.Sheet1;
        wb.state_.SheetNo2 = pair.Sheet2;
        if (pair.Record) {
            wb.results_.Restore({pair.Record, pair.Heading, RunStops(*pair.Record), -1,
                                 NoiseHint(CountNoise(*pair.Record), pair.Record->Setup()), 0});
            wb.partners_.Recorded(pair.Record->Setup(), pair.Matches, wb.Grid(Pane::File1).RowCount(),
                                  wb.Grid(Pane::File2).RowCount());
        } else {
            wb.results_.Restore({});
            wb.partners_.Forget();
        }
        wb.Results().ShowResultsStatus();
        wb.ui_.StateChanged();
        if (!pair.Record)
            wb.ui_.ShowMessage(TText(TR_FORM("Engine", "%1：%2"), {PairName(*run_, pair), pair.Message}));
    });
}

void TWorkbookSession::NextDifference(Pane p) {
    Workbench& wb = wb_;
    if (!run_) {
        wb.Results().MoveToDifference(p, true);
        return;
    }
    wb.Guard([&] {
        const int count = wb.results_.StopCount();
        if (count > 0 && wb.results_.State().Current < count - 1) {
            wb.Results().MoveToDifference(p, true);
            return;
        }
        // The shown pair has no stop after this one: the next pair with any, from the one after it.
        const int pairs = static_cast<int>(run_->Pairs().size());
        for (int step = 1; step <= pairs; ++step) {
            const int next = (shown_ + step) % pairs;
            const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(next)];
            if (!pair.Record || pair.Record->Summary().Stops() == 0)
                continue;
            if (next != shown_)
                ChoosePair(next);
            // From the top left: the first stop lies below the title row.
            wb.Grid(Pane::File1)
                .SetCurCell(wb.Grid(Pane::File1).FixedColCount(), wb.Grid(Pane::File1).FixedRowCount());
            wb.Grid(Pane::File2)
                .SetCurCell(wb.Grid(Pane::File2).FixedColCount(), wb.Grid(Pane::File2).FixedRowCount());
            wb.Results().MoveToDifference(p, true);
            return;
        }
        wb.Results().MoveToDifference(p, true);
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
        if (pair.CellByCell)
            lines.emplace_back(
                TText(TR_FORM("Engine", "%1：%2"), {PairName(*run_, pair), TText(kMsgNoTitleRow)}));
    }
    lines.emplace_back(
        TText(TR_FORM("Engine", "只在文件1中的工作表：%1"), {Names(run_->OnlyIn(Pane::File1))}));
    lines.emplace_back(
        TText(TR_FORM("Engine", "只在文件2中的工作表：%1"), {Names(run_->OnlyIn(Pane::File2))}));
    const TRunSummary total = run_->Total();
    lines.emplace_back(
        TText(TR_FORM("Engine", "合计：%1 对工作表，差异处数 %2"), {run_->Pairs().size(), total.Stops()}));
    return TText::Lines(std::move(lines));
}

void TWorkbookSession::SaveWorkbook(Pane p, const std::string& file) {
    Workbench& wb = wb_;
    wb.Guard([&] {
        // Rows hidden only to show the differences are written shown, as "另存文件" writes them.
        Workbench::TFiltersLifted lifted(wb);
        std::vector<std::pair<const TDezeDataGrid*, std::u16string>> sheets;
        std::vector<TWorkbookSheet> read;
        const TDezeDataGrid* pane = &wb.Grid(p);
        int shownSheet = -1;
        const std::vector<TWorkbookSheet>* all = nullptr;
        if (run_) {
            all = &run_->Sheets(p);
            if (shown_ >= 0) {
                const TSheetPairRun& pair = run_->Pairs()[static_cast<size_t>(shown_)];
                shownSheet = p == Pane::File1 ? pair.Sheet1 : pair.Sheet2;
            }
        } else {
            const std::string& box = p == Pane::File1 ? wb.state_.FileName1 : wb.state_.FileName2;
            if (box.empty() || wb.loadedSheet_[PaneIndex(p)] < 0) {
                wb.ui_.ShowMessage(kMsgFile1NotSet);
                return;
            }
            read = OpenWorkbookSheets(wb.Panes().ResolvePath(box));
            all = &read;
            shownSheet = wb.loadedSheet_[PaneIndex(p)];
        }
        for (size_t i = 0; i < all->size(); ++i) {
            const TWorkbookSheet& s = (*all)[i];
            if (!s.NotComparable.empty())
                continue;
            sheets.emplace_back(static_cast<int>(i) == shownSheet ? pane : s.Grid.get(), s.Name);
        }
        const std::string leftOut = SaveWorkbookSheets(sheets, file, &wb.paneSource_[PaneIndex(p)]);
        wb.history_.Saved(p);
        wb.Panes().SaidSaved(p, file, leftOut);
    });
}

void TWorkbookSession::SaveWorkbookAs(Pane p) {
    Workbench& wb = wb_;
    wb.Guard([&] {
        // Nothing open in the pane: told before the dialog asks for a name.
        const std::string& box = p == Pane::File1 ? wb.state_.FileName1 : wb.state_.FileName2;
        if (!run_ && (box.empty() || wb.loadedSheet_[PaneIndex(p)] < 0)) {
            wb.ui_.ShowMessage(kMsgFile1NotSet);
            return;
        }
        const TPaneSource& source = run_ ? run_->Source(p) : wb.paneSource_[PaneIndex(p)];
        std::optional<std::string> chosen =
            wb.ui_.SaveFileDialog(kSaveDialogTitle, WorkbookSaveFilter(&source), SaveNameSuggestion(&source));
        if (!chosen || chosen->empty())
            return;
        std::string file = *chosen;
        const size_t slash = file.find_last_of('/');
        if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
            file += SaveExtension(&source);
        SaveWorkbook(p, file);
    });
}

void TWorkbookSession::ExportReport(const std::string& file) const {
    if (run_)
        run_->WriteReport(file);
}

TText TWorkbookSession::UndoCaption() const {
    return kUndoWorkbooks;
}

bool TWorkbookSession::CanUndo() const {
    return run_ && wb_.history_.UndoLevels() <= undoLevels_;
}

void TWorkbookSession::Undo() {
    Workbench& wb = wb_;
    SwapShown();
    for (Pane p : {Pane::File1, Pane::File2}) {
        wb.history_.Edited(p);
        if (!modifiedBefore_[PaneIndex(p)])
            wb.history_.Saved(p);
    }
    wb.results_.Restore(resultsBefore_);
    wb.partners_.Forget();
    // The sheet boxes name the sheets the panes show again.
    wb.state_.SheetNo1 = sheetsBefore_[0];
    wb.state_.SheetNo2 = sheetsBefore_[1];
    run_.reset();
    shown_ = -1;
    wb.Results().ShowResultsStatus();
}

void TWorkbookSession::Forget() {
    run_.reset();
    shown_ = -1;
}

}  // namespace pelsora
