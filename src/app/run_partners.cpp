/*
 * Keeps the last run's pairing so that a cell can find the cell it was compared with. Recorded
 * stores the setup, the row matches sorted by file 1 row, a copy sorted by file 2 row, and both
 * panes' row counts. Find answers with the partner cell or the message saying why there is none.
 */
#include "app/run_partners.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/messages.h"

namespace pelsora {

void TRunPartners::Recorded(const TRunSetup& setup, std::vector<std::pair<int, int>> matches, int rows1,
                            int rows2) {
    heard_ = true;
    setup_ = setup;
    matches_ = std::move(matches);
    // A run hears its matches by file 1 row mostly, in order already.
    if (!std::is_sorted(matches_.begin(), matches_.end()))
        std::sort(matches_.begin(), matches_.end());
    // The same pairs by file 2 row: a counting sort over the file 2 rows, which keeps the file 1 rows
    // of each in the order above, gives what sorting the pairs gives.
    byRow2_.assign(matches_.size(), {});
    // The counting sort runs only when no file 2 row is negative and the highest is below four per
    // match plus 65536, which bounds the start array; otherwise a plain sort gives the same order.
    int highest = -1;
    bool rowsValid = true;
    for (const auto& [row1, row2] : matches_) {
        highest = std::max(highest, row2);
        rowsValid = rowsValid && row2 >= 0;
    }
    if (rowsValid && highest < 4 * static_cast<int>(matches_.size()) + 65536) {
        // After the prefix sum, start[r] is the first slot for file 2 row r. Example: rows {3,1,3}
        // put row 1 in slot 0 and row 3 in slots 1 and 2.
        std::vector<size_t> start(static_cast<size_t>(highest) + 2, 0);
        for (const auto& m : matches_)
            ++start[static_cast<size_t>(m.second) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        for (const auto& [row1, row2] : matches_)
            byRow2_[start[static_cast<size_t>(row2)]++] = {row2, row1};
    } else {
        for (size_t i = 0; i < matches_.size(); ++i)
            byRow2_[i] = {matches_[i].second, matches_[i].first};
        std::sort(byRow2_.begin(), byRow2_.end());
    }
    rows_ = {rows1, rows2};
}

TPartnerCell TRunPartners::Find(Pane p, int col, int row, int rows1, int rows2) const {
    if (!heard_)
        return {0, 0, kMsgNoRun};
    // Changed row counts mean rows were added or deleted since the run, so the stored row numbers
    // no longer apply.
    if (rows1 != rows_[0] || rows2 != rows_[1])
        return {0, 0, kMsgPartnerRowsMoved};
    const bool file1 = p == Pane::File1;

    int partnerCol = 0, found = 0;
    for (const auto& [col1, col2] : setup_.Columns) {
        if ((file1 ? col1 : col2) == col && found++ == 0)
            partnerCol = file1 ? col2 : col1;
    }
    if (found == 0 || row < 1)
        return {0, 0, kMsgNotACompareColumn};
    if (found > 1)
        return {0, 0, kMsgSeveralPartners};

    if (setup_.Mode == TRunMode::Keyed || setup_.AlignedRows) {
        const auto& pairs = file1 ? matches_ : byRow2_;
        // Searching with pair{row,0} finds the first pair of this row; a second pair with the same
        // row means several partners.
        const auto first = std::lower_bound(pairs.begin(), pairs.end(), std::pair{row, 0});
        if (first == pairs.end() || first->first != row)
            return {0, 0, kMsgNoPartnerRow};
        if (std::next(first) != pairs.end() && std::next(first)->first == row)
            return {0, 0, kMsgSeveralPartners};
        return {partnerCol, first->second, {}};
    }
    // Region rows pair by their offset from each region's first row.
    const int first = file1 ? setup_.First1 : setup_.First2, last = file1 ? setup_.Last1 : setup_.Last2;
    const int otherFirst = file1 ? setup_.First2 : setup_.First1;
    const int otherLast = file1 ? setup_.Last2 : setup_.Last1;
    // Example: with regions starting at rows 2 and 5, file 1 row 7 pairs with file 2 row 10 when
    // both rows lie within their regions.
    const int partnerRow = otherFirst + (row - first);
    if (row < first || row > last || partnerRow > otherLast)
        return {0, 0, kMsgNoPartnerRow};
    return {partnerCol, partnerRow, {}};
}

}  // namespace pelsora
