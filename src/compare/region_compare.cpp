#include "compare/region_compare.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "compare/formula_compare.h"
#include "compare/quick_setup.h"
#include "compare/row_alignment.h"
#include "compare/settings_cells.h"

namespace pelsora {

TZcRange RegionOfFile2(const TZcRange& region1, const TZcRange& region2) {
    auto end = [](int first2, int last2, int first1, int last1) {
        if (last2 >= first2)
            return last2;
        return static_cast<int>(std::clamp<int64_t>(
            int64_t{first2} + std::max<int64_t>(int64_t{last1} - first1, 0), INT32_MIN, INT32_MAX));
    };
    TZcRange r = region2;
    r.Right = end(region2.Left, region2.Right, region1.Left, region1.Right);
    r.Bottom = end(region2.Top, region2.Bottom, region1.Top, region1.Bottom);
    return r;
}

namespace {

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// File 2 positions may lie anywhere (even outside int); those outside the grid read as empty.
int File2Position(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -1, std::numeric_limits<int>::max()));
}

// The rows and columns a run visits: file 1's clipped to its data area, file 2's from its region.
struct TRegionBounds {
    int Top = 0, Bottom = 0, Left = 0, Right = 0;
    int Top2 = 0, Bottom2 = 0;  // positional: the rows facing Top..Bottom; aligned: clipped to the data area
    // The compared columns: file 1's (Left..Right, or those whose title has a partner) and the column of
    // file 2 facing each.
    std::vector<int> Cols1, Cols2;
    // File 2's region columns, over which its rows without a partner are marked.
    std::vector<int> Own2;
    bool Titled = false;  // columns paired by title; the title rows lie above Top and Top2
    std::vector<int> Unpaired1, Unpaired2;
};

// The columns 1.. of a pane outside first..last: what title pairing leaves out.
std::vector<int32_t> ColumnsOutside(const TDezeDataGrid& g, int first, int last) {
    std::vector<int32_t> out;
    for (int col = 1; col < g.ColCount(); ++col) {
        if (col < first || col > last)
            out.push_back(col);
    }
    return out;
}

// Pairs the region columns by the titles in the first row of both regions, as 按标题配对 pairs them.
// Leaves the bounds as they are when no title has a partner (or a region has no first row).
void PairByTitle(const TDezeDataGrid& g1, const TDezeDataGrid& g2, const TRegionSettings& s,
                 TRegionBounds& b) {
    const int title2 =
        s.AlignRows ? std::max(s.Top2, 1) : File2Position(int64_t{s.Top2} + b.Top - s.Region1.Top);
    if (b.Top > b.Bottom || (s.AlignRows && title2 > s.Bottom2))
        return;
    const int left2 = std::max(s.Left2, 1), right2 = std::min(s.Right2, g2.ColCount() - 1);
    const TTitlePairing pairing =
        PairByTitles(g1, b.Top, g2, title2, s.Options, ColumnsOutside(g1, b.Left, b.Right),
                     ColumnsOutside(g2, left2, right2));
    if (pairing.Pairs.empty())
        return;
    // Every region column left out is listed, an untitled one too: its cells are not compared.
    std::vector<bool> paired1(size_t(std::max(b.Right - b.Left + 1, 0))),
        paired2(size_t(std::max(right2 - left2 + 1, 0)));
    b.Cols1.clear();
    b.Cols2.clear();
    for (const TTitlePair& p : pairing.Pairs) {
        b.Cols1.push_back(p.Col1);
        b.Cols2.push_back(p.Col2);
        paired1[size_t(p.Col1 - b.Left)] = true;
        paired2[size_t(p.Col2 - left2)] = true;
    }
    b.Own2.clear();
    for (int col = b.Left; col <= b.Right; ++col) {
        if (!paired1[size_t(col - b.Left)])
            b.Unpaired1.push_back(col);
    }
    for (int col = left2; col <= right2; ++col) {
        b.Own2.push_back(col);
        if (!paired2[size_t(col - left2)])
            b.Unpaired2.push_back(col);
    }
    b.Titled = true;
    ++b.Top;
}

TRegionBounds Bounds(const TDezeDataGrid& g1, const TDezeDataGrid& g2, const TRegionSettings& s) {
    const TZcRange& r1 = s.Region1;
    TRegionBounds b;
    b.Top = std::max(r1.Top, 1);
    b.Bottom = std::min(r1.Bottom, g1.RowCount() - 1);
    b.Left = std::max(r1.Left, 1);
    b.Right = std::min(r1.Right, g1.ColCount() - 1);
    for (int col = b.Left; col <= b.Right; ++col) {
        b.Cols1.push_back(col);
        b.Cols2.push_back(File2Position(int64_t{s.Left2} + col - r1.Left));
    }
    b.Own2 = b.Cols2;
    if (s.AlignColumns)
        PairByTitle(g1, g2, s, b);
    if (s.AlignRows) {
        b.Top2 = std::max(s.Top2, 1) + (b.Titled ? 1 : 0);
        b.Bottom2 = std::min(s.Bottom2, g2.RowCount() - 1);
    } else {
        b.Top2 = File2Position(int64_t{s.Top2} + b.Top - r1.Top);
        b.Bottom2 = ClampToInt(int64_t{b.Top2} + std::max(b.Bottom - b.Top, -1));
    }
    return b;
}

// What the listener is told before the run: the rows and columns visited and file 2's matching ones.
TRunSetup RegionSetup(const TDezeDataGrid& g1, const TDezeDataGrid& g2, const TRegionSettings& s,
                      const TRegionBounds& b) {
    TRunSetup setup;
    setup.Mode = TRunMode::Region;
    setup.AlignedRows = s.AlignRows;
    setup.AlignedColumns = b.Titled;
    setup.First1 = b.Top;
    setup.Last1 = b.Bottom;
    setup.First2 = b.Top2;
    setup.Last2 = b.Bottom2;
    if (b.Titled) {
        for (size_t k = 0; k < b.Cols1.size(); ++k)
            setup.Columns.emplace_back(b.Cols1[k], b.Cols2[k]);
        setup.Unpaired1.assign(b.Unpaired1.begin(), b.Unpaired1.end());
        setup.Unpaired2.assign(b.Unpaired2.begin(), b.Unpaired2.end());
    } else {
        const int col2 = File2Position(int64_t{s.Left2} + b.Left - s.Region1.Left);
        for (int col = b.Left; col <= b.Right; ++col)
            setup.Columns.emplace_back(col, ClampToInt(int64_t{col2} + (col - b.Left)));
    }
    setup.Colors.Differ = s.DifferColor;
    setup.Colors.NoPartner = s.AlignRows ? s.NoPartnerColor : kColorWhite;
    setup.Colors.Same = kColorWhite;
    setup.Colors.Formula = s.FormulaColor;
    setup.Options = s.Options;
    FillColumnTitles(setup, g1, g2);
    return setup;
}

enum class TRegionAction { Mark, Replace, ReplaceAndMark, Annotate };

TRegionAction RegionAction(const std::u16string& text) {
    if (text == kRegionReplace)
        return TRegionAction::Replace;
    if (text == kRegionReplaceAndMark)
        return TRegionAction::ReplaceAndMark;
    if (text == kRegionAnnotate)
        return TRegionAction::Annotate;
    return TRegionAction::Mark;
}

// Compares a row of file 1 with a row of file 2 over the region's columns and acts on file 1's
// differing cells.
class TRowPairCompare {
  public:
    TRowPairCompare(TDezeDataGrid& g1, const TDezeDataGrid& g2, const TRegionSettings& s,
                    const TRegionBounds& b, TCompareListener* listener)
        : g1_(g1),
          g2_(g2),
          s_(s),
          b_(b),
          action_(RegionAction(s.Action)),
          paint_(g1),
          listener_(listener),
          comparer_(s.Options, std::nullopt) {}

    // 比较公式: the rows and columns paired, given before the first Compare.
    void CompareFormulas(const TFormulaPairing* pairing) { pairing_ = pairing; }

    void Compare(int row, int row2) {
        for (size_t pair = 0; pair < b_.Cols1.size(); ++pair) {
            const int col = b_.Cols1[pair];
            const int col2 = b_.Cols2[pair];
            const TZcCell* cell1 = g1_.CellAt(col, row);
            const TZcCell* cell2 = g2_.CellAt(col2, row2);
            const bool sameNumber = SameNumber(cell1, cell2);
            if (sameNumber && !pairing_)
                continue;
            std::u16string_view a = CellText(cell1, scratchA_);
            std::u16string_view b = CellText(cell2, scratchB_);
            const bool same = sameNumber || a == b || (!comparer_.Exact() && comparer_.Same(a, b));
            std::u16string formula1, formula2;
            std::optional<TDiffKind> formulas;
            if (pairing_) {
                formula1 = FormulaTextOf(cell1);
                formula2 = FormulaTextOf(cell2);
                formulas = pelsora::CompareFormulas(formula1, formula2, *pairing_, col, row, col2, row2);
            }
            if (same && !formulas)
                continue;
            if (listener_) {
                static constexpr TDiffAction kHeard[] = {TDiffAction::Color1, TDiffAction::Update1,
                                                         TDiffAction::UpdateAndColor1,
                                                         TDiffAction::Annotate1};
                const int marked = action_ == TRegionAction::Replace ? 0 : 1;
                if (formulas)
                    listener_->FormulasDiffer(int(pair), row, row2, same ? *formulas : TDiffKind::Changed, a,
                                              b, formula1, formula2, kHeard[int(action_)], marked);
                else
                    listener_->CellsDiffer(int(pair), row, row2, a, b, kHeard[int(action_)], marked);
            }
            TZcCellRef cell = g1_.Cells(col, row);
            // Equal values whose formulas differ: the formula is copied, or the cell takes the formula
            // colour; an annotation would only repeat the value.
            const TColor mark = same ? s_.FormulaColor : s_.DifferColor;
            auto replace = [&] {
                if (same && formula2.empty())
                    cell.SetValue(cell2 ? cell2->Value() : TZcValue{});
                else if (!same)
                    cell.SetAsString(b);
                if (!formula2.empty())
                    PasteFormula(g1_, col, row, formula2, col2, row2);
            };
            if (same && action_ == TRegionAction::Annotate) {
                paint_.Paint(col, row, mark);
                continue;
            }
            switch (action_) {
                case TRegionAction::Replace:
                    replace();
                    break;
                case TRegionAction::ReplaceAndMark:
                    replace();
                    paint_.Paint(col, row, mark);
                    break;
                case TRegionAction::Annotate:
                    cell.SetAsString(std::u16string(a) + u"[" + std::u16string(b) + u"]");
                    paint_.Paint(col, row, s_.DifferColor);
                    break;
                case TRegionAction::Mark:
                    paint_.Paint(col, row, mark);
                    break;
            }
        }
    }

  private:
    TDezeDataGrid& g1_;
    const TDezeDataGrid& g2_;
    const TRegionSettings& s_;
    const TRegionBounds& b_;
    TRegionAction action_;
    TCellPainter paint_;
    TCompareListener* listener_;
    TTextComparer comparer_;
    std::u16string scratchA_, scratchB_;
    const TFormulaPairing* pairing_ = nullptr;
};

// The comparison options as the alignment asks for them: the text options give the keys, and cells
// are equal as a pair of region cells is (by value too, which is no equivalence: such rows pair as
// similar and are compared cell by cell). By value, "1,234.50" and "1234.5" have different keys, so
// the keys no longer decide which rows are similar: Equal does.
class TOptionsEquality : public TCellEquality {
  public:
    explicit TOptionsEquality(const TCompareOptions& options)
        : options_(options), comparer_(options, std::nullopt) {}
    std::u16string_view Key(std::u16string_view text, std::u16string& scratch) const override {
        return HasTextOptions(options_) ? NormalizedText(text, options_, scratch) : text;
    }
    bool Equal(std::u16string_view a, std::u16string_view b) const override { return comparer_.Same(a, b); }
    bool KeysDecide() const override { return !options_.ByValue; }

  private:
    TCompareOptions options_;
    mutable TTextComparer comparer_;
};

// A pane's region rows as the alignment reads them: row 0 is the first row, column 0 the first column.
class TPaneRows : public TRowSource {
  public:
    TPaneRows(const TDezeDataGrid& grid, int top, int bottom, const std::vector<int>& cols)
        : grid_(grid), top_(top), rows_(std::max(bottom - top + 1, 0)), cols_(cols) {}
    int Rows() const override { return rows_; }
    int Cols() const override { return static_cast<int>(cols_.size()); }
    std::u16string_view Cell(int row, int col, std::u16string& scratch) const override {
        return CellText(grid_.CellAt(cols_[size_t(col)], top_ + row), scratch);
    }

  private:
    const TDezeDataGrid& grid_;
    int top_, rows_;
    const std::vector<int>& cols_;
};

// The columns the run pairs, and for positional rows the one distance between the rows.
TFormulaPairing RegionPairing(const TRegionSettings& s, const TRegionBounds& b) {
    TFormulaPairing pairing;
    for (size_t k = 0; k < b.Cols1.size(); ++k)
        pairing.Cols.Add(b.Cols1[k], b.Cols2[k]);
    pairing.Cols.Finish();
    if (!s.AlignRows) {
        pairing.Rows.Add(b.Top, File2Position(int64_t{s.Top2} + b.Top - s.Region1.Top));
        pairing.Rows.Finish();
    }
    return pairing;
}

void RunPositional(TRowPairCompare& rows, const TRegionSettings& s, const TRegionBounds& b,
                   TCompareProgress& progress) {
    progress.SetMax(ClampToInt(int64_t{s.Region1.Bottom} - s.Region1.Top));
    progress.SetPosition(0);
    for (int row = b.Top; row <= b.Bottom; ++row) {
        progress.SetPosition(progress.Position() + 1);
        progress.Repaint();
        rows.Compare(row, File2Position(int64_t{s.Top2} + row - s.Region1.Top));
    }
}

void RunAligned(TDezeDataGrid& g1, TDezeDataGrid& g2, TRowPairCompare& rows, const TRegionSettings& s,
                const TRegionBounds& b, TCompareProgress& progress, TCompareListener* listener,
                TFormulaPairing* pairing) {
    const std::vector<TAlignedRow> aligned =
        AlignRows(TPaneRows(g1, b.Top, b.Bottom, b.Cols1), TPaneRows(g2, b.Top2, b.Bottom2, b.Cols2),
                  TOptionsEquality(s.Options));
    if (pairing) {
        for (const TAlignedRow& a : aligned)
            if (a.Kind == TAlignKind::Equal || a.Kind == TAlignKind::Paired)
                pairing->Rows.Add(b.Top + a.Row1, b.Top2 + a.Row2);
        pairing->Rows.Finish();
    }
    std::vector<int> own1;
    for (int col = b.Left; col <= b.Right; ++col)
        own1.push_back(col);
    progress.SetMax(static_cast<int>(aligned.size()));
    progress.SetPosition(0);

    const bool markRows = !IsWhiteOrBlack(s.NoPartnerColor);
    TCellPainter paint1(g1), paint2(g2);
    std::u16string scratchA, scratchB;
    // A row without a partner: its region cells take the no-partner colour; the listener hears the
    // texts of its first two region columns, by which people find it.
    auto alone = [&](int pane, int row) {
        TDezeDataGrid& g = pane == 1 ? g1 : g2;
        const std::vector<int>& cols = pane == 1 ? own1 : b.Own2;
        if (markRows) {
            for (int col : cols) {
                if (col >= 1 && col < g.ColCount())
                    (pane == 1 ? paint1 : paint2).Paint(col, row, s.NoPartnerColor);
            }
        }
        if (listener) {
            std::u16string_view key1 =
                cols.empty() ? std::u16string_view() : CellText(g, cols[0], row, scratchA);
            std::u16string_view key2 =
                cols.size() < 2 ? std::u16string_view() : CellText(g, cols[1], row, scratchB);
            listener->RowWithoutPartner(pane, row, key1, key2);
        }
    };
    for (const TAlignedRow& a : aligned) {
        progress.SetPosition(progress.Position() + 1);
        progress.Repaint();
        const int row1 = b.Top + a.Row1, row2 = b.Top2 + a.Row2;
        switch (a.Kind) {
            case TAlignKind::Equal:
            case TAlignKind::Paired:
                if (listener)
                    listener->RowsMatched(row1, row2, {}, {});
                // Equal rows may still hold different formulas.
                if (a.Kind == TAlignKind::Paired || pairing)
                    rows.Compare(row1, row2);
                break;
            case TAlignKind::OnlyIn1:
                alone(1, row1);
                break;
            case TAlignKind::OnlyIn2:
                alone(2, row2);
                break;
        }
    }
}

}  // namespace

void RunRegionComparison(TDezeDataGrid& g1, TDezeDataGrid& g2, const TRegionSettings& s,
                         TCompareProgress& progress, TCompareListener* listener) {
    TBulkUpdate bulk(g1, g2);
    const TRegionBounds b = Bounds(g1, g2, s);
    if (listener)
        listener->RunStarted(RegionSetup(g1, g2, s, b));
    TRowPairCompare rows(g1, g2, s, b, listener);
    TFormulaPairing pairing;
    if (s.Options.Formulas) {
        pairing = RegionPairing(s, b);
        rows.CompareFormulas(&pairing);
    }
    if (s.AlignRows)
        RunAligned(g1, g2, rows, s, b, progress, listener, s.Options.Formulas ? &pairing : nullptr);
    else
        RunPositional(rows, s, b, progress);
    progress.SetPosition(0);
    if (listener)
        listener->RunEnded();
}

}  // namespace pelsora
