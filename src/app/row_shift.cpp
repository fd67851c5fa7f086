/*
 * Checks whether a region run's differences come from rows that stand a few rows apart.
 * FindRowShift samples differing file 1 rows and rebuilds their texts from before the run. For
 * each it looks for exactly one nearby file 2 row with the same texts in every column pair.
 * RowShiftHint turns the resulting counts into the summary hint.
 */
#include "app/row_shift.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/compare_options.h"
#include "compare/settings_cells.h"

namespace pelsora {
namespace {

// A differing row of file 1: its partner in file 2 and the texts of its differing cells before the run,
// by column pair.
struct TDifferingRow {
    int Row2 = 0;
    std::map<int32_t, std::u16string_view> Before;
};

}  // namespace

TRowShift FindRowShift(const TRunRecord& record, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2) {
    TRowShift found;
    const TRunSetup& setup = record.Setup();
    if (setup.Mode != TRunMode::Region || setup.AlignedRows || setup.Columns.empty())
        return found;
    std::map<int32_t, TDifferingRow> rows;
    for (const TDifference& d : record.Differences()) {
        if (d.Kind != TDiffKind::Changed || d.Pair < 0 || static_cast<size_t>(d.Pair) >= setup.Columns.size())
            continue;
        // Once kShiftSampleRows rows are held, only rows already held take further differences, so
        // the sample is the first rows met in the record.
        if (rows.size() >= static_cast<size_t>(kShiftSampleRows) && !rows.contains(d.Row1))
            continue;
        TDifferingRow& row = rows[d.Row1];
        row.Row2 = d.Row2;
        row.Before[d.Pair] = record.Text(d.Text1);
    }
    TTextComparer comparer(setup.Options, std::nullopt);
    std::u16string scratch2;
    std::vector<std::u16string> unchanged(setup.Columns.size());
    std::vector<std::u16string_view> texts1(setup.Columns.size());
    for (const auto& [row1, row] : rows) {
        bool anyText = false;
        for (size_t pair = 0; pair < setup.Columns.size(); ++pair) {
            // The cells that did not differ are as they were before the run.
            const auto before = row.Before.find(static_cast<int32_t>(pair));
            if (before != row.Before.end()) {
                texts1[pair] = before->second;
            } else {
                std::u16string scratch;
                // The text is copied into unchanged so that the view kept in texts1 does not
                // depend on the local scratch.
                unchanged[pair] = std::u16string(CellText(excel1, setup.Columns[pair].first, row1, scratch));
                texts1[pair] = unchanged[pair];
            }
            anyText = anyText || !texts1[pair].empty();
        }
        ++found.Looked;
        // A row whose compared texts are all empty counts as looked at but never as shifted.
        if (!anyText)
            continue;
        int matches = 0;
        // The search stops at a second match, because only zero, one or several matches matter.
        // Example: partner row 50 tries rows 30 to 70 except 50, skipping rows below 1 and past
        // the last.
        for (int k = -kMaxRowShift; k <= kMaxRowShift && matches < 2; ++k) {
            const int64_t row2 = int64_t{row.Row2} + k;
            if (k == 0 || row2 < 1 || row2 >= excel2.RowCount())
                continue;
            bool same = true;
            for (size_t pair = 0; pair < setup.Columns.size() && same; ++pair) {
                const std::u16string_view b =
                    CellText(excel2, setup.Columns[pair].second, static_cast<int>(row2), scratch2);
                // The comparer is asked only when its options make it looser than exact equality.
                same = texts1[pair] == b || (!comparer.Exact() && comparer.Same(texts1[pair], b));
            }
            matches += same ? 1 : 0;
        }
        // Rows repeated nearby (a column of flags) match at several distances: no sign of a shift.
        found.Shifted += matches == 1 ? 1 : 0;
    }
    return found;
}

TText RowShiftHint(const TRunRecord& record, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2) {
    const TRowShift shift = FindRowShift(record, excel1, excel2);
    // Example: 4 shifted of 5 looked gives 16 < 15 false, so the hint is given; 3 of 5 gives 12 <
    // 15, so it is not.
    if (shift.Shifted < 3 || shift.Shifted * 4 < shift.Looked * 3)
        return {};
    return kMsgRowShiftHint;
}

}  // namespace pelsora
