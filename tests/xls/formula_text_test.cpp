/*
 * Checks that RenderFormula turns BIFF8 formula token lists into formula text. Tokens are written
 * in hex, and each case gives a base cell and a resolver that maps EXTERNSHEET indices to sheet
 * prefixes. Hex turns the readable hex into bytes and Prefixes builds the resolver. Render and
 * Check run tables of cases, appending any array-constant bytes after the token list so that the
 * token length and the total size reach RenderFormula separately. Further tests cover damaged
 * lists that must throw EFileError, every truncation of several lists, the FormulaFunction table
 * against a CSV of function numbers, and column letter and cell reference text.
 */
#include "xls/formula_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_error.h"
#include "test_support.h"

namespace pelsora {
namespace {

// "24 0000 00C0" -> bytes; spaces are for reading only.
std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> bytes;
    // Holds the pending high nibble, or -1 when the next digit starts a new byte; a last lone
    // digit is dropped, so "ABC" gives only 0xAB.
    int high = -1;
    for (char ch : text) {
        int v = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        // Any character that is not a hex digit, spaces included, is skipped without breaking a
        // pair, so "A B" still gives 0xAB.
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            // The first digit of a pair is the high half: "C0" gives 12 << 4 | 0 = 0xC0.
            bytes.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return bytes;
}

// Sheet prefixes by EXTERNSHEET index as the workbook would give them; an external name comes
// back as "ext<index>.<name index>" so that both arguments can be checked.
FormulaNameResolver Prefixes(std::vector<std::string> prefixes) {
    // The vector is captured by value, so the resolver stays usable after the argument is gone; a
    // non-negative extra takes the external-name path, e.g. index 1 with extra 3 gives "ext1.3".
    return [prefixes](uint16_t index, int extra) -> std::string {
        if (extra >= 0)
            return "ext" + std::to_string(index) + "." + std::to_string(extra);
        // Indices past the list give "#NAME!", e.g. index 9 with the three default prefixes, which
        // the unknown EXTERNSHEET index case relies on.
        return index < prefixes.size() ? prefixes[index] : "#NAME!";
    };
}

// One table row: hex tokens, the base cell that relative tokens are resolved against, the expected
// text, the prefixes for 3-D tokens, and any array-constant bytes that sit after the token list.
struct Case {
    const char* name;
    const char* tokens;  // token list, hex
    int row;             // base cell (0-based)
    int col;
    std::string expected;
    // The defaults cover a plain name, a name of digits only and a name holding an apostrophe, so
    // the quoting cases need no list of their own.
    std::vector<std::string> sheets = {"Sheet2!", "2019!", "1 O'Neil!"};
    const char* arrayData = "";  // bytes that follow the token list in the record
};

std::string Render(const Case& c) {
    std::vector<uint8_t> bytes = Hex(c.tokens);
    // Taken before the array bytes are appended: token parsing must stop at this length, while
    // array constants may be read up to the full size.
    size_t length = bytes.size();
    std::vector<uint8_t> extra = Hex(c.arrayData);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return RenderFormula(bytes.data(), length, bytes.size(), c.row, c.col, Prefixes(c.sheets));
}

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Every row goes through the same EXPECT_EQ, so the trace adds the case name to any
        // failure in this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Render(c), c.expected);
    }
}

// Expected texts follow this renderer's own spelling, such as True and False for booleans and
// "[ERROR]" for an empty list.
TEST(FormulaText, RendersReferencesFunctionsAndConstants) {
    Check({
        {"relative reference times two", "24 0000 00C0  1E 0200  05", 0, 0, "A1*2"},
        {"absolute reference times two", "24 0000 0000  1E 0200  05", 0, 0, "$A$1*2"},
        {"parentheses come from tParen", "24 0000 00C0  24 0000 01C0  03  15  1E 0300  05", 0, 0,
         "(A1+B1)*3"},
        {"SUM through tFuncVar", "24 0000 00C0  24 0000 01C0  22 02 0400", 0, 0, "SUM(A1,B1)"},
        {"SUM through tAttr", "25 0000 0100 00C0 01C0  19 10 0000", 0, 0, "SUM(A1:B2)"},
        {"tInt is unsigned", "1E 409C", 0, 0, "40000"},
        {"percent", "1E 3200  14", 0, 0, "50%"},
        {"tNum in general format", "1F 000000000000E03F", 0, 0, "0.5"},
        {"error constant", "1C 2A", 0, 0, "#N/A"},
        {"boolean", "1D 01", 0, 0, "True"},
        {"string between double quotes", "17 02 00 6162", 0, 0, "\"ab\""},
        {"tRefN resolved against C5", "2C FFFF 02C0", 4, 2, "E4"},
        {"tRefN absolute column 200", "2C 0000 C880", 4, 2, "$GS5"},
        {"3-D reference", "3A 0000 0000 00C0", 0, 0, "Sheet2!A1"},
        {"3-D reference to a sheet named by digits", "3A 0100 0000 00C0", 0, 0, "'2019'!A1"},
        {"3-D #REF! has one exclamation mark", "3C 0000 0000 0000", 0, 0, "Sheet2!#REF!"},
        {"tIsect is not rendered", "0F", 0, 0, "Unknown ptg[0F]"},
        {"empty token list", "", 0, 0, "[ERROR]"},
    });
}

// Each row covers one token or one edge of a token; the wrap rows show relative offsets taken
// modulo 65536 rows and 256 columns from a base of A1.
TEST(FormulaText, RendersEveryToken) {
    Check({
        {"all twelve binary operators",
         "1E0100 1E0200 03 1E0300 04 1E0400 05 1E0500 06 1E0600 07 1E0700 08 1E0800 09 1E0900 0A "
         "1E0A00 0B 1E0B00 0C 1E0C00 0D 1E0D00 0E",
         0, 0, "1+2-3*4/5^6&7<8<=9=10>=11>12<>13"},
        {"union and range", "24 0000 00C0  24 0100 01C0  10  24 0200 02C0  11", 0, 0, "A1,B2:C3"},
        {"unary plus changes nothing", "1E 0100  12", 0, 0, "1"},
        {"unary minus", "24 0000 00C0  13", 0, 0, "-A1"},
        {"missing argument", "1E 0100  16  1E 0200  22 03 0100", 0, 0, "IF(1,,2)"},
        {"token classes render alike", "44 0000 00C0  64 0000 01C0  03", 0, 0, "A1+B1"},
        {"mixed absolute flags", "24 0400 0280  24 0400 0240  03", 0, 0, "$C5+C$5"},
        {"row 65536 and the last column", "24 FFFF FF00", 0, 0, "$IV$65536"},
        {"area with absolute first corner", "25 0000 0900 0000 03C0", 0, 0, "$A$1:D10"},
        {"UTF-16 string in the code page", "17 02 01 2D4E 8765", 0, 0, "\"\xD6\xD0\xCE\xC4\""},
        {"compressed string is Latin-1", "17 01 00 E9", 0, 0, "\"\xA8\xA6\""},
        {"embedded quotes are not doubled", "17 03 00 612262", 0, 0, "\"a\"b\""},
        {"every error code", "1C00 1C07 03 1C0F 03 1C17 03 1C1D 03 1C24 03 1C2A 03 1C2B 03", 0, 0,
         "#NULL!+#DIV/0!+#VALUE!+#REF!+#NAME?+#NUM!+#N/A+#???"},
        {"false", "1D 00", 0, 0, "False"},
        {"tNum exponent form", "1F 0000000000001C40  1F AC43D2D15D72323C  03", 0, 0, "7+1E-18"},
        {"fixed-count function", "1E 1000  21 1400", 0, 0, "SQRT(16)"},
        {"function without arguments", "21 0A00", 0, 0, "NA()"},
        {"tFunc index beyond the table", "1E 0100  21 7001", 0, 0, "?<368>?(1)"},
        {"last table entry", "24 0000 00C0  24 0000 01C0  22 02 6F01", 0, 0, "VARA(A1,B1)"},
        {"user-defined function named by tNameX", "39 0100 0300 0000  1E 0500  22 02 FF00", 0, 0,
         "ext1.3(5)"},
        {"user-defined function named by tName", "23 0100 0000  22 01 FF00", 0, 0, "#NAME?()"},
        {"tFuncVar index beyond the table", "17 01 00 46  1E 0200  22 02 0A80", 0, 0, "\"F\"(2)"},
        {"digit-named entry without arguments", "22 00 CA00", 0, 0, "202()"},
        {"CHOOSE skips the jump table",
         "1E 0100  19 04 0200 0800 0F00 1600  17 01 00 61  19 08 0B00  17 01 00 62  19 08 0400  22 03 6400",
         0, 0, "CHOOSE(1,\"a\",\"b\")"},
        {"space, volatile, if and goto attributes change nothing",
         "19 40 0100  19 01 0000  1E 0100  19 02 0400  1E 0200  19 08 0300  22 02 0100", 0, 0, "IF(1,2)"},
        {"defined name", "23 0100 0000", 0, 0, "#NAME?"},
        {"external name", "39 0200 0700 0000", 0, 0, "ext2.7"},
        {"tMemFunc sub-expression renders", "29 0900  24 0000 00C0  24 0100 01C0  11  19 10 0000", 0, 0,
         "SUM(A1:B2)"},
        {"reference errors", "2A 0000 0000  2B 0000 0000 0000 0000  03", 0, 0, "#REF!+#REF!"},
        {"3-D area has no quotes", "3B 0100 0000 0300 01C0 01C0", 0, 0, "2019!B1:B4"},
        {"3-D area error", "3D 0000 0000 0000 0000 0000", 0, 0, "Sheet2!#REF!"},
        {"3-D reference quotes and doubles inner quotes", "3A 0200 0400 0180", 0, 0, "'1 O''Neil'!$B5"},
        {"unknown EXTERNSHEET index", "3A 0900 0000 00C0", 0, 0, "#NAME!A1"},
        {"tAreaN resolved against the base cell", "2D 1200 0000 0200 FFC0", 20, 3, "$C$19:C21"},
        {"tRefN wraps above row 1", "2C FFFF 00C0", 0, 0, "A65536"},
        {"tRefN wraps left of column A", "2C 0000 FFC0", 0, 0, "IV1"},
        {"array formula cell names its master cell", "01 0300 0100", 5, 1, "B4"},
        {"unknown token ends the formula", "1E 0100  46 0000 0000 0000", 0, 0, "Unknown ptg[46]"},
        {"stop token", "1E 0100  00  1E 0200", 0, 0, "1"},
    });
}

// The array bytes are the seventh field, so the sheet list is left empty; each tArray token reads
// its elements from those bytes in turn, as the two-arrays case shows.
TEST(FormulaText, RendersArrayConstants) {
    std::vector<Case> cases = {
        {"two by two, row by row",
         "20 00000000000000",
         0,
         0,
         "{1,\"ab\";True,#DIV/0!}",
         {},
         "01 0100  01 000000000000F03F  02 0200 00 6162  04 01 00000000000000  10 07 00000000000000"},
        {"empty element and UTF-16 text",
         "20 00000000000000",
         0,
         0,
         "{,\"\xD6\xD0\"}",
         {},
         "01 0000  00 0000000000000000  02 0100 01 2D4E"},
        {"two arrays read their data in turn",
         "20 00000000000000  20 00000000000000  10",
         0,
         0,
         "{1},{2}",
         {},
         "00 0000 01 000000000000F03F  00 0000 01 0000000000000040"},
        {"unknown element kind",
         "20 00000000000000",
         0,
         0,
         "Bad element ID#3 in array",
         {},
         "01 0000  03 00"},
    };
    Check(cases);
}

TEST(FormulaText, RendersFixtureFormulas) {
    // Token lists of real files; sheet prefixes follow each workbook's EXTERNSHEET table.
    const std::vector<std::string> lo = {"2019!", "Calc!"};  // LibreOffice and Gnumeric
    // This list starts with an extra entry, so the same sheets sit one EXTERNSHEET index higher
    // than in lo, and the xlwt rows test that shift.
    const std::vector<std::string> xlwt = {"#REF!", "2019!", "Calc!"};
    const std::vector<std::string> profiles = {"AXISDATUMLEVELS!", "TRAVERSALCHAINAGE!"};
    Check({
        {"lo D3", "44010000c044010001c003", 2, 3, "A2+B2", lo},
        {"lo D4 3-D SUM", "3b00000000030001c001c019100000", 3, 3, "SUM(2019!B1:B4)", lo},
        {"lo D5 3-D ref", "5a0000010001c01e020005", 4, 3, "'2019'!B2*2", lo},
        {"lo D6", "44010000c0170500627261766f08", 5, 3, "A2&\"bravo\"", lo},
        {"lo D7 IF with jumps",
         "44010000c044010001c00d19020e00170700636861726c696519080f0017050064656c74611908030042030100", 6, 3,
         "IF(A2>B2,\"charlie\",\"delta\")", lo},
        {"lo D8", "5a0000000000c0", 7, 3, "'2019'!A1", lo},
        {"lo D9 empty string", "44010000c01e00000d1902070017000019080b00170100781908030042030100", 8, 3,
         "IF(A2>0,\"\",\"x\")", lo},
        {"lo D11 AND", "44010000c01e00000d44010001c01e00000d42022400", 10, 3, "AND(A2>0,B2>0)", lo},
        {"lo D12", "44010000c01e000006", 11, 3, "A2/0", lo},
        {"lo D13", "410a00", 12, 3, "NA()", lo},
        {"lo D14", "44010000c017030061626303", 13, 3, "A2+\"abc\"", lo},
        {"lo D15 ROUND", "44010000c01e0700061e0400411b00", 14, 3, "ROUND(A2/7,4)", lo},
        {"lo shared C at C19", "4c0000fec04c0000ffc0051e010003", 18, 2, "A19*B19+1", lo},
        {"lo shared C at C78", "4c0000fec04c0000ffc0051e010003", 77, 2, "A78*B78+1", lo},
        {"lo shared D at D19", "2d120000000200ffc019100000", 18, 3, "SUM($C$19:C19)", lo},
        {"lo shared D at D40", "2d120000000200ffc019100000", 39, 3, "SUM($C$19:C40)", lo},
        {"lo Summary B2 MAX", "3b01000100010000c001c042010700", 1, 1, "MAX(Calc!A2:B2)", lo},
        {"lo Summary B3", "5a0000010000c0", 2, 1, "'2019'!A2", lo},
        {"gnm D4 SUM as tFuncVar", "3b00000000030001c001c042010400", 3, 3, "SUM(2019!B1:B4)", lo},
        {"gnm D7 IF without jumps", "44010000c044010001c00d170700636861726c696517050064656c746142030100", 6,
         3, "IF(A2>B2,\"charlie\",\"delta\")", lo},
        {"gnm D19", "2512001200020002c042010400", 18, 3, "SUM($C$19:C19)", lo},
        {"xlwt D7 IF in reference class",
         "44010000c044010001c00d19020e00170700636861726c696519080f0017050064656c74611908030022030100", 6, 3,
         "IF(A2>B2,\"charlie\",\"delta\")", xlwt},
        {"xlwt Summary B2", "3b02000100010000c001c042010700", 1, 1, "MAX(Calc!A2:B2)", xlwt},
        {"lo_values string plus number", "170100611e010003", 26, 5, "\"a\"+1", lo},
        {"lo_from_xlsx boolean", "1d01", 26, 0, "True", lo},
        {"lo_from_xlsx error", "1c2a", 26, 3, "#N/A", lo},
        {"Excel string concat with spaces", "170300414243194000011703004445461940000108", 3, 1,
         "\"ABC\"&\"DEF\"", lo},
        {"Excel REPT", "170300666f6f1e0000411e00", 4, 1, "REPT(\"foo\",0)", lo},
        {"Excel 3-D area", "5b000001000e0001c001c0", 1, 2, "AXISDATUMLEVELS!B2:B15", profiles},
        {"Excel parenthesised 3-D difference", "44010002c044010001c05a0100010009c05a0100010008c004150504", 1,
         3, "C2-B2*(TRAVERSALCHAINAGE!J2-TRAVERSALCHAINAGE!I2)", profiles},
        {"Excel number", "44010003c01fec51b81e85ebc13f04", 1, 4, "D2-0.14", profiles},
        {"Excel SUM of a name", "23040000001910f20a", 11, 0, "SUM(#NAME?)", lo},
        {"Excel tMemFunc range of names", "290b0023180000002319000000111910ed13", 12, 0, "SUM(#NAME?:#NAME?)",
         lo},
        {"Excel intersection", "290b00231800000023190000000f1910ed13", 13, 0, "Unknown ptg[0F]", lo},
        {"Excel extended token", "491500180a00000c8025010003000c000c0023170000000f", 5, 0, "Unknown ptg[18]",
         lo},
        {"Excel list of names", "231800000019400001231900000042020400", 14, 0, "SUM(#NAME?,#NAME?)", lo},
        {"Excel numbers concatenated", "1fae47e17a14ae28401fa245b6f3fd644c4008", 24, 2, "12.34&56.789", lo},
        {"Excel volatile TODAY", "1901000041dd00", 25, 0, "TODAY()", lo},
        {"WPS array formula cell", "0100000000", 0, 0, "A1", lo},
    });
}

// A unary or binary operator short of operands renders a marker in the text instead of throwing,
// unlike the functions and parentheses in the next test.
TEST(FormulaText, MissingOperandsOfOperatorsShowInTheText) {
    Check({
        {"binary operator with one operand", "1E 0100  03", 0, 0, "<Val missing>"},
        {"binary operator with none", "05", 0, 0, "<Val missing>"},
        {"unary minus on nothing", "13", 0, 0, "<Val missing>"},
        {"percent on nothing", "14", 0, 0, "<Val missing>"},
    });
}

TEST(FormulaText, DamagedTokenListsRaiseAFileError) {
    struct Bad {
        const char* name;
        const char* tokens;
        const char* message;
    };
    // Messages are compared byte for byte, so these strings must equal the texts RenderFormula
    // puts in its EFileError exactly.
    const char* operands = "公式无效. 缺少运算数";
    const char* truncated = "读取公式出错";
    const Bad cases[] = {
        {"function with too few operands", "1E 0100  22 02 0400", operands},
        {"fixed function with too few operands", "21 1B00", operands},
        {"parenthesis on nothing", "15", operands},
        {"SUM attribute on nothing", "19 10 0000", operands},
        {"reference cut short", "24 0000 00", truncated},
        {"string longer than the list", "17 05 00 6162", truncated},
        {"UTF-16 string cut in a character", "17 01 01 2D", truncated},
        {"jump table past the end", "19 04 0500 0000", truncated},
        {"array without its values", "20 00000000000000", truncated},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Hex(c.tokens);
        try {
            // Called with the token bytes alone, with no array data after them.
            RenderFormula(bytes.data(), bytes.size(), 0, 0, Prefixes({}));
            // Reached only if RenderFormula returned; an exception other than EFileError escapes
            // the catch and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Every cut of every token list above either renders or raises EFileError; the buffer is exactly
// as long as the cut, so a read past it shows under the address sanitizer.
TEST(FormulaText, NeverReadsPastTheBytes) {
    // Lists from the cases above plus joined runs of tokens, so that cuts fall inside many kinds
    // of token and inside array data.
    const char* lists[] = {
        "44010000c044010001c00d19020e00170700636861726c696519080f0017050064656c74611908030042030100",
        "1E 0100  19 04 0200 0800 0F00 1600  17 01 00 61  19 08 0B00  17 01 00 62  19 08 0400  22 03 6400",
        "3b00000000030001c001c019100000  5a0000010001c01e020005  39 0100 0300 0000  1F 000000000000E03F",
        "2d120000000200ffc019100000  2C FFFF 02C0  17 02 01 2D4E 8765  29 0500 2B 0000 0000 0000 0000 3D",
        ("20 00000000000000  01 0100  01 000000000000F03F  02 0200 01 2D4E 8765  04 01 00000000000000  10 07 "
         "00000000000000"),
    };
    for (const char* list : lists) {
        std::vector<uint8_t> all = Hex(list);
        for (size_t cut = 0; cut <= all.size(); ++cut) {
            // A fresh vector of exactly cut bytes, so that a read past it leaves the heap block
            // and the sanitizer reports it.
            std::vector<uint8_t> bytes(all.begin(), all.begin() + cut);
            // Each cut is tried once as a token list that fills the buffer and once with at most 8
            // bytes of tokens and the rest as trailing data; for a cut of 20 the lengths are 20
            // and 8.
            for (size_t length : {cut, std::min<size_t>(cut, 8)}) {
                try {
                    // The text is ignored; only reads beyond the buffer or an exception other than
                    // EFileError would fail here.
                    RenderFormula(bytes.data(), length, bytes.size(), 3, 3, Prefixes({"S!"}));
                } catch (const EFileError&) {
                }
            }
        }
    }
    // A null buffer gives "[ERROR]" rather than throwing, whether its stated length is 0 or 5.
    EXPECT_EQ(RenderFormula(nullptr, 0, 0, 0, Prefixes({})), "[ERROR]");
    EXPECT_EQ(RenderFormula(nullptr, 5, 0, 0, Prefixes({})), "[ERROR]");
}

TEST(FormulaText, WithoutAResolverSheetsAreUnknown) {
    std::vector<uint8_t> bytes = Hex("3A 0000 0000 00C0");
    // With no resolver, the 3-D prefix falls back to the same "#NAME!" that Prefixes gives for an
    // unknown index.
    EXPECT_EQ(RenderFormula(bytes.data(), bytes.size(), 0, 0, nullptr), "#NAME!A1");
}

// The table against xlrd's reading of the same BIFF8 function numbers
// (tests/data/gen/make_xlrd_functions.py).
TEST(FormulaText, FunctionTableAgreesWithXlrd) {
    // Where the two differ, ours follows [MS-XLS] Ftab: FIXED's decimals are optional, number 92 is
    // SERIES (SERIESSUM is an add-in function, called by name), GETPIVOTDATA takes field and item
    // pairs. Numbers from 368 on (BAHTTEXT, the Thai functions, RTD) are not in our table: such a call
    // shows its number.
    const std::set<int> deviations = {14, 92, 358};
    // The CSV sits in the test data directory; without it the test stops here.
    std::ifstream in(test::DataPath("xlrd_functions.csv"));
    ASSERT_TRUE(in.is_open());
    std::string line;
    // The first line is a header.
    std::getline(in, line);
    int rows = 0, compared = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string index, name, least, most;
        std::getline(fields, index, ',');
        std::getline(fields, name, ',');
        std::getline(fields, least, ',');
        std::getline(fields, most, ',');
        ++rows;
        // stoi throws on a non-numeric field, which fails the test.
        const int i = std::stoi(index);
        const TFormulaFunction* f = FormulaFunction(i);
        // Numbers past the table must come back null instead of indexing beyond it.
        if (i >= kFormulaFunctionCount) {
            EXPECT_EQ(f, nullptr) << line;
            continue;
        }
        ASSERT_NE(f, nullptr) << line;
        if (deviations.count(i))
            continue;
        EXPECT_EQ(f->name, name) << line;
        EXPECT_EQ(f->minArgs, std::stoi(least)) << line;
        EXPECT_EQ(f->maxArgs, std::stoi(most)) << line;
        ++compared;
    }
    // Every row ends one of three ways, so 260 rows = 245 compared + 3 deviations + 12 numbers
    // past the table.
    EXPECT_EQ(rows, 260);
    EXPECT_EQ(compared, 245);
    // FIXED is among the deviations, so its argument range is checked here by hand: 1 to 3.
    const TFormulaFunction* fixed = FormulaFunction(14);
    EXPECT_EQ(std::string(fixed->name) + " " + std::to_string(fixed->minArgs) + " " +
                  std::to_string(fixed->maxArgs),
              "FIXED 1 3");
    EXPECT_STREQ(FormulaFunction(92)->name, "SERIES");
    EXPECT_STREQ(FormulaFunction(358)->name, "GETPIVOTDATA");
}

TEST(FormulaText, FunctionTableNamesEveryNumber) {
    // Exactly the entries without a function are named by their index; every name is distinct.
    std::set<int> byIndex;
    std::set<std::string> names;
    for (int i = 0; i < kFormulaFunctionCount; ++i) {
        const TFormulaFunction* f = FormulaFunction(i);
        ASSERT_NE(f, nullptr);
        EXPECT_LE(f->minArgs, f->maxArgs) << i;
        names.insert(f->name);
        // A name starting with a digit marks a number without a function and must be that number
        // itself, e.g. entry 202 named "202", the text the digit-named render case shows.
        if (f->name[0] >= '0' && f->name[0] <= '9') {
            EXPECT_EQ(std::string(f->name), std::to_string(i));
            byIndex.insert(i);
        }
    }
    EXPECT_EQ(byIndex, (std::set<int>{202, 203, 217, 218, 249, 250, 255, 333}));
    // A set as large as the table means no two entries share a name.
    EXPECT_EQ(names.size(), static_cast<size_t>(kFormulaFunctionCount));
    // Both ends of the range are checked: -1 and kFormulaFunctionCount give null.
    EXPECT_EQ(FormulaFunction(-1), nullptr);
    EXPECT_EQ(FormulaFunction(kFormulaFunctionCount), nullptr);
}

TEST(FormulaText, ColumnLetters) {
    // Columns are zero-based; with n = col + 1 in bijective base 26, 701 gives 702 = 26*26 + 26,
    // "ZZ", and 702 gives 703 = 676 + 26 + 1, "AAA".
    const std::pair<int, const char*> cases[] = {{0, "A"},     {25, "Z"},     {26, "AA"},  {51, "AZ"},
                                                 {52, "BA"},   {200, "GS"},   {255, "IV"}, {701, "ZZ"},
                                                 {702, "AAA"}, {16383, "XFD"}};
    for (const auto& [col, letters] : cases)
        EXPECT_EQ(ColumnLetters(col), letters) << col;
    // Arguments are column, row, then the dollar flags for column and row; column 27 is AB and
    // zero-based row 9 shows as 10.
    EXPECT_EQ(CellReferenceText(27, 9, true, false), "$AB10");
    EXPECT_EQ(CellReferenceText(27, 9, false, true), "AB$10");
}

}  // namespace
}  // namespace pelsora
