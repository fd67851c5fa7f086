// Real files written by other programs, through pelsora-cli as a script uses it: dump gives the texts
// xlrd gives (formula cells their cached results), and roundtrip writes a file that xlrd and our own
// reader read back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/codepage.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::ParseCsv;
using test::ReadFile;
using test::RunProgram;
using test::TempDir;

using Table = std::vector<std::vector<std::string>>;

struct Fixture {
    std::string file;  // below tests/data/xls, without ".xls"
    int worksheets = 0;
};

void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.file;
}

// Every .xls with expected texts (a FILE.sheets.csv); files that no reader opens have none.
std::vector<Fixture> Fixtures() {
    std::vector<Fixture> out;
    for (const char* folder : {"", "excel/"}) {
        for (const auto& entry : std::filesystem::directory_iterator(DataPath(folder))) {
            std::string path = entry.path().string();
            if (entry.path().extension() != ".xls")
                continue;
            std::string base = path.substr(0, path.size() - 4);
            if (!std::filesystem::exists(base + ".sheets.csv"))
                continue;
            Fixture f{folder + entry.path().stem().string(), 0};
            for (const auto& row : ParseCsv(ReadFile(base + ".sheets.csv")))
                if (row.size() > 2 && row[2] == "worksheet")
                    ++f.worksheets;
            out.push_back(f);
        }
    }
    std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.file < b.file; });
    return out;
}

// The expected texts of a worksheet: the xlrd CSV, formula cells filled with their cached results,
// trailing empty rows and columns dropped (dump ends at the last non-empty text).
Table ExpectedTexts(const std::string& file, int sheet) {
    std::string base = DataPath(file) + ".sheet" + std::to_string(sheet + 1);
    Table t = ParseCsv(ReadFile(base + ".csv"));
    if (std::filesystem::exists(base + ".formulas.csv")) {
        Table formulas = ParseCsv(ReadFile(base + ".formulas.csv"));
        for (size_t i = 1; i < formulas.size(); ++i) {
            size_t row = std::stoul(formulas[i].at(1)) - 1;
            size_t col = std::stoul(formulas[i].at(2)) - 1;
            t.at(row).at(col) = formulas[i].at(4);
        }
    }
    size_t width = 0;
    for (auto& row : t) {
        while (!row.empty() && row.back().empty())
            row.pop_back();
        width = std::max(width, row.size());
    }
    while (!t.empty() && t.back().empty())
        t.pop_back();
    for (auto& row : t)
        row.resize(width);
    return t;
}

std::string Cli() {
    return PELSORA_CLI;
}

class CliFixtureTest : public testing::TestWithParam<Fixture> {};

TEST_P(CliFixtureTest, DumpGivesTheTextsOfEveryWorksheet) {
    const Fixture& f = GetParam();
    ASSERT_GT(f.worksheets, 0);
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        auto r = RunProgram({Cli(), "dump", DataPath(f.file + ".xls"), "--sheet", std::to_string(sheet)});
        ASSERT_EQ(r.exitCode, 0) << f.file << " sheet " << sheet << ": " << r.err;
        EXPECT_EQ(ParseCsv(r.out), ExpectedTexts(f.file, sheet)) << f.file << " sheet " << sheet;
    }
}

// What a reader of the saved copy must find again, cell by cell and for the sheet as a whole.
void ExpectSameGrid(TDezeDataGrid& a, TDezeDataGrid& b, const std::string& where) {
    EXPECT_EQ(a.RowCount(), b.RowCount()) << where;
    EXPECT_EQ(a.ColCount(), b.ColCount()) << where;
    int rows = std::max(a.RowCount(), b.RowCount());
    int cols = std::max(a.ColCount(), b.ColCount());
    int ppi = a.PixelsPerInch();
    for (int r = 1; r < rows; ++r) {
        EXPECT_EQ(a.RowHeight(r), b.RowHeight(r)) << where << " row " << r;
        for (int c = 1; c < cols; ++c) {
            std::string at = where + " cell (" + std::to_string(c) + ", " + std::to_string(r) + ")";
            TZcCellRef x = a.Cells(c, r);
            TZcCellRef y = b.Cells(c, r);
            ASSERT_EQ(x.ValueType(), y.ValueType()) << at;
            ASSERT_EQ(Utf16ToUtf8(x.AsString()), Utf16ToUtf8(y.AsString())) << at;
            if (!x.Exists() && !y.Exists())
                continue;
            ASSERT_EQ(ColorToRGB(x.Color()), ColorToRGB(y.Color())) << at;
            const TZcFont& fx = a.CellFont(c, r);
            const TZcFont& fy = b.CellFont(c, r);
            ASSERT_EQ(fx.Name, fy.Name) << at;
            ASSERT_EQ(fx.Size(ppi), fy.Size(ppi)) << at;
            ASSERT_EQ(fx.StyleBits, fy.StyleBits) << at;
            ASSERT_EQ(ColorToRGB(fx.Color), ColorToRGB(fy.Color)) << at;
            const TZcStyle& sx = a.CellStyle(c, r);
            const TZcStyle& sy = b.CellStyle(c, r);
            for (int side = kLineLeft; side <= kLineBottom; ++side) {
                ASSERT_EQ(sx.Lines[side].Style, sy.Lines[side].Style) << at << " side " << side;
                ASSERT_EQ(ColorToRGB(sx.Lines[side].Color), ColorToRGB(sy.Lines[side].Color)) << at;
            }
            ASSERT_EQ(sx.FormatString, sy.FormatString) << at;
            ASSERT_EQ(sx.HorzAlign, sy.HorzAlign) << at;
            ASSERT_EQ(sx.VertAlign, sy.VertAlign) << at;
            ASSERT_EQ(sx.Options, sy.Options) << at;
        }
    }
    for (int c = 1; c < cols; ++c) {
        EXPECT_EQ(a.ColWidth(c), b.ColWidth(c)) << where << " column " << c;
        EXPECT_EQ(a.Columns(c).Visible(), b.Columns(c).Visible()) << where << " column " << c;
    }
    EXPECT_EQ(a.MergedAreas(), b.MergedAreas()) << where;
    EXPECT_EQ(a.ViewLockCol(), b.ViewLockCol()) << where;
    EXPECT_EQ(a.ViewLockRow(), b.ViewLockRow()) << where;
    EXPECT_EQ(a.LeftCol(), b.LeftCol()) << where;
    EXPECT_EQ(a.TopRow(), b.TopRow()) << where;
}

TEST_P(CliFixtureTest, RoundTripKeepsTextsFormatsAndLayout) {
    const Fixture& f = GetParam();
    TempDir dir;
    std::vector<std::string> check = {"/usr/bin/python3",
                                      std::string(PELSORA_XLSIO_TESTS) + "/xlrd_roundtrip.py"};
    for (int sheet = 0; sheet < f.worksheets; ++sheet) {
        std::string in = DataPath(f.file + ".xls");
        std::string out = dir.File("copy" + std::to_string(sheet) + ".xls");
        auto r = RunProgram({Cli(), "roundtrip", in, out, "--sheet", std::to_string(sheet)});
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
    if (xlrd.exitCode == 77)
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_EQ(xlrd.exitCode, 0) << xlrd.out << xlrd.err;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, CliFixtureTest, testing::ValuesIn(Fixtures()), [](const auto& test) {
    std::string name = test.param.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

}  // namespace
}  // namespace pelsora
