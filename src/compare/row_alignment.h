#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelsora {

// When two cell texts count as equal. Rows are first matched by fingerprints of their cells' Key
// forms, so Key must give one form for texts Equal calls equal wherever the rule is an equivalence
// (case, width, spaces). A rule that is not one (a numeric tolerance) may call texts with different
// keys equal: such rows are then not matched as equal but paired as similar, and compared cell by cell.
class TCellEquality {
  public:
    virtual ~TCellEquality() = default;
    virtual std::u16string_view Key(std::u16string_view text, std::u16string& scratch) const;
    virtual bool Equal(std::u16string_view a, std::u16string_view b) const;
    // Equal holds exactly when the keys are equal (the rule is an equivalence). Similar rows are then
    // told from hashes of the keys taken while fingerprinting, without reading the cells again.
    virtual bool KeysDecide() const;
};

// One side of an alignment: rows of cell texts, both counted from 0. A row is compared over all its
// columns; both sides have the same number of columns.
class TRowSource {
  public:
    virtual ~TRowSource() = default;
    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual std::u16string_view Cell(int row, int col, std::u16string& scratch) const = 0;
};

enum class TAlignKind : uint8_t {
    Equal,    // every cell equal
    Paired,   // similar rows: more than half of the cells non-empty on either side are equal
    OnlyIn1,  // a row of side 1 without a partner
    OnlyIn2,
};

// Row1 and Row2 count from 0; -1 on the side a row without a partner lacks.
struct TAlignedRow {
    TAlignKind Kind = TAlignKind::Equal;
    int32_t Row1 = -1, Row2 = -1;
    bool operator==(const TAlignedRow&) const = default;
};

// Aligns the rows of two sides as a person would: equal rows matched in order by an anchored sequence
// diff, then within each stretch between them similar rows paired in order, the rest left alone. The
// result lists every row of both sides once, in the order of both sides.
std::vector<TAlignedRow> AlignRows(const TRowSource& side1, const TRowSource& side2,
                                   const TCellEquality& equality = TCellEquality());

// The anchored diff on its own: pairs (i, j) with ids1[i] == ids2[j], increasing in both, for two
// sequences of row ids (equal rows have equal ids). Anchors on ids that occur once in each range and
// recurses between them; a range without such ids is solved exactly when small, else anchored on the
// k-th occurrence of an id on each side. Time and memory stay near-linear in the rows.
std::vector<std::pair<int32_t, int32_t>> MatchEqualRows(std::span<const uint32_t> ids1,
                                                        std::span<const uint32_t> ids2);

}  // namespace pelsora
