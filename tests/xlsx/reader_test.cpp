// The pieces of the .xlsx reader that real files exercise unevenly: cell references, escapes, part
// names, theme colours with tint; and what an openpyxl-written sheet of formats becomes in the grid.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"
#include "xlsx/reader.h"
#include "xlsx/styles.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::XlsxPath;

// Columns and rows come back zero-based: in "AB12", A and B count 1 and 2, so 1*26 + 2 = 28, less
// one is 27, and row 12 is 11.
TEST(ParseCellRef, ReadsLettersAndDigitsWithinTheSheetLimits) {
    struct Case {
        const char* ref;
        bool ok;
        int col, row;
    };
    // A reference that parses but lies beyond XFD or row 1048576 fails with its numbers still
    // written, while a malformed one, or a row too long for an int, leaves -1 in both. A "$" is
    // taken before the row, not before the column, and a leading zero in the row is taken.
    const Case cases[] = {
        {"A1", true, 0, 0},
        {"AB12", true, 27, 11},
        {"XFD1048576", true, 16383, 1048575},
        {"xfd1", true, 16383, 0},
        {"XFE1", false, 16384, 0},
        {"A1048577", false, 0, 1048576},
        {"A1000000000", false, 0, 999999999},
        {"A0", false, -1, -1},
        {"12", false, -1, -1},
        {"A", false, -1, -1},
        {"A1B", false, -1, -1},
        {"", false, -1, -1},
        {"A$1", true, 0, 0},
        {"A01", true, 0, 0},
        {"$A1", false, -1, -1},
        {"A 1", false, -1, -1},
        {"A1000000000000", false, -1, -1},
        {"ABCDEFGHI1", false, -1, -1},
        {"@1", false, -1, -1},
        {"[1", false, -1, -1},
    };
    for (const Case& c : cases) {
        // Both start at 0, not -1, so an expected -1 shows that ParseCellRef itself wrote it on
        // failure.
        int col = 0, row = 0;
        EXPECT_EQ(ParseCellRef(c.ref, col, row), c.ok) << c.ref;
        EXPECT_EQ(col, c.col) << c.ref;
        EXPECT_EQ(row, c.row) << c.ref;
    }
}

// Sheet, styles and workbook read their numbers through these, alike.
TEST(AttrValues, TheWholeTextMustBeTheNumber) {
    // Each reader gets its own fallback, so a refused text shows up as that fallback and not as a
    // parsed value.
    struct Case {
        const char* name;
        const char* text;
        double asDouble;  // with fallback -1
        int64_t asInt;    // with fallback -1
        uint32_t asUInt;  // with fallback 7
    };
    // Whitespace around the number and a leading "+" are dropped; anything else left over refuses
    // the whole text. Fractions and exponents pass only as doubles, and the unsigned reader
    // refuses negatives and anything beyond 32 bits.
    const Case cases[] = {
        {"a whole number", "12", 12, 12, 12},
        {"whitespace around it", " \t12\r\n", 12, 12, 12},
        {"a leading plus", "+12", 12, 12, 12},
        {"trailing letters", "12abc", -1, -1, 7},
        {"a fraction", "12.5", 12.5, -1, 7},
        {"an exponent", "1.5E3", 1500, -1, 7},
        {"beyond the double range", "1e999", -1, -1, 7},
        {"infinity", "INF", -1, -1, 7},
        {"negative", "-3", -3, -3, 7},
        {"beyond 32 bits", "4294967296", 4294967296.0, 4294967296, 7},
        {"empty", "", -1, -1, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AttrDouble(c.text, -1), c.asDouble) << c.name;
        EXPECT_EQ(AttrInt(c.text, -1), c.asInt) << c.name;
        EXPECT_EQ(AttrUInt(c.text, 7), c.asUInt) << c.name;
    }
    // A missing attribute, given as nullptr, yields the fallback.
    EXPECT_EQ(AttrDouble(nullptr, -1), -1);
    EXPECT_EQ(AttrUInt(nullptr, 7), 7u);
}

// Numbers as writers print them are read without from_chars: the same double, bit for bit, or the
// same refusal, as the text read whole with from_chars.
TEST(AttrValues, NumbersReadAsFromCharsReadsThem) {
    // The whole text, between XML whitespace and after a "+", read by from_chars.
    auto reference = [](std::string_view text, auto& out) {
        // from_chars does not skip whitespace or take a leading "+", so the reference strips XML
        // whitespace at both ends and one "+" itself.
        constexpr std::string_view kSpace = " \t\r\n";
        while (!text.empty() && kSpace.find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        while (!text.empty() && kSpace.find(text.back()) != std::string_view::npos)
            text.remove_suffix(1);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // An empty text fails, and so does one that from_chars reads only in part, which mirrors
        // the whole-text rule above.
        return !text.empty() && ec == std::errc() && end == text.data() + text.size();
    };
    // A fixed seed makes every run test the same 200000 texts.
    std::mt19937_64 rng(41);
    // Gives 0 to n-1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (pick(4) == 0)
            text += '-';
        int digits = 1 + pick(18);
        // Point -1 (one time in three) means no point. Otherwise the point goes before digit
        // `point`, or after the last digit when it equals `digits`: with 3 digits, point 0 gives
        // ".ddd" and point 3 gives "ddd.".
        int point = pick(3) == 0 ? -1 : pick(digits + 1);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            // About 4 digits in 10 are nines (1/3 + 2/3 * 1/10), so long runs of nines are common.
            text += static_cast<char>('0' + (pick(3) == 0 ? 9 : pick(10)));
        }
        if (point == digits)
            text += '.';
        // One text in twenty gets one stray character, placed anywhere, so exponents, signs in odd
        // places and refusals are compared too.
        if (pick(20) == 0)
            text.insert(static_cast<size_t>(pick(static_cast<int>(text.size()) + 1)), 1, "+-.eE x"[pick(7)]);
        double fast = -7, slow = -7;
        bool fastOk = ParseXmlDouble(text, fast);
        // The reference counts as a success only when it reads a finite value; "1e999" is refused
        // above.
        bool slowOk = reference(text, slow) && std::isfinite(slow);
        ASSERT_EQ(fastOk, slowOk) << text;
        if (slowOk) {
            // Comparing bit patterns also tells -0.0 from 0.0 and any last-bit rounding
            // difference.
            ASSERT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(slow)) << text;
        }
        // The same text is then read as a 64-bit integer, where a point or an exponent makes both
        // readers refuse.
        int64_t fastInt = -7, slowInt = -7;
        bool slowIntOk = reference(text, slowInt);
        ASSERT_EQ(ParseXmlInt(text, fastInt), slowIntOk) << text;
        if (slowIntOk) {
            ASSERT_EQ(fastInt, slowInt) << text;
        }
    }
}

// "_x" with four hex digits and "_" becomes that UTF-16 code unit. A wrong hex digit, a short form
// or a cut-off end stays as written.
TEST(UnescapeXlsxText, TurnsEscapesIntoCharacters) {
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        {u"plain", u"plain"},
        {u"a_x000D_b", u"a\rb"},
        {u"_x0041__x0042_", u"AB"},
        {u"_x005F_x0041_", u"_x0041_"},  // an escaped "_": the rest stays as written
        {u"_x00G1_ and _x12_", u"_x00G1_ and _x12_"},
        {u"trailing _x004", u"trailing _x004"},
    };
    for (const Case& c : cases) {
        // UnescapeXlsxText rewrites its argument in place, hence the copy.
        std::u16string text = c.in;
        UnescapeXlsxText(text);
        // The case is printed as UTF-8 for gtest's message.
        EXPECT_EQ(text, c.out) << Utf16ToUtf8(c.in);
    }
}

// The target is taken relative to the folder of the source part, and from the package root when it
// starts with "/". "." and ".." are resolved, and ".." past the root stops at the root.
TEST(ResolvePartName, FollowsTheSourceFolderAbsoluteNamesAndParents) {
    struct Case {
        const char* source;
        const char* target;
        const char* part;
    };
    const Case cases[] = {
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet2.xml", "xl/worksheets/sheet2.xml"},
        {"xl/worksheets/sheet1.xml", "../drawings/d1.xml", "xl/drawings/d1.xml"},
        {"xl/workbook.xml", "./styles.xml", "xl/styles.xml"},
        {"xl/workbook.xml", "../../../x.xml", "x.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePartName(c.source, c.target), c.part) << c.source << " + " << c.target;
    // The relationships part sits in "_rels" inside the source's folder, named after the source
    // with ".rels" appended; an empty source means the package itself.
    EXPECT_EQ(RelsPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(RelsPartName(""), "_rels/.rels");
}

TEST(XlsxColors, ThemeIndexedRgbAndTintAsExcelShowsThem) {
    TXlsxStyles styles;
    // lt1 white, dk1 black, lt2, dk2, accent1 4472C4 (0x00BBGGRR below)
    styles.ThemeColors = {0xFFFFFF, 0x000000, 0xE7E6E7, 0x54443A, 0xC47244};
    struct Case {
        const char* name;
        TXlsxColor color;
        TColor rgb;
    };
    // Colours are 0x00BBGGRR: rgb FF00B050 has R 00, G B0, B 50, hence 0x50B000, and red is
    // 0x0000FF.
    const Case cases[] = {
        {"accent1 lighter 40%", {TXlsxColor::Theme, 0, 4, 0.3999755859375}, 0xDCAA8F},
        {"accent1 darker 25%", {TXlsxColor::Theme, 0, 4, -0.249977111117893}, 0x97552F},
        {"background 1 (lt1) darker 15%", {TXlsxColor::Theme, 0, 0, -0.1499984740745262}, 0xD9D9D9},
        {"text 1 is dk1", {TXlsxColor::Theme, 0, 1, 0}, 0x000000},
        {"theme beyond the scheme: automatic", {TXlsxColor::Theme, 0, 40, 0}, kColorWindowText},
        {"indexed 10 is red", {TXlsxColor::Indexed, 0, 10, 0}, 0x0000FF},
        {"indexed 2 is red too", {TXlsxColor::Indexed, 0, 2, 0}, 0x0000FF},
        {"indexed 64 is the system foreground", {TXlsxColor::Indexed, 0, 64, 0}, kColorWindowText},
        {"rgb FF00B050", {TXlsxColor::Rgb, 0x50B000, 0, 0}, 0x50B000},
        {"auto", {TXlsxColor::Auto, 0, 0, 0}, kColorWindowText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(styles.Resolve(c.color, kColorWindowText), c.rgb) << c.name;
}

TEST(XlsxReader, WorkbookPartsChartSheetsAndDateSystem) {
    TXlsxReader xw(XlsxPath("xw_features.xlsx"));
    // Worksheets() skips the chart sheet, so index 2 is the third worksheet.
    ASSERT_EQ(xw.Worksheets().size(), 3u);  // the chart sheet between Formats and Third is no worksheet
    EXPECT_EQ(xw.Worksheets()[2].Name, u"Third");
    EXPECT_FALSE(xw.Date1904());
    // Read from workbook properties; a workbook whose properties do not name the 1904 system reads
    // as false.
    EXPECT_TRUE(TXlsxReader(XlsxPath("hand_1904.xlsx")).Date1904());
}

// openpyxl's sheet of formats (tests/data/gen/make_xlsx_fixtures.py) as the grid holds it.
TEST(XlsxReader, FormatsAndLayoutOfAnOpenpyxlSheet) {
    TDezeDataGrid g;
    // Sheet 1 of the fixture holds the formats; sheet 0 is checked at the end.
    OpenXlsxSheetAsPane(g, XlsxPath("op_features.xlsx"), 1);
    struct FontCase {
        int col, row;
        const char16_t* name;
        int height;
        uint8_t styleBits;
        TColor color;
    };
    // 14 pt at 96 ppi is 18.67 pixels, 9 pt 12, 11 pt 14.67.
    const FontCase fonts[] = {
        {1, 1, u"Arial", -19, fsBold, 0x0000FF},
        {1, 2, u"Times New Roman", -12, fsItalic | fsUnderline, kColorWindowText},
        {1, 3, u"Calibri", -15, fsStrikeOut, 0xFF0000},
    };
    for (const FontCase& f : fonts) {
        const TZcFont& font = g.CellFont(f.col, f.row);
        EXPECT_EQ(font.Name, f.name) << f.row;
        // Height is the negated pixel size rounded to the nearest pixel, so 18.67 becomes -19 and
        // 14.67 becomes -15.
        EXPECT_EQ(font.Height, f.height) << f.row;
        EXPECT_EQ(font.StyleBits, f.styleBits) << f.row;
        EXPECT_EQ(font.Color, f.color) << f.row;
    }
    // 0x00FFFF is R FF, G FF, B 00 in the BBGGRR order.
    EXPECT_EQ(g.Cells(2, 1).Color(), 0x00FFFFu);  // yellow fill
    EXPECT_EQ(g.Cells(2, 2).Color(), 0x50B000u);
    EXPECT_EQ(g.Cells(1, 1).Color(), kColorWhite);  // no fill: the pane's white

    const TZcStyle& borders = g.CellStyle(3, 1);
    const TZcLine expectedLines[4] = {{1, 0x000000}, {6, 0xFF0000}, {5, 0x0000FF}, {3, 0x00FF00}};
    // The loop needs kLineLeft to kLineBottom to be consecutive, in the same order as
    // expectedLines.
    for (int side = kLineLeft; side <= kLineBottom; ++side)
        EXPECT_EQ(borders.Lines[side], expectedLines[side]) << "side " << side;

    const TZcStyle& center = g.CellStyle(3, 2);
    EXPECT_EQ(center.HorzAlign, haCenter);
    EXPECT_EQ(center.VertAlign, vaTop);
    EXPECT_TRUE(center.Options & gcoWrapText);
    const TZcStyle& right = g.CellStyle(3, 3);
    EXPECT_EQ(right.HorzAlign, haRight);
    EXPECT_EQ(right.VertAlign, vaBottom);
    EXPECT_TRUE(right.Options & gcoShrinkToFit);
    EXPECT_TRUE(g.CellStyle(5, 1).Options & gcoHidden);

    // Column 4, rows 1 to 6, each carry one format, the date format keeping its quoted CJK
    // literals.
    const char16_t* formats[] = {
        u"0.00", u"#,##0", u"0%", u"yyyy\"年\"m\"月\"d\"日\"", u"[Red]0.0;[Blue]-0.0", u"@"};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(g.CellStyle(4, row).FormatString, formats[row - 1]) << row;
    EXPECT_EQ(g.CellStyle(1, 1).FormatString, u"General");

    // Widths are characters of the first font's "0", 8 pixels for Calibri 11 with the fixed metrics.
    EXPECT_EQ(g.ColWidth(1), 160);
    EXPECT_EQ(g.ColWidth(2), 44);
    // Column 6 is hidden while column 5, right before it, is not.
    EXPECT_FALSE(g.Columns(6).Visible());
    EXPECT_TRUE(g.Columns(5).Visible());
    // At 96 ppi a point is 4/3 pixel: 30 * 96 / 72 = 40.
    EXPECT_EQ(g.RowHeight(2), 40);  // 30 pt
    EXPECT_EQ(g.RowHeight(1), 20);  // the sheet's default 15 pt
    EXPECT_FALSE(g.Rows(4).Visible());
    EXPECT_EQ(g.MergedAreas(), (std::vector<TZcRange>{{1, 6, 3, 7}}));
    EXPECT_EQ(g.ViewLockCol(), 2);  // frozen at B2
    EXPECT_EQ(g.ViewLockRow(), 2);
    EXPECT_TRUE(g.IsProtected());

    // Sheet 0 of the same file has no protection and no frozen rows, so both are read per sheet
    // and not per workbook.
    TDezeDataGrid values;
    OpenXlsxSheetAsPane(values, XlsxPath("op_features.xlsx"), 0);
    EXPECT_FALSE(values.IsProtected());
    EXPECT_EQ(values.ViewLockRow(), 0);
}

}  // namespace
}  // namespace pelsora
