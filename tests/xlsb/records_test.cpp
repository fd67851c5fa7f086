// The record layer and the parts read from their bytes: record headers, RK numbers, the workbook part,
// shared strings, styles and a sheet of every cell record, with damaged records giving EFileError.
#include <gtest/gtest.h>

#include <cmath>

#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "record_bytes.h"
#include "xlsb/book_parts.h"
#include "xlsb/records.h"
#include "xlsb/sheet_import.h"
#include "xlsx/styles.h"

namespace pelsora {
namespace {

using test::Body;
using test::Record;
using test::RowHeader;

// The part name handed to every reader along with its bytes, so a failure can say which part it
// was met in.
const std::string kPart = "xl/worksheets/sheet1.bin";

// Types and sizes are 7 bits to a byte with 0x80 marking that another byte follows: type 1 takes
// one byte, type 617 takes two (0xE9 0x04), and the 200-byte body's size takes two (0xC8 0x01).
TEST(XlsbRecordStream, TypesAndSizesOfOneToFourBytes) {
    const std::string big(200, 'x');  // a size of two bytes
    const std::string bytes = Record(1) + Record(617, Body().U32(7)) + Record(19, Body{big});
    TXlsbRecordStream stream(bytes, kPart);
    uint16_t type = 0;
    std::string_view body;
    ASSERT_TRUE(stream.Next(type, body));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(body.size(), 0u);
    ASSERT_TRUE(stream.Next(type, body));
    EXPECT_EQ(type, 617);
    EXPECT_EQ(body.size(), 4u);
    ASSERT_TRUE(stream.Next(type, body));
    EXPECT_EQ(type, 19);
    EXPECT_EQ(body, big);
    // At the end of the bytes, Next returns false rather than throwing.
    EXPECT_FALSE(stream.Next(type, body));
}

// One damaged sheet part: name becomes the test's name, bytes is the whole part.
struct DamagedCase {
    const char* name;
    std::string bytes;
};

class XlsbDamagedSheet : public testing::TestWithParam<DamagedCase> {};

// Every damage is an EFileError of kind Damaged, never a read past the bytes or a large allocation.
TEST_P(XlsbDamagedSheet, IsRefusedAsDamaged) {
    TDezeDataGrid grid;
    TXlsxStyles styles;
    // One shared string, so index 0 is in the table and index 1 is past it.
    const std::vector<std::u16string> strings = {u"only"};
    try {
        ImportXlsbSheet(GetParam().bytes, kPart, u"S", styles, strings, grid);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::Damaged) << e.what();
    }
}

// The cut headers end on a byte with 0x80 set and nothing after it. "Size past the end" declares
// 0x10 bytes but eight follow. A type 5 cell needs eight bytes of value after its cell and gets
// four. The text counts claim far more characters than the record holds.
INSTANTIATE_TEST_SUITE_P(
    Records, XlsbDamagedSheet,
    testing::Values(
        DamagedCase{"header cut in the type", RowHeader(0) + "\x81"},
        DamagedCase{"header cut in the size", RowHeader(0) + std::string("\x05\x88", 2)},
        DamagedCase{"size past the end", RowHeader(0) + std::string("\x05\x10") + "12345678"},
        DamagedCase{"cell shorter than its value", RowHeader(0) + Record(5, Body().Cell(0).U32(1))},
        DamagedCase{"text count past the record", RowHeader(0) + Record(6, Body().Cell(0).U32(0x7FFFFFFF))},
        DamagedCase{"text count of 2^32 - 1",
                    RowHeader(0) + Record(6, Body().Cell(0).U32(0xFFFFFFFF).U16('a'))},
        DamagedCase{"row header cut", Record(0, Body().U32(1))},
        DamagedCase{"shared string past the table", RowHeader(0) + Record(7, Body().Cell(0).U32(1))}),
    [](const auto& instance) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_'.
        std::string name = instance.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Bit 1 marks a 30-bit signed integer in the upper bits (42 << 2 | 2 is 42). Otherwise the upper
// 30 bits are the top of a double (0x3FF00000 is 1.0). Bit 0 then divides by 100 (1234 becomes
// 12.34, 1.0 becomes 0.01). 0x7FFFFFFE gives the largest integer, 0x1FFFFFFF.
TEST(XlsbRkNumber, IntegersDoublesAndHundredths) {
    struct Case {
        uint32_t rk;
        double value;
    } cases[] = {
        {0x00000002u, 0},        {42u << 2 | 2, 42},       {static_cast<uint32_t>(-7 << 2) | 2, -7},
        {1234u << 2 | 3, 12.34}, {0x3FF00000u, 1.0},       {0x3FF00000u | 1, 0.01},
        {0xC0040000u, -2.5},     {0x7FFFFFFEu, 536870911},
    };
    // EXPECT_DOUBLE_EQ allows a few units of rounding, so a value divided by 100 can be compared
    // with a literal.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RkNumber(c.rk), c.value) << std::hex << c.rk;
}

TEST(XlsbBook, SheetsInOrderWithStateAndDateSystem) {
    // Records 131 and 132 bracket the book. Record 153's first word of 1 is read as the 1904 date
    // system. Each record 156 holds the state, the sheet id, the relationship id and the name.
    const std::string bytes = Record(131) + Record(153, Body().U32(1).U32(0)) +
                              Record(156, Body().U32(0).U32(1).Wide(u"rId1").Wide(u"第一")) +
                              Record(156, Body().U32(1).U32(2).U32(0xFFFFFFFF).Wide(u"Hidden")) + Record(132);
    const TXlsbBook book = ReadXlsbBook(bytes, "xl/workbook.bin");
    EXPECT_TRUE(book.Date1904);
    ASSERT_EQ(book.Sheets.size(), 2u);
    EXPECT_EQ(book.Sheets[0].Name, u"第一");
    EXPECT_EQ(book.Sheets[0].RelId, u"rId1");
    EXPECT_EQ(book.Sheets[0].State, 0u);
    EXPECT_EQ(book.Sheets[1].Name, u"Hidden");
    // A relationship id with a count of 2^32 - 1 reads as empty rather than as an error.
    EXPECT_EQ(book.Sheets[1].RelId, u"");
    EXPECT_EQ(book.Sheets[1].State, 1u);
}

TEST(XlsbSharedStrings, RichAndPhoneticItemsGiveTheirText) {
    // A declared count of 2^32 - 1 reserves nothing: items are counted as they come.
    const std::string bytes = Record(159, Body().U32(0xFFFFFFFF).U32(0xFFFFFFFF)) +
                              Record(19, Body().U8(0).Wide(u"plain")) +
                              Record(19, Body().U8(1).Wide(u"rich").U32(1).U16(0).U16(1)) +
                              Record(19, Body().U8(2).Wide(u"漢字").U32(0)) + Record(160);
    // Only each item's text is kept. The run list after "rich" and the phonetic count after "漢字"
    // are stepped over.
    EXPECT_EQ(ReadXlsbSharedStrings(bytes, "xl/sharedStrings.bin"),
              (std::vector<std::u16string>{u"plain", u"rich", u"漢字"}));
}

TEST(XlsbStyles, CellFormatsTakeNumberFormatsFontsAndAlignment) {
    auto font = [](uint16_t twips, uint16_t flags, uint16_t weight, std::u16string_view name) {
        return Record(43, Body()
                              .U16(twips)
                              .U16(flags)
                              .U16(weight)
                              .U16(0)
                              .U8(0)
                              .U8(2)
                              .U8(134)
                              .U8(0)
                              .U32(0)
                              .U32(0)
                              .U8(0)
                              .Wide(name));
    };
    // used: xfGrbitAtr, 0x04 for an alignment of its own
    auto xf = [](uint16_t fmt, uint16_t fontIndex, uint16_t align, uint8_t used) {
        // The fields in order are parent, number format, font, fill, border, two rotation and
        // indent bytes, alignment, used bits and a pad byte.
        return Record(
            47, Body().U16(0).U16(fmt).U16(fontIndex).U16(0).U16(0).U8(0).U8(0).U16(align).U8(used).U8(0));
    };
    // The xf before record 617 belongs to a cell style and is not counted. The three after it are
    // the cell formats, bracketed by 617 and 618.
    const std::string bytes = Record(44, Body().U16(164).Wide(u"yyyy-mm-dd")) +
                              font(220, 0, 400, u"Calibri") + font(280, 0x02, 700, u"宋体") +
                              xf(0, 0, 0, 0) +  // a cell style's format
                              Record(617, Body().U32(3)) + xf(0, 0, 0x10, 0) +
                              xf(164, 1, 0x02 | 0x08 | 0x40, 0x04) + xf(0, 0, 0x02, 0x04) + Record(618);
    TXlsxStyles styles;
    ReadXlsbStyles(bytes, "xl/styles.bin", styles);
    EXPECT_EQ(styles.NumFmts.at(164), u"yyyy-mm-dd");
    ASSERT_EQ(styles.Fonts.size(), 2u);
    EXPECT_EQ(styles.Fonts[1].Name, u"宋体");
    // 280 twips divided by 20 gives 14 points.
    EXPECT_EQ(styles.Fonts[1].Size, 14);
    EXPECT_TRUE(styles.Fonts[1].Bold);
    EXPECT_TRUE(styles.Fonts[1].Italic);
    EXPECT_EQ(styles.Fonts[1].Charset, 134);
    ASSERT_EQ(styles.Xfs.size(), 3u);
    // This xf lacks the 0x04 used bit, so its alignment field is not applied. Xfs[2] has the bit
    // and no vertical bits, so it gets 0.
    EXPECT_EQ(styles.Xfs[0].VertAlign, 2);  // the fields say center, but the format has no alignment
    EXPECT_EQ(styles.Xfs[2].VertAlign, 0);
    EXPECT_EQ(styles.Xfs[1].NumFmt, 164u);
    EXPECT_EQ(styles.Xfs[1].Font, 1u);
    EXPECT_EQ(styles.Xfs[1].HorzAlign, 2);
    EXPECT_EQ(styles.Xfs[1].VertAlign, 1);
    EXPECT_TRUE(styles.Xfs[1].Wrap);
}

// Every cell record, long and short, and the cached values of formulas (SheetJS writes none).
TEST(XlsbSheet, EveryCellRecordGivesItsValue) {
    const Body formula = Body().U16(0).U32(0).U32(0);  // flags, then a formula of no tokens
    // Short cells (types 12 to 18) carry no column. Each takes the column after the previous cell
    // in its row, starting at 0 after a row header, so row 2's seven short cells fill columns 0 to
    // 6. Record 176 merges rows 1 to 2 and columns 1 to 2.
    const std::string bytes =
        Record(148, Body().U32(0).U32(2).U32(0).U32(5)) + RowHeader(0) + Record(1, Body().Cell(0)) +
        Record(2, Body().Cell(1).U32(42u << 2 | 2)) + Record(3, Body().Cell(2).U8(0x2A)) +
        Record(4, Body().Cell(3).U8(1)) + Record(5, Body().Cell(4).F64(0.1)) +
        Record(6, Body().Cell(5).Wide(u"text")) + RowHeader(1) + Record(7, Body().Cell(0).U32(1)) +
        Record(8, Body(Body().Cell(1).Wide(u"f text")).U16(0).U32(0).U32(0)) +
        Record(9, Body{Body().Cell(2).F64(2.5).bytes + formula.bytes}) +
        Record(10, Body{Body().Cell(3).U8(0).bytes + formula.bytes}) +
        Record(11, Body{Body().Cell(4).U8(0x07).bytes + formula.bytes}) + RowHeader(2) +
        Record(13, Body().ShortCell().U32(7u << 2 | 2)) + Record(16, Body().ShortCell().F64(-1.5)) +
        Record(17, Body().ShortCell().Wide(u"short")) + Record(18, Body().ShortCell().U32(0)) +
        Record(15, Body().ShortCell().U8(1)) + Record(14, Body().ShortCell().U8(0x17)) +
        Record(12, Body().ShortCell()) + Record(176, Body().U32(1).U32(2).U32(1).U32(2));
    TDezeDataGrid grid;
    TXlsxStyles styles;
    // Record 7 points at index 1 ("second") and record 18 at index 0 ("first").
    ImportXlsbSheet(bytes, kPart, u"S", styles, {u"first", u"second"}, grid);
    const std::vector<std::vector<std::u16string>> expected = {
        {u"", u"42", u"#N/A", u"TRUE", u"0.1", u"text"},
        {u"second", u"f text", u"2.5", u"FALSE", u"#DIV/0!"},
        {u"7", u"-1.5", u"short", u"first", u"TRUE", u"#REF!"},
    };
    // Grid indices are one-based, so part row r, column c is Cells(c + 1, r + 1).
    for (size_t r = 0; r < expected.size(); ++r)
        for (size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(Utf16ToUtf8(grid.Cells(static_cast<int>(c) + 1, static_cast<int>(r) + 1).AsString()),
                      Utf16ToUtf8(expected[r][c]))
                << "row " << r << " column " << c;
    // Beyond its shown text, the cached FALSE must be a boolean value, and the error code must
    // stay an error value.
    EXPECT_EQ(grid.Cells(4, 2).Value(), TZcValue::FromBoolean(false));
    EXPECT_EQ(grid.Cells(3, 1).Value(), TZcValue::FromError(0x2A));
    // Three rows and seven columns, each count one above what the part holds, as the one-based
    // indices need.
    EXPECT_EQ(grid.RowCount(), 1 + 3);
    EXPECT_EQ(grid.ColCount(), 1 + 7);
    ASSERT_EQ(grid.MergedAreas().size(), 1u);
}

TEST(XlsbSheet, CellsBeyondTheSheetAreTooLarge) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"row 1048577", RowHeader(1048576) + Record(1, Body().Cell(0))},
        {"column 16385", RowHeader(0) + Record(1, Body().Cell(16384))},
        {"a short cell after column 16384",
         RowHeader(0) + Record(1, Body().Cell(16383)) + Record(12, Body().ShortCell())},
    };
    // Each case gets a fresh grid and styles. ADD_FAILURE does not end the test, so the loop still
    // runs the remaining cases.
    for (const Case& c : cases) {
        TDezeDataGrid grid;
        TXlsxStyles styles;
        try {
            ImportXlsbSheet(c.bytes, kPart, u"S", styles, {}, grid);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), TFileErrorKind::TooLarge) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pelsora
