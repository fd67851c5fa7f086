/*
 * Checks the grid document's record types at the byte level. Constructors must lay out bodies
 * exactly, and numbers must pass through a ten-byte extended float and back. Framing must switch
 * to a 32-bit length for long bodies and read back through TZcReader. Other tests ask
 * CreateZcRecord for too-short bodies and expect a refusal, or overwrite MutableBody with cut-off
 * bytes and expect the accessors to read only what is there. BodyOf, Bytes and FrameOf come from
 * doc_bytes.h and give a record's body or framed form for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "doc_bytes.h"
#include "griddoc/records_cell.h"
#include "griddoc/records_data.h"
#include "griddoc/records_globals.h"
#include "griddoc/records_sheet.h"
#include "griddoc/stream.h"
#include "platform/file_error.h"

using namespace pelsora;
using pelsora::test::BodyOf;
using pelsora::test::Bytes;

TEST(GridDocRecords, LabelAndIntegerBodiesAreByteExact) {
    TZcLabelRecord label(3, 2, 7, cellTextBox, u"起始");
    // After the twelve-byte cell part built from the first four arguments, the label stores its
    // text as a 16-bit count of UTF-16 code units (here 2), then the units low byte first.
    EXPECT_EQ(BodyOf(label), Bytes({0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00,
                                    0x02, 0x00, 0x77, 0x8D, 0xCB, 0x59}));
    TZcIntegerRecord integer(4, 2, 9, cellTextBox, 1);
    // The integer follows the same cell part as four little-endian bytes, here the value 1.
    EXPECT_EQ(BodyOf(integer), Bytes({0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x01, 0x00,
                                      0x01, 0x00, 0x00, 0x00}));
    // A blank record is only the twelve-byte cell part.
    EXPECT_EQ(TZcBlankRecord(1, 1, 0, 0).Size(), 12u);
    TZcNumberRecord number(1, 1, 0, 0, 1.5);
    // 22 bytes: the twelve-byte cell part plus ten bytes for the value in extended form.
    ASSERT_EQ(number.Size(), 22u);
    std::vector<uint8_t> numberBody = BodyOf(number);
    // Only bytes 12 to 21 are compared, so this pins the encoding of 1.5 independently of the cell
    // part.
    EXPECT_EQ(std::vector<uint8_t>(numberBody.begin() + 12, numberBody.end()),
              Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xFF, 0x3F}));
}

TEST(GridDocRecords, ExtendedFloatRoundTrips) {
    const double values[] = {0.0,
                             -0.0,
                             1.5,
                             -2.25,
                             1e300,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             123456789.123456789};
    // Signed zeros, the smallest denormal, the largest double and infinity must all come back
    // exactly, so the conversion loses nothing for any double in this list.
    for (double v : values) {
        double back = ExtendedToDouble(DoubleToExtended(v));
        EXPECT_EQ(back, v) << v;
        // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is checked on its own.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
    }
    // NaN never compares equal to itself, so only that the result is NaN is checked.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
    // Extended values beyond the double range: 2^10000 and 2^-10000.
    std::array<uint8_t, 10> huge{0, 0, 0, 0, 0, 0, 0, 0x80, 0x0F, 0x67};  // exponent 16383 + 10000
    // An extended exponent beyond what a double can hold reads as infinity.
    EXPECT_TRUE(std::isinf(ExtendedToDouble(huge)));
    std::array<uint8_t, 10> tiny{0, 0, 0, 0, 0, 0, 0, 0x80, 0xEF, 0x18};  // exponent 16383 - 10000
    // Too small for even a denormal double, it reads as zero.
    EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}

TEST(GridDocRecords, MergedRangesAreByteExact) {
    TZcMergedCellsRecord merged({{2, 1, 3, 1}, {1, 11, 3, 11}});
    // After a 16-bit count, each range is four 16-bit fields in the order top, bottom, left,
    // right, so {2, 1, 3, 1} is written 1, 1, 2, 3.
    EXPECT_EQ(BodyOf(merged), Bytes({0x02, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x0B, 0x00,
                                     0x0B, 0x00, 0x01, 0x00, 0x03, 0x00}));
    // An empty list still frames a two-byte body holding the count zero: id, length 2, then the
    // count.
    EXPECT_EQ(pelsora::test::FrameOf(TZcMergedCellsRecord(std::vector<TZcRange>{})),
              std::string("\xE5\x00\x02\x00\x00\x00", 6));
}

TEST(GridDocRecords, LongBodiesUseTheExtendedLength) {
    struct Case {
        const char* name;
        size_t size;
        std::string head;
    };
    // The 16-bit length holds at most 65534 because 0xFFFF marks that a 32-bit length follows;
    // 70000 is 0x00011170, written low byte first as 70 11 01 00.
    const Case cases[] = {
        {"65534 bytes: u16 length", 65534, std::string("\x34\x12\xFE\xFF", 4)},
        {"65535 bytes: 0xFFFF and a u32 length", 65535, std::string("\x34\x12\xFF\xFF\xFF\xFF\x00\x00", 8)},
        {"70000 bytes", 70000, std::string("\x34\x12\xFF\xFF\x70\x11\x01\x00", 8)},
    };
    for (const Case& c : cases) {
        TZcDataRecord record(0x1234, c.size);
        // A varied pattern makes a shifted or dropped byte show up in the comparison.
        for (size_t i = 0; i < c.size; ++i)
            record.MutableBody()[i] = static_cast<uint8_t>(i * 7);
        std::string framed = pelsora::test::FrameOf(record);
        ASSERT_EQ(framed.size(), c.head.size() + c.size) << c.name;
        EXPECT_EQ(framed.substr(0, c.head.size()), c.head) << c.name;
        std::istringstream in(framed);
        TZcReader reader(in);
        TZcRecordPtr back = reader.ReadRecord("x");
        EXPECT_EQ(back->Id(), 0x1234) << c.name;
        EXPECT_EQ(BodyOf(*back), BodyOf(record)) << c.name;
        // After the only record the stream is at its end, and ReadRecord returns null there.
        EXPECT_EQ(reader.ReadRecord(nullptr), nullptr) << c.name;
    }
}

TEST(GridDocRecords, RowAndColumnRecordsRefuseBodiesBelowFourBytes) {
    const uint16_t refused[] = {
        kZcInteger, kZcFormula,  kZcBlank,        kZcNumber,       kZcLabel,        kZcTag,         kZcHint,
        kZcPostil,  kZcCellName, kZcComboBoxData, kZcCheckBoxData, kZcRadioBoxData, kZcCheckBoxCell};
    for (uint16_t id : refused) {
        try {
            // A 3-byte body must throw EFileError whose message is the id in lowercase hex after
            // 0x, a space, then the fixed text.
            CreateZcRecord(id, 3);
            FAIL() << std::hex << id;
        } catch (const EFileError& e) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "0x%x ", id);
            EXPECT_EQ(std::string(e.what()), std::string(expected) + "记录无效");
        }
        // Four bytes is the smallest body these ids accept.
        EXPECT_NO_THROW(CreateZcRecord(id, 4));
    }
    // ROW and column-name records have no such minimum and accept an empty body.
    EXPECT_NO_THROW(CreateZcRecord(kZcRow, 0));
    EXPECT_NO_THROW(CreateZcRecord(kZcColName, 0));
}

TEST(GridDocRecords, ShortBodiesReadTheirMissingFieldsAsZero) {
    // A 12-byte PAGE SETUP body: the fields from offset 14 on read as 0 even where bytes exist.
    TZcPageSetupRecord setup;
    setup.MutableBody() = Bytes({9, 0, 100, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    // PaperSize, Zoom and Extra come from the first six bytes, two bytes each: 9, 100 and 1.
    TZcPageSetup p = setup.PageSetup();
    EXPECT_EQ(p.PaperSize, 9);
    EXPECT_EQ(p.Zoom, 100);
    EXPECT_EQ(p.Extra, 1);
    EXPECT_EQ(p.Flags, 0);
    EXPECT_EQ(p.PaperWidth, 0.0);
    EXPECT_EQ(p.GridLineWidth, 0);
    setup.MutableBody().resize(30, 0xFF);
    EXPECT_EQ(setup.PageSetup().Flags, 0);

    // ROW bodies of 16 and 18 bytes: no level (0xFFFF), no flags.
    TZcRowRecord row(5, 0, 4, 300, 0, 3, kZcRowHidden);
    row.MutableBody().resize(18);
    EXPECT_EQ(row.Level(), 3);
    EXPECT_EQ(row.Flags(), 0);
    row.MutableBody().resize(16);
    EXPECT_EQ(row.Level(), 0xFFFF);

    // A text whose count runs past the body keeps only the code units that are there.
    TZcShareStringRecord text;
    // The count asks for five code units, but only five bytes follow it: two whole units and a
    // lone byte, which is dropped.
    text.MutableBody() = Bytes({5, 0, 'a', 0, 'b', 0, 'c'});
    EXPECT_EQ(text.Text(), u"ab");

    // A merged-cells count larger than the body, a font cut inside its name.
    TZcMergedCellsRecord merged;
    // After the 0xFFFF count, eight bytes make one whole range and the single trailing byte starts
    // a second that is not counted, so Count is 1.
    merged.MutableBody() = Bytes({0xFF, 0xFF, 1, 0, 1, 0, 2, 0, 3, 0, 9});
    EXPECT_EQ(merged.Count(), 1u);
    TZcFontRecord font;
    font.MutableBody() = Bytes({0xF4, 0xFF, 0xFF, 0xFF, 0, 1, 134, 0, 'A', 0, 'r'});
    // The first four bytes are a signed 32-bit height: F4 FF FF FF is -12.
    EXPECT_EQ(font.Height(), -12);
    // The name stops where the body ends, after two code units.
    EXPECT_EQ(font.FaceName(), u"Ar");
    TZcDimensionsRecord dims;
    dims.MutableBody() = Bytes({1, 0, 0, 0, 12});
    EXPECT_EQ(dims.FixedRows(), 1u);
    // Only the low byte of LastRow is present; it reads as 12 with the missing bytes taken as
    // zero, and LastCol, wholly absent, reads 0.
    EXPECT_EQ(dims.LastRow(), 12u);
    EXPECT_EQ(dims.LastCol(), 0);
}

TEST(GridDocRecords, ComboBoxItemsAreSharedStringIndexes) {
    TZcShareStrList strings;
    // Building the record adds each item to the shared list and stores its index; the fresh list
    // also gains the empty string at index 0, giving three entries.
    TZcComboBoxDataRecord combo(2, 3, true, 1, 8, {u"区域比较", u"列式比较"}, strings);
    // Two items add 16 bytes to a 38-byte base; each item is a string index at 34 or 42 followed
    // by a zero int.
    ASSERT_EQ(combo.Size(), 38u + 16u);
    EXPECT_EQ(combo.GetDWord(16), 2u);  // item count
    EXPECT_EQ(combo.GetInt(22), 0);     // always the empty string
    EXPECT_EQ(combo.GetInt(34), 1);
    EXPECT_EQ(combo.GetInt(38), 0);
    EXPECT_EQ(combo.GetInt(42), 2);
    EXPECT_EQ(combo.GetInt(46), 0);
    EXPECT_EQ(strings.Count(), 3u);
    EXPECT_EQ(combo.Items(), (std::vector<std::u16string>{u"区域比较", u"列式比较"}));
    EXPECT_TRUE(combo.AllowTyping());
    EXPECT_EQ(combo.ItemIndex(), 1);

    // Read back: an index outside the list is the empty string; a count beyond the body is cut.
    TZcComboBoxDataRecord read;
    read.MutableBody() = combo.Body();
    read.SetInt(42, 99);
    read.SetDWord(16, 1000000);
    // Bind gives the record the list its stored indexes refer to.
    read.Bind(&strings);
    // Index 99 lies outside the three-string list and reads as the empty string; the count 1000000
    // is cut to the two items the body holds.
    EXPECT_EQ(read.Items(), (std::vector<std::u16string>{u"区域比较", u""}));
}
