#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compare/settings_cells.h"
#include "grid/grid.h"

namespace pelsora {

enum class TRunMode : uint8_t { Keyed, Region };

// What happened to a pair of differing cells. Keyed runs take the pair's action (None for a text that
// names no action); region runs write file 1 only: 颜色标示 is Color1, 直接更改 Update1, 更改并标色
// UpdateAndColor1, 比对并标色 Annotate1.
enum class TDiffAction : uint8_t {
    None,
    Update1,
    Update2,
    Color1,
    Color2,
    Annotate1,
    Annotate2,
    UpdateAndColor1
};

// The formula kinds are cells of equal values whose formulas differ (比较公式): changed, a formula in file 1
// where file 2 holds a constant, a constant in file 1 where file 2 holds a formula.
enum class TDiffKind : uint8_t {
    Changed,
    OnlyIn1,
    OnlyIn2,
    AppendedTo1,
    AppendedTo2,
    FormulaChanged,
    FormulaToConstant,
    ConstantToFormula
};

inline bool IsCellKind(TDiffKind kind) {
    return kind == TDiffKind::Changed || kind >= TDiffKind::FormulaChanged;
}

// What a run compares, told before it changes anything. Rows are the ranges it visits, clipped to the
// panes (empty when Last < First). Columns are the compared column pairs (file 1 column, file 2
// column): a keyed run's pairs in settings order, a region run's region columns from the left; the
// titles are the texts of the row above each range's first row, or the column letters where that row
// is the fixed row or the text is empty.
struct TRunSetup {
    TRunMode Mode = TRunMode::Keyed;
    bool AlignedRows = false;     // region runs: rows aligned, not paired by position
    bool AlignedColumns = false;  // region runs: columns paired by the titles in the row above First1/First2
    int First1 = 1, Last1 = 0, First2 = 1, Last2 = 0;
    int32_t File1Key1 = 0, File1Key2 = 0, File2Key1 = 0, File2Key2 = 0;  // keyed runs; used when > 0
    std::vector<std::pair<int32_t, int32_t>> Columns;
    std::vector<std::u16string> Titles1, Titles2;
    // AlignedColumns: the region columns of each file whose title has no partner, and their titles.
    std::vector<int32_t> Unpaired1, Unpaired2;
    std::vector<std::u16string> UnpairedTitles1, UnpairedTitles2;
    TMarkColors Colors;
    TCompareOptions Options;  // what counted as the same
};

// Fills Titles1 and Titles2 for setup.Columns (UnpairedTitles1 and UnpairedTitles2 for Unpaired1 and
// Unpaired2) from the panes as they are now.
void FillColumnTitles(TRunSetup& setup, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);

// Hears what a comparison does. The comparisons call it only when one is given; texts are views that
// live for the call. Panes are 1 (Excel1) and 2 (Excel2).
class TCompareListener {
  public:
    virtual ~TCompareListener() = default;
    virtual void RunStarted(const TRunSetup& setup) = 0;
    // Keyed: file 1 row row1 and file 2 row row2 have equal keys; key1 and key2 are the texts of the
    // key columns of row1 (empty for an unused key column).
    virtual void RowsMatched(int row1, int row2, std::u16string_view key1, std::u16string_view key2) = 0;
    // Column pair `pair` (an index into the setup's Columns) of rows row1 and row2 holds different
    // texts; text1 and text2 are the texts compared, before the action. markedPane is the pane whose
    // cell took the differ colour (1 or 2), 0 when none did.
    virtual void CellsDiffer(int pair, int row1, int row2, std::u16string_view text1,
                             std::u16string_view text2, TDiffAction action, int markedPane) = 0;
    // Formulas compared (比较公式): the cells of column pair `pair` hold the same texts (text1, text2) but
    // formulas that differ as kind says (a formula kind of TDiffKind); formula1 and formula2 are their
    // formula texts, empty for a constant. action and markedPane as for CellsDiffer (the mark is the
    // formula colour).
    virtual void FormulasDiffer(int pair, int row1, int row2, TDiffKind kind, std::u16string_view text1,
                                std::u16string_view text2, std::u16string_view formula1,
                                std::u16string_view formula2, TDiffAction action, int markedPane) {
        (void)pair, (void)row1, (void)row2, (void)kind, (void)text1, (void)text2, (void)formula1,
            (void)formula2, (void)action, (void)markedPane;
    }
    // Keyed: a cell of equal texts took the same colour (it may cover a differ mark of this run).
    virtual void SameMarked(int pane, int col, int row) = 0;
    // Keyed: a row of the pane's range has no partner; its key column texts.
    virtual void RowWithoutPartner(int pane, int row, std::u16string_view key1, std::u16string_view key2) = 0;
    // Keyed: the run appended row `row` to the pane, made from row fromRow of the other pane (whose
    // key texts follow).
    virtual void RowAppended(int pane, int row, int fromRow, std::u16string_view key1,
                             std::u16string_view key2) = 0;
    virtual void RunEnded() = 0;
};

// A text kept in the record's pool, in one word: where it starts (40 bits) and how long it is (24
// bits). A run records a line per differing cell, so the lines stay small.
struct TTextRef {
    static constexpr size_t kMaxLength = (size_t{1} << 24) - 1;  // longer texts are kept cut to this
    uint64_t Packed = 0;
    size_t Offset() const { return static_cast<size_t>(Packed >> 24); }
    size_t Length() const { return static_cast<size_t>(Packed & kMaxLength); }
};

// One line of the report. Rows are pane rows (1 = first data row), 0 where they do not apply:
// Changed has both; OnlyIn1/OnlyIn2 the row of that pane; AppendedTo1 has the new row in Row1 and the
// file 2 row it came from in Row2 (AppendedTo2 the mirror). Pair is the column pair of a Changed line.
struct TDifference {
    TDiffKind Kind = TDiffKind::Changed;
    TDiffAction Action = TDiffAction::None;
    uint8_t MarkedPane = 0;  // Changed: the pane whose cell carries the differ colour after the run
    int32_t Pair = -1;
    int32_t Row1 = 0, Row2 = 0;
    TTextRef Key1, Key2, Text1, Text2;
    TTextRef Formula1, Formula2;  // the formula kinds: the two formula texts ("" for a constant)
    // A cell line: the texts the two cells showed (their number formats applied, "18,308.00" for 18308)
    // when the run compared them, where the record read the panes (TRunRecord::ShowTextsOf); else
    // Text1 and Text2.
    TTextRef Shown1, Shown2;
};

// The counts shown after a run.
struct TRunSummary {
    TRunMode Mode = TRunMode::Keyed;
    int Rows1 = 0, Rows2 = 0;         // rows compared on each side
    int MatchedRows1 = 0;             // file 1 rows with at least one partner
    int MatchedRows2 = 0;             // file 2 rows with a partner (each has one)
    int RowsWithDifferences = 0;      // matched pairs of rows (region: region rows) with a differing cell
    int DifferentCells = 0;           // all Changed lines
    std::vector<int> CellsPerColumn;  // Changed lines per column pair of the setup
    int OnlyIn1 = 0, OnlyIn2 = 0, AppendedTo1 = 0, AppendedTo2 = 0;
    int ColumnsOnlyIn1 = 0, ColumnsOnlyIn2 = 0;  // columns whose title has no partner
    // Lines of the formula kinds, among DifferentCells: equal values, different formulas (比较公式).
    int FormulasChanged = 0, FormulasToConstants = 0, ConstantsToFormulas = 0;
    double Seconds = 0;

    // The places a person visits one by one ("差异 k / n"), one per differing cell of matched rows
    // (region: of region rows) and one per row without a partner, whatever number of its cells carry
    // the no-partner colour. An appended row is the same place as the row it came from, and a column
    // without a partner is listed, not visited.
    int Stops() const { return DifferentCells + OnlyIn1 + OnlyIn2; }

    // Anything found: a differing cell, or a row or a column without a partner.
    bool HasDifferences() const {
        return DifferentCells + OnlyIn1 + OnlyIn2 + ColumnsOnlyIn1 + ColumnsOnlyIn2 > 0;
    }
};

// The record of one run: the listener that keeps everything it hears, and the summary.
class TRunRecord : public TCompareListener {
  public:
    void RunStarted(const TRunSetup& setup) override;
    void RowsMatched(int row1, int row2, std::u16string_view key1, std::u16string_view key2) override;
    void CellsDiffer(int pair, int row1, int row2, std::u16string_view text1, std::u16string_view text2,
                     TDiffAction action, int markedPane) override;
    void FormulasDiffer(int pair, int row1, int row2, TDiffKind kind, std::u16string_view text1,
                        std::u16string_view text2, std::u16string_view formula1, std::u16string_view formula2,
                        TDiffAction action, int markedPane) override;
    void SameMarked(int pane, int col, int row) override;
    void RowWithoutPartner(int pane, int row, std::u16string_view key1, std::u16string_view key2) override;
    void RowAppended(int pane, int row, int fromRow, std::u16string_view key1,
                     std::u16string_view key2) override;
    void RunEnded() override;

    // The panes the coming run compares: the record reads from them the texts that differing cells
    // show (TDifference::Shown1, Shown2) as it hears of them, before the run's action changes a cell.
    // They must outlive the run; the record forgets them when the run ends.
    void ShowTextsOf(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);

    // A run has started telling this record.
    bool Heard() const { return heard_; }
    const TRunSetup& Setup() const { return setup_; }
    const TRunSummary& Summary() const { return summary_; }
    const std::vector<TDifference>& Differences() const { return differences_; }
    std::u16string_view Text(TTextRef ref) const {
        return std::u16string_view(pool_).substr(ref.Offset(), ref.Length());
    }

    // Keeps the texts of the compared columns of each row without a partner, read from the panes as the
    // run left them (it never changes such a row's texts): file 1's columns for a row only in file 1,
    // file 2's for one only in file 2. A reconciler looks for the date, the amount and the party of such
    // a row, not only its key.
    void KeepUnmatchedRowTexts(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2);
    // The texts kept for difference i, one per column pair; empty when none were kept.
    std::vector<std::u16string_view> RowTexts(size_t i) const;
    // The same cells as their panes show them (their number formats applied).
    std::vector<std::u16string_view> RowShownTexts(size_t i) const;
    bool KeptRowTexts() const { return !rowTexts_.empty(); }

  private:
    TTextRef Keep(std::u16string_view text);
    TDifference& AddCellLine(TDiffKind kind, int pair, int row1, int row2, std::u16string_view text1,
                             std::u16string_view text2, TDiffAction action, int markedPane);
    // Per row without a partner: its texts, then the texts its cells show, one per column pair each.
    std::unordered_map<size_t, std::vector<TTextRef>> rowTexts_;
    TTextRef KeepShown(const TDezeDataGrid* pane, int col, int row, TTextRef text);
    const TDezeDataGrid* shownFrom_[2] = {nullptr, nullptr};
    std::u16string shownScratch_;

    TRunSetup setup_;
    TRunSummary summary_;
    std::vector<TDifference> differences_;
    std::u16string pool_;
    bool heard_ = false;
    int lastMatchedRow1_ = 0;
    // The keys of the match just heard; its differing cells take them, kept in the pool at the first.
    std::u16string matchKey1_, matchKey2_;
    bool matchKeysKept_ = false;
    TTextRef keptKey1_, keptKey2_;
    bool matchHasDifference_ = false;
    int lastDifferingRow_ = 0;
    // Differ-marked cells (pane, col, row packed) of the file 1 row being matched, with the line that
    // marked them last. Only the same colour of that row's own pairs can cover them: a file 1 row is
    // matched in one go, and a file 2 row has one partner.
    std::vector<std::pair<uint64_t, size_t>> rowMarks_;
    std::chrono::steady_clock::time_point started_{};
};

}  // namespace pelsora
