/*
 * Tests CompileFormula, which turns formula text into tokens, in four ways. Texts are rendered
 * back through RenderFormula. Inputs it must refuse are checked to fail. Exact token bytes are
 * compared, along with volatility. TokensStandAlone is checked on raw token bytes. Sheet names
 * come from the fixed table kSheets: ResolveSheet gives the compiler an index and RenderBack
 * spells that index back, so the two must agree on every index.
 */
#include "xls/formula_compile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "xls/formula_text.h"

namespace pelsora {
namespace {

// The sheets of the workbook being written, by EXTERNSHEET index, and how the reader names them.
const std::vector<std::pair<std::u16string, std::string>> kSheets = {
    {u"Sheet2", "Sheet2!"}, {u"2019", "2019!"}, {u"O'Neil list", "O'Neil list!"}, {u"价格", "价格!"}};

// This is the resolver handed to CompileFormula. A single sheet gets its position in kSheets, so
// Sheet2 is 0 and 价格 is 3. The range Sheet1:Sheet2 gets 4, one past the table. Anything else gets
// -1, which the case of a sheet not in the workbook expects to be refused.
int ResolveSheet(std::u16string_view first, std::u16string_view last) {
    if (first == u"Sheet1" && last == u"Sheet2")
        return 4;
    // first == last is required, so that a range between two table sheets is not taken for one of
    // them.
    for (size_t i = 0; i < kSheets.size(); ++i)
        if (first == last && first == kSheets[i].first)
            return static_cast<int>(i);
    return -1;
}

std::string RenderBack(const TCompiledFormula& f) {
    // Index 4 renders as the Sheet1:Sheet2 range, matching ResolveSheet. Other indices in the
    // table give their spelling converted to the code page, and indices outside it give "#NAME!".
    // The test converts the result back with ToUnicode.
    return RenderFormula(f.Tokens.data(), f.Tokens.size(), 0, 0, [](uint16_t index, int) -> std::string {
        if (index == 4)
            return "Sheet1:Sheet2!";
        return index < kSheets.size() ? Codepage::FromUnicode(Utf8ToUtf16(kSheets[index].second)) : "#NAME!";
    });
}

// Each byte becomes two uppercase hex digits with no separator. For example, bytes 0x0A and 0xFF
// give "0AFF".
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        out += b;
    }
    return out;
}

std::u16string U16(const std::string& utf8) {
    return Utf8ToUtf16(utf8);
}

// Compiled, then rendered by the reader's formula text: the same text, in the reader's spelling
// where it has its own (booleans, whole columns, the sheet of a quoted name).
TEST(FormulaCompile, RendersBackTheSameText) {
    struct Case {
        const char* text;
        // A rendered text of "<rejected>" means the compile must fail.
        const char* rendered;  // nullptr: the text without its "="
    };
    const Case cases[] = {
        {"=B2*C2", nullptr},
        {"=SUM(D2:D5)", nullptr},
        {"=$A$1+A$2-$B3", nullptr},
        {"=D5/$D$22", nullptr},
        {"=(A1+B1)*3", nullptr},
        {"=((1+2))", nullptr},
        {"=-A1^2", nullptr},
        {"=2^3^2", nullptr},
        {"=A1%*10", nullptr},
        {"=A1&\" kg\"", nullptr},
        {"=A1<>B1", nullptr},
        {"=IF(A1>=10,\"big\",\"small\")", nullptr},
        {"=IF(A1<=1,TRUE,FALSE)", "IF(A1<=1,True,False)"},
        {"=IF(A1,,1)", nullptr},
        {"=ROUND(A1/3,2)", nullptr},
        {"=VLOOKUP(A2,Sheet2!$A$1:$C$9,3,FALSE)", "VLOOKUP(A2,Sheet2!$A$1:$C$9,3,False)"},
        {"=Sheet2!B7+'2019'!C1", nullptr},
        {"='O''Neil list'!A1", "O'Neil list!A1"},
        {"=SUM(价格!A1:A3)", nullptr},
        {"=SUM(Sheet1:Sheet2!A1)", nullptr},
        {"=SUM((A1:A3,C1:C3))", nullptr},
        {"=SUM(A:A)", "SUM(A$1:A$65536)"},
        {"=SUM(2:3)", "SUM($A2:$IV3)"},
        {"=A1:INDEX(B1:B9,3)", nullptr},
        {"=#DIV/0!", nullptr},
        {"=IFERROR_NOT_HERE", "<rejected>"},
        {"=ISNA(#N/A)", nullptr},
        {"=\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
        {"=\"中文\"", nullptr},
        {"=0.5+1E+20+65536+3", nullptr},
        {"=NOW()", nullptr},
        {"=pi()*2", "PI()*2"},
        {"= A1 + B1 ", "A1+B1"},
        {"=COUNTIF(A1:A9,\">0\")", nullptr},
        {"=CONCATENATE(A1,B1,\"x\")", nullptr},
        {"=LOG10(100)", nullptr},
        {"=IV65536", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCompiledFormula f;
        bool ok = CompileFormula(U16(c.text), ResolveSheet, f);
        // c.text + 1 skips the leading "=", so "=B2*C2" expects "B2*C2".
        std::string expected = c.rendered ? c.rendered : std::string(c.text + 1);
        if (expected == "<rejected>") {
            EXPECT_FALSE(ok);
            continue;
        }
        // ASSERT ends the test at the first text that does not compile. SCOPED_TRACE names that
        // text.
        ASSERT_TRUE(ok);
        EXPECT_EQ(Codepage::ToUnicode(RenderBack(f)), U16(expected));
    }
}

// What a workbook cannot hold without more than its sheets' cells is not compiled.
TEST(FormulaCompile, RefusesWhatItCannotKeep) {
    // The quoted text in the case below is 256 characters long.
    std::string longText(256, 'x');
    std::string longFormula = "=1";
    // A long chain of additions, meant for the case that exceeds the token length bound.
    for (int i = 0; i < 400; ++i)
        longFormula += "+A1";
    const std::pair<const char*, std::string> cases[] = {
        {"defined name", "=Total*2"},
        {"other workbook", "=[1]Sheet1!A1"},
        {"array constant", "=SUM({1,2,3})"},
        {"function outside the table", "=_xlfn.CONCAT(A1,B1)"},
        {"unknown function", "=FOO(1)"},
        {"too few arguments", "=ROUND(A1)"},
        {"too many arguments", "=ABS(A1,B1)"},
        {"column beyond IV", "=IW1"},
        {"row beyond 65536", "=A65537"},
        {"sheet not in the workbook", "=Missing!A1"},
        {"text of 256 characters", "=\"" + longText + "\""},
        {"tokens beyond 1800 bytes", longFormula},
        {"unclosed parenthesis", "=(A1+1"},
        {"unclosed text", "=\"abc"},
        {"trailing operator", "=A1+"},
        {"empty", "="},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TCompiledFormula f;
        // Only the return value is checked. What f holds after a refusal is not.
        EXPECT_FALSE(CompileFormula(U16(text), ResolveSheet, f));
    }
    // The formula is otherwise valid, so its refusal can only come from the depth of 500
    // parentheses.
    std::string deep = "=" + std::string(500, '(') + "1" + std::string(500, ')');
    TCompiledFormula f;
    EXPECT_FALSE(CompileFormula(U16(deep), ResolveSheet, f)) << "nesting is bounded";
}

// The bytes Excel writes for the same formulas: token classes, tInt against tNum, tFunc against
// tFuncVar, the volatile mark, the intersection (which the reader's text does not show).
TEST(FormulaCompile, WritesTheTokensExcelWrites) {
    struct Case {
        const char* name;
        const char* text;
        const char* hex;
        // Only the case for NOW() sets this.
        bool isVolatile = false;
    };
    const Case cases[] = {
        {"references as operands are values", "=B2*C2",
         "440100"
         "01C0"
         "440100"
         "02C0"
         "05"},
        {"a lone reference is a value", "=A1",
         "440000"
         "00C0"},
        {"SUM's argument stays a reference", "=SUM(D2:D5)",
         "250100040003C003C0420104"
         "00"},
        {"fixed argument count through tFunc", "=ABS(-1)",
         "1E01001341"
         "1800"},
        {"number beyond tInt", "=65536",
         "1F"
         "000000000000F040"},
        {"negative numbers are negated", "=-2", "1E020013"},
        {"absolute bits", "=$A$1",
         "440000"
         "0000"},
        {"3-D reference", "=Sheet2!B7",
         "5A00000600"
         "01C0"},
        {"intersection", "=A1:B2 B1:C3",
         "250000010000C001C025000002"
         "0001C002C00F"},
        {"volatile call", "=NOW()",
         "190100004"
         "14A00",
         true},
        {"compressed and wide text", "=\"a中\"", "17020161002D4E"},
        {"* before +", "=1+2*3",
         "1E0100"
         "1E0200"
         "1E0300"
         "05"
         "03"},
        {"negation before ^", "=-2^2",
         "1E0200"
         "13"
         "1E0200"
         "07"},
        {"^ from the left", "=2^3^2",
         "1E0200"
         "1E0300"
         "07"
         "1E0200"
         "07"},
        {"% before ^", "=2^50%",
         "1E0200"
         "1E3200"
         "14"
         "07"},
        {"& before =", "=1&2=3",
         "1E0100"
         "1E0200"
         "08"
         "1E0300"
         "0B"},
        {"- and + from the left", "=5-2+1",
         "1E0500"
         "1E0200"
         "04"
         "1E0100"
         "03"},
        {"range before union", "=SUM((A1,B1:C1))",
         "240000"
         "00C0"
         "250000"
         "0000"
         "01C0"
         "02C0"
         "10"
         "15"
         "420104"
         "00"},
        {"missing argument", "=IF(A1,,1)",
         "240000"
         "00C0"
         "16"
         "1E0100"
         "42030100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCompiledFormula f;
        ASSERT_TRUE(CompileFormula(U16(c.text), ResolveSheet, f));
        // The hex of a case is split into adjacent literals only for reading. C++ joins them into
        // one string.
        EXPECT_EQ(Hex(f.Tokens), c.hex);
        // The flag set by the compile and a fresh scan of the tokens by TokensVolatile must both
        // agree with the case.
        EXPECT_EQ(f.Volatile, c.isVolatile);
        EXPECT_EQ(TokensVolatile(f.Tokens, f.Tokens.size()), c.isVolatile);
    }
}

TEST(FormulaCompile, TellsTokensThatStandAlone) {
    struct Case {
        const char* name;
        std::vector<uint8_t> tokens;
        bool standAlone;
    };
    // Each case gives raw token bytes and the expected verdict. The bytes are taken as the cases
    // state them.
    const Case cases[] = {
        {"references and a call", {0x24, 0, 0, 0, 0xC0, 0x1E, 2, 0, 0x05, 0x42, 1, 4, 0}, true},
        {"text and tAttr", {0x17, 1, 0, 'a', 0x19, 0x10, 0, 0}, true},
        {"a defined name", {0x23, 1, 0, 0, 0}, false},
        {"a 3-D reference through the source's EXTERNSHEET", {0x3A, 0, 0, 0, 0, 0, 0xC0}, false},
        {"value-class 3-D reference", {0x5A, 0, 0, 0, 0, 0, 0xC0}, false},
        {"tExp of a shared formula", {0x01, 0, 0, 0, 0}, false},
        {"relative tRefN", {0x2C, 0, 0, 0, 0xC0}, false},
        {"a token past the end", {0x24, 0, 0}, false},
        {"an unknown token", {0x18, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole buffer is passed as the length, so a token that runs past the end must be
        // refused without reading further.
        EXPECT_EQ(TokensStandAlone(c.tokens, c.tokens.size()), c.standAlone);
    }
}

}  // namespace
}  // namespace pelsora
