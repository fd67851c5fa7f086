// After a comparison: the commands over the last run's results (status, navigation, report).
#include <ctime>

#include "app/workbench.h"

namespace pelsora {

// The sheet a pane shows, by name where the workbook gave names.
std::string Workbench::ShownSheetName(Pane p) const {
    const size_t i = Index(p);
    const int sheet = loadedSheet_[i] >= 0 ? loadedSheet_[i] : SheetNumber(p);
    if (sheet >= 0 && static_cast<size_t>(sheet) < SheetNames[i].size())
        return SheetNames[i][static_cast<size_t>(sheet)];
    return "Sheet 编号 " + std::to_string(sheet);
}

void Workbench::RunRecorded(std::unique_ptr<TRunRecord> record) {
    const std::tm now = clock_->Now();
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &now);
    results_.Recorded(std::move(record),
                      {ResolvePath(FileName1), ShownSheetName(Pane::File1), ResolvePath(FileName2),
                       ShownSheetName(Pane::File2), ConfigName, ConId, date});
    StatusText[1] = results_.StatusSummary();
    StatusText[2] =
        "差异 0 / " + std::to_string(results_.MarkCount(Pane::File1, Excel1, history_.Revision(Pane::File1)));
}

void Workbench::MoveToDifference(Pane p, bool forward) {
    Guard([&] {
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        TDezeDataGrid& pane = PaneGrid(p);
        const TZcSelection& sel = pane.Selection();
        const TMarkFound found =
            results_.Move(p, pane, history_.Revision(p), sel.CurCol, sel.CurRow, forward);
        if (found.Count > 0)
            pane.SetCurCell(found.Col, found.Row);
        StatusText[2] = "差异 " + std::to_string(found.Index) + " / " + std::to_string(found.Count);
        ui_.StateChanged();
    });
}

void Workbench::NextDifference(Pane p) {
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
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            *chosen += ".html";
        results_.Export(*chosen);
        ui_.ShowMessage(ReportWrittenMessage(*chosen));
    });
}

void Workbench::ExportReport(const std::string& file) {
    Guard([&] {
        if (!results_.Last()) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        results_.Export(file);
    });
}

}  // namespace pelsora
