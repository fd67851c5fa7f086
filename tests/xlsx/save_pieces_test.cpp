// The sheet rows written by the save itself (those of plain cells) and by libxlsxwriter, deflated in
// pieces while they are written: the package holds the parts that libxlsxwriter packs itself when it
// writes every row, and a save whose files cannot grow fails cleanly.
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_files.h"
#include "xlsx/row_xml.h"
#include "xlsx/writer.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::TempDir;

// Every entry of a zip package, inflated, by name; the creation and change times of docProps/core.xml
// (the time of the save) are left out.
std::map<std::string, std::string> Parts(const std::string& path) {
    std::map<std::string, std::string> parts;
    unzFile zip = unzOpen64(path.c_str());
    EXPECT_NE(zip, nullptr) << path;
    if (!zip)
        return parts;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info64 info{};
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        std::string content;
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<size_t>(n));
        EXPECT_EQ(n, 0) << name;
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << name << ": wrong CRC";
        EXPECT_EQ(content.size(), info.uncompressed_size) << name;
        if (std::string(name) == "docProps/core.xml")
            content = std::regex_replace(content, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"), "(time)");
        parts[name] = content;
    }
    unzClose(zip);
    return parts;
}

// A pane of random size and content: numbers of every kind (in some rounds one that needs 17 digits,
// which gives every number its shortest text), texts XML must escape, booleans, error values, formulas
// (in some rounds only), styled blank cells, fonts and number formats, row heights and styles, hidden
// rows, column widths, styles and hidden columns, merges, the 1904 date system.
void FillRandomPane(TDezeDataGrid& g, std::mt19937& random, int round) {
    const int rows = 1 + static_cast<int>(random() % (round % 4 == 0 ? 12000 : 300));
    const int cols = 1 + static_cast<int>(random() % 12);
    g.SetRowCount(rows + 1);
    g.SetColCount(cols + 1);
    g.SetDate1904(round % 5 == 1);
    const bool longNumber = round % 3 == 0;
    const bool formulas = round % 2 == 1;
    const std::u16string texts[] = {
        u"K1",        u"a&b<c>\"d\"",     u"库存",        u" lead",        u"trail\n",
        u"tab\there", u"\x01 control",    u"\r\x1F\x0B",  u"_x0041_ab",    u"x_x00zz_",
        u"",          u"\U0001F600 pair", u"lone \xD800", u"\xFFFE\xFFFF", u"=not formula"};
    const double numbers[] = {0,     -7,     1234.56, 1e20, 1.5e-7, 123456789012345678.0,
                              -0.25, 5e-324, 1e-5,    1e16, 1e15,   8.123456789012341};
    uint32_t styles[4];
    uint32_t fonts[3];
    for (int i = 0; i < 4; ++i) {
        TZcStyle s;
        s.FormatString = i == 0 ? u"0.00" : i == 1 ? u"yyyy-mm-dd" : u"";
        s.HorzAlign = static_cast<uint8_t>(i);
        if (i == 3)
            s.SetBgColor(0x00CCFFFF);
        styles[i] = g.InternStyle(s);
    }
    for (int i = 0; i < 3; ++i) {
        TZcFont f = g.Font();
        f.SetStyleBit(fsBold, i == 1);
        f.SetStyleBit(fsItalic, i == 2);
        fonts[i] = g.InternFont(f);
    }
    for (int c = 1; c <= cols; ++c) {
        if (random() % 3 == 0)
            g.SetColWidth(c, 5 + static_cast<int>(random() % 200));
        if (random() % 11 == 0)
            g.Columns(c).SetVisible(false);
        if (random() % 5 == 0)
            g.Columns(c).SetStyleId(styles[random() % 4]);
    }
    for (int r = 1; r <= rows; ++r) {
        if (random() % 50 == 0)
            g.SetRowHeight(r, static_cast<int>(random() % 50));
        if (random() % 97 == 0)
            g.Rows(r).SetVisible(false);
        if (random() % 89 == 0)
            g.Rows(r).SetStyleId(styles[random() % 4]);
        for (int c = 1; c <= cols; ++c) {
            TZcCellRef cell = g.Cells(c, r);
            switch (random() % 10) {
                case 0:
                    break;
                case 1:
                    cell.SetAsString(texts[random() % std::size(texts)]);
                    break;
                case 2:
                    cell.SetColor(0x00FFCC00 + static_cast<TColor>(random() % 4));
                    break;
                case 3:
                    cell.SetAsFloat(numbers[random() % std::size(numbers)]);
                    break;
                case 4:
                    cell.SetValue(TZcValue::FromBoolean(random() % 2 == 0));
                    break;
                case 5:
                    if (random() % 20 == 0)
                        cell.SetValue(random() % 2 ? TZcValue::FromError(0x07) : TZcValue::FromNumber(NAN));
                    else
                        cell.SetAsInteger(static_cast<int32_t>(random() % 100000) - 500);
                    break;
                case 6:
                    if (formulas && random() % 10 == 0) {
                        if (random() % 2)
                            cell.SetValue(TZcValue::FromFormula(u"=SUM(A1:A3)"));
                        else
                            g.SetCellFormula(c, r, TZcFormula{.Text = u"=B1*2"});
                    } else {
                        cell.SetAsFloat(static_cast<double>(random() % 1000000) / 100);
                    }
                    break;
                default:
                    cell.SetAsFloat(static_cast<double>(random() % 1000000) / 100);
                    break;
            }
            if (random() % 4 == 0)
                cell.SetStyleId(styles[random() % 4]);
            if (random() % 6 == 0)
                cell.SetFontId(fonts[random() % 3]);
        }
    }
    if (longNumber)
        g.Cells(1 + static_cast<int>(random() % cols), 1 + static_cast<int>(random() % rows))
            .SetAsFloat(0.1 + 0.2);
    if (rows > 3 && cols > 1)
        g.MergeCells(1, 2, 2, 3);
}

// The pane saved both ways holds the same parts.
void ExpectSameParts(const TDezeDataGrid& grid, const TempDir& dir) {
    std::string pieces = dir.File("pieces.xlsx"), library = dir.File("library.xlsx");
    SaveToXlsx(grid, pieces, u"Data", TSheetRowsPath::Pieces);
    SaveToXlsx(grid, library, u"Data", TSheetRowsPath::Library);
    std::map<std::string, std::string> fast = Parts(pieces), plain = Parts(library);
    ASSERT_EQ(fast.size(), plain.size());
    for (const auto& [name, content] : plain) {
        ASSERT_TRUE(fast.count(name)) << name;
        const std::string& mine = fast[name];
        size_t at =
            std::mismatch(mine.begin(), mine.end(), content.begin(), content.end()).first - mine.begin();
        EXPECT_TRUE(mine == content) << name << " differs at " << at << ":\n"
                                     << mine.substr(at < 200 ? 0 : at - 200, 400) << "\nlibxlsxwriter:\n"
                                     << content.substr(at < 200 ? 0 : at - 200, 400);
    }
}

TEST(SavePieces, EveryPartIsTheOneLibxlsxwriterPacksItself) {
    std::mt19937 random(2024);
    TempDir dir;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TDezeDataGrid grid;
        FillRandomPane(grid, random, round);
        ExpectSameParts(grid, dir);
    }
}

// Whether libxlsxwriter's 16 digits read back, told without printing them, against printing them
// with printf and reading them with strtod: random doubles of every magnitude, decimals of 1 to 17
// digits, powers of two and their neighbours.
TEST(NumberTexts, SixteenDigitsKeepWherePrintfAndStrtodSaySo) {
    std::mt19937_64 random(99);
    std::vector<double> numbers;
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x))
            numbers.push_back(x);
        numbers.push_back(static_cast<double>(random() % 100000000000000000ULL) /
                          std::pow(10.0, static_cast<int>(random() % 20)));
        // Decimals of few digits and few decimals, as sheets mostly hold, and their neighbours.
        const double few = static_cast<double>(random() % (uint64_t{1} << (random() % 54))) /
                           std::pow(10.0, static_cast<int>(random() % 7));
        for (double near : {few, std::nextafter(few, 0.0), std::nextafter(few, INFINITY)})
            numbers.push_back(near);
    }
    for (int e = -1074; e <= 1023; ++e) {
        double p = std::ldexp(1.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), -p})
            numbers.push_back(x);
    }
    for (double x : numbers) {
        char text[40];
        std::snprintf(text, sizeof text, "%.16G", x);
        double back = std::strtod(text, nullptr);
        ASSERT_EQ(LibraryTextKeeps(x, true), std::memcmp(&back, &x, sizeof x) == 0) << text;
    }
}

// The rows' own "%.16G" against printf's: random doubles of every magnitude, decimals of 1 to 17
// digits at every scale, integers, powers of two and ten and their neighbours.
TEST(NumberTexts, SixteenDigitsPrintAsPrintfPrintsThem) {
    std::mt19937_64 random(7);
    std::vector<double> numbers = {0.0,  -0.0, 1,    -1,   0.1, 0.3, 9.999999999999999,
                                   1e15, 1e16, 1e17, 1e-4, 1e-5};
    for (int i = 0; i < 300000; ++i) {
        uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x))
            numbers.push_back(x);
        const double decimal = static_cast<double>(random() % 100000000000000000ULL) /
                               std::pow(10.0, static_cast<int>(random() % 40) - 10);
        numbers.push_back(random() % 2 ? decimal : -decimal);
        numbers.push_back(std::round(static_cast<double>(random() % 100000000) / 100) / 100);
        numbers.push_back(static_cast<double>(static_cast<int64_t>(random() >> (random() % 64))));
        // Decimals of few digits and few decimals, and their neighbours.
        const double few = static_cast<double>(random() % (uint64_t{1} << (random() % 54))) /
                           std::pow(10.0, static_cast<int>(random() % 7));
        for (double near : {few, -few, std::nextafter(few, 0.0), std::nextafter(few, INFINITY)})
            numbers.push_back(near);
    }
    for (int e = -1074; e <= 1023; ++e) {
        double p = std::ldexp(1.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)})
            numbers.push_back(x);
    }
    for (int e = -320; e <= 308; ++e) {
        double p = std::pow(10.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY)})
            numbers.push_back(x);
    }
    for (double x : numbers) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "%.16G", x);
        char text[40];
        ASSERT_EQ(std::string(text, PrintNumber16G(x, text)), expected);
    }
}

// libxlsxwriter writes a styled cell without a value as an empty element: the number after it in the
// row gets its text like any other (it kept its 16 digits where 17 were needed).
TEST(SavePieces, ANumberAfterAStyledBlankCellReadsBackAsItsDouble) {
    for (TSheetRowsPath path : {TSheetRowsPath::Pieces, TSheetRowsPath::Library}) {
        TDezeDataGrid grid;
        grid.Cells(1, 1).SetColor(0x00FFCC00);
        grid.Cells(2, 1).SetAsFloat(0.1 + 0.2);
        TempDir dir;
        std::string path1 = dir.File("blank.xlsx");
        SaveToXlsx(grid, path1, u"S", path);
        TDezeDataGrid back;
        OpenXlsxSheetAsPane(back, path1, 0);
        EXPECT_EQ(back.Cells(2, 1).AsFloat(), 0.1 + 0.2);
    }
}

// A long sheet's rows are looked through in parts for a number needing 17 digits: wherever it is, in
// the first row, the middle or the last, it reads back as its double.
TEST(SavePieces, ANumberNeeding17DigitsInAnyRowOfALongSheetReadsBack) {
    for (int row : {1, 20000, 40000}) {
        SCOPED_TRACE("row " + std::to_string(row));
        TDezeDataGrid grid;
        grid.SetRowCount(40001);
        for (int r = 1; r <= 40000; ++r)
            grid.Cells(1, r).SetAsFloat(r / 4.0);
        grid.Cells(2, row).SetAsFloat(0.1 + 0.2);
        TempDir dir;
        std::string path = dir.File("long.xlsx");
        SaveToXlsx(grid, path, u"S");
        TDezeDataGrid back;
        OpenXlsxSheetAsPane(back, path, 0);
        EXPECT_EQ(back.Cells(2, row).AsFloat(), 0.1 + 0.2);
        EXPECT_EQ(back.Cells(1, 40000).AsFloat(), 10000);
    }
}

#ifdef PELSORA_CLI
// pelsora-cli roundtrip where no file may grow beyond a limit (as on a full disk): from a limit the
// package beside the target already passes, through the deflated rows, to the copy into the target,
// each save fails with the save message, keeps the old file and leaves nothing beside it.
TEST(SavePieces, ASaveWhoseFilesCannotGrowFailsAndKeepsTheOldFile) {
    TempDir inDir;
    std::mt19937 random(5);
    TDezeDataGrid grid;
    FillRandomPane(grid, random, 4);
    for (int r = 1; r <= 20000; ++r)
        grid.Cells(1, r).SetAsFloat(static_cast<double>(random()));
    std::string in = inDir.File("in.xlsx");
    SaveToXlsx(grid, in, u"S");
    for (int kilobytes : {4, 16, 64, 256}) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB at most");
        TempDir dir;
        std::string out = dir.File("out.xlsx");
        test::WriteFile(out, "old");
        // The shell counts the limit in blocks of 512 bytes; a write beyond it fails (EFBIG) instead
        // of ending the program, as the signal it raises is ignored.
        auto r = test::RunProgram(
            {"/bin/sh", "-c",
             "trap '' XFSZ && ulimit -f " + std::to_string(kilobytes * 2) + " && exec \"$@\"", "sh",
             PELSORA_CLI, "roundtrip", in, out});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("保存文件失败"), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadFile(out), "old");
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.xlsx"});
    }
}
#endif

}  // namespace
}  // namespace pelsora
