// After a comparison: the record of the last run, its summary in the status bar, the way from one
// marked cell to the next, and the report.
#include <cstdio>

#include "app/difference_marks.h"
#include "app/workbench.h"
#include "compare/run_record.h"
#include "compare/run_report.h"

namespace pelsora {

void Workbench::RunRecorded(std::unique_ptr<TRunRecord> record) {
    lastRun_ = std::move(record);
    const TRunSummary& s = lastRun_->Summary();
    StatusText[1] = "差异单元格 " + std::to_string(s.DifferentCells);
    if (s.Mode == TRunMode::Keyed || lastRun_->Setup().AlignedRows)
        StatusText[1] += "，无对应 " + std::to_string(s.OnlyIn1) + " / " + std::to_string(s.OnlyIn2);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "，用时 %.2f 秒", s.Seconds);
    StatusText[1] += seconds;
    const TMarkFound marks = FindDifferenceMark(Excel1, lastRun_->Setup().Colors, 0, 0, true);
    StatusText[2] = "差异 0 / " + std::to_string(marks.Count);
    SummaryShowRequested = true;
}

std::string Workbench::SummaryText() const {
    std::string text;
    if (!lastRun_)
        return text;
    for (const auto& [caption, value] : SummaryLines(*lastRun_))
        text += caption + "：" + value + "\n";
    return text;
}

void Workbench::MoveToDifference(Pane p, bool forward) {
    Guard([&] {
        if (!lastRun_) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        TDezeDataGrid& pane = PaneGrid(p);
        const TZcSelection& sel = pane.Selection();
        const TMarkFound found =
            FindDifferenceMark(pane, lastRun_->Setup().Colors, sel.CurCol, sel.CurRow, forward);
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
        if (!lastRun_) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        std::optional<std::string> chosen = ui_.SaveFileDialog(kReportDialogTitle, kReportFilter, "");
        if (!chosen || chosen->empty())
            return;
        // A name without an extension gets the first of the filter's.
        const size_t slash = chosen->find_last_of('/');
        const size_t dot = chosen->find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            *chosen += ".html";
        ExportReport(*chosen);
    });
}

void Workbench::ExportReport(const std::string& file) {
    Guard([&] {
        if (!lastRun_) {
            ui_.ShowMessage(kMsgNoRun);
            return;
        }
        WriteReport(*lastRun_, file);
    });
}

}  // namespace pelsora
