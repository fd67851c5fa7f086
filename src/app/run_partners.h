#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/pane.h"
#include "compare/run_record.h"

namespace pelsora {

// Hears a run for its record and keeps, beside it, which rows the run paired: the record keeps only
// the rows that differ, "采用对方的值" needs the partner of any compared row.
class TRunPartnerListener : public TCompareListener {
  public:
    explicit TRunPartnerListener(TRunRecord& record) : record_(record) {}
    void RunStarted(const TRunSetup& setup) override { record_.RunStarted(setup); }
    void RowsMatched(int row1, int row2, std::u16string_view key1, std::u16string_view key2) override {
        Matches.emplace_back(row1, row2);
        record_.RowsMatched(row1, row2, key1, key2);
    }
    void CellsDiffer(int pair, int row1, int row2, std::u16string_view text1, std::u16string_view text2,
                     TDiffAction action, int markedPane) override {
        record_.CellsDiffer(pair, row1, row2, text1, text2, action, markedPane);
    }
    void FormulasDiffer(int pair, int row1, int row2, TDiffKind kind, std::u16string_view text1,
                        std::u16string_view text2, std::u16string_view formula1, std::u16string_view formula2,
                        TDiffAction action, int markedPane) override {
        record_.FormulasDiffer(pair, row1, row2, kind, text1, text2, formula1, formula2, action, markedPane);
    }
    void SameMarked(int pane, int col, int row) override { record_.SameMarked(pane, col, row); }
    void RowWithoutPartner(int pane, int row, std::u16string_view key1, std::u16string_view key2) override {
        record_.RowWithoutPartner(pane, row, key1, key2);
    }
    void RowAppended(int pane, int row, int fromRow, std::u16string_view key1,
                     std::u16string_view key2) override {
        record_.RowAppended(pane, row, fromRow, key1, key2);
    }
    void RunEnded() override { record_.RunEnded(); }

    // (file 1 row, file 2 row) of every pair of rows the run matched, in the order heard.
    std::vector<std::pair<int, int>> Matches;

  private:
    TRunRecord& record_;
};

// The cell of the other pane that a run compared with a cell, or why there is none.
struct TPartnerCell {
    int Col = 0, Row = 0;
    TText WhyNot;  // empty when the cell has a partner
};

// Which cell of the other pane the last run compared with a given cell. Keyed runs and runs of aligned
// rows pair rows as the run matched them; region runs pair the same offset in both regions. Columns
// pair as the run's column pairs say. The pairing holds while the rows of both panes stay where the run
// left them: it is forgotten when a pane opens another file, and not given while a pane has another
// number of rows than after the run (rows pruned; an undo that brings them back gives it again).
class TRunPartners {
  public:
    // A run ended: its setup, the rows it matched, and the panes' row counts after it.
    void Recorded(const TRunSetup& setup, std::vector<std::pair<int, int>> matches, int rows1, int rows2);
    // The pane shows another file: nothing of the run applies to it.
    void Forget() { heard_ = false; }
    TPartnerCell Find(Pane p, int col, int row, int rows1, int rows2) const;

  private:
    bool heard_ = false;
    TRunSetup setup_;
    std::vector<std::pair<int, int>> matches_;  // sorted by file 1 row
    std::vector<std::pair<int, int>> byRow2_;   // the same pairs as (file 2 row, file 1 row), sorted
    std::array<int, 2> rows_{};
};

}  // namespace pelsora
