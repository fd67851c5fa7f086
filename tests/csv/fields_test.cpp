// Fields as real files hold them: how they split, and which become numbers.
#include <gtest/gtest.h>

#include "csv/csv_parse.h"
#include "csv_support.h"
#include "platform/codepage.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

// Each case is one record "x,<field>,y". The test checks that the middle field's text comes
// through as written after unquoting. It checks whether that field's value type is zvtNumber or
// zvtString. The x and y cells must stay whole, which shows that no quote, delimiter or line end
// inside the field spilled into its neighbours.
TEST(CsvFields, TrickyFieldsKeepTheirTextAndOnlyPlainDecimalsBecomeNumbers) {
    struct Case {
        const char* name;
        const char* line;  // one record "x,<field>,y" as written in the file
        const char* text;  // what the middle cell shows
        // True when the middle cell must come back as zvtNumber, false for zvtString; its shown
        // text may differ from the field, as "-0" shows "0".
        bool number;
    };
    const Case cases[] = {
        {"a whole number", "x,42,y", "42", true},
        {"a negative decimal", "x,-1200.50,y", "-1200.5", true},
        {"a quoted number is still a number", "x,\"8500\",y", "8500", true},
        {"zero", "x,0,y", "0", true},
        {"zero point something", "x,0.35,y", "0.35", true},
        {"negative zero shows as zero", "x,-0,y", "0", true},
        {"an exponent", "x,1.5E-07,y", "1.5E-07", true},
        {"a lower-case exponent with sign", "x,2e+3,y", "2000", true},
        {"15 significant digits", "x,123456789012345,y", "123456789012345", true},
        {"15 digits after leading zeros of a fraction", "x,0.000123456789012345,y", "0.000123456789012345",
         true},
        {"a leading zero stays text", "x,007,y", "007", false},
        {"a leading zero before the point of a whole part", "x,00.5,y", "00.5", false},
        {"16 digits stay text", "x,1234567890123456,y", "1234567890123456", false},
        {"an 18-digit ID card number stays text", "x,110101199003077777,y", "110101199003077777", false},
        {"trailing zeros count as digits", "x,1000000000000000,y", "1000000000000000", false},
        {"no digit before the point", "x,.5,y", ".5", false},
        {"no digit after the point", "x,5.,y", "5.", false},
        {"a plus sign", "x,+5,y", "+5", false},
        {"a thousands separator (quoted)", "x,\"1,234\",y", "1,234", false},
        {"a decimal comma (quoted)", "x,\"3,5\",y", "3,5", false},
        {"full-width digits", "x,１２３,y", "１２３", false},
        {"spaces around a number", "x, 12 ,y", " 12 ", false},
        {"an exponent without digits", "x,1e,y", "1e", false},
        {"an exponent beyond a double", "x,1e999,y", "1e999", false},
        {"a hexadecimal number", "x,0x1A,y", "0x1A", false},
        {"infinity", "x,inf,y", "inf", false},
        {"a date", "x,2024-01-05,y", "2024-01-05", false},
        {"a percentage", "x,15%,y", "15%", false},
        {"doubled quotes inside quotes", "x,\"他说\"\"好\"\"\",y", "他说\"好\"", false},
        {"a quoted delimiter", "x,\"a,b\",y", "a,b", false},
        {"a quoted CR LF", "x,\"a\r\nb\",y", "a\r\nb", false},
        {"a quoted LF", "x,\"a\nb\",y", "a\nb", false},
        {"a quote inside an unquoted field is a character", "x,5\"2,y", "5\"2", false},
        {"text after the closing quote joins the field", "x,\"ab\"cd,y", "abcd", false},
        {"leading spaces before a quote keep it", "x, \"a\",y", " \"a\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid grid;
        // Every case ends with CR LF, so the quoted CR LF and LF cases also check that a line end
        // inside quotes does not end the record.
        ReadText(grid, std::string(c.line) + "\r\n");
        EXPECT_EQ(grid.Cells(1, 1).AsString(), u"x");
        EXPECT_EQ(grid.Cells(2, 1).AsString(), Utf8ToUtf16(c.text));
        EXPECT_EQ(grid.Cells(2, 1).ValueType(), c.number ? zvtNumber : zvtString);
        EXPECT_EQ(grid.Cells(3, 1).AsString(), u"y");
        // Counts include the fixed row and column: one record of three fields gives 2 rows and 4
        // columns.
        EXPECT_EQ(grid.RowCount(), 2);
        EXPECT_EQ(grid.ColCount(), 4);
    }
}

TEST(CsvFields, RecordsEndAtAnyLineEndAndKeepTheirShape) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> rows;  // the cells' texts, "" for no cell
        int rowCount, colCount;                      // without the fixed row and column
    };
    const Case cases[] = {
        {"CR LF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, 2, 2},
        {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, 2, 2},
        {"CR", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}, 2, 2},
        {"no line end after the last record", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, 2, 2},
        {"an empty line is an empty record", "a,b\n\nc,d\n", {{"a", "b"}, {"", ""}, {"c", "d"}}, 3, 2},
        {"ragged rows", "a\nb,c,d\ne,f\n", {{"a", "", ""}, {"b", "c", "d"}, {"e", "f", ""}}, 3, 3},
        {"a delimiter at the end adds an empty field",
         "a,b,\nc,d,\n",
         {{"a", "b", ""}, {"c", "d", ""}},
         2,
         3},
        {"empty lines at the end are records", "a,b\n\n\n", {{"a", "b"}, {"", ""}, {"", ""}}, 3, 2},
        {"a quote left open runs to the end", "a,\"b\nc,d\n", {{"a", "b\nc,d\n"}}, 1, 2},
        {"an empty quoted field makes no cell", "a,\"\",b\n", {{"a", "", "b"}}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid grid;
        ReadText(grid, c.text);
        // The expected counts leave out the fixed row and column, so one is added to each; "ragged
        // rows" has 3 records and at most 3 fields, so the grid is 4 by 4.
        EXPECT_EQ(grid.RowCount(), c.rowCount + 1);
        EXPECT_EQ(grid.ColCount(), c.colCount + 1);
        for (size_t r = 0; r < c.rows.size(); ++r) {
            for (size_t col = 0; col < c.rows[r].size(); ++col) {
                // Cells are addressed column first, and both indices move one past the fixed
                // column and row, so rows[0][0] is Cells(1, 1).
                const int gc = static_cast<int>(col) + 1, gr = static_cast<int>(r) + 1;
                EXPECT_EQ(grid.Cells(gc, gr).AsString(), Utf8ToUtf16(c.rows[r][col]))
                    << "row " << gr << " col " << gc;
                // AsString gives "" both for an empty field and for a missing cell, so CellAt is
                // what shows that an empty field, quoted or not, creates no cell at all.
                if (c.rows[r][col].empty()) {
                    EXPECT_EQ(grid.CellAt(gc, gr), nullptr) << "an empty field makes no cell";
                }
            }
        }
    }
}

// Candidates are ',', ';', TAB and '|'. The expected winner splits the lines most consistently,
// then the one giving more fields, then the earliest in that order. In "a,b;c;d", for example,
// both ',' and ';' are steady, but ';' gives 3 fields against 2, so it wins.
TEST(CsvFields, TheDelimiterIsTheOneThatSplitsTheFirstRecordsMostConsistently) {
    struct Case {
        const char* name;
        const char* text;
        char16_t delimiter;
    };
    const Case cases[] = {
        {"commas", "a,b,c\n1,2,3\n", u','},
        {"semicolons with decimal commas", "Artikel;Preis;Menge\nA;1,5;2\nB;12,75;1\n", u';'},
        {"tabs with commas in the text", "name\tnote\nx\ta, b, c\ny\td\n", u'\t'},
        {"bars", "a|b|c\n1|2|3\n", u'|'},
        {"a quoted header holding semicolons", "\"a;b\",c\n\"d;e\",f\n", u','},
        {"one column: a comma", "a\nb\nc\n", u','},
        {"a ragged first line does not win over a steady delimiter", "title, 2024\na;b;c\n1;2;3\n4;5;6\n",
         u';'},
        {"equal consistency: more fields win", "a,b;c;d\ne,f;g;h\n", u';'},
        {"equal in all: the order , ; TAB |", "a,b;c\nd,e;f\n", u','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectCsvDelimiter(Utf8ToUtf16(c.text)), c.delimiter);
    }
    // What we write is split at the delimiter written, also when the texts hold the other ones.
    for (char16_t d : {u',', u';', u'\t', u'|'}) {
        TDezeDataGrid pane;
        // The pane is read with ';' given, so its cells hold commas, TABs, bars and semicolons.
        // Each pass writes it with delimiter d and reads it back with nothing told. Detection must
        // find d, and "c|d" must stay one cell even when d is '|'.
        ReadText(pane, "\"1,5\";\"a\tb\";c|d;\"x;y\"\n2;\"e,f\";g;h\n", u';');
        TDezeDataGrid back;
        EXPECT_EQ(ReadText(back, CsvBytesFromGrid(pane, {TCsvEncoding::Utf8, d})).Delimiter, d);
        EXPECT_EQ(back.Cells(3, 1).AsString(), u"c|d");
    }
    // A first field that starts with U+FEFF is no byte order mark when read again.
    TDezeDataGrid bomText;
    // With plain Utf8 no byte order mark is written, so a leading U+FEFF in the first cell must be
    // written so that the reader keeps it as text rather than dropping it as a mark.
    bomText.Cells(1, 1).SetAsString(u"\uFEFFa");
    TDezeDataGrid bomBack;
    ReadText(bomBack, CsvBytesFromGrid(bomText, {TCsvEncoding::Utf8, u','}));
    EXPECT_EQ(bomBack.Cells(1, 1).AsString(), u"\uFEFFa");
    // A .tsv is split at TABs whatever the content says.
    TDezeDataGrid grid;
    // Passing CsvDelimiterFor's result overrides detection. Only the file name's extension counts,
    // in any case, so a .tsv directory holding a .csv file gives nullopt.
    EXPECT_EQ(ReadText(grid, "a,b\tc\n", CsvDelimiterFor("a.tsv")).Delimiter, u'\t');
    EXPECT_EQ(grid.Cells(1, 1).AsString(), u"a,b");
    EXPECT_EQ(CsvDelimiterFor("/x/bank.TSV"), u'\t');
    EXPECT_EQ(CsvDelimiterFor("/x.tsv/bank.csv"), std::nullopt);
}

}  // namespace
