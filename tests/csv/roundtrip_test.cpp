// Whatever a pane holds, saving it as delimited text and reading that again in the same format gives
// the same cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "csv_support.h"
#include "platform/number_text.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

TEST(CsvRoundTrip, RandomPanesComeBackCellForCellInEveryFormat) {
    // Texts full of what needs quoting; each holds a letter, so none reads as a number.
    const std::u16string alphabet = u"ab,;|\t\"\r\n 0-.e中文€\U00020000";
    std::mt19937 random(24);
    const TCsvFormat formats[] = {{TCsvEncoding::Utf8Bom, u','},
                                  {TCsvEncoding::Utf8, u';'},
                                  {TCsvEncoding::Utf16Le, u'\t'},
                                  {TCsvEncoding::Utf16Be, u'|'},
                                  {TCsvEncoding::Gb18030, u','}};
    for (int round = 0; round < 300; ++round) {
        const TCsvFormat& format = formats[round % std::size(formats)];
        SCOPED_TRACE("round " + std::to_string(round));
        TDezeDataGrid grid;
        grid.SetFixedRowCount(1);
        grid.SetFixedColCount(1);
        const int rows = 1 + static_cast<int>(random() % 6), cols = 1 + static_cast<int>(random() % 5);
        grid.SetRowCount(rows + 1);
        grid.SetColCount(cols + 1);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                switch (random() % 3) {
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
                }
            }
        }
        TDezeDataGrid back;
        const std::string bytes = CsvBytesFromGrid(grid, format);
        // Texts this wild (quotes, line breaks and every delimiter in one field) can fool the choice of
        // delimiter; the pane's own format is read back as the save keeps it.
        const TCsvFormat read = ReadText(back, bytes, format.Delimiter);
        // GB18030 of ASCII alone is ASCII, which reads as UTF-8.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
        EXPECT_EQ(read.Encoding,
                  format.Encoding == TCsvEncoding::Gb18030 && ascii ? TCsvEncoding::Utf8 : format.Encoding);
        ASSERT_EQ(back.RowCount(), grid.RowCount());
        ASSERT_EQ(back.ColCount(), grid.ColCount());
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= cols; ++c) {
                EXPECT_EQ(back.Cells(c, r).AsString(), grid.Cells(c, r).AsString()) << c << "," << r;
                EXPECT_EQ(back.Cells(c, r).ValueType(), grid.Cells(c, r).ValueType()) << c << "," << r;
            }
        }
    }
}

}  // namespace
