// After a comparison: the commands over the last run's results (summary, status, navigation, finding,
// the report), taking the other file's value into a cell, showing only the rows with differences, and
// undo.
#include <ctime>
#include <string>

#include "app/pane_commands.h"
#include "app/results_commands.h"
#include "app/row_shift.h"
#include "app/workbook_session.h"
#include "compare/formula_compare.h"
#include "grid/bulk_update.h"
#include "platform/codepage.h"

namespace pelsora {

TResultsCommands::TResultsCommands(const TCommandContext& context)
    : context_(context),
      ui_(context.Ui),
      state_(context.State),
      guard_(context.Guard),
      groups_(context.Groups) {}

const TRunRecord* TResultsCommands::LastRun() const {
    return results_.Last();
}

TText TResultsCommands::SummaryText() const {
    return groups_.Workbooks().Active() ? groups_.Workbooks().SummaryText() : results_.SummaryText();
}

bool TResultsCommands::DifferenceRowsOnly(Pane p) const {
    return rowFilters_[PaneIndex(p)].On();
}

std::optional<TDifferenceTexts> TResultsCommands::DifferenceAt(Pane p, int col, int row) const {
    return results_.DifferenceAt(p, col, row);
}

bool TResultsCommands::CanUndo() const {
    return history_.CanUndo() || groups_.Workbooks().CanUndo();
}

size_t TResultsCommands::UndoLevels() const {
    return history_.UndoLevels();
}

void TResultsCommands::SetUndoBudget(size_t bytes) {
    history_.SetUndoBudget(bytes);
}

TText TResultsCommands::UndoCaption() const {
    return groups_.Workbooks().CanUndo() ? groups_.Workbooks().UndoCaption() : history_.UndoCaption();
}

void TResultsCommands::SetUndoKept(bool kept) {
    history_.SetUndoKept(kept);
}

void TResultsCommands::Undo() {
    guard_.Run([&] {
        TFiltersLifted lifted(*this);
        if (groups_.Workbooks().CanUndo()) {
            groups_.Workbooks().Undo();
            ui_.StateChanged();
            return;
        }
        if (history_.Undo()) {
            state_.ProgressDone = false;
            ShowResultsStatus();
            ui_.StateChanged();
        }
    });
}

// The sheet a pane shows, by name where the workbook gave names.
std::string TResultsCommands::ShownSheetName(Pane p) const {
    const size_t i = PaneIndex(p);
    const int loaded = groups_.Panes().LoadedSheet(p);
    const int sheet = loaded >= 0 ? loaded : groups_.Panes().SheetNumber(p);
    if (sheet >= 0 && static_cast<size_t>(sheet) < state_.SheetNames[i].size())
        return state_.SheetNames[i][static_cast<size_t>(sheet)];
    return "Sheet 编号 " + std::to_string(sheet);
}

void TResultsCommands::RunRecorded(std::unique_ptr<TRunRecord> record) {
    const std::tm now = context_.Time.Now();
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);
    TText rowShiftHint = RowShiftHint(*record, context_.Grid(Pane::File1), context_.Grid(Pane::File2));
    results_.Recorded(std::move(record),
                      {groups_.Panes().ResolvePath(state_.FileName1), ShownSheetName(Pane::File1),
                       groups_.Panes().ResolvePath(state_.FileName2), ShownSheetName(Pane::File2),
                       state_.ConfigName, state_.ConId, date},
                      std::move(rowShiftHint));
    ShowResultsStatus();
}

void TResultsCommands::ForgetRun() {
    partners_.Forget();
    state_.ProgressDone = false;
    if (!results_.Last())
        return;
    results_.Restore({});
    ShowResultsStatus();
}

void TResultsCommands::ShowResultsStatus() {
    state_.StatusText[1] = results_.StatusSummary();
    state_.StatusText[2] = results_.Last() ? TText(kStatusDifferenceAt, {0, results_.StopCount()}) : TText();
}

void TResultsCommands::MoveToDifference(Pane p, bool forward) {
    guard_.Run([&] {
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        const TZcSelection& sel = context_.Grid(p).Selection();
        const TStopFound found = results_.Move(p, sel.CurCol, sel.CurRow, forward);
        // Both panes show the stop where it has a place, so that the two cells are seen side by side.
        for (Pane q : {Pane::File1, Pane::File2}) {
            const TStopPlace& at = found.At[PaneIndex(q)];
            if (at.Row > 0)
                context_.Grid(q).SetCurCell(at.Col, at.Row);
        }
        state_.StatusText[2] = TText(kStatusDifferenceAt, {found.Index, found.Count});
        ui_.StateChanged();
    });
}

void TResultsCommands::FindText(Pane p, const std::string& text) {
    guard_.Run([&] {
        if (text.empty())
            return;
        TDezeDataGrid& pane = context_.Grid(p);
        const TZcSelection& sel = pane.Selection();
        const TMarkFound found =
            FindDifferenceMark(CellsContaining(pane, Utf8ToUtf16(text)), sel.CurCol, sel.CurRow, true);
        if (found.Count == 0) {
            ui_.ShowMessage(NotFoundText(text));
            return;
        }
        pane.SetCurCell(found.Col, found.Row);
        state_.StatusText[2] = TText(TR_FORM("Engine", "查找 %1 / %2"), {found.Index, found.Count});
        ui_.StateChanged();
    });
}

void TResultsCommands::NextDifference(Pane p) {
    if (groups_.Workbooks().Active())
        groups_.Workbooks().NextDifference(p);
    else
        MoveToDifference(p, true);
}

void TResultsCommands::PreviousDifference(Pane p) {
    MoveToDifference(p, false);
}

void TResultsCommands::ExportReport() {
    guard_.Run([&] {
        // After "比较整个工作簿" the report covers every pair, whichever the panes show.
        const bool workbooks = groups_.Workbooks().Active();
        if (!workbooks && !results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        const std::string file1 =
            workbooks ? groups_.Workbooks().File(Pane::File1) : results_.Heading().File1;
        std::optional<std::string> chosen =
            ui_.SaveFileDialog(kReportDialogTitle, kReportFilter, SuggestedReportName(file1));
        if (!chosen || chosen->empty())
            return;
        // A name without an extension gets the first of the filter's.
        const size_t slash = chosen->find_last_of('/');
        const size_t dot = chosen->find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            *chosen += ".html";
        if (workbooks)
            groups_.Workbooks().ExportReport(*chosen);
        else
            results_.Export(*chosen);
        ui_.ShowMessage(ReportWrittenMessage(*chosen));
    });
}

void TResultsCommands::ExportReport(const std::string& file) {
    guard_.Run([&] {
        if (groups_.Workbooks().Active()) {
            groups_.Workbooks().ExportReport(file);
            return;
        }
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        results_.Export(file);
    });
}

TText TResultsCommands::AdoptOtherValueBlocked(Pane p) const {
    if (!results_.Last())
        return kMsgNoRun;
    const TZcSelection& sel =
        (p == Pane::File1 ? context_.Grid(Pane::File1) : context_.Grid(Pane::File2)).Selection();
    return partners_
        .Find(p, sel.CurCol, sel.CurRow, context_.Grid(Pane::File1).RowCount(),
              context_.Grid(Pane::File2).RowCount())
        .WhyNot;
}

void TResultsCommands::AdoptOtherValue(Pane p) {
    guard_.Run([&] {
        const TText why = AdoptOtherValueBlocked(p);
        if (!why.Empty()) {
            ui_.ShowMessage(why);
            return;
        }
        TDezeDataGrid& pane = context_.Grid(p);
        const TDezeDataGrid& other = context_.Grid(p == Pane::File1 ? Pane::File2 : Pane::File1);
        const int col = pane.Selection().CurCol, row = pane.Selection().CurRow;
        const TPartnerCell partner = partners_.Find(p, col, row, context_.Grid(Pane::File1).RowCount(),
                                                    context_.Grid(Pane::File2).RowCount());
        TFiltersLifted lifted(*this);
        history_.Run({p}, kUndoAdopt, [&] {
            TBulkUpdate bulk(pane);
            TZcCellRef cell = pane.Cells(col, row);
            // As a copy in a spreadsheet: the value with its type (a number stays a number, a formula
            // a formula) and the number format it is shown in; the cell keeps its colour and font. A
            // run that compared formulas copies the formula too, its references moved as a paste
            // moves them.
            const TRunRecord* run = results_.Last();
            if (const TZcCell* from = other.CellAt(partner.Col, partner.Row)) {
                cell.SetValue(from->Value());
                if (const std::u16string formula = FormulaTextOf(from);
                    run && run->Setup().Options.Formulas && !formula.empty())
                    PasteFormula(pane, col, row, formula, partner.Col, partner.Row);
            } else {
                cell.Clear();
            }
            const std::u16string& format = other.CellStyle(partner.Col, partner.Row).FormatString;
            if (pane.CellStyle(col, row).FormatString != format) {
                TZcStyle style = cell.Style();
                style.FormatString = format;
                cell.SetStyle(style);
            }
            // The two cells agree now: the differ mark the run gave this cell goes with the difference.
            if (run && (cell.Color() == run->Setup().Colors.Differ ||
                        (run->Setup().Options.Formulas && cell.Color() == run->Setup().Colors.Formula)))
                cell.SetColor(kColorNone);
            return std::string();
        });
        results_.CellSettled(p, col, row);
        ShowResultsStatus();
        ui_.StateChanged();
    });
}

// A pane without marks (an undo took the run back, the marked rows were pruned) shows all its rows.
bool TResultsCommands::LayRowFilter(Pane p) {
    TDezeDataGrid& pane = context_.Grid(p);
    const TRunRecord* run = results_.Last();
    if (!run)
        return rowFilters_[PaneIndex(p)].Lay(pane, {});
    // The marked rows, and the rows where a stop of the run is seen: the partners of the other pane's
    // marked cells stay beside them. The title rows above the compared ones stay too.
    TMarkList rows = DifferenceMarks(pane, run->Setup().Colors);
    for (const TRunStop& stop : results_.State().Stops)
        if (const TStopPlace& at = stop.At[PaneIndex(p)]; at.Row > 0)
            rows.emplace_back(at.Row, at.Col);
    const int first = p == Pane::File1 ? run->Setup().First1 : run->Setup().First2;
    return rowFilters_[PaneIndex(p)].Lay(pane, rows, first);
}

void TResultsCommands::ShowDifferenceRowsOnly(Pane, bool on) {
    guard_.Run([&] {
        // Both panes at once: the rows of one are read beside their partners in the other.
        if (!on) {
            for (Pane q : {Pane::File1, Pane::File2})
                rowFilters_[PaneIndex(q)].Off(context_.Grid(q));
        } else if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
        } else {
            bool any = false;
            for (Pane q : {Pane::File1, Pane::File2})
                any = LayRowFilter(q) || any;
            if (!any) {
                ui_.StateChanged();
                ui_.ShowMessage(kMsgNoDifferenceRows);
                return;
            }
        }
        ui_.StateChanged();
    });
}

void TResultsCommands::ForgetRowFilter(Pane p) {
    rowFilters_[PaneIndex(p)].Forget();
}

TResultsCommands::TFiltersLifted::TFiltersLifted(TResultsCommands& results) : results_(results) {
    for (Pane p : {Pane::File1, Pane::File2})
        results_.rowFilters_[PaneIndex(p)].ShowHidden(results_.context_.Grid(p));
}

TResultsCommands::TFiltersLifted::~TFiltersLifted() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        TRowFilter& filter = results_.rowFilters_[PaneIndex(p)];
        if (!filter.On())
            continue;
        try {
            results_.LayRowFilter(p);
        } catch (...) {
            // Out of memory half way: every row shown is the safe view.
            filter.Off(results_.context_.Grid(p));
        }
    }
}

}  // namespace pelsora
