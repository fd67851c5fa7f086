#include "app/run_results.h"

#include <cstdio>

#include "compare/run_report.h"

namespace pelsora {

void TRunResults::Recorded(std::unique_ptr<TRunRecord> record, TReportHeading heading) {
    last_ = std::move(record);
    heading_ = std::move(heading);
    marks_ = {};
}

std::string TRunResults::StatusSummary() const {
    if (!last_)
        return {};
    const TRunSummary& s = last_->Summary();
    std::string text = "差异单元格 " + std::to_string(s.DifferentCells);
    if (s.Mode == TRunMode::Keyed || last_->Setup().AlignedRows)
        text += "，无对应 " + std::to_string(s.OnlyIn1) + " / " + std::to_string(s.OnlyIn2);
    if (last_->Setup().AlignedColumns)
        text += "，无对应列 " + std::to_string(s.ColumnsOnlyIn1) + " / " + std::to_string(s.ColumnsOnlyIn2);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "，用时 %.2f 秒", s.Seconds);
    return text + seconds;
}

std::string TRunResults::SummaryText() const {
    std::string text;
    if (!last_)
        return text;
    for (const auto& [caption, value] : SummaryLines(*last_))
        text += caption + "：" + value + "\n";
    return text;
}

const TMarkList& TRunResults::Marks(Pane p, const TDezeDataGrid& pane, uint64_t revision) {
    TPaneMarks& m = marks_[PaneIndex(p)];
    if (!m.Found || m.Revision != revision) {
        m.List = DifferenceMarks(pane, last_->Setup().Colors);
        m.Found = true;
        m.Revision = revision;
    }
    return m.List;
}

TMarkFound TRunResults::Move(Pane p, const TDezeDataGrid& pane, uint64_t revision, int col, int row,
                             bool forward) {
    return FindDifferenceMark(Marks(p, pane, revision), col, row, forward);
}

void TRunResults::Export(const std::string& file) const {
    WriteReport(*last_, file, &heading_);
}

}  // namespace pelsora
