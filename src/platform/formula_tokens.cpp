/*
 * Cuts A1 formula text into tokens in one left-to-right pass: at each position TTokenizer tries
 * blanks, a string, an operand (prefixed or bare reference, error, function, boolean or name), a
 * number and then punctuation, and the first reader that takes units wins. A stack of open groups
 * decides what "," and ";" are, and the last non-blank token decides whether + and - are signs.
 * After the pass, blanks between reference-like operands become intersections. ShiftFormula
 * tokenizes and rewrites only Reference tokens, copying the text of every other token unchanged.
 */
#include "platform/formula_tokens.h"

#include <algorithm>
#include <array>

#include "platform/column_letters.h"
#include "platform/number_grammar.h"

namespace pelsora {
namespace {

using Kind = TFormulaTokenKind;
using Op = TFormulaOperator;
using View = std::u16string_view;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// Names may hold letters of any script; the first character may not be a digit.
bool IsNameStart(char16_t c) {
    // A backslash and every unit from 0x80 up may start a name, including each half of a surrogate
    // pair.
    return IsLetter(c) || c == u'_' || c == u'\\' || c >= 0x80;
}
bool IsNameChar(char16_t c) {
    // "." and "?" may follow the first character, so "a.b" is one name rather than a name and a
    // number.
    return IsNameStart(c) || IsDigit(c) || c == u'.' || c == u'?';
}
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Only ASCII letters are folded and ascii must already be upper case: u"true" equals "TRUE" here,
// while no text ever equals "true".
bool EqualsIgnoringCase(View text, std::string_view ascii) {
    if (text.size() != ascii.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != static_cast<char16_t>(ascii[i]))
            return false;
    return true;
}

// A reference ends where no name character and no "(" follows: A1B is a name, LOG10( a function.
bool EndsReference(View t, size_t i) {
    // Letters are name characters, so "A1B" fails here after A1 is read, and the caller then reads
    // the whole run as a name.
    return i >= t.size() || (!IsNameChar(t[i]) && t[i] != u'(');
}

size_t ReadDollar(View t, size_t i, bool& absolute) {
    absolute = i < t.size() && t[i] == u'$';
    return absolute ? 1 : 0;
}

// [$]letters: a column of at most three letters within the limits; the units read, 0 when none.
size_t ReadColumnPart(View t, size_t i, const TFormulaLimits& limits, TFormulaCell& cell) {
    // col comes back 1-based, as the stored col - 1 shows; a column above Cols makes the part no
    // column at all.
    size_t j = i + ReadDollar(t, i, cell.ColAbsolute);
    int64_t col = 0;
    // std::min guards substr, which throws when its start lies past the end.
    size_t n = ReadColumnLetters(t.substr(std::min(j, t.size())), col, 3);
    if (n == 0 || col > limits.Cols)
        return 0;
    cell.Col = static_cast<int32_t>(col - 1);
    return j + n - i;
}

// [$]digits: a row from 1 to the limit; the units read, 0 when none.
size_t ReadRowPart(View t, size_t i, const TFormulaLimits& limits, TFormulaCell& cell) {
    size_t j = i + ReadDollar(t, i, cell.RowAbsolute);
    int64_t row = 0;
    size_t digits = 0;
    // At most eight digits are taken, keeping row far inside int64_t; a ninth digit right after
    // them makes the check below refuse the part instead of reading a shorter row, so "A123456789"
    // is no reference.
    while (j + digits < t.size() && IsDigit(t[j + digits]) && digits < 8) {
        row = row * 10 + (t[j + digits] - u'0');
        ++digits;
    }
    // Row 0 and rows beyond Rows are refused: "A0" and, with the default limits, "A1048577" end up
    // read as names.
    if (digits == 0 || (j + digits < t.size() && IsDigit(t[j + digits])) || row < 1 || row > limits.Rows)
        return 0;
    cell.Row = static_cast<int32_t>(row - 1);
    return j + digits - i;
}

// Both parts must read for a cell; a column alone or a row alone is left to the range shapes of
// ReadReference.
size_t ReadCellPart(View t, size_t i, const TFormulaLimits& limits, TFormulaCell& cell) {
    size_t n = ReadColumnPart(t, i, limits, cell);
    if (n == 0)
        return 0;
    size_t m = ReadRowPart(t, i + n, limits, cell);
    return m == 0 ? 0 : n + m;
}

// A reference without prefix at i: A1, A1:B2, A:B, 1:2 (each part optionally with "$").
size_t ReadReference(View t, size_t i, const TFormulaLimits& limits, TFormulaToken& token) {
    TFormulaCell first, last;
    // A cell, then an Area when ":" and a second cell that ends cleanly follow; otherwise the
    // single cell stands if it ends here, so "A1:B" gives Cell A1, then ":" as a Range operator
    // and B as a name.
    if (size_t n = ReadCellPart(t, i, limits, first)) {
        size_t j = i + n;
        if (j < t.size() && t[j] == u':') {
            if (size_t m = ReadCellPart(t, j + 1, limits, last); m && EndsReference(t, j + 1 + m)) {
                token.Shape = TFormulaRefShape::Area;
                token.First = first;
                token.Last = last;
                return n + 1 + m;
            }
        }
        if (!EndsReference(t, j))
            return 0;
        token.Shape = TFormulaRefShape::Cell;
        token.First = token.Last = first;
        return n;
    }
    // The failed attempt may have set Col or the absolute flags of first, so both corners go back
    // to -1 before the range shapes are tried.
    first = last = {};
    using Part = size_t (*)(View, size_t, const TFormulaLimits&, TFormulaCell&);
    // Columns are tried before rows: "A:C" gives Columns, "1:3" gives Rows (its column part reads
    // nothing); a lone column or row with no ":" after it is no reference.
    for (auto [part, shape] : {std::pair<Part, TFormulaRefShape>{ReadColumnPart, TFormulaRefShape::Columns},
                               std::pair<Part, TFormulaRefShape>{ReadRowPart, TFormulaRefShape::Rows}}) {
        size_t n = part(t, i, limits, first);
        if (n == 0 || i + n >= t.size() || t[i + n] != u':')
            continue;
        size_t m = part(t, i + n + 1, limits, last);
        if (m && EndsReference(t, i + n + 1 + m)) {
            token.Shape = shape;
            token.First = first;
            token.Last = last;
            return n + 1 + m;
        }
    }
    return 0;
}

// Splits "[book]first:last" (quotes already removed) into the token's book and sheets.
void SetSheets(View name, TFormulaToken& token) {
    // The book runs up to the first "]"; without one the whole text, bracket included, is taken as
    // sheet names.
    if (!name.empty() && name[0] == u'[') {
        size_t close = name.find(u']');
        if (close != View::npos) {
            token.Book = name.substr(1, close - 1);
            name.remove_prefix(close + 1);
        }
    }
    // Sheet names cannot hold ":", so the first one parts a 3-D reference's two sheets.
    size_t colon = name.find(u':');
    token.Sheet = name.substr(0, colon);
    if (colon != View::npos)
        token.LastSheet = name.substr(colon + 1);
}

// A sheet prefix at i ("Sheet1!", "'My ''x'' sheet'!", "[1]Sheet1!", "Sheet1:Sheet3!"); its units
// including the "!", 0 when there is none.
size_t ReadSheetPrefix(View t, size_t i, TFormulaToken& token) {
    // Two forms: a quoted name in which '' stands for one quote and any character may appear, or a
    // bare run of name characters and ":" after an optional "[...]" book part. Either must end at
    // "!" with a non-empty name, or 0 is returned and the token is left to the other readers.
    size_t j = i;
    std::u16string name;
    if (j < t.size() && t[j] == u'\'') {
        for (++j;; ++j) {
            if (j >= t.size())
                return 0;
            if (t[j] == u'\'') {
                if (j + 1 < t.size() && t[j + 1] == u'\'') {
                    name += u'\'';
                    ++j;
                    continue;
                }
                break;
            }
            name += t[j];
        }
        // Steps past the closing quote so that j points at where the "!" must be.
        ++j;
    } else {
        if (j < t.size() && t[j] == u'[') {
            size_t close = t.find(u']', j);
            if (close == View::npos)
                return 0;
            j = close + 1;
        }
        size_t start = j;
        // Taking ":" lets "Sheet1:Sheet3!A1" read as one prefix; "A1:B2", having no "!", still
        // returns 0 below.
        while (j < t.size() && (IsNameChar(t[j]) || t[j] == u':'))
            ++j;
        if (j == start)
            return 0;
        // The bare name is cut from i, not start, so the "[book]" part stays in the text SetSheets
        // splits.
        name = t.substr(i, j - i);
    }
    if (j >= t.size() || t[j] != u'!' || name.empty())
        return 0;
    SetSheets(name, token);
    token.SheetQualified = true;
    return j + 1 - i;
}

constexpr std::array<std::string_view, 15> kErrorLiterals = {
    "#NULL!",  "#DIV/0!", "#VALUE!", "#REF!",     "#NAME?", "#NUM!",     "#N/A",     "#GETTING_DATA",
    "#SPILL!", "#CALC!",  "#FIELD!", "#BLOCKED!", "#BUSY!", "#CONNECT!", "#UNKNOWN!"};

// Value gets the literal from the table, not the text as typed, so "#n/a" is stored as "#N/A";
// substr stops at the end, so a short tail simply fails to match.
size_t ReadError(View t, size_t i, TFormulaToken& token) {
    for (std::string_view error : kErrorLiterals)
        if (EqualsIgnoringCase(t.substr(i, error.size()), error)) {
            token.Value.assign(error.begin(), error.end());
            return error.size();
        }
    return 0;
}

size_t ReadName(View t, size_t i) {
    if (i >= t.size() || !IsNameStart(t[i]))
        return 0;
    size_t j = i + 1;
    while (j < t.size() && IsNameChar(t[j]))
        ++j;
    return j - i;
}

// Digits, an optional "." and more digits, with at least one digit in all, then an exponent only
// if digits follow it: "1E+5" reads whole, while "1E" reads as "1" and leaves "E" to the next
// token. A text ReadGeneralNumber refuses still counts its units, with value 0.
size_t ReadNumber(View t, size_t i, double& value) {
    size_t j = i;
    auto digits = [&] {
        size_t start = j;
        while (j < t.size() && IsDigit(t[j]))
            ++j;
        return j - start;
    };
    size_t count = digits();
    if (j < t.size() && t[j] == u'.') {
        ++j;
        count += digits();
    }
    if (count == 0)
        return 0;
    if (j < t.size() && (t[j] == u'E' || t[j] == u'e')) {
        size_t mark = j++;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            ++j;
        if (digits() == 0)
            j = mark;
    }
    // Every unit read is an ASCII digit, ".", "E", "e", "+" or "-", so narrowing each to char
    // keeps the text.
    std::string ascii(t.begin() + i, t.begin() + j);
    if (!ReadGeneralNumber(ascii, value))
        value = 0;
    return j - i;
}

// i is the opening quote and "" inside gives one quote; with no closing quote the string takes the
// rest of the text and its length runs to the end.
size_t ReadString(View t, size_t i, std::u16string& value) {
    size_t j = i + 1;
    while (j < t.size()) {
        if (t[j] == u'"') {
            if (j + 1 < t.size() && t[j + 1] == u'"') {
                value += u'"';
                j += 2;
                continue;
            }
            return j + 1 - i;
        }
        value += t[j++];
    }
    return j - i;
}

struct TOperatorText {
    std::u16string_view Text;
    Op Binary;
};
// Two-character operators first.
constexpr TOperatorText kOperators[] = {{u"<>", Op::NotEqual}, {u"<=", Op::LessEq},  {u">=", Op::GreaterEq},
                                        {u"+", Op::Add},       {u"-", Op::Subtract}, {u"*", Op::Multiply},
                                        {u"/", Op::Divide},    {u"^", Op::Power},    {u"&", Op::Concat},
                                        {u"=", Op::Equal},     {u"<", Op::Less},     {u">", Op::Greater},
                                        {u"%", Op::Percent},   {u":", Op::Range}};

// Whether a + or - after this token is a sign rather than an addition.
bool StartsOperand(const TFormulaToken* previous) {
    if (!previous)
        return true;
    switch (previous->Kind) {
        case Kind::Operator:
            return previous->Op != Op::Percent;
        case Kind::Open:
        case Kind::Function:
        case Kind::ArgSeparator:
        case Kind::ArrayOpen:
        case Kind::ArrayColSep:
        case Kind::ArrayRowSep:
            return true;
        default:
            return false;
    }
}

enum class Group : uint8_t { Paren, Function, Array };

class TTokenizer {
  public:
    TTokenizer(View text, const TFormulaLimits& limits) : t_(text), limits_(limits) {}

    // The leading "=" gets no token but still counts in offsets, so the first token of "=A1" has
    // Offset 1. previous_ is set to the index the token is about to get, and only for non-blank
    // tokens, so sign detection looks past spaces: in "1 -2" the "-" is Subtract.
    std::vector<TFormulaToken> Run() {
        size_t i = !t_.empty() && t_[0] == u'=' ? 1 : 0;
        while (i < t_.size()) {
            TFormulaToken token;
            token.Offset = i;
            // Every reader returns at least one unit when it is the one that decides, so the loop
            // always advances.
            token.Length = Read(i, token);
            if (token.Kind != Kind::Space)
                previous_ = tokens_.size();
            tokens_.push_back(std::move(token));
            i += tokens_.back().Length;
        }
        // Intersections need the token on each side of a blank, so they are marked only once the
        // whole pass is done.
        MarkIntersections();
        return std::move(tokens_);
    }

  private:
    const TFormulaToken* Previous() const { return previous_ == kNone ? nullptr : &tokens_[previous_]; }

    // The order matters: operands come before numbers so "1:3" reads as a row range rather than
    // the number 1, and numbers before punctuation so ".5" is a number.
    size_t Read(size_t i, TFormulaToken& token) {
        char16_t c = t_[i];
        if (IsBlank(c)) {
            token.Kind = Kind::Space;
            size_t j = i;
            while (j < t_.size() && IsBlank(t_[j]))
                ++j;
            return j - i;
        }
        if (c == u'"') {
            token.Kind = Kind::String;
            return ReadString(t_, i, token.Value);
        }
        if (size_t n = ReadOperand(i, token))
            return n;
        if (IsDigit(c) || c == u'.') {
            if (size_t n = ReadNumber(t_, i, token.Number)) {
                token.Kind = Kind::Number;
                return n;
            }
        }
        return ReadPunctuation(i, token);
    }

    // References, names, functions, booleans and errors, each possibly after a sheet prefix.
    size_t ReadOperand(size_t i, TFormulaToken& token) {
        char16_t c = t_[i];
        if (c == u'\'' || c == u'[' || IsNameChar(c)) {
            // A prefix is tried first; if what follows its "!" is none of the qualified forms, the
            // token is emptied, Offset restored, and reading starts again at i as if there were no
            // prefix.
            if (size_t prefix = ReadSheetPrefix(t_, i, token)) {
                token.PrefixLength = prefix;
                if (size_t n = ReadQualified(i + prefix, token))
                    return prefix + n;
                token = TFormulaToken{};
                token.Offset = i;
            }
        }
        if (c == u'$' || IsLetter(c) || IsDigit(c)) {
            if (size_t n = ReadReference(t_, i, limits_, token)) {
                token.Kind = Kind::Reference;
                return n;
            }
        }
        if (c == u'#') {
            if (size_t n = ReadError(t_, i, token)) {
                token.Kind = Kind::Error;
                return n;
            }
        }
        // A name directly before "(" is a function whose token takes the "(" and pushes a Function
        // group, so the matching ")" pops it in ReadPunctuation; "TRUE(" is thus a function and
        // only a bare TRUE or FALSE is a boolean.
        if (size_t n = ReadName(t_, i)) {
            View name = t_.substr(i, n);
            token.Value = name;
            if (i + n < t_.size() && t_[i + n] == u'(') {
                token.Kind = Kind::Function;
                groups_.push_back(Group::Function);
                return n + 1;
            }
            if (EqualsIgnoringCase(name, "TRUE") || EqualsIgnoringCase(name, "FALSE")) {
                token.Kind = Kind::Boolean;
                token.Boolean = Upper(name[0]) == u'T';
                token.Value.clear();
                return n;
            }
            token.Kind = Kind::Name;
            return n;
        }
        return 0;
    }

    // What follows a sheet prefix: a reference, #REF! (a reference whose cells were deleted) or a name.
    size_t ReadQualified(size_t i, TFormulaToken& token) {
        if (size_t n = ReadReference(t_, i, limits_, token)) {
            token.Kind = Kind::Reference;
            return n;
        }
        // Any "#" after a prefix ends here: with no literal matched n is 0 and ReadOperand drops
        // the prefix.
        if (i < t_.size() && t_[i] == u'#') {
            size_t n = ReadError(t_, i, token);
            token.Kind = Kind::Error;
            return n;
        }
        size_t n = ReadName(t_, i);
        // A qualified name before "(" is refused, so "Sheet1!SUM(" is read again from its start
        // without a prefix.
        if (n && (i + n >= t_.size() || t_[i + n] != u'(')) {
            token.Kind = Kind::Name;
            token.Value = t_.substr(i, n);
            return n;
        }
        return 0;
    }

    size_t ReadPunctuation(size_t i, TFormulaToken& token) {
        char16_t c = t_[i];
        // With nothing open, top counts as a plain group, so a "," outside every bracket is a
        // Union operator.
        Group top = groups_.empty() ? Group::Paren : groups_.back();
        switch (c) {
            case u'(':
                token.Kind = Kind::Open;
                groups_.push_back(Group::Paren);
                return 1;
            case u'{':
                token.Kind = Kind::ArrayOpen;
                groups_.push_back(Group::Array);
                return 1;
            case u')':
            case u'}':
                token.Kind = c == u')' ? Kind::Close : Kind::ArrayClose;
                // Each closing bracket pops the innermost group whatever opened it; with none open
                // it pops nothing.
                if (!groups_.empty())
                    groups_.pop_back();
                return 1;
            case u',':
                if (top == Group::Function)
                    token.Kind = Kind::ArgSeparator;
                else if (top == Group::Array)
                    token.Kind = Kind::ArrayColSep;
                else
                    SetOperator(token, Op::Union);
                return 1;
            case u';':
                // Outside an array a ";" starts nothing and is an Unknown token of one unit.
                token.Kind = top == Group::Array ? Kind::ArrayRowSep : Kind::Unknown;
                return 1;
            default:
                break;
        }
        // A ":" reaches this loop only when no reference reader took it, as in A1:INDEX(...), and
        // so becomes Range.
        for (const TOperatorText& op : kOperators) {
            if (t_.substr(i, op.Text.size()) != op.Text)
                continue;
            Op which = op.Binary;
            if ((which == Op::Add || which == Op::Subtract) && StartsOperand(Previous()))
                which = which == Op::Add ? Op::Plus : Op::Minus;
            SetOperator(token, which);
            return op.Text.size();
        }
        // Any other character, "!" or a lone "$" among them, is a one-unit Unknown token, which
        // keeps the pass moving.
        token.Kind = Kind::Unknown;
        return 1;
    }

    static void SetOperator(TFormulaToken& token, Op op) {
        token.Kind = Kind::Operator;
        token.Op = op;
    }

    // Blanks between two references (or what yields one) intersect them: "A1:C3 B2:D4".
    void MarkIntersections() {
        // Only a blank with a token on each side can intersect: the left may be a reference, a
        // name or ")", the right a reference, a name, a function or "(". "A1:C3 B2:D4" gives
        // Reference, Intersect, Reference, while the blank of "1 2" stays Space.
        for (size_t k = 1; k + 1 < tokens_.size(); ++k) {
            TFormulaToken& blank = tokens_[k];
            if (blank.Kind != Kind::Space)
                continue;
            const TFormulaToken& before = tokens_[k - 1];
            const TFormulaToken& after = tokens_[k + 1];
            bool left = before.IsReferenceLike() || before.Kind == Kind::Close;
            bool right = after.IsReferenceLike() || after.Kind == Kind::Function || after.Kind == Kind::Open;
            if (left && right)
                SetOperator(blank, Op::Intersect);
        }
    }

    // previous_ holds this until the first non-blank token is read, and Previous then gives null.
    static constexpr size_t kNone = static_cast<size_t>(-1);
    View t_;
    TFormulaLimits limits_;
    std::vector<TFormulaToken> tokens_;
    std::vector<Group> groups_;
    size_t previous_ = kNone;
};

// Col and Row are 0-based, so one is added before writing; the two flags let a row range write
// only digits and a column range only letters, as in "3:$5" or "$A:C".
std::u16string CornerText(const TFormulaCell& cell, bool col, bool row) {
    std::u16string out;
    if (col) {
        if (cell.ColAbsolute)
            out += u'$';
        out += ColumnLettersOf<char16_t>(static_cast<int64_t>(cell.Col) + 1);
    }
    if (row) {
        if (cell.RowAbsolute)
            out += u'$';
        std::string digits = std::to_string(static_cast<int64_t>(cell.Row) + 1);
        out.append(digits.begin(), digits.end());
    }
    return out;
}

}  // namespace

std::vector<TFormulaToken> TokenizeFormula(std::u16string_view text, const TFormulaLimits& limits) {
    return TTokenizer(text, limits).Run();
}

std::u16string FormulaReferenceText(TFormulaRefShape shape, const TFormulaCell& first,
                                    const TFormulaCell& last) {
    bool col = shape != TFormulaRefShape::Rows;
    bool row = shape != TFormulaRefShape::Columns;
    std::u16string out = CornerText(first, col, row);
    if (shape != TFormulaRefShape::Cell)
        out += u':' + CornerText(last, col, row);
    return out;
}

// A part at -1 (the absent column of a row range, the absent row of a column range) and an
// absolute part stay put. Every part is moved, since "&& ok" comes after the call, and the result
// is false if any leaves the sheet: A1 moved by dRow -1 gives row -1, so false.
bool ShiftFormulaReference(TFormulaToken& reference, int64_t dRow, int64_t dCol,
                           const TFormulaLimits& limits) {
    auto move = [](int32_t& at, bool absolute, int64_t by, int32_t limit) {
        if (at < 0 || absolute)
            return true;
        int64_t moved = at + by;
        if (moved < 0 || moved >= limit)
            return false;
        at = static_cast<int32_t>(moved);
        return true;
    };
    bool ok = true;
    for (TFormulaCell* cell : {&reference.First, &reference.Last}) {
        ok = move(cell->Row, cell->RowAbsolute, dRow, limits.Rows) && ok;
        ok = move(cell->Col, cell->ColAbsolute, dCol, limits.Cols) && ok;
    }
    return ok;
}

std::u16string ShiftFormula(std::u16string_view text, int64_t dRow, int64_t dCol,
                            const TFormulaLimits& limits) {
    // With no move the text is returned as it is, untokenized.
    if (dRow == 0 && dCol == 0)
        return std::u16string(text);
    std::vector<TFormulaToken> tokens = TokenizeFormula(text, limits);
    // Copies what comes before the first token, the leading "="; a text with no tokens, such as
    // "=", is copied whole.
    std::u16string out(text.substr(0, tokens.empty() ? text.size() : tokens.front().Offset));
    for (TFormulaToken& token : tokens) {
        if (token.Kind != Kind::Reference) {
            out += text.substr(token.Offset, token.Length);
            continue;
        }
        // The prefix is copied as typed, quotes and all, and only the part after it is rewritten:
        // Sheet1!A1 moved up one row becomes Sheet1!#REF!.
        out += text.substr(token.Offset, token.PrefixLength);
        if (ShiftFormulaReference(token, dRow, dCol, limits))
            out += FormulaReferenceText(token.Shape, token.First, token.Last);
        else
            out += u"#REF!";
    }
    return out;
}

}  // namespace pelsora
