// After a comparison: the commands over the last run's results (summary, status, navigation, finding,
// the report), taking the other file's value into a cell, showing only the rows with differences, and
// undo.
#include <ctime>
#include <string>

#include "app/results_commands.h"
#include "app/row_shift.h"
#include "app/workbench.h"
#include "compare/formula_compare.h"
#include "grid/bulk_update.h"
#include "platform/codepage.h"

namespace pelsora {

TResultsCommands::TResultsCommands(Workbench& wb) : wb_(wb), ui_(wb.ui_), state_(wb.state_) {}

const TRunRecord* TResultsCommands::LastRun() const {
    return wb_.results_.Last();
}

TText TResultsCommands::SummaryText() const {
    return wb_.workbooks_.Active() ? wb_.workbooks_.SummaryText() : wb_.results_.SummaryText();
}

bool TResultsCommands::DifferenceRowsOnly(Pane p) const {
    return wb_.rowFilters_[PaneIndex(p)].On();
}

std::optional<TDifferenceTexts> TResultsCommands::DifferenceAt(Pane p, int col, int row) const {
    return wb_.results_.DifferenceAt(p, col, row);
}

bool TResultsCommands::CanUndo() const {
    return wb_.history_.CanUndo() || wb_.workbooks_.CanUndo();
}

size_t TResultsCommands::UndoLevels() const {
    return wb_.history_.UndoLevels();
}

void TResultsCommands::SetUndoBudget(size_t bytes) {
    wb_.history_.SetUndoBudget(bytes);
}

TText TResultsCommands::UndoCaption() const {
    return wb_.workbooks_.CanUndo() ? wb_.workbooks_.UndoCaption() : wb_.history_.UndoCaption();
}

void TResultsCommands::SetUndoKept(bool kept) {
    wb_.history_.SetUndoKept(kept);
}

void TResultsCommands::Undo() {
    wb_.Guard([&] {
        Workbench::TFiltersLifted lifted(wb_);
        if (wb_.workbooks_.CanUndo()) {
            wb_.workbooks_.Undo();
            ui_.StateChanged();
            return;
        }
        if (wb_.history_.Undo()) {
            state_.ProgressDone = false;
            ShowResultsStatus();
            ui_.StateChanged();
        }
    });
}

// The sheet a pane shows, by name where the workbook gave names.
std::string TResultsCommands::ShownSheetName(Pane p) const {
    const size_t i = PaneIndex(p);
    const int sheet = wb_.loadedSheet_[i] >= 0 ? wb_.loadedSheet_[i] : wb_.Panes().SheetNumber(p);
    if (sheet >= 0 && static_cast<size_t>(sheet) < state_.SheetNames[i].size())
        return state_.SheetNames[i][static_cast<size_t>(sheet)];
    return "Sheet 编号 " + std::to_string(sheet);
}

void TResultsCommands::RunRecorded(std::unique_ptr<TRunRecord> record) {
    const std::tm now = wb_.clock_->Now();
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);
    TText rowShiftHint = RowShiftHint(*record, wb_.Grid(Pane::File1), wb_.Grid(Pane::File2));
    wb_.results_.Recorded(std::move(record),
                          {wb_.Panes().ResolvePath(state_.FileName1), ShownSheetName(Pane::File1),
                           wb_.Panes().ResolvePath(state_.FileName2), ShownSheetName(Pane::File2),
                           state_.ConfigName, state_.ConId, date},
                          std::move(rowShiftHint));
    ShowResultsStatus();
}

void TResultsCommands::ForgetRun() {
    wb_.partners_.Forget();
    state_.ProgressDone = false;
    if (!wb_.results_.Last())
        return;
    wb_.results_.Restore({});
    ShowResultsStatus();
}

void TResultsCommands::ShowResultsStatus() {
    state_.StatusText[1] = wb_.results_.StatusSummary();
    state_.StatusText[2] =
        wb_.results_.Last() ? TText(kStatusDifferenceAt, {0, wb_.results_.StopCount()}) : TText();
}

void TResultsCommands::MoveToDifference(Pane p, bool forward) {
    wb_.Guard([&] {
        if (!wb_.results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        const TZcSelection& sel = wb_.Grid(p).Selection();
        const TStopFound found = wb_.results_.Move(p, sel.CurCol, sel.CurRow, forward);
        // Both panes show the stop where it has a place, so that the two cells are seen side by side.
        for (Pane q : {Pane::File1, Pane::File2}) {
            const TStopPlace& at = found.At[PaneIndex(q)];
            if (at.Row > 0)
                wb_.Grid(q).SetCurCell(at.Col, at.Row);
        }
        state_.StatusText[2] = TText(kStatusDifferenceAt, {found.Index, found.Count});
        ui_.StateChanged();
    });
}

void TResultsCommands::FindText(Pane p, const std::string& text) {
    wb_.Guard([&] {
        if (text.empty())
            return;
        TDezeDataGrid& pane = wb_.Grid(p);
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
    if (wb_.workbooks_.Active())
        wb_.workbooks_.NextDifference(p);
    else
        MoveToDifference(p, true);
}

void TResultsCommands::PreviousDifference(Pane p) {
    MoveToDifference(p, false);
}

void TResultsCommands::ExportReport() {
    wb_.Guard([&] {
        // After "比较整个工作簿" the report covers every pair, whichever the panes show.
        const bool workbooks = wb_.workbooks_.Active();
        if (!workbooks && !wb_.results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        const std::string file1 = workbooks ? wb_.workbooks_.File(Pane::File1) : wb_.results_.Heading().File1;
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
            wb_.workbooks_.ExportReport(*chosen);
        else
            wb_.results_.Export(*chosen);
        ui_.ShowMessage(ReportWrittenMessage(*chosen));
    });
}

void TResultsCommands::ExportReport(const std::string& file) {
    wb_.Guard([&] {
        if (wb_.workbooks_.Active()) {
            wb_.workbooks_.ExportReport(file);
            return;
        }
        if (!wb_.results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        wb_.results_.Export(file);
    });
}

TText TResultsCommands::AdoptOtherValueBlocked(Pane p) const {
    if (!wb_.results_.Last())
        return kMsgNoRun;
    const TZcSelection& sel = (p == Pane::File1 ? wb_.Grid(Pane::File1) : wb_.Grid(Pane::File2)).Selection();
    return wb_.partners_
        .Find(p, sel.CurCol, sel.CurRow, wb_.Grid(Pane::File1).RowCount(), wb_.Grid(Pane::File2).RowCount())
        .WhyNot;
}

void TResultsCommands::AdoptOtherValue(Pane p) {
    wb_.Guard([&] {
        const TText why = AdoptOtherValueBlocked(p);
        if (!why.Empty()) {
            ui_.ShowMessage(why);
            return;
        }
        TDezeDataGrid& pane = wb_.Grid(p);
        const TDezeDataGrid& other = wb_.Grid(p == Pane::File1 ? Pane::File2 : Pane::File1);
        const int col = pane.Selection().CurCol, row = pane.Selection().CurRow;
        const TPartnerCell partner = wb_.partners_.Find(p, col, row, wb_.Grid(Pane::File1).RowCount(),
                                                        wb_.Grid(Pane::File2).RowCount());
        Workbench::TFiltersLifted lifted(wb_);
        wb_.history_.Run({p}, kUndoAdopt, [&] {
            TBulkUpdate bulk(pane);
            TZcCellRef cell = pane.Cells(col, row);
            // As a copy in a spreadsheet: the value with its type (a number stays a number, a formula
            // a formula) and the number format it is shown in; the cell keeps its colour and font. A
            // run that compared formulas copies the formula too, its references moved as a paste
            // moves them.
            const TRunRecord* run = wb_.results_.Last();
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
        wb_.results_.CellSettled(p, col, row);
        ShowResultsStatus();
        ui_.StateChanged();
    });
}

// A pane without marks (an undo took the run back, the marked rows were pruned) shows all its rows.
bool TResultsCommands::LayRowFilter(Pane p) {
    TDezeDataGrid& pane = wb_.Grid(p);
    const TRunRecord* run = wb_.results_.Last();
    if (!run)
        return wb_.rowFilters_[PaneIndex(p)].Lay(pane, {});
    // The marked rows, and the rows where a stop of the run is seen: the partners of the other pane's
    // marked cells stay beside them. The title rows above the compared ones stay too.
    TMarkList rows = DifferenceMarks(pane, run->Setup().Colors);
    for (const TRunStop& stop : wb_.results_.State().Stops)
        if (const TStopPlace& at = stop.At[PaneIndex(p)]; at.Row > 0)
            rows.emplace_back(at.Row, at.Col);
    const int first = p == Pane::File1 ? run->Setup().First1 : run->Setup().First2;
    return wb_.rowFilters_[PaneIndex(p)].Lay(pane, rows, first);
}

void TResultsCommands::ShowDifferenceRowsOnly(Pane, bool on) {
    wb_.Guard([&] {
        // Both panes at once: the rows of one are read beside their partners in the other.
        if (!on) {
            for (Pane q : {Pane::File1, Pane::File2})
                wb_.rowFilters_[PaneIndex(q)].Off(wb_.Grid(q));
        } else if (!wb_.results_.Last()) {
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

}  // namespace pelsora
