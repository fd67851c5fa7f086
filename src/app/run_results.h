#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/difference_marks.h"
#include "app/pane.h"
#include "compare/run_record.h"
#include "compare/run_report.h"

namespace pelsora {

// A cell of a pane where a stop of the run is seen; Row 0: the stop has no place in that pane.
struct TStopPlace {
    int32_t Col = 0, Row = 0;
    bool operator==(const TStopPlace&) const = default;
};

// One stop of the last run (TRunSummary::Stops): a differing cell, seen in both panes, or a row without
// a partner, seen in its own pane and, where the run appended it to the other pane, there too.
struct TRunStop {
    std::array<TStopPlace, 2> At;
    int32_t Line = -1;  // the record's difference it stands for
};

// The two texts a differing cell was compared with, as seen: invisible characters made visible
// (ShowInvisibles); and where the formulas differ (a formula kind), the two formulas, "" for a
// constant. UTF-8.
struct TDifferenceTexts {
    std::string Text1, Text2;
    std::string Formula1, Formula2;
};

// Where a move went: the stop's places, its place (1-based) among the Count stops; Count 0 when the run
// has no stop left.
struct TStopFound {
    std::array<TStopPlace, 2> At;
    int Index = 0, Count = 0;
};

// The last comparison that ran: its record, its summary, the way from one of its stops to the next, and
// its report.
class TRunResults {
  public:
    // Everything a run left to show, as a value: an undo step keeps the one from before its run and
    // brings it back. The record is shared, never changed after its run.
    struct TState {
        std::shared_ptr<const TRunRecord> Record;
        TReportHeading Heading;
        std::vector<TRunStop> Stops;  // in the order of the run, which is the order of the report
        int Current = -1;             // the stop the last move went to
        TText NoiseHint;              // NoiseHint of the run, said at the end of its summary
        int Settled = 0;              // differing cells since given the other file's value
        TText RowShiftHint;           // RowShiftHint of the run, said at the top of its summary
    };

    // The record of the last run; null before the first.
    const TRunRecord* Last() const { return state_.Record.get(); }
    // What the last run's reports name at the top.
    const TReportHeading& Heading() const { return state_.Heading; }
    // A run told record everything it did: it becomes the last run, and heading what its reports name
    // at the top (the files, sheets and configuration as they were when it ran).
    // rowShiftHint: RowShiftHint of the run over the panes it left.
    void Recorded(std::unique_ptr<TRunRecord> record, TReportHeading heading = {}, TText rowShiftHint = {});

    const TState& State() const { return state_; }
    void Restore(TState state) { state_ = std::move(state); }

    // The status bar's line: "差异单元格 n", where rows can lack a partner "，无对应 a / b", for
    // paired columns "，无对应列 a / b", where rows can lack a partner "，共 s 处" (the stops, which
    // are the differing cells otherwise), and "，用时 s 秒".
    TText StatusSummary() const;
    // The summary as lines "caption：value"; empty before the first run.
    TText SummaryText() const;

    // The stops the navigator visits now: the run's, less those whose every place has gone.
    int StopCount() const { return static_cast<int>(state_.Stops.size()); }
    // The next stop in the order of the run when forward, else the one before, wrapping at the ends.
    // From the stop the last move went to while pane p's current cell (col, row) is still its place;
    // otherwise from the current cell: the first stop whose place in p lies after it (row by row), or
    // the last one whose place lies before it.
    TStopFound Move(Pane p, int col, int row, bool forward);
    // The pane lost `rows` (ascending; a pruning): places below them move up, places in them are gone.
    void RowsDeleted(Pane p, const std::vector<int>& rows);
    // The pane holds another file now: no place of the run is in it.
    void PaneReplaced(Pane p);
    // The differing cell at (col, row) of pane p took the other file's value: its stop goes, and the
    // status counts it no more. False when no stop is there.
    bool CellSettled(Pane p, int col, int row);

    // The texts compared at the differing cell (col, row) of pane p, while the run's stop is there;
    // nullopt for any other cell.
    std::optional<TDifferenceTexts> DifferenceAt(Pane p, int col, int row) const;

    // Writes the last run's report in the format of the file's extension. Needs a last run.
    void Export(const std::string& file) const;

  private:
    void DropPlacelessStops();

    TState state_;
};

// The stops of a run in its order: one per changed line and per line of a row without a partner, with
// the place of an appended row given to the row it came from.
std::vector<TRunStop> RunStops(const TRunRecord& record);

}  // namespace pelsora
