/*
 * Tests TokenizeFormula, which splits formula text into tokens with a kind, an offset and a
 * length, plus parsed details for operands. It also tests ShiftFormula, which moves relative
 * references by a number of rows and columns, and FormulaReferenceText, which writes a reference
 * back as text. Describe turns a token list into one line of Kind[text] entries, so each tokenizer
 * case is a single string compare. TokenSequences also checks that the tokens cover the text with
 * no gaps.
 */
#include "platform/formula_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace pelsora {
namespace {

using Kind = TFormulaTokenKind;
using Op = TFormulaOperator;

// Operator tokens fall through the switch and are named by their Op instead of their kind.
std::string KindName(const TFormulaToken& t) {
    switch (t.Kind) {
        case Kind::Number:
            return "Num";
        case Kind::String:
            return "Str";
        case Kind::Boolean:
            return "Bool";
        case Kind::Error:
            return "Err";
        case Kind::Reference:
            return "Ref";
        case Kind::Name:
            return "Name";
        case Kind::Function:
            return "Func";
        case Kind::Open:
            return "Open";
        case Kind::Close:
            return "Close";
        case Kind::ArgSeparator:
            return "Arg";
        case Kind::ArrayOpen:
            return "ArrOpen";
        case Kind::ArrayClose:
            return "ArrClose";
        case Kind::ArrayColSep:
            return "ArrCol";
        case Kind::ArrayRowSep:
            return "ArrRow";
        case Kind::Space:
            return "Space";
        case Kind::Unknown:
            return "Unknown";
        case Kind::Operator:
            break;
    }
    // Indexed by the integer value of Op, so the entries must stay in the enum's order, with None
    // at 0.
    static const char* const kOps[] = {"None",  "Add",   "Sub",  "Mul",   "Div", "Pow", "Cat",
                                       "Eq",    "Ne",    "Lt",   "Gt",    "Le",  "Ge",  "Range",
                                       "Union", "Isect", "Plus", "Minus", "Pct"};
    return kOps[static_cast<int>(t.Op)];
}

// "Kind[text]" per token, blank-separated.
std::string Describe(const std::u16string& text, const std::vector<TFormulaToken>& tokens) {
    std::string out;
    for (const TFormulaToken& t : tokens) {
        if (!out.empty())
            out += ' ';
        // Each token's text is cut from the source by offset and length; in =B2*C2 the first token
        // has offset 1 and length 2, giving Ref[B2].
        out += KindName(t) + "[" + Utf16ToUtf8(text.substr(t.Offset, t.Length)) + "]";
    }
    return out;
}

struct TokenCase {
    const char* Name;
    const char* Text;  // UTF-8
    const char* Tokens;
};

// XFD1048576 is still a reference, while A1048577, XFE1, ABCD1 and A0 are not valid cells and
// become names. A name followed by ( is a function even when it is spelled like a cell, as LOG10
// is.
const TokenCase kTokenCases[] = {
    {"leading = skipped", "=B2*C2", "Ref[B2] Mul[*] Ref[C2]"},
    {"without =", "B2*C2", "Ref[B2] Mul[*] Ref[C2]"},
    {"numbers", "1+1.5-.5*1E+10/2e-3^3.",
     "Num[1] Add[+] Num[1.5] Sub[-] Num[.5] Mul[*] Num[1E+10] Div[/] Num[2e-3] Pow[^] Num[3.]"},
    {"exponent without digits is a name", "1E", "Num[1] Name[E]"},
    {"string with escaped quote", R"("a""b"&"")", R"(Str["a""b"] Cat[&] Str[""])"},
    {"unclosed string runs to the end", R"(A1&"ab)", R"(Ref[A1] Cat[&] Str["ab])"},
    {"booleans in any case", "TRUE=false", "Bool[TRUE] Eq[=] Bool[false]"},
    {"TRUE( is a function", "TRUE()", "Func[TRUE(] Close[)]"},
    {"errors", "#N/A<>#div/0!", "Err[#N/A] Ne[<>] Err[#div/0!]"},
    {"comparisons", "A1<=B1>=C1<D1>E1", "Ref[A1] Le[<=] Ref[B1] Ge[>=] Ref[C1] Lt[<] Ref[D1] Gt[>] Ref[E1]"},
    {"absolute flags", "$A$1+A$1+$A1", "Ref[$A$1] Add[+] Ref[A$1] Add[+] Ref[$A1]"},
    {"ranges", "SUM(A1:B2,A:A,1:1,$B:$C,$2:3)",
     "Func[SUM(] Ref[A1:B2] Arg[,] Ref[A:A] Arg[,] Ref[1:1] Arg[,] Ref[$B:$C] Arg[,] Ref[$2:3] Close[)]"},
    {"lower case reference", "a1:b2", "Ref[a1:b2]"},
    {"sheet qualified", "Sheet1!A1+'My sheet'!A1:B2", "Ref[Sheet1!A1] Add[+] Ref['My sheet'!A1:B2]"},
    {"quoted sheet with quote", "'It''s'!$C$3", "Ref['It''s'!$C$3]"},
    {"3-D and external", "SUM(Sheet1:Sheet3!A1,[1]Data!B2)",
     "Func[SUM(] Ref[Sheet1:Sheet3!A1] Arg[,] Ref[[1]Data!B2] Close[)]"},
    {"deleted reference", "Sheet2!#REF!+#REF!", "Err[Sheet2!#REF!] Add[+] Err[#REF!]"},
    {"names and sheet names", "Rate*Sheet1!Rate+_x.y",
     "Name[Rate] Mul[*] Name[Sheet1!Rate] Add[+] Name[_x.y]"},
    {"cell-like names", "A1B+XFE1+ABCD1+A0",
     "Name[A1B] Add[+] Name[XFE1] Add[+] Name[ABCD1] Add[+] Name[A0]"},
    {"last cell of the sheet", "XFD1048576+A1048577", "Ref[XFD1048576] Add[+] Name[A1048577]"},
    {"function that looks like a cell", "LOG10(100)", "Func[LOG10(] Num[100] Close[)]"},
    {"prefixed function", "_xlfn.CONCAT(A1)", "Func[_xlfn.CONCAT(] Ref[A1] Close[)]"},
    {"non-ASCII name", "单价*2", "Name[单价] Mul[*] Num[2]"},
    {"unary and binary", "-A1--1+(+2)",
     "Minus[-] Ref[A1] Sub[-] Minus[-] Num[1] Add[+] Open[(] Plus[+] Num[2] Close[)]"},
    {"sign after an argument separator", "IF(A1,-1)", "Func[IF(] Ref[A1] Arg[,] Minus[-] Num[1] Close[)]"},
    {"percent then binary minus", "5%-1", "Num[5] Pct[%] Sub[-] Num[1]"},
    {"range operator", "A1:INDEX(B:B,2)", "Ref[A1] Range[:] Func[INDEX(] Ref[B:B] Arg[,] Num[2] Close[)]"},
    {"union inside parentheses", "SUM((A1,B2),C3)",
     "Func[SUM(] Open[(] Ref[A1] Union[,] Ref[B2] Close[)] Arg[,] Ref[C3] Close[)]"},
    {"intersection", "SUM(A1:C3 B2:D4)", "Func[SUM(] Ref[A1:C3] Isect[ ] Ref[B2:D4] Close[)]"},
    {"blanks that are no operator", " A1 + 1 ", "Space[ ] Ref[A1] Space[ ] Add[+] Space[ ] Num[1] Space[ ]"},
    {"array constant", "{1,2;\"a\",TRUE}",
     "ArrOpen[{] Num[1] ArrCol[,] Num[2] ArrRow[;] Str[\"a\"] ArrCol[,] Bool[TRUE] ArrClose[}]"},
    {"array in a function", "SUM({1,-2},3)",
     "Func[SUM(] ArrOpen[{] Num[1] ArrCol[,] Minus[-] Num[2] ArrClose[}] Arg[,] Num[3] Close[)]"},
    {"unknown characters", "A1@;#x", "Ref[A1] Unknown[@] Unknown[;] Unknown[#] Name[x]"},
    {"unmatched close", "1)+2", "Num[1] Close[)] Add[+] Num[2]"},
    {"quote without !", "'ab'", "Unknown['] Name[ab] Unknown[']"},
    {"empty", "=", ""},
};

// Each case's text is converted from UTF-8 to UTF-16 before tokenizing, so offsets and lengths
// count UTF-16 units.
TEST(FormulaTokens, TokenSequences) {
    for (const TokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.Name);
        std::u16string text = Utf8ToUtf16(c.Text);
        std::vector<TFormulaToken> tokens = TokenizeFormula(text);
        EXPECT_EQ(Describe(text, tokens), c.Tokens);
        // The tokens cover the text without gaps.
        size_t at = !text.empty() && text[0] == u'=' ? 1 : 0;
        for (const TFormulaToken& t : tokens) {
            EXPECT_EQ(t.Offset, at);
            at += t.Length;
        }
        EXPECT_EQ(at, text.size());
    }
}

// Value holds the unquoted string, the upper-case error, the function name without its bracket or
// the name without its sheet. Book, Sheet and LastSheet hold the unquoted parts of the prefix.
struct OperandCase {
    const char* Name;
    const char* Text;
    std::string Value;
    std::string Book, Sheet, LastSheet;
    TFormulaRefShape Shape;
    // Cells are written as column, row, column absolute, row absolute, all zero-based: B3 is {1,
    // 2}. A whole-column or whole-row reference holds -1 in the part it lacks.
    TFormulaCell First, Last;
};

const OperandCase kOperandCases[] = {
    {"cell", "B3", "", "", "", "", TFormulaRefShape::Cell, {1, 2, false, false}, {1, 2, false, false}},
    {"mixed flags",
     "$B3:C$4",
     "",
     "",
     "",
     "",
     TFormulaRefShape::Area,
     {1, 2, true, false},
     {2, 3, false, true}},
    {"columns",
     "$A:C",
     "",
     "",
     "",
     "",
     TFormulaRefShape::Columns,
     {0, -1, true, false},
     {2, -1, false, false}},
    {"rows", "2:$5", "", "", "", "", TFormulaRefShape::Rows, {-1, 1, false, false}, {-1, 4, false, true}},
    {"quoted sheet", "'It''s 1'!A1", "", "", "It's 1", "", TFormulaRefShape::Cell, {0, 0}, {0, 0}},
    {"3-D quoted", "'Jan 1:Mar 1'!A1", "", "", "Jan 1", "Mar 1", TFormulaRefShape::Cell, {0, 0}, {0, 0}},
    {"external book",
     "'[Book 1.xlsx]Data'!A1",
     "",
     "Book 1.xlsx",
     "Data",
     "",
     TFormulaRefShape::Cell,
     {0, 0},
     {0, 0}},
    {"string value", R"("say ""hi""")", "say \"hi\"", "", "", "", TFormulaRefShape::Cell, {}, {}},
    {"error value", "#name?", "#NAME?", "", "", "", TFormulaRefShape::Cell, {}, {}},
    {"function name", "sum(", "sum", "", "", "", TFormulaRefShape::Cell, {}, {}},
    {"sheet name", "'Q 1'!Total", "Total", "", "Q 1", "", TFormulaRefShape::Cell, {}, {}},
};

TEST(FormulaTokens, OperandDetails) {
    for (const OperandCase& c : kOperandCases) {
        SCOPED_TRACE(c.Name);
        std::vector<TFormulaToken> tokens = TokenizeFormula(Utf8ToUtf16(c.Text));
        // Only the first token is checked, which holds the whole operand in each case.
        ASSERT_FALSE(tokens.empty());
        const TFormulaToken& t = tokens[0];
        EXPECT_EQ(Utf16ToUtf8(t.Value), c.Value);
        EXPECT_EQ(Utf16ToUtf8(t.Book), c.Book);
        EXPECT_EQ(Utf16ToUtf8(t.Sheet), c.Sheet);
        EXPECT_EQ(Utf16ToUtf8(t.LastSheet), c.LastSheet);
        EXPECT_EQ(t.SheetQualified, !c.Sheet.empty());
        // Shape and cells are compared only for references; strings, errors, functions and names
        // leave them unchecked.
        if (t.Kind == Kind::Reference) {
            EXPECT_EQ(t.Shape, c.Shape);
            EXPECT_EQ(t.First, c.First);
            EXPECT_EQ(t.Last, c.Last);
        }
    }
    // 1.25E2 is a single number token whose value is 1.25 × 100 = 125.
    std::vector<TFormulaToken> number = TokenizeFormula(u"1.25E2");
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(number[0].Number, 125.0);
    EXPECT_TRUE(TokenizeFormula(u"true")[0].Boolean);
    // Booleans match in any case and carry their value in Boolean.
    EXPECT_FALSE(TokenizeFormula(u"FALSE")[0].Boolean);
}

TEST(FormulaTokens, SmallerLimits) {
    // A .xls sheet: 65 536 rows, 256 columns.
    TFormulaLimits xls{65536, 256};
    std::u16string text = u"IV65536+IW1+A65537";
    EXPECT_EQ(Describe(text, TokenizeFormula(text, xls)),
              "Ref[IV65536] Add[+] Name[IW1] Add[+] Name[A65537]");
    // Moving A65536 down one row passes the row limit and becomes #REF!, while B1 becomes B2.
    EXPECT_EQ(ShiftFormula(u"=A65536+B1", 1, 0, xls), u"=#REF!+B2");
}

struct ShiftCase {
    const char* Name;
    const char* Text;
    int64_t Rows, Cols;
    const char* Shifted;
};

// Rows and Cols are added to each relative part and absolute parts stay put. A reference moved off
// the sheet becomes #REF!, keeping any sheet prefix.
const ShiftCase kShiftCases[] = {
    {"row inserted above", "=B2*C2", 1, 0, "=B3*C3"},
    {"absolute row kept", "=D5/$D$22", 1, 0, "=D6/$D$22"},
    {"mixed flags", "=$A1+A$1+$A$1", 2, 3, "=$A3+D$1+$A$1"},
    {"area", "=SUM(D2:D21)", 1, 0, "=SUM(D3:D22)"},
    {"columns move only sideways", "=SUM(A:B)+SUM(1:2)", 5, 1, "=SUM(B:C)+SUM(6:7)"},
    {"sheet prefix kept", "='My sheet'!A1+Sheet2!B2", 1, 1, "='My sheet'!B2+Sheet2!C3"},
    {"off the top", "=A1+B2", -1, 0, "=#REF!+B1"},
    {"off the left keeps the prefix", "=Sheet2!A1", 0, -1, "=Sheet2!#REF!"},
    {"area partly off the sheet", "=SUM(A1:A3)", -1, 0, "=SUM(#REF!)"},
    {"off the bottom", "=A1048576", 1, 0, "=#REF!"},
    {"rest of the text kept", "=IF( a1 >0,\"A1\", Rate )&TRUE", 1, 0, "=IF( A2 >0,\"A1\", Rate )&TRUE"},
    {"no move returns the text", "=a1", 0, 0, "=a1"},
    {"without =", "A1*2", 1, 1, "B2*2"},
    {"names and functions stay", "=LOG10(X1)+XFE1", 1, 0, "=LOG10(X2)+XFE1"},
};

TEST(FormulaTokens, ShiftFormula) {
    for (const ShiftCase& c : kShiftCases) {
        SCOPED_TRACE(c.Name);
        // Text that holds no moved reference keeps its case and spacing, while a moved reference
        // is written in upper case, as a1 becoming A2 shows.
        EXPECT_EQ(Utf16ToUtf8(ShiftFormula(Utf8ToUtf16(c.Text), c.Rows, c.Cols)), c.Shifted);
    }
}

TEST(FormulaTokens, ReferenceText) {
    // Column 27 is AB, since A to Z are 0 to 25 and AA is 26; row 9 is written as 10, with $ only
    // on the column.
    EXPECT_EQ(FormulaReferenceText(TFormulaRefShape::Cell, {27, 9, true, false}, {}), u"$AB10");
    // 16383 and 1048575 are the last column and row, written XFD and 1048576.
    EXPECT_EQ(FormulaReferenceText(TFormulaRefShape::Area, {0, 0}, {16383, 1048575, true, true}),
              u"A1:$XFD$1048576");
    // For whole columns and whole rows, the -1 part is left out of the text.
    EXPECT_EQ(FormulaReferenceText(TFormulaRefShape::Columns, {0, -1, true}, {2, -1}), u"$A:C");
    EXPECT_EQ(FormulaReferenceText(TFormulaRefShape::Rows, {-1, 0}, {-1, 4, false, true}), u"1:$5");
}

}  // namespace
}  // namespace pelsora
