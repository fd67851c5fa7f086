// Files once read or saved wrong (tests/data/gen/make_csv_faults.py), the choice of delimiter against
// real exports and Python's csv module, and saving: records up to their last cell, numbers as written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "csv/csv_parse.h"
#include "csv/grid_entry.h"
#include "csv/text_codec.h"
#include "csv_support.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "support/required.h"
#include "support/run_program.h"
#include "support/test_files.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

std::string Fault(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/csv/faults/" + name;
}

// The pane's shown texts row by row, each row without the empty texts at its end.
std::vector<std::vector<std::string>> Table(TDezeDataGrid& grid) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < grid.RowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 1; c < grid.ColCount(); ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            row.push_back(cell ? Utf16ToUtf8(grid.Cells(c, r).Text()) : "");
        }
        while (!row.empty() && row.back().empty())
            row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

TEST(CsvFaults, FilesWhoseOtherDelimitersOnlyOccurInsideQuotesOpenSplitAtTheirOwn) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* file;
        char16_t delimiter;
        Rows rows;
    };
    const Case cases[] = {
        {"semicolon_quoted_decimal_commas.csv",
         u';',
         {{"01.01.2024", "1,50"}, {"02.01.2024", "-12,00"}, {"03.01.2024", "1.234,56"}}},
        {"tab_quoted_semicolon.txt", u'\t', {{"x", "Smith; John"}, {"y", "Doe; Jane"}}},
        {"own_output_quoted_semicolons.csv", u',', {{"x", "a;b;c"}}},
        // Split at the commas the records have more fields than a pane takes: they are not refused.
        {"semicolon_commas_in_text.csv",
         u';',
         {{"a", std::string(20000, ',')}, {"b", std::string(20000, ',')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TDezeDataGrid grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColCount(1);
        EXPECT_EQ(LoadFromCsv(grid, Fault(c.file)).Delimiter, c.delimiter);
        EXPECT_EQ(Table(grid), c.rows);
    }
}

TEST(CsvDetection, QuotesCountAlikeForEveryCandidate) {
    struct Case {
        const char* name;
        std::string text;
        char16_t delimiter;
    };
    std::string singleColumn;
    for (int i = 0; i < 30; ++i)
        singleColumn += "\"a,b|c\"\n";
    const Case cases[] = {
        // Exports as banks and business programs write them.
        {"German bank export, every field quoted",
         "\"Auftragskonto\";\"Buchungstag\";\"Verwendungszweck\";\"Betrag\"\n"
         "\"DE12\";\"01.02.24\";\"Miete, Februar\";\"-850,00\"\n"
         "\"DE12\";\"03.02.24\";\"Lohn; Januar\";\"2.100,00\"\n",
         u';'},
        {"spreadsheet TAB export with a quoted text over two lines",
         "a\tb\tc\n\"x, y\nz; w\"\t1\t2\n\"p|q\"\t3\t4\n", u'\t'},
        {"bar export with quoted commas and semicolons", "k|v\n1|\"a,b,c\"\n2|\"d;e;f\"\n", u'|'},
        {"comma export with quoted TABs and bars", "k,v\n1,\"a\tb\tc\"\n2,\"d|e|f\"\n", u','},
        {"a quote in the middle of a field is an ordinary character", "a;5\" tube;c\nd;e;f\n", u';'},
        {"no candidate outside quotes: a comma, reading one column", singleColumn, u','},
        {"the first record with a candidate outside quotes decides", singleColumn + "\"x,y\";z\n", u';'},
        {"ragged records of our own: the only candidate outside quotes", "a|b|c\nd\n\"\"\ne|\"f,g\"\n", u'|'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectCsvDelimiter(Utf8ToUtf16(c.text)), c.delimiter);
    }
}

// Tables written by Python's csv module in each delimiter and quoting style, with the other
// delimiters inside their quoted fields: the delimiter found is the one written, and the pane holds
// what Python's csv module reads with it.
TEST(CsvDetection, PythonsCsvModuleReadsWhatThePaneHoldsWithTheDelimiterFound) {
    TempDir dir;
    const std::string script = std::string(PELSORA_CSV_TESTS) + "/python_tables.py";
    const std::string manifest =
        CommandOutput("/usr/bin/python3 " + Quote(script) + " write " + Quote(dir.Path()));
    ASSERT_FALSE(manifest.empty());
    const nlohmann::json files = nlohmann::json::parse(manifest);
    ASSERT_GT(files.size(), 50u);
    nlohmann::json found = nlohmann::json::array();
    for (const nlohmann::json& f : files) {
        const std::string path = f["path"];
        SCOPED_TRACE(path);
        TDezeDataGrid grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColCount(1);
        const TCsvFormat format = LoadFromCsv(grid, path);
        EXPECT_EQ(Utf16ToUtf8(std::u16string(1, format.Delimiter)), f["delimiter"].get<std::string>());
        found.push_back({{"path", path},
                         {"encoding", f["encoding"]},
                         {"delimiter", Utf16ToUtf8(std::u16string(1, format.Delimiter))},
                         {"rows", Table(grid)}});
    }
    const std::string foundPath = dir.File("found.json");
    WriteFile(foundPath, found.dump());
    const std::string out = CommandOutput("/usr/bin/python3 " + Quote(script) + " check " + Quote(foundPath));
    EXPECT_EQ(out, "ok\n");
}

TEST(CsvSave, RecordsEndAtTheirLastCellAndAreWrittenAsTheyAreMade) {
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    LoadFromCsv(grid, Fault("commas_then_empty_lines.csv"));
    ASSERT_EQ(grid.RowCount(), 1 + 40001);
    ASSERT_EQ(grid.ColCount(), 1 + 16384);
    const std::string bytes = CsvBytesFromGrid(grid, {TCsvEncoding::Utf8, u','});
    // One empty field per record, never a delimiter for a column without a cell.
    EXPECT_EQ(bytes.size(), 40001u * 4);
    TDezeDataGrid back;
    ReadText(back, bytes);
    EXPECT_EQ(back.RowCount(), grid.RowCount());
    for (const auto& row : Table(back))
        EXPECT_TRUE(row.empty());

    // Cells in the middle of a row keep their places; nothing follows the last one.
    TDezeDataGrid pane;
    ReadText(pane, "a,,b,,,\n,,c\n\n,,,,,d\n");
    EXPECT_EQ(CsvBytesFromGrid(pane, {TCsvEncoding::Utf8, u','}), "a,,b\r\n,,c\r\n\"\"\r\n,,,,,d\r\n");

    TempDir dir;
    const std::string path = dir.File("saved.csv");
    SaveToCsv(pane, path, {TCsvEncoding::Utf16Le, u';'});
    EXPECT_EQ(ReadFile(path), EncodeCsvText(u"a;;b\r\n;;c\r\n\"\"\r\n;;;;;d\r\n", TCsvEncoding::Utf16Le));
}

// A field is the text the grid gives the cell's value (TZcCell::AsString), whatever its kind: numbers
// of every size and form, whole numbers to their limits, truth values, errors, texts, formulas.
TEST(CsvSave, EachValueIsWrittenAsTheGridsTextOfIt) {
    const TZcValue values[] = {
        TZcValue::FromNumber(0),          TZcValue::FromNumber(-0.0),
        TZcValue::FromNumber(4181.3),     TZcValue::FromNumber(-1.5e-7),
        TZcValue::FromNumber(1e15),       TZcValue::FromNumber(123456789012345.6),
        TZcValue::FromNumber(5e-324),     TZcValue::FromNumber(-1.7e308),
        TZcValue::FromNumber(0.1 + 0.2),  TZcValue::FromNumber(INFINITY),
        TZcValue::FromNumber(NAN),        TZcValue::FromInteger(0),
        TZcValue::FromInteger(-7),        TZcValue::FromInteger(INT32_MAX),
        TZcValue::FromInteger(INT32_MIN), TZcValue::FromBoolean(true),
        TZcValue::FromBoolean(false),     TZcValue::FromError(0x07),
        TZcValue::FromError(0x2A),        TZcValue::FromString(u"a longer text than any short one"),
        TZcValue::FromString(u"库存560"), TZcValue::FromFormula(u"=SUM(A1:A3)"),
    };
    TDezeDataGrid grid;
    grid.SetRowCount(1 + static_cast<int>(std::size(values)));
    grid.SetColCount(2);
    std::u16string expected;
    for (size_t i = 0; i < std::size(values); ++i) {
        const int row = 1 + static_cast<int>(i);
        grid.EnsureCell(1, row).SetValue(values[i]);
        expected += grid.Cells(1, row).AsString() + u"\r\n";
    }
    EXPECT_EQ(CsvBytesFromGrid(grid, {TCsvEncoding::Utf16Le, u';'}),
              EncodeCsvText(expected, TCsvEncoding::Utf16Le));
}

TEST(CsvSave, NumbersReadFromTextKeepTheTextTheyWereWrittenAs) {
    const std::string path = Fault("bank_statement_decimals.csv");
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    const TCsvFormat format = LoadFromCsv(grid, path);
    ASSERT_EQ(format, (TCsvFormat{TCsvEncoding::Gb18030, u','}));
    // The comparisons see the number; the pane shows it as written.
    EXPECT_EQ(grid.Cells(3, 2).ValueType(), zvtNumber);
    EXPECT_EQ(grid.Cells(3, 2).AsString(), u"4181.3");
    EXPECT_EQ(grid.Cells(3, 2).Text(), u"4181.30");
    EXPECT_EQ(grid.Cells(3, 3).Text(), u"-3.80");
    EXPECT_EQ(grid.Cells(3, 5).Text(), u"-1000");
    EXPECT_EQ(CsvBytesFromGrid(grid, format, TCsvNumbers::AsShown), ReadFile(path));
    // Under General, as any other pane is saved, the numbers are written as General shows them.
    EXPECT_NE(CsvBytesFromGrid(grid, format).find("4181.3,12000\r\n"), std::string::npos);

    // A number changed after reading is written as it is when its format does not show it exactly.
    grid.Cells(3, 2).SetAsFloat(4181.305);
    grid.Cells(4, 3).SetAsFloat(11990.5);
    const std::string saved = CsvBytesFromGrid(grid, format, TCsvNumbers::AsShown);
    EXPECT_NE(saved.find("4181.305,12000.00\r\n"), std::string::npos);
    EXPECT_NE(saved.find("-3.80,11990.50\r\n"), std::string::npos);
}

TEST(CsvSave, EveryFormOfANumberIsWrittenBackAsTheFileHadIt) {
    struct Case {
        const char* field;
        const char* general;  // what the comparisons see
    };
    const Case cases[] = {
        {"1e5", "100000"},  {"1E5", "100000"},   {"1E+05", "100000"},  {"1e+5", "100000"},
        {"1e-05", "1E-05"}, {"-1.5e3", "-1500"}, {"1.50e3", "1500"},   {"12e3", "12000"},
        {"0e0", "0"},       {"1E+20", "1E+20"},  {"-0", "0"},          {"-0.0", "0"},
        {"-0.00e0", "0"},   {"0.10", "0.1"},     {"0.00001", "1E-05"}, {"4181.30", "4181.3"},
        {"+5", "+5"},       {".5", ".5"},        {"5.", "5."},         {"007", "007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TDezeDataGrid grid;
        ReadText(grid, std::string(c.field) + ",x\n");
        EXPECT_EQ(Utf16ToUtf8(grid.Cells(1, 1).AsString()), c.general);
        EXPECT_EQ(Utf16ToUtf8(grid.Cells(1, 1).Text()), c.field) << "the pane shows the field";
        EXPECT_EQ(CsvBytesFromGrid(grid, {TCsvEncoding::Utf8, u','}, TCsvNumbers::AsShown),
                  std::string(c.field) + ",x\r\n");
    }

    // Once the cell holds another number, it is written as General shows it.
    TDezeDataGrid changed;
    ReadText(changed, "1e5,-0\n");
    changed.Cells(1, 1).SetAsFloat(5);
    changed.Cells(2, 1).SetAsFloat(0);
    EXPECT_EQ(CsvBytesFromGrid(changed, {TCsvEncoding::Utf8, u','}, TCsvNumbers::AsShown), "5,0\r\n");
}

TEST(CsvSave, ACharacterGb18030LacksFailsTheSaveNamingIt) {
    // glibc's GB18030 maps a few private-use code points nowhere.
    std::u16string lacking;
    for (char32_t u = 0xE000; u < 0xF900 && lacking.empty(); ++u) {
        std::string out;
        size_t at = 0;
        if (!EncodeCsvBody(std::u16string(1, static_cast<char16_t>(u)), TCsvEncoding::Gb18030, out, &at))
            lacking = std::u16string(1, static_cast<char16_t>(u));
    }
    PELSORA_REQUIRE(!lacking.empty(), "a glibc whose GB18030 lacks a private-use character");
    TDezeDataGrid grid;
    ReadText(grid, "a,b\n张,c\n");
    grid.Cells(2, 2).SetAsString(u"x" + lacking);
    TempDir dir;
    const std::string path = dir.File("saved.csv");
    WriteFile(path, "before");
    try {
        SaveToCsv(grid, path, {TCsvEncoding::Gb18030, u','});
        ADD_FAILURE() << "saved";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::Unencodable);
        const std::string message = e.what();
        EXPECT_NE(message.find("第 2 行"), std::string::npos) << message;
        EXPECT_NE(message.find(Utf16ToUtf8(lacking)), std::string::npos) << message;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lacking[0]));
        EXPECT_NE(message.find(code), std::string::npos) << message;
    }
    EXPECT_EQ(ReadFile(path), "before") << "the file is left as it was";
}

}  // namespace
