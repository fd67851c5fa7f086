#include "compare/stored_rows.h"

#include <algorithm>

#include "compare/settings_cells.h"

namespace pelsora {
namespace {

TSetupFile& Side(TCompareSetup& setup, int file) {
    return file == 1 ? setup.File1 : setup.File2;
}

int LastRowOf(const TDezeDataGrid& pane) {
    return std::max(pane.RowCount() - 1, 0);
}

bool GivenInFull(const TZcRange& r) {
    return r.Right >= r.Left && r.Bottom >= r.Top;
}

// The end row that the run of this mode reads for the file, with its first row.
std::pair<int, int> ComparedRows(const TCompareSetup& setup, int file) {
    const TSetupFile& f = file == 1 ? setup.File1 : setup.File2;
    if (setup.Mode == kModeRegion) {
        // Unaligned, file 2's rows are those facing file 1's: its own end row decides nothing.
        if (file == 2 && (!setup.Alignment.Rows || !GivenInFull(f.Region)))
            return {0, 0};
        return {f.Region.Top, f.Region.Bottom};
    }
    return {f.FirstRow.Or0(), f.LastRow.Or0()};
}

}  // namespace

TCompareSetup WithLastUsedRows(TCompareSetup setup, const TDezeDataGrid& excel1,
                               const TDezeDataGrid& excel2) {
    for (int file : {1, 2}) {
        TSetupFile& f = Side(setup, file);
        const int last = LastRowOf(file == 1 ? excel1 : excel2);
        if (f.LastRow.Value == kLastUsedRow)
            f.LastRow = TSetupNumber::Of(last);
        if (f.Region.Bottom == kLastUsedRow)
            f.Region.Bottom = last;
    }
    return setup;
}

int LastDataRow(const TDezeDataGrid& pane) {
    for (int row = LastRowOf(pane); row >= 1; --row) {
        const int span = std::min(pane.RowCellSpan(row), pane.ColCount());
        for (int col = 1; col < span; ++col) {
            const TZcCell* cell = pane.CellAt(col, row);
            if (cell && cell->ValueType() != zvtNull)
                return row;
        }
    }
    return 0;
}

std::vector<TShortRange> ShortRanges(const TCompareSetup& setup, const TDezeDataGrid& excel1,
                                     const TDezeDataGrid& excel2) {
    std::vector<TShortRange> out;
    if (setup.Mode != kModeKeyed && setup.Mode != kModeRegion)
        return out;
    for (int file : {1, 2}) {
        const auto [first, last] = ComparedRows(setup, file);
        if (last <= 0 || last >= kLastUsedRow || last < first)
            continue;
        const TDezeDataGrid& pane = file == 1 ? excel1 : excel2;
        // Only rows below the end row are looked at: a pane whose last row is within it has nothing more.
        if (LastRowOf(pane) <= last)
            continue;
        if (const int data = LastDataRow(pane); data > last)
            out.push_back({file, last, data});
    }
    return out;
}

void CompareToLastUsedRows(TCompareSetup& setup, const std::vector<TShortRange>& files) {
    for (const TShortRange& s : files) {
        TSetupFile& f = Side(setup, s.File);
        if (setup.Mode == kModeRegion)
            f.Region.Bottom = kLastUsedRow;
        f.LastRow = TSetupNumber::Of(kLastUsedRow);
    }
}

}  // namespace pelsora
