/*
 * Keeps what a comparison run reports through the listener calls. RunStarted resets the record
 * from the setup, and RowsMatched sets the keyed match now being heard. Each cell, formula,
 * no-partner or appended call then adds one TDifference and updates the summary counts. Texts are
 * copied into one pool and referred to by packed offset and length, so the views passed in only
 * need to live for the call. Shown texts are read from the panes given to ShowTextsOf until
 * RunEnded drops them. KeepUnmatchedRowTexts reads whole rows of the no-partner lines from the
 * panes passed to it.
 */
#include "compare/run_record.h"

#include <algorithm>

#include "grid/shown_text.h"

namespace pelsora {
namespace {

// Uses the text of the row above the range when that row is a data row (firstRow > 1) and not
// empty. Otherwise it uses the column's reference name, or for a column below 1 its plain number,
// e.g. column 0 gives "0".
std::u16string ColumnTitle(const TDezeDataGrid& grid, int col, int firstRow) {
    std::u16string scratch;
    if (firstRow > 1 && col >= 0) {
        std::u16string_view text = CellText(grid, col, firstRow - 1, scratch);
        if (!text.empty())
            return std::u16string(text);
    }
    if (col >= 1)
        return ColumnRefName(col);
    const std::string number = std::to_string(col);
    return std::u16string(number.begin(), number.end());
}

// Pane 2 sets the top bit, the column's low 31 bits sit above the 32-bit row, so equal columns and
// rows in the two panes get distinct keys, e.g. pane 2, column 3, row 5 gives 2^63 | 3 << 32 | 5.
uint64_t CellKey(int pane, int col, int row) {
    return uint64_t{pane == 2} << 63 | uint64_t{static_cast<uint32_t>(col) & 0x7FFFFFFF} << 32 |
           static_cast<uint32_t>(row);
}

}  // namespace

void FillColumnTitles(TRunSetup& setup, const TDezeDataGrid& excel1, const TDezeDataGrid& excel2) {
    setup.Titles1.clear();
    setup.Titles2.clear();
    // Titles1 and Titles2 stay index-aligned with Columns, one entry per pair.
    for (const auto& [col1, col2] : setup.Columns) {
        setup.Titles1.push_back(ColumnTitle(excel1, col1, setup.First1));
        setup.Titles2.push_back(ColumnTitle(excel2, col2, setup.First2));
    }
    setup.UnpairedTitles1.clear();
    setup.UnpairedTitles2.clear();
    for (int col : setup.Unpaired1)
        setup.UnpairedTitles1.push_back(ColumnTitle(excel1, col, setup.First1));
    for (int col : setup.Unpaired2)
        setup.UnpairedTitles2.push_back(ColumnTitle(excel2, col, setup.First2));
}

void TRunRecord::KeepUnmatchedRowTexts(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2) {
    shownFrom_[0] = shownFrom_[1] = nullptr;
    std::u16string scratch;
    for (size_t i = 0; i < differences_.size(); ++i) {
        const TDifference& d = differences_[i];
        if (d.Kind != TDiffKind::OnlyIn1 && d.Kind != TDiffKind::OnlyIn2)
            continue;
        const bool file1 = d.Kind == TDiffKind::OnlyIn1;
        const TDezeDataGrid& pane = file1 ? excel1 : excel2;
        const int row = file1 ? d.Row1 : d.Row2;
        // Rows outside the pane's data rows get no entry, so RowTexts and RowShownTexts return
        // empty for them.
        if (row <= 0 || row >= pane.RowCount())
            continue;
        const size_t n = setup_.Columns.size();
        // The first n slots hold the cell texts and the next n the shown texts; RowTexts and
        // RowShownTexts split the vector at its half.
        std::vector<TTextRef> texts(2 * n);
        for (size_t p = 0; p < n; ++p) {
            const int col = file1 ? setup_.Columns[p].first : setup_.Columns[p].second;
            texts[p] = Keep(CellText(pane.CellAt(col, row), scratch));
            texts[n + p] = KeepShown(&pane, col, row, texts[p]);
        }
        rowTexts_[i] = std::move(texts);
    }
}

std::vector<std::u16string_view> TRunRecord::RowTexts(size_t i) const {
    std::vector<std::u16string_view> out;
    if (const auto found = rowTexts_.find(i); found != rowTexts_.end())
        for (size_t p = 0; p < found->second.size() / 2; ++p)
            out.push_back(Text(found->second[p]));
    return out;
}

std::vector<std::u16string_view> TRunRecord::RowShownTexts(size_t i) const {
    std::vector<std::u16string_view> out;
    if (const auto found = rowTexts_.find(i); found != rowTexts_.end())
        for (size_t p = found->second.size() / 2; p < found->second.size(); ++p)
            out.push_back(Text(found->second[p]));
    return out;
}

void TRunRecord::ShowTextsOf(const TDezeDataGrid& excel1, const TDezeDataGrid& excel2) {
    shownFrom_[0] = &excel1;
    shownFrom_[1] = &excel2;
}

// The text the cell shows, kept; `text` itself (the cell's text, kept already) where it shows that or
// there is no pane to read.
TTextRef TRunRecord::KeepShown(const TDezeDataGrid* pane, int col, int row, TTextRef text) {
    const TZcCell* cell = pane && col >= 1 && row >= 1 ? pane->CellAt(col, row) : nullptr;
    if (!cell)
        return text;
    shownScratch_.clear();
    TColor color = kColorNone;
    CellShownText(*cell, pane->CellStyle(col, row), pane->Date1904(), shownScratch_, color);
    // When the shown text equals the kept text, its ref is reused and the pool does not grow.
    return shownScratch_ == Text(text) ? text : Keep(shownScratch_);
}

TTextRef TRunRecord::Keep(std::u16string_view text) {
    // The length must fit 24 bits. The offset is the pool size before appending, e.g. 5 units
    // appended to a pool of 100 give offset 100, length 5.
    text = text.substr(0, TTextRef::kMaxLength);
    TTextRef ref{(static_cast<uint64_t>(pool_.size()) << 24) | text.size()};
    pool_.append(text);
    return ref;
}

void TRunRecord::RunStarted(const TRunSetup& setup) {
    heard_ = true;
    setup_ = setup;
    summary_ = TRunSummary{};
    summary_.Mode = setup.Mode;
    // An empty range counts 0 rows, e.g. First 5 and Last 3 give 0, not -1.
    summary_.Rows1 = std::max(setup.Last1 - setup.First1 + 1, 0);
    summary_.Rows2 = std::max(setup.Last2 - setup.First2 + 1, 0);
    summary_.CellsPerColumn.assign(setup.Columns.size(), 0);
    summary_.ColumnsOnlyIn1 = static_cast<int>(setup.Unpaired1.size());
    summary_.ColumnsOnlyIn2 = static_cast<int>(setup.Unpaired2.size());
    differences_.clear();
    matchKey1_.clear();
    matchKey2_.clear();
    matchKeysKept_ = false;
    pool_.clear();
    rowMarks_.clear();
    // Zero, so the first matched or differing row with a number above 0 counts as new.
    lastMatchedRow1_ = 0;
    lastDifferingRow_ = 0;
    matchHasDifference_ = false;
    started_ = std::chrono::steady_clock::now();
}

void TRunRecord::RowsMatched(int row1, int, std::u16string_view key1, std::u16string_view key2) {
    // Several file 2 rows may be heard in turn for one file 1 row. Only a change of row1 counts a
    // new file 1 row and drops the marks kept for the previous row.
    if (row1 != lastMatchedRow1_) {
        ++summary_.MatchedRows1;
        lastMatchedRow1_ = row1;
        rowMarks_.clear();
    }
    ++summary_.MatchedRows2;
    matchHasDifference_ = false;
    matchKey1_.assign(key1);
    matchKey2_.assign(key2);
    // The keys enter the pool only once the match has its first differing cell.
    matchKeysKept_ = false;
}

void TRunRecord::CellsDiffer(int pair, int row1, int row2, std::u16string_view text1,
                             std::u16string_view text2, TDiffAction action, int markedPane) {
    AddCellLine(TDiffKind::Changed, pair, row1, row2, text1, text2, action, markedPane);
}

void TRunRecord::FormulasDiffer(int pair, int row1, int row2, TDiffKind kind, std::u16string_view text1,
                                std::u16string_view text2, std::u16string_view formula1,
                                std::u16string_view formula2, TDiffAction action, int markedPane) {
    TDifference& d = AddCellLine(kind, pair, row1, row2, text1, text2, action, markedPane);
    d.Formula1 = Keep(formula1);
    d.Formula2 = Keep(formula2);
    // Picks the formula counter by kind; AddCellLine has already counted the line in
    // DifferentCells.
    ++(kind == TDiffKind::FormulaToConstant   ? summary_.FormulasToConstants
       : kind == TDiffKind::ConstantToFormula ? summary_.ConstantsToFormulas
                                              : summary_.FormulasChanged);
}

TDifference& TRunRecord::AddCellLine(TDiffKind kind, int pair, int row1, int row2, std::u16string_view text1,
                                     std::u16string_view text2, TDiffAction action, int markedPane) {
    TDifference d;
    d.Kind = kind;
    d.Action = action;
    d.MarkedPane = static_cast<uint8_t>(markedPane);
    d.Pair = pair;
    d.Row1 = row1;
    d.Row2 = row2;
    // A keyed run counts RowsWithDifferences once per match, through matchHasDifference_. A region
    // run counts it once per change of row1.
    if (setup_.Mode == TRunMode::Keyed) {
        // The match just heard holds these rows.
        if (!matchKeysKept_) {
            keptKey1_ = Keep(matchKey1_);
            keptKey2_ = Keep(matchKey2_);
            matchKeysKept_ = true;
        }
        d.Key1 = keptKey1_;
        d.Key2 = keptKey2_;
        if (!matchHasDifference_)
            ++summary_.RowsWithDifferences;
        matchHasDifference_ = true;
    } else if (row1 != lastDifferingRow_) {
        ++summary_.RowsWithDifferences;
        lastDifferingRow_ = row1;
    }
    d.Text1 = Keep(text1);
    d.Text2 = Keep(text2);
    d.Shown1 = d.Text1;
    d.Shown2 = d.Text2;
    // Shown texts are taken only for a pair inside Columns; without a registered pane KeepShown
    // returns the kept text itself.
    if (pair >= 0 && static_cast<size_t>(pair) < setup_.Columns.size()) {
        const auto& [col1, col2] = setup_.Columns[static_cast<size_t>(pair)];
        d.Shown1 = KeepShown(shownFrom_[0], col1, row1, d.Text1);
        d.Shown2 = KeepShown(shownFrom_[1], col2, row2, d.Text2);
    }
    ++summary_.DifferentCells;
    if (pair >= 0 && static_cast<size_t>(pair) < summary_.CellsPerColumn.size())
        ++summary_.CellsPerColumn[static_cast<size_t>(pair)];
    // Only keyed runs paint the same colour over a differ mark; a region run needs no list of its marks
    // (which would grow with every marked cell, as no match ever clears it).
    if (setup_.Mode == TRunMode::Keyed && markedPane != 0 &&
        static_cast<size_t>(pair) < setup_.Columns.size()) {
        const auto& [col1, col2] = setup_.Columns[static_cast<size_t>(pair)];
        const bool one = markedPane == 1;
        // The index stored is differences_.size(), the index this line gets when pushed below. A
        // later line marking the same cell replaces it, so SameMarked unmarks the last one.
        const uint64_t key = CellKey(markedPane, one ? col1 : col2, one ? row1 : row2);
        auto it =
            std::find_if(rowMarks_.begin(), rowMarks_.end(), [key](const auto& m) { return m.first == key; });
        if (it == rowMarks_.end())
            rowMarks_.emplace_back(key, differences_.size());
        else
            it->second = differences_.size();
    }
    differences_.push_back(d);
    return differences_.back();
}

void TRunRecord::SameMarked(int pane, int col, int row) {
    // Only a same colour that differs from the differ colour takes a differ mark away.
    if (rowMarks_.empty() || ColorToRGB(setup_.Colors.Same) == ColorToRGB(setup_.Colors.Differ))
        return;
    // An entry is erased once matched, so a second same mark on that cell changes nothing.
    const uint64_t key = CellKey(pane, col, row);
    auto it =
        std::find_if(rowMarks_.begin(), rowMarks_.end(), [key](const auto& m) { return m.first == key; });
    if (it == rowMarks_.end())
        return;
    differences_[it->second].MarkedPane = 0;
    rowMarks_.erase(it);
}

void TRunRecord::RowWithoutPartner(int pane, int row, std::u16string_view key1, std::u16string_view key2) {
    TDifference d;
    d.Kind = pane == 1 ? TDiffKind::OnlyIn1 : TDiffKind::OnlyIn2;
    (pane == 1 ? d.Row1 : d.Row2) = row;
    d.Key1 = Keep(key1);
    d.Key2 = Keep(key2);
    ++(pane == 1 ? summary_.OnlyIn1 : summary_.OnlyIn2);
    differences_.push_back(d);
}

void TRunRecord::RowAppended(int pane, int row, int fromRow, std::u16string_view key1,
                             std::u16string_view key2) {
    TDifference d;
    d.Kind = pane == 1 ? TDiffKind::AppendedTo1 : TDiffKind::AppendedTo2;
    // The new row goes to its pane's side, the source row to the other, mirrored for pane 2.
    d.Row1 = pane == 1 ? row : fromRow;
    d.Row2 = pane == 1 ? fromRow : row;
    d.Key1 = Keep(key1);
    d.Key2 = Keep(key2);
    ++(pane == 1 ? summary_.AppendedTo1 : summary_.AppendedTo2);
    differences_.push_back(d);
}

void TRunRecord::RunEnded() {
    // Seconds are steady-clock time since RunStarted.
    summary_.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    rowMarks_.clear();
    shownFrom_[0] = shownFrom_[1] = nullptr;
}

}  // namespace pelsora
