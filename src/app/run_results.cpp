/*
 * Turns a run's record into stops the navigator can visit and keeps them, with the run's hints and
 * heading, as one restorable state. RunStops gives one stop per differing cell or unmatched row,
 * and Recorded stores those stops. Later edits (RowsDeleted, PaneReplaced, CellSettled) then move
 * or remove stop places, so that Move and DifferenceAt keep pointing at the cells now shown. A
 * stop with no place in either pane is dropped, and every such change sets Current to -1, so the
 * next Move starts from the current cell. StatusSummary subtracts the settled cells from its
 * counts.
 */
#include "app/run_results.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/messages.h"
#include "app/noise_hint.h"
#include "app/setup_guard.h"
#include "compare/run_report.h"
#include "compare/visible_text.h"
#include "platform/codepage.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// Where a row of the run is seen in pane i (0 or 1): at its key column, which a keyed run marks first,
// else at its first compared column.
int32_t RowPlaceColumn(const TRunSetup& setup, size_t i) {
    // A keyed run with a key column given places the row there: File1Key1 = 3 puts pane 0's
    // unmatched rows at column 3.
    const int32_t key = i == 0 ? setup.File1Key1 : setup.File2Key1;
    if (setup.Mode == TRunMode::Keyed && key > 0)
        return key;
    if (setup.Columns.empty())
        return 1;
    return i == 0 ? setup.Columns.front().first : setup.Columns.front().second;
}

// Row by row, then by column: (col 5, row 2) lies before (col 1, row 3).
bool Before(const TStopPlace& a, int col, int row) {
    return a.Row < row || (a.Row == row && a.Col < col);
}

}  // namespace

std::vector<TRunStop> RunStops(const TRunRecord& record) {
    const TRunSetup& setup = record.Setup();
    std::vector<TRunStop> stops;
    stops.reserve(static_cast<size_t>(record.Summary().Stops()));
    // The stop of each row without a partner, by pane and row, for the rows appended from it.
    std::unordered_map<int64_t, size_t> rowStop;
    // The pane goes in the high 32 bits and the row, cast to unsigned, in the low ones, so pane 1
    // row 7 and pane 0 row 7 get different keys.
    auto rowKey = [](size_t pane, int32_t row) { return static_cast<int64_t>(pane) << 32 | uint32_t(row); };
    for (const TDifference& d : record.Differences()) {
        TRunStop stop;
        // The difference's index in the record, found by pointer distance, so DifferenceAt can
        // find the difference again from the stop.
        stop.Line = static_cast<int32_t>(&d - record.Differences().data());
        switch (d.Kind) {
            case TDiffKind::Changed:
            case TDiffKind::FormulaChanged:
            case TDiffKind::FormulaToConstant:
            case TDiffKind::ConstantToFormula:
                // A pair index outside the setup's column pairs gives no stop.
                if (d.Pair < 0 || static_cast<size_t>(d.Pair) >= setup.Columns.size())
                    continue;
                stop.At[0] = {setup.Columns[static_cast<size_t>(d.Pair)].first, d.Row1};
                stop.At[1] = {setup.Columns[static_cast<size_t>(d.Pair)].second, d.Row2};
                break;
            case TDiffKind::OnlyIn1:
            case TDiffKind::OnlyIn2: {
                const size_t i = d.Kind == TDiffKind::OnlyIn1 ? 0 : 1;
                stop.At[i] = {RowPlaceColumn(setup, i), i == 0 ? d.Row1 : d.Row2};
                // Stores the index this stop is about to get in stops. An appended row finds its
                // stop only if its source row's line came earlier; otherwise it adds no place.
                rowStop[rowKey(i, stop.At[i].Row)] = stops.size();
                break;
            }
            case TDiffKind::AppendedTo1:
            case TDiffKind::AppendedTo2: {
                // The new row is in pane `to`; it came from the row without a partner of the other.
                const size_t to = d.Kind == TDiffKind::AppendedTo1 ? 0 : 1;
                // The source row lies in the other pane: for AppendedTo1 it is Row2 in pane 1.
                const auto from = rowStop.find(rowKey(1 - to, to == 0 ? d.Row2 : d.Row1));
                if (from != rowStop.end())
                    stops[from->second].At[to] = {RowPlaceColumn(setup, to), to == 0 ? d.Row1 : d.Row2};
                // An appended line never makes a stop of its own; it only fills the other pane's
                // place of an existing one.
                continue;
            }
        }
        stops.push_back(stop);
    }
    return stops;
}

void TRunResults::Recorded(std::unique_ptr<TRunRecord> record, TReportHeading heading, TText rowShiftHint) {
    // Starting from an empty state sets Settled to 0 and Current to -1 for the new run.
    state_ = {};
    state_.RowShiftHint = std::move(rowShiftHint);
    state_.Stops = RunStops(*record);
    // Must come before the record is moved into the state, since it reads through `record`.
    state_.NoiseHint = NoiseHint(CountNoise(*record), record->Setup());
    state_.Record = std::move(record);
    state_.Heading = std::move(heading);
}

TText TRunResults::StatusSummary() const {
    const TRunRecord* last = Last();
    if (!last)
        return {};
    const TRunSummary& s = last->Summary();
    // Cells given the other file's value are no longer counted.
    TText text(TR_FORM("Engine", "差异单元格 %1"), {s.DifferentCells - state_.Settled});
    // Only keyed runs and runs of aligned rows can leave rows without a partner.
    const bool rowsAlone = s.Mode == TRunMode::Keyed || last->Setup().AlignedRows;
    if (rowsAlone)
        text = CommaJoined(text, TText(TR_FORM("Engine", "无对应 %1 / %2"), {s.OnlyIn1, s.OnlyIn2}));
    if (last->Setup().AlignedColumns)
        text = CommaJoined(
            text, TText(TR_FORM("Engine", "无对应列 %1 / %2"), {s.ColumnsOnlyIn1, s.ColumnsOnlyIn2}));
    if (rowsAlone)
        text = CommaJoined(text, TText(TR_FORM("Engine", "共 %1 处"), {s.Stops() - state_.Settled}));
    return CommaJoined(text, TText(TR_FORM("Engine", "用时 %1 秒"), {FixedText(s.Seconds, 2)}));
}

TText TRunResults::SummaryText() const {
    if (!Last())
        return {};
    // Every line ends in a line break; the noise hint's own lines do too.
    std::vector<TTextPart> lines;
    for (const TText& hint : {FewRowsWarning(Last()->Summary()),
                              AlignedRowsHint(Last()->Setup(), Last()->Summary()), state_.RowShiftHint})
        if (!hint.Empty())
            lines.emplace_back(hint);
    bool first = true;
    for (const auto& [caption, value] : SummaryLineTexts(*Last())) {
        lines.emplace_back(TText(TR_FORM("Engine", "%1：%2"), {caption, value}));
        // The files and sheets the run compared follow the kind of run: a summary seen after other files
        // were opened would say whose it is.
        if (first && !state_.Heading.File1.empty()) {
            lines.emplace_back(TText(TR_FORM("Engine", "文件1：%1（%2）"),
                                     {FileNamePart(state_.Heading.File1), state_.Heading.Sheet1}));
            lines.emplace_back(TText(TR_FORM("Engine", "文件2：%1（%2）"),
                                     {FileNamePart(state_.Heading.File2), state_.Heading.Sheet2}));
        }
        first = false;
    }
    lines.emplace_back("");
    return TText::Joined({TText::Lines(std::move(lines)), state_.NoiseHint});
}

TStopFound TRunResults::Move(Pane p, int col, int row, bool forward) {
    const std::vector<TRunStop>& stops = state_.Stops;
    TStopFound found;
    found.Count = static_cast<int>(stops.size());
    if (stops.empty())
        return found;
    const size_t i = PaneIndex(p);
    const int n = found.Count;
    int next = -1;
    const int current = state_.Current;
    // While the cell is still the last stop's place, the move steps by index and wraps: with 4
    // stops, going back from index 0 gives (0 + 3) % 4 = 3.
    if (current >= 0 && current < n && stops[static_cast<size_t>(current)].At[i] == TStopPlace{col, row}) {
        next = forward ? (current + 1) % n : (current + n - 1) % n;
    } else if (forward) {
        for (int k = 0; k < n && next < 0; ++k) {
            const TStopPlace& at = stops[static_cast<size_t>(k)].At[i];
            // Row > 0 skips stops without a place in this pane; the first stop at or after the
            // cell, other than the cell itself, is taken, else the first stop.
            if (at.Row > 0 && !Before(at, col, row) && !(at == TStopPlace{col, row}))
                next = k;
        }
        if (next < 0)
            next = 0;
    } else {
        // Scanning from the end finds the last stop strictly before the cell, else the last stop.
        for (int k = n - 1; k >= 0 && next < 0; --k) {
            const TStopPlace& at = stops[static_cast<size_t>(k)].At[i];
            if (at.Row > 0 && Before(at, col, row))
                next = k;
        }
        if (next < 0)
            next = n - 1;
    }
    state_.Current = next;
    found.At = stops[static_cast<size_t>(next)].At;
    found.Index = next + 1;
    return found;
}

void TRunResults::RowsDeleted(Pane p, const std::vector<int>& rows) {
    if (rows.empty())
        return;
    const size_t i = PaneIndex(p);
    for (TRunStop& stop : state_.Stops) {
        TStopPlace& at = stop.At[i];
        if (at.Row <= 0)
            continue;
        // `rows` must be ascending: the iterator's offset counts deleted rows above. With rows {2,
        // 5}, a place on row 7 moves to 5; a place on row 5 is cleared.
        const auto below = std::lower_bound(rows.begin(), rows.end(), at.Row);
        if (below != rows.end() && *below == at.Row)
            at = {};
        else
            at.Row -= static_cast<int32_t>(below - rows.begin());
    }
    DropPlacelessStops();
}

void TRunResults::PaneReplaced(Pane p) {
    for (TRunStop& stop : state_.Stops)
        stop.At[PaneIndex(p)] = {};
    DropPlacelessStops();
}

bool TRunResults::CellSettled(Pane p, int col, int row) {
    const size_t i = PaneIndex(p);
    const size_t before = state_.Stops.size();
    // Removes every stop placed at this cell in pane p. Indices shift, so Current can no longer be
    // trusted.
    std::erase_if(state_.Stops, [&](const TRunStop& s) { return s.At[i] == TStopPlace{col, row}; });
    const int settled = static_cast<int>(before - state_.Stops.size());
    state_.Settled += settled;
    state_.Current = -1;
    return settled > 0;
}

void TRunResults::DropPlacelessStops() {
    // A stop stays as long as either pane still has a place for it.
    std::erase_if(state_.Stops, [](const TRunStop& s) { return s.At[0].Row <= 0 && s.At[1].Row <= 0; });
    state_.Current = -1;
}

std::optional<TDifferenceTexts> TRunResults::DifferenceAt(Pane p, int col, int row) const {
    const TRunRecord* last = Last();
    if (!last || row <= 0)
        return std::nullopt;
    const size_t i = PaneIndex(p);
    for (const TRunStop& stop : state_.Stops) {
        // A stop whose line lies outside the record is passed over, and the search goes on to the
        // other stops at this cell.
        if (stop.At[i] != TStopPlace{col, row} || stop.Line < 0 ||
            static_cast<size_t>(stop.Line) >= last->Differences().size())
            continue;
        const TDifference& d = last->Differences()[static_cast<size_t>(stop.Line)];
        // An unmatched-row stop on this cell has no texts to show, so it is skipped.
        if (!IsCellKind(d.Kind))
            continue;
        return TDifferenceTexts{ShowInvisibles(Utf16ToUtf8(last->Text(d.Text1))),
                                ShowInvisibles(Utf16ToUtf8(last->Text(d.Text2))),
                                Utf16ToUtf8(last->Text(d.Formula1)), Utf16ToUtf8(last->Text(d.Formula2))};
    }
    return std::nullopt;
}

void TRunResults::Export(const std::string& file) const {
    // Passes the run's heading, so the report names the files and sheets as they were when the run
    // happened.
    WriteReport(*state_.Record, file, &state_.Heading);
}

}  // namespace pelsora
