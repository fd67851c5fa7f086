// Files as other programs write them (tests/data/gen/make_csv_fixtures.py): each opens with the
// statement's texts and number cells; each saved pane reads back the same in Python's csv module and
// in LibreOffice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "csv/grid_entry.h"
#include "csv/text_codec.h"
#include "platform/codepage.h"
#include "support/required.h"
#include "support/run_program.h"
#include "support/test_files.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

// Fixture paths sit in the csv folder under PELSORA_TEST_DATA.
std::string CsvData(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/csv/" + name;
}

struct Fixture {
    const char* file;
    TCsvFormat format;
};

// Each file is paired with the format LoadFromCsv must report for it; the gbk-named file must be
// reported as Gb18030.
const Fixture kFixtures[] = {
    {"py_utf8_bom_comma.csv", {TCsvEncoding::Utf8Bom, u','}},
    {"py_utf8_semicolon_lf.csv", {TCsvEncoding::Utf8, u';'}},
    {"py_utf16le_tab.txt", {TCsvEncoding::Utf16Le, u'\t'}},
    {"py_utf16be_bar_cr_quoted.csv", {TCsvEncoding::Utf16Be, u'|'}},
    {"py_gbk_comma.csv", {TCsvEncoding::Gb18030, u','}},
    {"py_gb18030_tab.tsv", {TCsvEncoding::Gb18030, u'\t'}},
    {"lo_utf8_comma.csv", {TCsvEncoding::Utf8, u','}},
    {"lo_gb18030_semicolon.csv", {TCsvEncoding::Gb18030, u';'}},
    {"lo_unicode_tab.txt", {TCsvEncoding::Utf16Le, u'\t'}},
};

// One fixed row and column put the data from (1, 1) on, outside the ranges Cells and Texts walk;
// returning the grid lets the call nest inside LoadFromCsv.
TDezeDataGrid& Pane(TDezeDataGrid& grid) {
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    return grid;
}

// The pane's cells as the statement lists them: [text, "n" or "s"], [] for no cell.
nlohmann::json Cells(const TDezeDataGrid& grid) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 1; r < grid.RowCount(); ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 1; c < grid.ColCount(); ++c) {
            // A missing cell and a zvtNull cell both give [], and every type other than zvtNumber
            // is tagged "s".
            const TZcCell* cell = grid.CellAt(c, r);
            if (!cell || cell->ValueType() == zvtNull)
                row.push_back(nlohmann::json::array());
            else
                row.push_back({Utf16ToUtf8(cell->AsString()), cell->ValueType() == zvtNumber ? "n" : "s"});
        }
        rows.push_back(row);
    }
    return rows;
}

// The texts of the cells, row by row ("" for no cell): what a reader without types sees.
nlohmann::json Texts(const TDezeDataGrid& grid) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 1; r < grid.RowCount(); ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 1; c < grid.ColCount(); ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            // Trailing "" entries are kept here; the Python test trims them, while the LibreOffice
            // test compares them as they are.
            row.push_back(cell ? Utf16ToUtf8(cell->AsString()) : "");
        }
        rows.push_back(row);
    }
    return rows;
}

// All fixtures must load to the one statement.expected.json, whatever their encoding, delimiter
// and line ends.
TEST(CsvFixtures, EachOpensWithTheStatementsTextsAndNumbersInItsOwnFormat) {
    const nlohmann::json expected = nlohmann::json::parse(ReadFile(CsvData("statement.expected.json")));
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        TDezeDataGrid grid;
        EXPECT_EQ(LoadFromCsv(Pane(grid), CsvData(f.file)), f.format);
        EXPECT_EQ(Cells(grid), expected);
    }
}

// Each fixture saved in its own format and in ours; the independent readers get the same texts.
class SavedPanes : public ::testing::Test {
  protected:
    // One saved file: where it is, the format it was written in, and the texts its source pane
    // held, which each reader must reproduce.
    struct Saved {
        std::string path;
        TCsvFormat format;
        nlohmann::json texts;
    };
    // Each fixture is loaded and saved twice: in its own format and in a default-constructed
    // TCsvFormat. The stem stops at the first dot, so "py_gbk_comma.csv" yields
    // "py_gbk_comma_own.csv" and "py_gbk_comma_ours.csv".
    void SetUp() override {
        for (const Fixture& f : kFixtures) {
            TDezeDataGrid grid;
            LoadFromCsv(Pane(grid), CsvData(f.file));
            const std::string stem = std::string(f.file).substr(0, std::string(f.file).find('.'));
            for (const TCsvFormat& format : {f.format, TCsvFormat{}}) {
                const std::string path = dir.File(stem + (format == f.format ? "_own.csv" : "_ours.csv"));
                SaveToCsv(grid, path, format);
                saved.push_back({path, format, Texts(grid)});
            }
        }
    }
    // The temporary directory holds every saved file for the test's whole run.
    TempDir dir;
    std::vector<Saved> saved;
};

const char* PythonEncoding(TCsvEncoding e) {
    switch (e) {
        case TCsvEncoding::Utf8Bom:
            return "utf-8-sig";
        case TCsvEncoding::Utf8:
            return "utf-8";
        case TCsvEncoding::Utf16Le:
        case TCsvEncoding::Utf16Be:
            return "utf-16";  // the BOM tells the byte order
        case TCsvEncoding::Gb18030:
            return "gb18030";
    }
    return "";
}

TEST_F(SavedPanes, PythonsCsvModuleReadsTheSameTexts) {
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.path);
        const std::string script =
            "import csv, json, sys\n"
            "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
            "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3]))))\n";
        // The script gets the path, the Python codec name and the delimiter as one UTF-8
        // character, each quoted for the shell, and prints all rows as one JSON array.
        const std::string out = CommandOutput("/usr/bin/python3 -c " + Quote(script) + " " + Quote(s.path) +
                                              " " + PythonEncoding(s.format.Encoding) + " " +
                                              Quote(Utf16ToUtf8(std::u16string(1, s.format.Delimiter))));
        ASSERT_FALSE(out.empty());
        // A record ends at its last field with a text: Python's rows end there too.
        nlohmann::json texts = s.texts;
        // For example, ["a", "b", ""] becomes ["a", "b"], and a row of empty texts becomes [].
        for (nlohmann::json& row : texts)
            while (!row.empty() && row.back() == "")
                row.erase(row.size() - 1);
        EXPECT_EQ(nlohmann::json::parse(out), texts);
    }
}

// LibreOffice's numbers for the character sets (its filter options), and every column imported as
// text, so that it keeps each field as written.
const char* LibreOfficeCharset(TCsvEncoding e) {
    // 76 stands for UTF-8, 65535 for UTF-16 with the byte order taken from the file, and 85 for
    // GB18030.
    switch (e) {
        case TCsvEncoding::Utf8Bom:
        case TCsvEncoding::Utf8:
            return "76";
        case TCsvEncoding::Utf16Le:
        case TCsvEncoding::Utf16Be:
            return "65535";
        case TCsvEncoding::Gb18030:
            return "85";
    }
    return "";
}

TEST_F(SavedPanes, LibreOfficeReadsTheSameTexts) {
    PELSORA_REQUIRE(std::system("command -v soffice >/dev/null 2>&1") == 0, "LibreOffice (soffice)");
    // One conversion per set of filter options: LibreOffice takes seconds to start.
    std::map<std::string, std::vector<const Saved*>> byOptions;
    for (const Saved& s : saved) {
        // The options are the delimiter's code, 34 for the double quote, the character set, and 1
        // to start at the first line. Columns 1 to 5 then get type 2, so comma and UTF-8 give
        // "44,34,76,1,1/2/2/2/3/2/4/2/5/2".
        std::string options = std::to_string(static_cast<int>(s.format.Delimiter)) + ",34," +
                              LibreOfficeCharset(s.format.Encoding) + ",1,";
        for (int c = 1; c <= 5; ++c)
            options += (c > 1 ? "/" : "") + std::to_string(c) + "/2";
        // Files sharing an option string go to one soffice run, which converts them all to .xlsx.
        byOptions[options].push_back(&s);
    }
    TempDir out;
    for (const auto& [options, files] : byOptions) {
        std::string command = "HOME=" + Quote(out.Path()) + " soffice --headless --infilter=" +
                              Quote("Text - txt - csv (StarCalc):" + options) +
                              " --convert-to xlsx --outdir " + Quote(out.Path());
        for (const Saved* s : files)
            command += " " + Quote(s->path);
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
    std::string paths;
    for (const Saved& s : saved) {
        // Each xlsx name is the saved file's name with its four-character ".csv" replaced; every
        // saved path ends in _own.csv or _ours.csv.
        const std::string name = s.path.substr(s.path.find_last_of('/') + 1);
        paths += " " + Quote(out.File(name.substr(0, name.size() - 4) + ".xlsx"));
    }
    const std::string script =
        "import json, sys, openpyxl\n"
        "for p in sys.argv[1:]:\n"
        "    ws = openpyxl.load_workbook(p).active\n"
        "    rows = [['' if c.value is None else str(c.value) for c in r] for r in ws.iter_rows()]\n"
        "    print(json.dumps(rows))\n";
    // One Python run reads the workbooks in the order of saved and prints one JSON line per file,
    // with empty cells as "".
    const std::string lines = CommandOutput("/usr/bin/python3 -c " + Quote(script) + paths);
    size_t at = 0;
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.path);
        // Lines are taken in order, one per saved file, with at moving past each newline.
        const size_t end = lines.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(nlohmann::json::parse(lines.substr(at, end - at)), s.texts);
        at = end + 1;
    }
}

}  // namespace
