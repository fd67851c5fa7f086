// Whatever a pane holds, saving it as delimited text and reading that again, its delimiter told by the
// content as for any file, gives the same cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "csv_support.h"
#include "platform/number_text.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

TEST(CsvRoundTrip, RandomPanesComeBackCellForCellInEveryFormat) {
    // Texts full of what needs quoting; each holds a letter, so none reads as a number.
    const std::u16string alphabet = u"ab,;|\t\"\r\n 0-.e中文€\U00020000";
    std::mt19937 random(24);
    std::vector<TCsvFormat> formats;
    for (TCsvEncoding e : {TCsvEncoding::Utf8Bom, TCsvEncoding::Utf8, TCsvEncoding::Utf16Le,
                           TCsvEncoding::Utf16Be, TCsvEncoding::Gb18030})
        for (char16_t d : {u',', u';', u'\t', u'|'})
            formats.push_back({e, d});
    for (int round = 0; round < 600; ++round) {
        const TCsvFormat& format = formats[static_cast<size_t>(round) % formats.size()];
        SCOPED_TRACE("round " + std::to_string(round));
        TDezeDataGrid grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColCount(1);
        const int rows = 1 + static_cast<int>(random() % 6), cols = 1 + static_cast<int>(random() % 5);
        grid.SetRowCount(rows + 1);
        grid.SetColCount(cols + 1);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                switch (random() % 4) {
                    case 0:
                        break;
                    case 1: {
                        std::u16string text(1, u"xyz张"[random() % 4]);
                        for (size_t n = random() % 8; n > 0; --n)
                            text.insert(random() % (text.size() + 1), 1,
                                        alphabet[random() % alphabet.size()]);
                        // A surrogate pair stays whole.
                        for (size_t i = 0; i < text.size(); ++i)
                            if (text[i] >= 0xD800 && text[i] < 0xDC00)
                                text.insert(i + 1, 1, u'\xDC00'), ++i;
                            else if (text[i] >= 0xDC00 && text[i] < 0xE000 &&
                                     (i == 0 || text[i - 1] < 0xD800 || text[i - 1] >= 0xDC00))
                                text[i] = u'x';
                        grid.Cells(c, r).SetAsString(text);
                        break;
                    }
                    case 2:
                        grid.EnsureCell(c, r).SetNumber(
                            std::ldexp(static_cast<double>(random()) - 2147483648.0,
                                       static_cast<int>(random() % 80) - 40));
                        break;
                    case 3: {
                        // A number as a text export writes it, trailing zeros and all.
                        TDezeDataGrid field;
                        ReadText(field, std::to_string(random() % 100000) + "." +
                                            std::string(1 + random() % 3, '0'));
                        grid.EnsureCell(c, r) = *field.CellAt(1, 1);
                        grid.EnsureCell(c, r).SetStyleId(grid.InternStyle(field.CellStyle(1, 1)));
                        break;
                    }
                }
            }
        }
        TDezeDataGrid back;
        const std::string bytes = CsvBytesFromGrid(grid, format, TCsvNumbers::AsShown);
        const TCsvFormat read = ReadText(back, bytes);
        // GB18030 of ASCII alone is ASCII, which reads as UTF-8.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
        EXPECT_EQ(read.Encoding,
                  format.Encoding == TCsvEncoding::Gb18030 && ascii ? TCsvEncoding::Utf8 : format.Encoding);
        // Empty fields at the ends of records are not written: the width may shrink, never the table.
        ASSERT_EQ(back.RowCount(), grid.RowCount());
        ASSERT_LE(back.ColCount(), grid.ColCount());
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                EXPECT_EQ(back.Cells(c, r).AsString(), grid.Cells(c, r).AsString()) << c << "," << r;
                EXPECT_EQ(back.Cells(c, r).Text(), grid.Cells(c, r).Text()) << c << "," << r;
                EXPECT_EQ(back.Cells(c, r).ValueType(), grid.Cells(c, r).ValueType()) << c << "," << r;
            }
        }
    }
}

}  // namespace
