/*
 * Reconciles a stored set-up's end rows with the panes as they are now. WithLastUsedRows resolves
 * each kLastUsedRow end row and region bottom to the pane's last row. ShortRanges finds keyed
 * files whose fixed end row leaves values below it. CompareToLastUsedRows puts kLastUsedRow back
 * into those files' end rows.
 */
#include "compare/stored_rows.h"

#include <algorithm>

#include "compare/settings_cells.h"

namespace pelsora {
namespace {

TSetupFile& Side(TCompareSetup& setup, int file) {
    return file == 1 ? setup.File1 : setup.File2;
}

int LastRowOf(const TDezeDataGrid& pane) {
    // An empty pane gives row 0 instead of -1.
    return std::max(pane.RowCount() - 1, 0);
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
    // Scans upward from the last row, skipping row 0 and column 0; a cell counts unless its type
    // is null, so an empty text counts.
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
    // A set-up that is not keyed returns no files.
    if (!setup.IsKeyed())
        return out;
    for (int file : {1, 2}) {
        const TSetupFile& f = file == 1 ? setup.File1 : setup.File2;
        const int first = f.FirstRow.Or0(), last = f.LastRow.Or0();
        // Example: first row 5, end row 3 is skipped, as are 0 and kLastUsedRow.
        if (last <= 0 || last >= kLastUsedRow || last < first)
            continue;
        const TDezeDataGrid& pane = file == 1 ? excel1 : excel2;
        // Only rows below the end row are looked at: a pane whose last row is within it has nothing more.
        if (LastRowOf(pane) <= last)
            continue;
        // Example: end row 100, pane up to 150, values to 120 gives {file, 100, 120}.
        if (const int data = LastDataRow(pane); data > last)
            out.push_back({file, last, data});
    }
    return out;
}

void CompareToLastUsedRows(TCompareSetup& setup, const std::vector<TShortRange>& files) {
    for (const TShortRange& s : files) {
        // Only LastRow changes; the region bottom and first row stay as stored.
        Side(setup, s.File).LastRow = TSetupNumber::Of(kLastUsedRow);
    }
}

}  // namespace pelsora
