#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

// A1 formula text as spreadsheets show it ("=SUM(Sheet1!$A$1:B2)*2", with or without the leading
// "="), cut into tokens. The one reader of formula text: the formula comparison, the copy of a
// formula, the expansion of shared formulas and the compilation to BIFF8 tokens all take its tokens.

enum class TFormulaTokenKind : uint8_t {
    Number,        // 1, 1.5, .5, 1E+10 (Number holds it)
    String,        // "a""b" (Value holds a"b)
    Boolean,       // TRUE, FALSE in any case, not before "(" (Boolean holds it)
    Error,         // #N/A, #REF! ...; also Sheet1!#REF! (Value holds the upper-case text)
    Reference,     // A1, $A$1, A1:B2, A:A, 1:1, each optionally sheet-qualified
    Name,          // a defined name, optionally sheet-qualified (Value holds it)
    Function,      // SUM( : the name and its "(" (Value holds the name)
    Open,          // "(" of a group
    Close,         // ")" of a group or a function
    ArgSeparator,  // "," between a function's arguments
    ArrayOpen,     // {
    ArrayClose,    // }
    ArrayColSep,   // "," inside {}
    ArrayRowSep,   // ";" inside {}
    Operator,      // Op says which, unary and postfix ones included
    Space,         // blanks that are no operator
    Unknown,       // one character that starts no token
};

enum class TFormulaOperator : uint8_t {
    None,
    Add,        // binary +
    Subtract,   // binary -
    Multiply,   // *
    Divide,     // /
    Power,      // ^
    Concat,     // &
    Equal,      // =
    NotEqual,   // <>
    Less,       // <
    Greater,    // >
    LessEq,     // <=
    GreaterEq,  // >=
    Range,      // ":" between two operands that are not one reference (A1:INDEX(...))
    Union,      // "," outside a function's own parentheses: SUM((A1,B2))
    Intersect,  // blanks between two references: A1:C3 B2:D4
    Plus,       // unary +
    Minus,      // unary -
    Percent,    // postfix %
};

// Shape of a reference: one cell, a rectangle, whole columns (A:C) or whole rows (1:3).
enum class TFormulaRefShape : uint8_t { Cell, Area, Columns, Rows };

// One corner of a reference, 0-based; Col is -1 in a row range, Row is -1 in a column range.
struct TFormulaCell {
    int32_t Col = -1;
    int32_t Row = -1;
    bool ColAbsolute = false;
    bool RowAbsolute = false;
    bool operator==(const TFormulaCell&) const = default;
};

struct TFormulaToken {
    TFormulaTokenKind Kind = TFormulaTokenKind::Unknown;
    TFormulaOperator Op = TFormulaOperator::None;
    size_t Offset = 0;  // in UTF-16 units into the tokenized text; the texts of all tokens and the
    size_t Length = 0;  // leading "=" put together are the text again
    std::u16string Value;

    double Number = 0;
    bool Boolean = false;

    // References, and names and errors after a sheet prefix: "[1]Sheet1:Sheet3!" gives Book "1",
    // Sheet "Sheet1", LastSheet "Sheet3"; quotes removed and '' read as '.
    bool SheetQualified = false;
    std::u16string Book, Sheet, LastSheet;
    size_t PrefixLength = 0;  // the prefix's units including "!", at the start of the token

    TFormulaRefShape Shape = TFormulaRefShape::Cell;
    TFormulaCell First, Last;  // Last == First for a single cell

    // An operand that an intersection, a range or a union may join: a reference or a name.
    bool IsReferenceLike() const {
        return Kind == TFormulaTokenKind::Reference || Kind == TFormulaTokenKind::Name;
    }
};

// Sheet limits the references are checked against: a corner beyond them is no reference (XFE1 is a
// name), and ShiftFormula turns a reference moved beyond them into #REF!.
struct TFormulaLimits {
    int32_t Rows = 1048576;
    int32_t Cols = 16384;
};

// The tokens of text; a leading "=" is skipped (no token). Never throws: a character that starts no
// token is an Unknown token of its own, an unclosed string runs to the end of the text.
std::vector<TFormulaToken> TokenizeFormula(std::u16string_view text, const TFormulaLimits& limits = {});

// The A1 text of a reference without its prefix: "$A$1", "A1:B2", "$A:C", "3:$5".
std::u16string FormulaReferenceText(TFormulaRefShape shape, const TFormulaCell& first,
                                    const TFormulaCell& last);

// Moves the relative parts of the reference by dRow rows and dCol columns (absolute parts stay);
// false when a moved part leaves the sheet.
bool ShiftFormulaReference(TFormulaToken& reference, int64_t dRow, int64_t dCol,
                           const TFormulaLimits& limits = {});

// text with every relative reference moved by dRow rows and dCol columns, as a spreadsheet moves a
// formula it pastes that far from where it was copied; the rest of the text stays as it was. A
// reference moved off the sheet becomes #REF! (its sheet prefix kept).
std::u16string ShiftFormula(std::u16string_view text, int64_t dRow, int64_t dCol,
                            const TFormulaLimits& limits = {});

}  // namespace pelsora
