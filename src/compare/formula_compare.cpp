/*
 * Decides whether two cell formulas differ by comparing their tokens pairwise after dropping
 * blanks, with references to the compared sheet translated through a TFormulaPairing of rows and
 * columns. TPositionMap holds those pairings: it is filled with Add, sorted once by Finish, and
 * then queried by Map. A second part reads a cell's formula text and pastes a formula into a grid
 * cell with its references shifted.
 */
#include "compare/formula_compare.h"

#include <algorithm>

#include "platform/formula_tokens.h"

namespace pelsora {

void TPositionMap::Finish() {
    // The stable sort keeps pairs with an equal file 1 position in the order they were added, so
    // unique keeps the first one given.
    std::stable_sort(pairs_.begin(), pairs_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 pairs_.end());
}

int64_t TPositionMap::Map(int from) const {
    if (pairs_.empty())
        return from;
    // Needs Finish to have run, since the search relies on pairs_ being sorted by first.
    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), from,
                               [](const auto& p, int v) { return p.first < v; });
    if (at != pairs_.end() && at->first == from)
        return at->second;
    // An unpaired position uses the nearest pair above it, or the first pair when it lies above
    // every pair. Example: with only (5,6), Map(22) gives 6 + (22 - 5) = 23, and Map(2) gives 6 +
    // (2 - 5) = 3.
    const auto& near = at == pairs_.begin() ? *at : *(at - 1);
    // The sum is taken in int64_t so a large distance cannot overflow int.
    return int64_t{near.second} + (int64_t{from} - near.first);
}

namespace {

using Kind = TFormulaTokenKind;

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Names of sheets, functions and defined names are the same in any case of their ASCII letters.
bool SameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

// Functions newer than the .xls format are stored with a prefix in .xlsx files ("_xlfn.CONCAT") and
// shown without it.
std::u16string_view FunctionName(std::u16string_view name) {
    // "_xlfn._xlws." is tried before "_xlfn." so both prefixes are stripped. A name made only of a
    // prefix is kept whole.
    for (std::u16string_view prefix : {u"_xlfn._xlws.", u"_xlfn.", u"_xlws."})
        if (name.size() > prefix.size() && SameName(name.substr(0, prefix.size()), prefix))
            return name.substr(prefix.size());
    return name;
}

// The pane's row (or column) of a 0-based token position, through the own cell first.
int64_t Mapped(const TPositionMap& map, int32_t position, int own1, int own2) {
    // Token positions are 0-based and pane positions 1-based. The formula's own cell is checked
    // before the map, so it stands for (col2, row2) even when the run did not pair it.
    const int pane = position + 1;
    return pane == own1 ? own2 : map.Map(pane);
}

struct TOwnCell {
    int Col1, Row1, Col2, Row2;
};

bool SameCorner(const TFormulaCell& a, const TFormulaCell& b, const TFormulaPairing& pairing,
                const TOwnCell& own) {
    // Both "$" flags must match, and a negative Col or Row on one side only fails the check.
    if (a.ColAbsolute != b.ColAbsolute || a.RowAbsolute != b.RowAbsolute || (a.Col < 0) != (b.Col < 0) ||
        (a.Row < 0) != (b.Row < 0))
        return false;
    // Example: B2 in file 1 has Col 1, so pane column 2. With column 2 paired to 3, the file 2
    // token must have Col 2, since 3 equals 2 + 1.
    if (a.Col >= 0 && Mapped(pairing.Cols, a.Col, own.Col1, own.Col2) != int64_t{b.Col} + 1)
        return false;
    return a.Row < 0 || Mapped(pairing.Rows, a.Row, own.Row1, own.Row2) == int64_t{b.Row} + 1;
}

bool SameSheets(const TFormulaToken& a, const TFormulaToken& b) {
    return a.SheetQualified == b.SheetQualified && SameName(a.Book, b.Book) && SameName(a.Sheet, b.Sheet) &&
           SameName(a.LastSheet, b.LastSheet);
}

bool SameToken(const TFormulaToken& a, std::u16string_view textA, const TFormulaToken& b,
               std::u16string_view textB, const TFormulaPairing& pairing, const TOwnCell& own) {
    // Kind and Op must both match before any kind-specific check runs.
    if (a.Kind != b.Kind || a.Op != b.Op)
        return false;
    switch (a.Kind) {
        case Kind::Number:
            return a.Number == b.Number;
        case Kind::String:
            return a.Value == b.Value;
        case Kind::Boolean:
            return a.Boolean == b.Boolean;
        case Kind::Error:
        case Kind::Name:
            return SameSheets(a, b) && SameName(a.Value, b.Value);
        case Kind::Function:
            return SameName(FunctionName(a.Value), FunctionName(b.Value));
        case Kind::Reference:
            if (!SameSheets(a, b) || a.Shape != b.Shape)
                return false;
            // A reference to another sheet is no cell of the compared ones: the pairing says nothing of it.
            if (a.SheetQualified)
                return a.First == b.First && a.Last == b.Last;
            return SameCorner(a.First, b.First, pairing, own) && SameCorner(a.Last, b.Last, pairing, own);
        case Kind::Unknown:
            // Tokens of unknown kind are compared by their raw text in each formula.
            return textA.substr(a.Offset, a.Length) == textB.substr(b.Offset, b.Length);
        default:
            // Every other kind is decided by Kind and Op alone.
            return true;
    }
}

std::vector<TFormulaToken> Significant(std::u16string_view text) {
    std::vector<TFormulaToken> tokens = TokenizeFormula(text);
    // Blanks are dropped so that "=B2 * C2" and "=B2*C2" give the same token sequence.
    std::erase_if(tokens, [](const TFormulaToken& t) { return t.Kind == Kind::Space; });
    return tokens;
}

}  // namespace

std::optional<TDiffKind> CompareFormulas(std::u16string_view formula1, std::u16string_view formula2,
                                         const TFormulaPairing& pairing, int col1, int row1, int col2,
                                         int row2) {
    // Two constants have no formula difference. When only one side is empty, the side that is
    // empty decides which kind is returned.
    if (formula1.empty() && formula2.empty())
        return std::nullopt;
    if (formula2.empty())
        return TDiffKind::FormulaToConstant;
    if (formula1.empty())
        return TDiffKind::ConstantToFormula;
    const std::vector<TFormulaToken> a = Significant(formula1), b = Significant(formula2);
    const TOwnCell own{col1, row1, col2, row2};
    // A different token count settles the result before any token is compared.
    if (a.size() != b.size())
        return TDiffKind::FormulaChanged;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameToken(a[i], formula1, b[i], formula2, pairing, own))
            return TDiffKind::FormulaChanged;
    return std::nullopt;
}

}  // namespace pelsora

namespace pelsora {

std::u16string FormulaTextOf(const TZcCell* cell) {
    return cell && cell->HasFormula() ? std::u16string(cell->FormulaText()) : std::u16string();
}

void PasteFormula(TDezeDataGrid& grid, int col, int row, std::u16string_view formula, int fromCol,
                  int fromRow) {
    TZcFormula f;
    // The distance is taken in int64_t. Reference shifts are bounded by the grid's maximum rows
    // and columns.
    f.Text =
        ShiftFormula(formula, int64_t{row} - fromRow, int64_t{col} - fromCol, {kMaxGridRows, kMaxGridCols});
    grid.SetCellFormula(col, row, std::move(f));
}

}  // namespace pelsora
