#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/difference_marks.h"
#include "app/pane.h"
#include "compare/run_record.h"
#include "compare/run_report.h"

namespace pelsora {

// The last comparison that ran: its record, its summary, the way from one marked cell of a pane to the
// next, and its report.
class TRunResults {
  public:
    // The record of the last run; null before the first.
    const TRunRecord* Last() const { return last_.get(); }
    // What the last run's reports name at the top.
    const TReportHeading& Heading() const { return heading_; }
    // A run told record everything it did: it becomes the last run, and heading what its reports name
    // at the top (the files, sheets and configuration as they were when it ran).
    void Recorded(std::unique_ptr<TRunRecord> record, TReportHeading heading = {});

    // The status bar's line: "差异单元格 n", for keyed runs "，无对应 a / b", and "，用时 s 秒".
    std::string StatusSummary() const;
    // The summary as lines "caption：value" (UTF-8); empty before the first run.
    std::string SummaryText() const;

    // The marked cell of the pane after (col, row) when forward, else before it, wrapping at the ends.
    // The marks are the cells in the last run's differ or no-partner colour, found in one pass over the
    // pane and kept while revision (the pane's history revision) stays the same; a pane that was edited,
    // pruned, reloaded or undone since is looked at again. Needs a last run.
    TMarkFound Move(Pane p, const TDezeDataGrid& pane, uint64_t revision, int col, int row, bool forward);
    // How many marked cells the pane has, on the same terms.
    int MarkCount(Pane p, const TDezeDataGrid& pane, uint64_t revision) {
        return static_cast<int>(Marks(p, pane, revision).size());
    }

    // Writes the last run's report in the format of the file's extension. Needs a last run.
    void Export(const std::string& file) const;

  private:
    struct TPaneMarks {
        bool Found = false;
        uint64_t Revision = 0;
        TMarkList List;
    };
    const TMarkList& Marks(Pane p, const TDezeDataGrid& pane, uint64_t revision);

    std::unique_ptr<TRunRecord> last_;
    TReportHeading heading_;
    std::array<TPaneMarks, 2> marks_;
};

}  // namespace pelsora
