/*
 * Removes rows of a pane by their mark colours. IsRowMarked tests one row's cells against the mark
 * colours that are not white. PruneRows collects every row of a clipped range whose marked state
 * equals removeMarked and hands them to the grid in a single DeleteRowSet call. PruneRowsCommand
 * reads that range from the set-up's row numbers for file 1 or file 2 before pruning.
 */
#include "compare/row_pruning.h"

#include <algorithm>
#include <vector>

#include "compare/settings_record.h"

namespace pelsora {

bool IsRowMarked(const TDezeDataGrid& pane, int row, const TMarkColors& colors) {
    // At most three marks; white colours are dropped, so a white background never counts as a
    // mark.
    TColor marks[3];
    int count = 0;
    for (TColor c : {colors.Differ, colors.NoPartner, colors.Same}) {
        TColor rgb = ColorToRGB(c);
        if (rgb != kColorWhite)
            marks[count++] = rgb;
    }
    if (count == 0)
        return false;
    // Column 0 is skipped and never marks a row.
    for (int col = 1; col < pane.ColCount(); ++col) {
        TColor rgb = ColorToRGB(pane.CellColor(col, row));
        if (std::find(marks, marks + count, rgb) != marks + count)
            return true;
    }
    return false;
}

int PruneRows(TDezeDataGrid& pane, int firstRow, int lastRow, const TMarkColors& colors, bool removeMarked,
              std::vector<int>* deleted) {
    if (firstRow > lastRow)
        return 0;
    // Row 0, the fixed row, is never deleted, and lastRow is clipped to the pane's last row.
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, pane.RowCount() - 1);
    std::vector<int> doomed;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (IsRowMarked(pane, row, colors) == removeMarked)
            doomed.push_back(row);
    }
    const int count = static_cast<int>(doomed.size());
    // The copy must come before the move below, which leaves doomed unspecified.
    if (deleted)
        *deleted = doomed;
    pane.DeleteRowSet(std::move(doomed));
    return count;
}

TText PruneRowsCommand(TDezeDataGrid& pane, const TCompareSetup& setup, bool file1, bool removeMarked,
                       std::vector<int>* deleted) {
    const int row = file1 ? kSetRowFile1Rows : kSetRowFile2Rows;
    const TSetupFile& file = file1 ? setup.File1 : setup.File2;
    TNumberReader numbers;
    int first =
        numbers.Read(file.FirstRow.Value, file.FirstRow.Text, SettingsNumberLabel(kSetColFirst, row, false));
    int last =
        numbers.Read(file.LastRow.Value, file.LastRow.Text, SettingsNumberLabel(kSetColLast, row, false));
    // Both numbers are read before the check, so one message can report each bad number at once.
    if (!numbers.Ok())
        return numbers.Problems();
    PruneRows(pane, first, last, setup.Colors, removeMarked, deleted);
    return {};
}

}  // namespace pelsora
