// The rows a stored set-up compares on a file that has grown: the last used row follows the file, a
// fixed end row short of the data is found before the run.
#include <gtest/gtest.h>

#include <vector>

#include "compare/settings_record.h"
#include "compare/stored_rows.h"

namespace pelsora {
namespace {

// A pane of a title row and data rows 2 to dataRows, followed by empty rows up to lastRow.
void Fill(TDezeDataGrid& g, int dataRows, int lastRow) {
    g.SetColCount(3);
    g.SetRowCount(lastRow + 1);
    for (int r = 1; r <= dataRows; ++r)
        g.Cells(2, r).SetAsInteger(r);
}

TCompareSetup Stored(std::u16string_view mode, int last1, int last2) {
    TCompareSetup s;
    s.Mode = mode;
    s.File1.FirstRow = s.File2.FirstRow = TSetupNumber::Of(2);
    s.File1.LastRow = TSetupNumber::Of(last1);
    s.File2.LastRow = TSetupNumber::Of(last2);
    s.File1.Region = {1, 2, 2, last1};
    s.File2.Region = {1, 2, 2, last2};
    return s;
}

TEST(StoredRows, ShortRangesAreFixedEndRowsAboveTheData) {
    TDezeDataGrid pane1, pane2;
    Fill(pane1, 11, 11);
    Fill(pane2, 11, 30);
    const struct {
        const char* name;
        TCompareSetup setup;
        std::vector<TShortRange> expected;
    } cases[] = {
        {"keyed, both files longer", Stored(kModeKeyed, 6, 6), {{1, 6, 11}, {2, 6, 11}}},
        {"keyed, the last used row", Stored(kModeKeyed, kLastUsedRow, kLastUsedRow), {}},
        {"keyed, covering the data; file 2's empty rows below count for nothing",
         Stored(kModeKeyed, 11, 11),
         {}},
        {"keyed, no end row, or one above the first row", Stored(kModeKeyed, 0, 1), {}},
        {"region: a rectangle chosen in the pane", Stored(kModeRegion, 6, 6), {}},
        {"another mode text", Stored(u"其他", 6, 6), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortRanges(c.setup, pane1, pane2), c.expected);
    }
}

TEST(StoredRows, TheLastUsedRowIsThePanesLastRow) {
    TDezeDataGrid pane1, pane2;
    Fill(pane1, 11, 11);
    Fill(pane2, 5, 20);
    TCompareSetup s = WithLastUsedRows(Stored(kModeRegion, kLastUsedRow, kLastUsedRow), pane1, pane2);
    EXPECT_EQ(s.File1.LastRow, TSetupNumber::Of(11));
    EXPECT_EQ(s.File2.LastRow, TSetupNumber::Of(20));
    EXPECT_EQ(s.File1.Region.Bottom, 11);
    EXPECT_EQ(s.File2.Region.Bottom, 20);
    // Fixed rows stay as set.
    s = WithLastUsedRows(Stored(kModeKeyed, 6, 30), pane1, pane2);
    EXPECT_EQ(s.File1.LastRow, TSetupNumber::Of(6));
    EXPECT_EQ(s.File2.LastRow, TSetupNumber::Of(30));

    CompareToLastUsedRows(s, {{2, 30, 40}});
    EXPECT_EQ(s.File1.LastRow, TSetupNumber::Of(6));
    EXPECT_EQ(s.File2.LastRow, TSetupNumber::Of(kLastUsedRow));
}

// The settings sheet names the last used row, and shows a row set later as its number.
TEST(StoredRows, TheSettingsSheetShowsTheLastUsedRowInWords) {
    TDezeDataGrid settings;
    settings.SetColCount(4);
    settings.SetRowCount(kSetFirstPairRow);
    WriteSetupNumber(settings, &TCompareSetup::File1, &TSetupFile::LastRow, kLastUsedRow);
    EXPECT_EQ(settings.Cells(kSetColLast, kSetRowFile1Rows).Text(), u"最后一行");
    EXPECT_EQ(settings.Cells(kSetColLast, kSetRowFile1Rows).AsInteger(), kLastUsedRow);
    EXPECT_EQ(ReadCompareSetup(settings).File1.LastRow.Value, kLastUsedRow);
    WriteSetupNumber(settings, &TCompareSetup::File1, &TSetupFile::LastRow, 21);
    EXPECT_EQ(settings.Cells(kSetColLast, kSetRowFile1Rows).Text(), u"21");
}

}  // namespace
}  // namespace pelsora
