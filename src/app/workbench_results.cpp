// After a comparison: the commands over the last run's results (status, navigation, report).
#include <ctime>

#include "app/workbench.h"

namespace pelsora {

// The sheet a pane shows, by name where the workbook gave names.
std::string Workbench::ShownSheetName(Pane p) const {
    const size_t i = Index(p);
    // The sheet last loaded into the pane wins. A negative loadedSheet_ means nothing is loaded,
    // so the requested SheetNumber(p) is named instead.
    const int sheet = loadedSheet_[i] >= 0 ? loadedSheet_[i] : SheetNumber(p);
    if (sheet >= 0 && static_cast<size_t>(sheet) < SheetNames[i].size())
        return SheetNames[i][static_cast<size_t>(sheet)];
    // A negative or out-of-range index gets a numbered label: sheet 5 with three names gives
    // "Sheet 编号 5".
    return "Sheet 编号 " + std::to_string(sheet);
}

void Workbench::RunRecorded(std::unique_ptr<TRunRecord> record) {
    const std::tm now = clock_->Now();
    // The 32-byte buffer holds the 19 characters of "YYYY-MM-DD HH:MM:SS" plus the terminator.
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);
    // The heading keeps both resolved paths, the shown sheet names, and the configuration name and
    // ID as they are at the moment of recording.
    results_.Recorded(std::move(record),
                      {ResolvePath(FileName1), ShownSheetName(Pane::File1), ResolvePath(FileName2),
                       ShownSheetName(Pane::File2), ConfigName, ConId, date});
    ShowResultsStatus();
}

void Workbench::ForgetRun() {
    // Partners and the progress flag are cleared even when no run exists; the results and status
    // are reset only if a last run was recorded.
    partners_.Forget();
    ProgressDone = false;
    if (!results_.Last())
        return;
    results_.Restore({});
    ShowResultsStatus();
}

void Workbench::ShowResultsStatus() {
    StatusText[1] = results_.StatusSummary();
    // A fresh run shows no position yet: 12 stops give "差异 0 / 12". Without a run this status
    // field is emptied.
    StatusText[2] = results_.Last() ? "差异 0 / " + std::to_string(results_.StopCount()) : std::string();
}

void Workbench::MoveToDifference(Pane p, bool forward) {
    Guard([&] {
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        const TZcSelection& sel = PaneGrid(p).Selection();
        // The search starts from the pane's current cell, so repeated calls walk the stops one by
        // one.
        const TStopFound found = results_.Move(p, sel.CurCol, sel.CurRow, forward);
        // Both panes show the stop where it has a place, so that the two cells are seen side by side.
        for (Pane q : {Pane::File1, Pane::File2}) {
            const TStopPlace& at = found.At[Index(q)];
            // A row of 0 or less means the stop has no place in that pane, and its cursor stays
            // where it was.
            if (at.Row > 0)
                PaneGrid(q).SetCurCell(at.Col, at.Row);
        }
        StatusText[2] = "差异 " + std::to_string(found.Index) + " / " + std::to_string(found.Count);
        ui_.StateChanged();
    });
}

void Workbench::FindText(Pane p, const std::string& text) {
    Guard([&] {
        if (text.empty())
            return;
        TDezeDataGrid& pane = PaneGrid(p);
        const TZcSelection& sel = pane.Selection();
        // The text is searched as UTF-16, forward from the current cell.
        const TMarkFound found =
            FindDifferenceMark(CellsContaining(pane, Utf8ToUtf16(text)), sel.CurCol, sel.CurRow, true);
        if (found.Count == 0) {
            ui_.ShowMessage(NotFoundMessage(text));
            return;
        }
        pane.SetCurCell(found.Col, found.Row);
        StatusText[2] = "查找 " + std::to_string(found.Index) + " / " + std::to_string(found.Count);
        ui_.StateChanged();
    });
}

void Workbench::NextDifference(Pane p) {
    // While workbooks_ is active, the next difference is taken from it.
    if (workbooks_.Active())
        workbooks_.NextDifference(p);
    else
        MoveToDifference(p, true);
}

void Workbench::PreviousDifference(Pane p) {
    MoveToDifference(p, false);
}

void Workbench::ExportReport() {
    Guard([&] {
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        std::optional<std::string> chosen = ui_.SaveFileDialog(kReportDialogTitle, kReportFilter,
                                                               SuggestedReportName(results_.Heading().File1));
        if (!chosen || chosen->empty())
            return;
        // A name without an extension gets the first of the filter's.
        const size_t slash = chosen->find_last_of('/');
        const size_t dot = chosen->find_last_of('.');
        // "/tmp/a.b/report" has its last dot before the last slash, so it becomes "report.html";
        // "out.htm" is kept as it is.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            *chosen += ".html";
        results_.Export(*chosen);
        ui_.ShowMessage(ReportWrittenMessage(*chosen));
    });
}

void Workbench::ExportReport(const std::string& file) {
    // This variant asks nothing and adds no extension. An active workbooks_ exports even when no
    // single run exists.
    Guard([&] {
        if (workbooks_.Active()) {
            workbooks_.ExportReport(file);
            return;
        }
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        results_.Export(file);
    });
}

}  // namespace pelsora
