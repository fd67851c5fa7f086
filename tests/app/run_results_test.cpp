#include "app/run_results.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_env.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

using testing::ReadAll;
using testing::TempDir;

constexpr TColor kDiffer = 0x000000FF, kNoPartner = 0x0000FFFF, kSame = 0x0000FF00;

// The record of a keyed run of one column pair (C against C): rows 2 and 4 differ, file 1 row 5 and
// file 2 row 6 have no partner.
std::unique_ptr<TRunRecord> KeyedRecord() {
    auto record = std::make_unique<TRunRecord>();
    TRunSetup setup;
    setup.Mode = TRunMode::Keyed;
    setup.Last1 = setup.Last2 = 6;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{3, 3}};
    setup.Titles1 = setup.Titles2 = {u"金额"};
    setup.Colors = {kDiffer, kNoPartner, kSame};
    record->RunStarted(setup);
    for (int row : {2, 4}) {
        record->RowsMatched(row, row, u"k", u"");
        record->CellsDiffer(0, row, row, u"1", u"2", TDiffAction::Color1, 1);
    }
    record->RowWithoutPartner(1, 5, u"k5", u"");
    record->RowWithoutPartner(2, 6, u"k6", u"");
    record->RunEnded();
    return record;
}

// A pane with the cells that KeyedRecord's run coloured, and one cell of the same colour.
void ColourPane(TDezeDataGrid& pane) {
    pane.SetColCount(5);
    pane.SetRowCount(8);
    for (auto [col, row, color] :
         {std::tuple{3, 2, kDiffer}, {3, 4, kDiffer}, {1, 5, kNoPartner}, {3, 5, kNoPartner}, {2, 3, kSame}})
        pane.Cells(col, row).SetColor(color);
}

TEST(RunResults, BeforeAnyRunThereIsNothingToSay) {
    TRunResults results;
    EXPECT_EQ(results.Last(), nullptr);
    EXPECT_EQ(results.SummaryText(), "");
    EXPECT_EQ(results.StatusSummary(), "");
}

TEST(RunResults, TheStatusAndTheSummarySayWhatTheRecordCounted) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    ASSERT_NE(results.Last(), nullptr);
    EXPECT_EQ(results.StatusSummary().rfind("差异单元格 2，无对应 1 / 1，用时 ", 0), 0u)
        << results.StatusSummary();
    const std::string summary = results.SummaryText();
    EXPECT_NE(summary.find("比较方式：列式比较\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("差异单元格数：2\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  金额(C) / 金额(C)：2\n"), std::string::npos) << summary;
}

TEST(RunResults, NavigationVisitsTheMarksInRowMajorOrderAndWraps) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    TDezeDataGrid pane;
    ColourPane(pane);
    struct Case {
        const char* name;
        int col, row;
        bool forward;
        int toCol, toRow, index;
    };
    const Case cases[] = {
        {"from the top, the first mark", 0, 0, true, 3, 2, 1},
        {"the next one after a mark", 3, 2, true, 3, 4, 2},
        {"a row's marks from the left", 3, 4, true, 1, 5, 3},
        {"past the last, the first again", 3, 5, true, 3, 2, 1},
        {"before the first, the last", 3, 2, false, 3, 5, 4},
        {"backwards from between two marks", 2, 5, false, 1, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMarkFound found = results.Move(Pane::File1, pane, 0, c.col, c.row, c.forward);
        EXPECT_EQ(found.Count, 4);
        EXPECT_EQ(std::tuple(found.Col, found.Row, found.Index), std::tuple(c.toCol, c.toRow, c.index));
    }
}

TEST(RunResults, MarksAreFoundOncePerPaneRevisionAndAgainForANewRun) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    TDezeDataGrid pane;
    ColourPane(pane);
    EXPECT_EQ(results.MarkCount(Pane::File1, pane, 7), 4);
    // The same revision: the marks found are kept (F3 does not look at every cell again).
    pane.Cells(4, 6).SetColor(kDiffer);
    EXPECT_EQ(results.MarkCount(Pane::File1, pane, 7), 4);
    EXPECT_EQ(results.MarkCount(Pane::File1, pane, 8), 5) << "a changed pane is looked at again";
    EXPECT_EQ(results.MarkCount(Pane::File2, pane, 8), 5) << "each pane has marks of its own";
    pane.Cells(4, 7).SetColor(kDiffer);
    results.Recorded(KeyedRecord());
    EXPECT_EQ(results.MarkCount(Pane::File1, pane, 8), 6) << "a new run forgets the marks of the last";
}

TEST(RunResults, ExportWritesTheReportInTheFormatOfTheName) {
    TRunResults results;
    results.Recorded(KeyedRecord(),
                     {"a.xls", "一月", "b.xls", "二月", "月报", "000001", "2026-06-01 09:30:00"});
    TempDir dir("pelsora-results");
    results.Export(dir.File("r.csv"));
    EXPECT_EQ(ReadAll(dir.File("r.csv")).rfind("\xEF\xBB\xBF文件1,a.xls\r\n文件1工作表,一月\r\n", 0), 0u);
    EXPECT_THROW(results.Export(dir.File("r.txt")), EFileError);
}

}  // namespace
}  // namespace pelsora
