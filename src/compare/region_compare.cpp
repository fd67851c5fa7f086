#include "compare/region_compare.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "compare/settings_cells.h"
#include "compare/settings_record.h"

namespace pelsora {

TRegionSettings ReadRegionSettings(TDezeDataGrid& settings, const TZcRange& region1,
                                   const TZcRange& region2) {
    TRegionSettings s;
    s.Region1 = region1;
    s.Left2 = region2.Left;
    s.Top2 = region2.Top;
    s.Action = settings.Cells(2, kSetRowRegionAction).AsString();
    s.DifferColor = settings.Cells(2, kSetRowDifferColor).Color();
    s.Options = ReadCompareOptions(settings);
    return s;
}

namespace {

// What the listener is told before the run: the rows and columns visited and file 2's matching ones.
TRunSetup RegionSetup(const TDezeDataGrid& g1, const TDezeDataGrid& g2, const TRegionSettings& s, int top,
                      int bottom, int left, int right, int row2, int col2) {
    TRunSetup setup;
    setup.Mode = TRunMode::Region;
    setup.First1 = top;
    setup.Last1 = bottom;
    setup.First2 = row2;
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    setup.Last2 = clamp(int64_t{row2} + std::max(bottom - top, -1));
    for (int col = left; col <= right; ++col)
        setup.Columns.emplace_back(col, clamp(int64_t{col2} + (col - left)));
    setup.Colors.Differ = s.DifferColor;
    setup.Colors.NoPartner = setup.Colors.Same = kColorWhite;
    setup.Options = s.Options;
    FillColumnTitles(setup, g1, g2);
    return setup;
}

}  // namespace

void RunRegionComparison(TDezeDataGrid& g1, TDezeDataGrid& g2, const TRegionSettings& s,
                         TCompareProgress& progress, TCompareListener* listener) {
    TBulkUpdate bulk(g1, g2);
    const TZcRange& r1 = s.Region1;
    progress.SetMax(static_cast<int>(std::clamp<int64_t>(int64_t{r1.Bottom} - r1.Top, INT32_MIN, INT32_MAX)));
    progress.SetPosition(0);

    enum { Mark, Replace, ReplaceAndMark, Annotate } action = Mark;
    if (s.Action == kRegionReplace)
        action = Replace;
    else if (s.Action == kRegionReplaceAndMark)
        action = ReplaceAndMark;
    else if (s.Action == kRegionAnnotate)
        action = Annotate;

    const int top = std::max(r1.Top, 1), bottom = std::min(r1.Bottom, g1.RowCount() - 1);
    const int left = std::max(r1.Left, 1), right = std::min(r1.Right, g1.ColCount() - 1);
    // File 2 positions may lie anywhere (even outside int); those outside the grid read as empty.
    auto file2 = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -1, std::numeric_limits<int>::max()));
    };
    std::u16string scratchA, scratchB;
    TCellPainter paint(g1);
    TTextComparer comparer(s.Options, std::nullopt);
    if (listener)
        listener->RunStarted(RegionSetup(g1, g2, s, top, bottom, left, right,
                                         file2(int64_t{s.Top2} + top - r1.Top),
                                         file2(int64_t{s.Left2} + left - r1.Left)));
    for (int row = top; row <= bottom; ++row) {
        progress.SetPosition(progress.Position() + 1);
        progress.Repaint();
        const int row2 = file2(int64_t{s.Top2} + row - r1.Top);
        for (int col = left; col <= right; ++col) {
            const int col2 = file2(int64_t{s.Left2} + col - r1.Left);
            const TZcCell* cell1 = g1.CellAt(col, row);
            const TZcCell* cell2 = g2.CellAt(col2, row2);
            if (SameNumber(cell1, cell2))
                continue;
            std::u16string_view a = CellText(cell1, scratchA);
            std::u16string_view b = CellText(cell2, scratchB);
            if (a == b || (!comparer.Exact() && comparer.Same(a, b)))
                continue;
            if (listener) {
                static constexpr TDiffAction kHeard[] = {TDiffAction::Color1, TDiffAction::Update1,
                                                         TDiffAction::UpdateAndColor1,
                                                         TDiffAction::Annotate1};
                listener->CellsDiffer(col - left, row, row2, a, b, kHeard[action], action == Replace ? 0 : 1);
            }
            TZcCellRef cell = g1.Cells(col, row);
            switch (action) {
                case Replace:
                    cell.SetAsString(b);
                    break;
                case ReplaceAndMark:
                    cell.SetAsString(b);
                    paint.Paint(col, row, s.DifferColor);
                    break;
                case Annotate:
                    cell.SetAsString(std::u16string(a) + u"[" + std::u16string(b) + u"]");
                    paint.Paint(col, row, s.DifferColor);
                    break;
                case Mark:
                    paint.Paint(col, row, s.DifferColor);
                    break;
            }
        }
    }
    progress.SetPosition(0);
    if (listener)
        listener->RunEnded();
}

}  // namespace pelsora
