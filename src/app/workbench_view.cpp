// Finding one's way in the panes after a run: taking the other file's value into a cell, showing only
// the rows with differences, and opening a file of the recent files.
#include <filesystem>
#include <system_error>

#include "app/workbench.h"
#include "grid/bulk_update.h"

namespace pelsora {

std::string Workbench::AdoptOtherValueBlocked(Pane p) const {
    if (!results_.Last())
        return kMsgNoRun;
    const TZcSelection& sel = (p == Pane::File1 ? excel1_ : excel2_).Selection();
    return partners_.Find(p, sel.CurCol, sel.CurRow, excel1_.RowCount(), excel2_.RowCount()).WhyNot;
}

void Workbench::AdoptOtherValue(Pane p) {
    Guard([&] {
        const std::string why = AdoptOtherValueBlocked(p);
        if (!why.empty()) {
            ui_.ShowMessage(why);
            return;
        }
        TDezeDataGrid& pane = Grid(p);
        const TDezeDataGrid& other = Grid(p == Pane::File1 ? Pane::File2 : Pane::File1);
        const int col = pane.Selection().CurCol, row = pane.Selection().CurRow;
        const TPartnerCell partner = partners_.Find(p, col, row, excel1_.RowCount(), excel2_.RowCount());
        TFiltersLifted lifted(*this);
        history_.Run({p}, kUndoAdopt, [&] {
            TBulkUpdate bulk(pane);
            TZcCellRef cell = pane.Cells(col, row);
            // As a copy in a spreadsheet: the value with its type (a number stays a number, a formula
            // a formula) and the number format it is shown in; the cell keeps its colour and font.
            if (const TZcCell* from = other.CellAt(partner.Col, partner.Row))
                cell.SetValue(from->Value());
            else
                cell.Clear();
            const std::u16string& format = other.CellStyle(partner.Col, partner.Row).FormatString;
            if (pane.CellStyle(col, row).FormatString != format) {
                TZcStyle style = cell.Style();
                style.FormatString = format;
                cell.SetStyle(style);
            }
            // The two cells agree now: the differ mark the run gave this cell goes with the difference.
            if (const TRunRecord* run = results_.Last(); run && cell.Color() == run->Setup().Colors.Differ)
                cell.SetColor(kColorNone);
            return std::string();
        });
        results_.CellSettled(p, col, row);
        ShowResultsStatus();
        ui_.StateChanged();
    });
}

// ---------------------------------------------------------------- only the rows with differences

Workbench::TFiltersLifted::TFiltersLifted(Workbench& wb) : wb_(wb) {
    for (Pane p : {Pane::File1, Pane::File2})
        wb_.rowFilters_[Index(p)].ShowHidden(wb_.Grid(p));
}

Workbench::TFiltersLifted::~TFiltersLifted() {
    for (Pane p : {Pane::File1, Pane::File2}) {
        TRowFilter& filter = wb_.rowFilters_[Index(p)];
        if (!filter.On())
            continue;
        try {
            wb_.LayRowFilter(p);
        } catch (...) {
            // Out of memory half way: every row shown is the safe view.
            filter.Off(wb_.Grid(p));
        }
    }
}

// A pane without marks (an undo took the run back, the marked rows were pruned) shows all its rows.
bool Workbench::LayRowFilter(Pane p) {
    TDezeDataGrid& pane = Grid(p);
    const TRunRecord* run = results_.Last();
    if (!run)
        return rowFilters_[Index(p)].Lay(pane, {});
    // The marked rows, and the rows where a stop of the run is seen: the partners of the other pane's
    // marked cells stay beside them. The title rows above the compared ones stay too.
    TMarkList rows = DifferenceMarks(pane, run->Setup().Colors);
    for (const TRunStop& stop : results_.State().Stops)
        if (const TStopPlace& at = stop.At[Index(p)]; at.Row > 0)
            rows.emplace_back(at.Row, at.Col);
    const int first = p == Pane::File1 ? run->Setup().First1 : run->Setup().First2;
    return rowFilters_[Index(p)].Lay(pane, rows, first);
}

void Workbench::ShowDifferenceRowsOnly(Pane, bool on) {
    Guard([&] {
        // Both panes at once: the rows of one are read beside their partners in the other.
        if (!on) {
            for (Pane q : {Pane::File1, Pane::File2})
                rowFilters_[Index(q)].Off(Grid(q));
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

// ---------------------------------------------------------------- recent files

void Workbench::OpenRecentFile(Pane p, const std::string& file) {
    Guard([&] {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            RecentFiles.Remove(file);
            ui_.StateChanged();
            ui_.ShowMessage(RecentFileMissingMessage(file));
            return;
        }
        OpenFileInPane(p, file);
    });
}

}  // namespace pelsora
