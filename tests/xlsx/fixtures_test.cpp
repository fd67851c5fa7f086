// Real .xlsx files written by other programs (LibreOffice, Gnumeric, openpyxl, XlsxWriter, SheetJS,
// and hand-made packages for what no writer makes on request), through pelsora-cli as a script uses
// it: dump gives openpyxl's texts, and roundtrip to .xlsx writes a file that openpyxl reads with the
// same texts, number formats and merges and that opens into the same grid again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "support/cli_fixtures.h"
#include "support/required.h"
#include "support/same_grid.h"
#include "support/test_files.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::ExpectSameGrid;
using test::ParseCsv;
using test::ReadFile;
using test::RunCli;
using test::RunProgram;
using test::Table;
using test::TempDir;
using test::Trimmed;
using test::XlsxPath;

using Fixture = test::FixtureFile;  // below tests/data/xlsx

// Every .xlsx with expected texts (a FILE.sheets.csv: a header and a row per worksheet).
std::vector<Fixture> Fixtures() {
    return test::FixtureFiles(XlsxPath(""), {""}, ".xlsx",
                              [](const Table& sheets) { return static_cast<int>(sheets.size()) - 1; });
}

class XlsxFixtureTest : public testing::TestWithParam<Fixture> {};

TEST_P(XlsxFixtureTest, DumpGivesOpenpyxlTextsOfEveryWorksheet) {
    const Fixture& f = GetParam();
    ASSERT_GT(f.worksheets, 0);
    Table names = ParseCsv(ReadFile(XlsxPath(f.file + ".sheets.csv")));
    auto info = RunCli({"info", XlsxPath(f.file + ".xlsx")});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        EXPECT_NE(info.out.find("  " + std::to_string(sheet) + ": " + names.at(sheet + 1).at(1) + "\n"),
                  std::string::npos)
            << info.out;
        auto r = RunCli({"dump", XlsxPath(f.file + ".xlsx"), "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << f.file << " sheet " << sheet << ": " << r.err;
        EXPECT_EQ(Trimmed(ParseCsv(r.out)), Trimmed(test::SheetTexts(XlsxPath(f.file), sheet)))
            << f.file << " sheet " << sheet;
    }
}

TEST_P(XlsxFixtureTest, RoundTripToXlsxKeepsTextsFormatsAndLayout) {
    const Fixture& f = GetParam();
    TempDir dir;
    std::vector<std::string> check = {"/usr/bin/python3",
                                      std::string(PELSORA_XLSX_TESTS) + "/openpyxl_roundtrip.py"};
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        std::string in = XlsxPath(f.file + ".xlsx");
        std::string out = dir.File("copy" + std::to_string(sheet) + ".xlsx");
        auto r = RunCli({"roundtrip", in, out, "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << f.file << " sheet " << sheet << ": " << r.err;
        check.insert(check.end(), {in, std::to_string(sheet), out});

        TDezeDataGrid original;
        TDezeDataGrid copy;
        OpenXlsxSheetAsPane(original, in, sheet);
        OpenXlsxSheetAsPane(copy, out, 0);
        // libxlsxwriter stores column widths in steps of 1/7 character: a width no step gives comes back
        // 1 pixel wider (writer_test.cpp has the table).
        ExpectSameGrid(original, copy, f.file + " sheet " + std::to_string(sheet), 1);
    }
    // The hand-made packages show what openpyxl does not read (strict namespaces, _xHHHH_ escapes).
    if (f.file.rfind("hand_", 0) == 0)
        return;
    auto openpyxl = RunProgram(check);
    PELSORA_REQUIRE(openpyxl.exitCode != 77, "python3-openpyxl");
    EXPECT_EQ(openpyxl.exitCode, 0) << openpyxl.out << openpyxl.err;
}

// Row 2 of hand_edge.xlsx holds a boolean (t="b") and an error (t="e"); a NaN is saved as #NUM!.
TEST(XlsxCellKinds, BooleansAndErrorsAreReadAndSavedAsTheirKinds) {
    TDezeDataGrid grid;
    OpenXlsxSheetAsPane(grid, XlsxPath("hand_edge.xlsx"), 0);
    ASSERT_NE(grid.CellAt(3, 2), nullptr);
    ASSERT_NE(grid.CellAt(4, 2), nullptr);
    EXPECT_EQ(grid.CellAt(3, 2)->Value(), TZcValue::FromBoolean(true));
    EXPECT_EQ(grid.CellAt(4, 2)->Value(), TZcValue::FromError(kErrorNA));
    grid.Cells(5, 2).SetAsFloat(std::nan(""));

    TempDir dir;
    const std::string out = dir.File("kinds.xlsx");
    SaveToXlsx(grid, out, u"S");
    TDezeDataGrid back;
    OpenXlsxSheetAsPane(back, out, 0);
    EXPECT_EQ(back.CellAt(3, 2)->Value(), TZcValue::FromBoolean(true));
    EXPECT_EQ(back.CellAt(4, 2)->Value(), TZcValue::FromError(kErrorNA));
    EXPECT_EQ(back.CellAt(5, 2)->Value(), TZcValue::FromError(kErrorNum));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, XlsxFixtureTest, testing::ValuesIn(Fixtures()),
                         [](const auto& instance) { return test::FixtureTestName(instance.param); });

}  // namespace
}  // namespace pelsora
