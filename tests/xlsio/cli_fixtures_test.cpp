// Real files written by other programs, through pelsora-cli as a script uses it: dump gives the texts
// xlrd gives (formula cells their cached results), and roundtrip writes a file that xlrd and our own
// reader read back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/codepage.h"
#include "support/cli_fixtures.h"
#include "support/required.h"
#include "support/same_grid.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::ExpectSameGrid;
using test::ParseCsv;
using test::ReadFile;
using test::RunCli;
using test::RunProgram;
using test::Table;
using test::TempDir;

using Fixture = test::FixtureFile;  // below tests/data/xls

// Every .xls with expected texts (a FILE.sheets.csv); files that no reader opens have none.
std::vector<Fixture> Fixtures() {
    return test::FixtureFiles(DataPath(""), {"", "excel/"}, ".xls", [](const Table& sheets) {
        int worksheets = 0;
        for (const auto& row : sheets)
            worksheets += row.size() > 2 && row[2] == "worksheet";
        return worksheets;
    });
}

// The expected texts of a worksheet: the xlrd CSV, formula cells filled with their cached results,
// trailing empty rows and columns dropped (dump ends at the last non-empty text).
Table ExpectedTexts(const std::string& file, int sheet) {
    Table t = test::SheetTexts(DataPath(file), sheet);
    std::string base = DataPath(file) + ".sheet" + std::to_string(sheet + 1);
    if (std::filesystem::exists(base + ".formulas.csv")) {
        Table formulas = ParseCsv(ReadFile(base + ".formulas.csv"));
        for (size_t i = 1; i < formulas.size(); ++i) {
            size_t row = std::stoul(formulas[i].at(1)) - 1;
            size_t col = std::stoul(formulas[i].at(2)) - 1;
            t.at(row).at(col) = formulas[i].at(4);
        }
    }
    return test::Trimmed(std::move(t));
}

class CliFixtureTest : public testing::TestWithParam<Fixture> {};

TEST_P(CliFixtureTest, DumpGivesTheTextsOfEveryWorksheet) {
    const Fixture& f = GetParam();
    ASSERT_GT(f.worksheets, 0);
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        auto r = RunCli({"dump", DataPath(f.file + ".xls"), "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << f.file << " sheet " << sheet << ": " << r.err;
        EXPECT_EQ(ParseCsv(r.out), ExpectedTexts(f.file, sheet)) << f.file << " sheet " << sheet;
    }
}

TEST_P(CliFixtureTest, RoundTripKeepsTextsFormatsAndLayout) {
    const Fixture& f = GetParam();
    TempDir dir;
    std::vector<std::string> check = {"/usr/bin/python3",
                                      std::string(PELSORA_XLSIO_TESTS) + "/xlrd_roundtrip.py"};
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        std::string in = DataPath(f.file + ".xls");
        std::string out = dir.File("copy" + std::to_string(sheet) + ".xls");
        auto r = RunCli({"roundtrip", in, out, "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << f.file << " sheet " << sheet << ": " << r.err;
        EXPECT_TRUE(r.out.empty());
        check.insert(check.end(), {in, std::to_string(sheet), out});

        TDezeDataGrid original;
        TDezeDataGrid copy;
        OpenSheetAsPane(original, in, sheet);
        OpenSheetAsPane(copy, out, 0);
        ExpectSameGrid(original, copy, f.file + " sheet " + std::to_string(sheet));
    }
    auto xlrd = RunProgram(check);
    PELSORA_REQUIRE(xlrd.exitCode != 77, "python3-xlrd");
    EXPECT_EQ(xlrd.exitCode, 0) << xlrd.out << xlrd.err;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, CliFixtureTest, testing::ValuesIn(Fixtures()),
                         [](const auto& instance) { return test::FixtureTestName(instance.param); });

}  // namespace
}  // namespace pelsora
