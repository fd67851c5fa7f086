// The .xlsx writer read back by our reader: what a pane saved as .xlsx opens into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/screen_metrics.h"
#include "support/test_files.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::TempDir;

// A screen on which the "0" of every font is `digit` pixels wide, as fonts at hand make it.
class TDigitMetrics : public ScreenMetrics {
  public:
    explicit TDigitMetrics(int digit) : digit_(digit) { ScreenMetrics::Install(this); }
    ~TDigitMetrics() override { ScreenMetrics::Install(nullptr); }
    TDigitMetrics(const TDigitMetrics&) = delete;
    TDigitMetrics& operator=(const TDigitMetrics&) = delete;
    int PixelsPerInch() const override { return 96; }
    int TextWidth(std::u16string_view, int, bool, bool, std::u16string_view text) const override {
        return digit_ * static_cast<int>(text.size());
    }

  private:
    int digit_;
};

// Every pixel width the reader can give for a saved column: libxlsxwriter stores k/7 of a character
// (int(k / 7 * 256) 1/256 characters) for k = 0..1790, the reader clamps to 255 characters and turns
// the 1/256 characters into (raw * digit + 128) / 256 pixels.
std::vector<int> StorablePixels(int digit) {
    std::vector<int> out;
    for (int k = 0; k <= 1790; ++k) {
        int64_t raw = std::min<int64_t>(static_cast<int64_t>(k / 7.0 * 256.0), 255 * 256);
        out.push_back(static_cast<int>((raw * digit + 128) / 256));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The width a pane column of `pixels` must come back with: the same where some stored width gives
// it, else the nearest that does, the wider of two equally near.
int ExpectedPixels(const std::vector<int>& storable, int pixels) {
    int best = storable.front();
    for (int p : storable)
        if (std::abs(p - pixels) < std::abs(best - pixels) ||
            (std::abs(p - pixels) == std::abs(best - pixels) && p > best))
            best = p;
    return best;
}

TEST(XlsxWriter, ColumnWidthsComeBackAsTheirPixelsWhereTheFormatCanHoldThem) {
    constexpr int kWidest = 2000;
    // 7 pixels is Calibri 11 at 96 ppi in the window; 8 the fixed metrics of the tool and the tests.
    for (int digit : {6, 7, 8, 9}) {
        TDigitMetrics metrics(digit);
        TDezeDataGrid grid;
        grid.SetColCount(grid.FixedColCount() + kWidest + 1);
        grid.SetRowCount(grid.FixedRowCount() + 1);
        for (int px = 0; px <= kWidest; ++px)
            grid.SetColWidth(grid.FixedColCount() + px, px);
        grid.Cells(grid.ColCount() - 1, grid.FixedRowCount()).SetAsString(u"last");
        TempDir dir;
        std::string path = dir.File("widths.xlsx");
        SaveToXlsx(grid, path, u"widths");

        TDezeDataGrid back;
        OpenXlsxSheetAsPane(back, path, 0);
        ASSERT_EQ(back.ColCount(), grid.ColCount()) << "digit " << digit;
        std::vector<int> storable = StorablePixels(digit);
        for (int px = 0; px <= kWidest; ++px) {
            int got = back.ColWidth(back.FixedColCount() + px);
            int want = ExpectedPixels(storable, px);
            ASSERT_EQ(got, want) << "digit " << digit << ", " << px << " pixels";
            if (digit <= 7 && px <= 255 * digit) {
                ASSERT_EQ(got, px) << "digit " << digit << ": every width up to 255 characters is exact";
            }
        }
        // Where no stored width gives the pixels, the column comes back 1 pixel wider: with a "0" of 8
        // pixels the widths 4, 12, 20, ... (every 8th).
        if (digit == 8) {
            for (int px : {4, 12, 20, 1996})
                EXPECT_EQ(back.ColWidth(back.FixedColCount() + px), px + 1) << px;
        }
    }
}

}  // namespace
}  // namespace pelsora
