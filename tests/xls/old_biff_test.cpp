// Streams of Excel 2.1 to 95, written record by record with what the SheetJS and Gnumeric fixtures do
// not hold: the BIFF3 and BIFF4 forms of cells, fonts, formats and XFs, formulas with each kind of
// cached result, and 8-bit texts in the code pages a workbook names.
#include <gtest/gtest.h>

#include <string>

#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "test_support.h"
#include "xls/old_biff.h"
#include "xls/stream.h"
#include "xlsio/excel_helper.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::Le16;
using test::Le32;

std::vector<uint8_t> Chars(const std::string& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A count of count bytes and the 8-bit characters.
std::vector<uint8_t> Str8(const std::string& bytes, int countBytes) {
    std::vector<uint8_t> count = countBytes == 1 ? std::vector<uint8_t>{static_cast<uint8_t>(bytes.size())}
                                                 : Le16(static_cast<uint16_t>(bytes.size()));
    return Cat({count, Chars(bytes)});
}

std::vector<uint8_t> Double(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Cat({Le32(static_cast<uint32_t>(bits)), Le32(static_cast<uint32_t>(bits >> 32))});
}

// A formula's cached result that is no number: kind, value, 0xFFFF at 6.
std::vector<uint8_t> Special(uint8_t kind, uint8_t value) {
    return {kind, 0, value, 0, 0, 0, 0xFF, 0xFF};
}

std::vector<uint8_t> Cell(uint16_t row, uint16_t col, uint16_t xf) {
    return Cat({Le16(row), Le16(col), Le16(xf)});
}

// BIFF3: CODEPAGE 1252, a bold FONT, two FORMATs numbered in order, two XFs, a LABEL, a dated NUMBER,
// formulas with a text (STRING after it) and a boolean result.
std::vector<uint8_t> Biff3() {
    Bytes b;
    b.Record(0x0209, Cat({Le16(0), Le16(0x0010)}));
    b.Record(0x0042, Le16(1252));
    b.Record(0x0231, Cat({Le16(200), Le16(1), Le16(0x7FFF), Str8("Arial", 1)}));
    b.Record(0x001E, Str8("General", 1));
    b.Record(0x001E, Str8("yyyy-mm-dd", 1));
    // Font, format, protection, used attributes, alignment and parent, fill, borders.
    b.Record(0x0243, Cat({{0, 0, 1, 0}, Le16(0), Le16(0), Le32(0)}));
    b.Record(0x0243, Cat({{0, 1, 1, 0}, Le16(0), Le16(0), Le32(0)}));
    b.Record(0x0204, Cat({Cell(0, 0, 0), Str8("caf\xE9", 2)}));
    b.Record(0x0203, Cat({Cell(0, 1, 1), Double(45351)}));
    b.Record(0x0206, Cat({Cell(1, 0, 0), Special(0, 0), Le16(0), Le16(0)}));
    b.Record(0x0207, Str8("text result", 2));
    b.Record(0x0206, Cat({Cell(1, 1, 0), Special(1, 1), Le16(0), Le16(0)}));
    b.Record(0x000A, {});
    return b.data;
}

// BIFF4 without CODEPAGE: texts in the user's code page (GBK); FORMAT with two bytes before its text,
// numbered in order; formulas with a number, an error and an empty text.
std::vector<uint8_t> Biff4() {
    Bytes b;
    b.Record(0x0409, Cat({Le16(0), Le16(0x0010), Le16(0)}));
    b.Record(0x0231, Cat({Le16(200), Le16(0), Le16(0x7FFF), Str8("Arial", 1)}));
    b.Record(0x041E, Cat({Le16(0), Str8("General", 1)}));
    b.Record(0x041E, Cat({Le16(0), Str8("0.00%", 1)}));
    b.Record(0x0443, Cat({{0, 0}, Le16(1), {0x20, 0}, Le16(0), Le32(0)}));
    b.Record(0x0443, Cat({{0, 1}, Le16(1), {0x20, 0}, Le16(0), Le32(0)}));
    b.Record(0x0204, Cat({Cell(0, 0, 0), Str8("\xD6\xD0\xCE\xC4", 2)}));
    b.Record(0x0406, Cat({Cell(0, 1, 1), Double(0.125), Le16(0), Le16(0)}));
    b.Record(0x0406, Cat({Cell(1, 0, 0), Special(2, 0x07), Le16(0), Le16(0)}));
    b.Record(0x0406, Cat({Cell(1, 1, 0), Special(3, 0), Le16(0), Le16(0)}));
    b.Record(0x000A, {});
    return b.data;
}

// BIFF5: CODEPAGE 1251, a sheet named in Cyrillic, an RSTRING (LABEL with runs), a chart sheet passed
// over.
std::vector<uint8_t> Biff5(bool encrypted = false) {
    Bytes b;
    b.Record(0x0809, Cat({Le16(0x0500), Le16(0x0005), Le32(0)}));
    if (encrypted)
        b.Record(0x002F, Cat({Le16(0x1234), Le16(0x5678)}));
    b.Record(0x0042, Le16(1251));
    b.Record(0x0085, Cat({Le32(0), {0, 2}, Str8("Chart", 1)}));
    b.Record(0x0085, Cat({Le32(0), {0, 0}, Str8("\xCB\xE8\xF1\xF2", 1)}));
    b.Record(0x000A, {});
    b.Record(0x0809, Cat({Le16(0x0500), Le16(0x0020), Le32(0)}));
    b.Record(0x000A, {});
    b.Record(0x0809, Cat({Le16(0x0500), Le16(0x0010), Le32(0)}));
    b.Record(0x00D6, Cat({Cell(2, 3, 0), Str8("\xC4\xE0", 2), {1, 0, 0}}));
    b.Record(0x000A, {});
    return b.data;
}

// BIFF2 without XF records: the cells' attribute bytes name the font, the format and the alignment.
std::vector<uint8_t> Biff2() {
    Bytes b;
    b.Record(0x0009, Cat({Le16(2), Le16(0x0010)}));
    b.Record(0x001E, Str8("General", 1));
    b.Record(0x001E, Str8("0.0", 1));
    b.Record(0x0002, Cat({Le16(0), Le16(0), {0, 0, 0}, Le16(65535)}));
    b.Record(0x0003, Cat({Le16(0), Le16(1), {0, 1, 0}, Double(2.25)}));
    b.Record(0x0004, Cat({Le16(1), Le16(0), {0, 0, 0}, Str8("\xB1\xED", 1)}));
    b.Record(0x0005, Cat({Le16(1), Le16(1), {0, 0, 0}, {0x2A, 1}}));
    b.Record(0x000A, {});
    return b.data;
}

struct ShownCell {
    int Col, Row;  // of the grid (row 1 and column 1 hold the sheet's first cell)
    const char* Stored;
    const char* Shown;
};

struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    int sheet;
    const char* sheetName;
    std::vector<ShownCell> cells;
};

TEST(OldBiff, CellsTextsAndFormatsOfEachVersionReadAsTheirBiff8Form) {
    const Case cases[] = {
        {"BIFF2 cells formatted by their attribute bytes",
         Biff2(),
         0,
         "Sheet 1",
         {{1, 1, "65535", "65535"}, {2, 1, "2.25", "2.3"}, {1, 2, "表", "表"}, {2, 2, "#N/A", "#N/A"}}},
        {"BIFF3 text in code page 1252, a date format, text and boolean formula results",
         Biff3(),
         0,
         "Sheet 1",
         {{1, 1, "café", "café"},
          {2, 1, "45351", "2024-02-29"},
          {1, 2, "text result", "text result"},
          {2, 2, "TRUE", "TRUE"}}},
        {"BIFF4 without a code page: GBK; number, error and empty text results",
         Biff4(),
         0,
         "Sheet 1",
         {{1, 1, "中文", "中文"}, {2, 1, "0.125", "12.50%"}, {1, 2, "#DIV/0!", "#DIV/0!"}, {2, 2, "", ""}}},
        {"BIFF5 sheet name and RSTRING in code page 1251", Biff5(), 0, "Лист", {{4, 3, "Да", "Да"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsOlderBiff(c.stream));
        TDuvoRaroExcelHelper helper;
        TBytesStream stream(c.stream);
        helper.LoadWorkbookFromStream(stream);
        ASSERT_EQ(helper.SheetCount(), 1);
        EXPECT_EQ(Utf16ToUtf8(helper.SheetName(c.sheet)), c.sheetName);
        TDezeDataGrid grid;
        grid.SetRowCount(1);
        helper.ImportSheet(grid, c.sheet, -1, -1);
        for (const ShownCell& cell : c.cells) {
            EXPECT_EQ(Utf16ToUtf8(grid.Cells(cell.Col, cell.Row).AsString()), cell.Stored)
                << cell.Col << "," << cell.Row;
            EXPECT_EQ(Utf16ToUtf8(grid.Cells(cell.Col, cell.Row).Text()), cell.Shown)
                << cell.Col << "," << cell.Row;
        }
    }
}

TEST(OldBiff, WorkbooksNotReadFailInWords) {
    Bytes biff4w;
    biff4w.Record(0x0409, Cat({Le16(0), Le16(0x0100), Le16(0)})).Record(0x000A, {});
    Bytes shortLabel;
    shortLabel.Record(0x0009, Cat({Le16(2), Le16(0x0010)}))
        .Record(0x0004, Cat({Le16(0), Le16(0), {0, 0, 0}, {10}, Chars("abc")}))
        .Record(0x000A, {});
    struct Refusal {
        const char* name;
        std::vector<uint8_t> stream;
        TFileErrorKind kind;
        const char* words;
    } const cases[] = {
        {"an Excel 4.0 workbook (BIFF4W)", biff4w.data, TFileErrorKind::OldFormat, "Excel 4.0 工作簿"},
        {"an encrypted BIFF5 workbook", Biff5(true), TFileErrorKind::Encrypted, "文件已加密"},
        {"a text longer than its record", shortLabel.data, TFileErrorKind::Damaged, "0x4"},
    };
    for (const Refusal& c : cases) {
        TDuvoRaroExcelHelper helper;
        TBytesStream stream(c.stream);
        try {
            helper.LoadWorkbookFromStream(stream);
            ADD_FAILURE() << c.name << " opened";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(OldBiff, VersionsAreToldByTheFirstBof) {
    struct Version {
        std::vector<uint8_t> head;
        int version;
    } const cases[] = {
        {{0x09, 0x00, 4, 0, 2, 0, 0x10, 0}, 2},     {{0x09, 0x02, 6, 0, 0, 0, 0x10, 0}, 3},
        {{0x09, 0x04, 6, 0, 0, 0, 0x10, 0}, 4},     {{0x09, 0x08, 8, 0, 0x00, 0x05, 5, 0}, 5},
        {{0x09, 0x08, 16, 0, 0x00, 0x06, 5, 0}, 8}, {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1}, 0},
        {{0x09, 0x08, 8, 0, 0x00, 0x00, 5, 0}, 8},
    };
    for (const Version& c : cases)
        EXPECT_EQ(BiffVersionOf(c.head), c.version);
}

}  // namespace
}  // namespace pelsora
