// OpenDocument spreadsheets written by LibreOffice (.ods and flat .fods, tests/data/gen/make_ods_fixtures.py)
// dumped by pelsora-cli give the texts openpyxl reads from the same workbook saved as .xlsx by LibreOffice.
#include <gtest/gtest.h>

#include "support/cli_fixtures.h"

namespace pelsora {
namespace {

using test::ParseCsv;
using test::ReadFile;
using test::RunCli;
using test::Table;
using test::Trimmed;

std::string OdsPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/ods/" + name;
}

class OdsFixtureTest : public testing::TestWithParam<const char*> {};

TEST_P(OdsFixtureTest, DumpGivesOpenpyxlTextsOfLibreOfficesXlsx) {
    const std::string file = OdsPath(std::string("lo_features.") + GetParam());
    const Table names = ParseCsv(ReadFile(OdsPath("lo_features.sheets.csv")));
    // The first CSV row is a header, so each remaining row is one sheet; requiring more than one
    // keeps the --sheet choice meaningful.
    const int sheets = static_cast<int>(names.size()) - 1;
    ASSERT_GT(sheets, 1);
    auto info = RunCli({"info", file});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("sheets: " + std::to_string(sheets) + "\n"), std::string::npos) << info.out;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        // info lists each sheet on its own line as two spaces, its number, a colon and the name
        // from column 1 of the matching CSV row.
        EXPECT_NE(info.out.find("  " + std::to_string(sheet) + ": " + names.at(sheet + 1).at(1) + "\n"),
                  std::string::npos)
            << info.out;
        auto r = RunCli({"dump", file, "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << "sheet " << sheet << ": " << r.err;
        // Both tables pass through Trimmed before comparing, and SheetTexts supplies the texts
        // expected for that sheet.
        EXPECT_EQ(Trimmed(ParseCsv(r.out)), Trimmed(test::SheetTexts(OdsPath("lo_features"), sheet)))
            << "sheet " << sheet;
    }
}

// The same test runs once for the zipped .ods and once for the flat .fods file.
INSTANTIATE_TEST_SUITE_P(LibreOffice, OdsFixtureTest, testing::Values("ods", "fods"));

}  // namespace
}  // namespace pelsora
