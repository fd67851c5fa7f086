#include "app/run_results.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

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

TEST(RunResults, BeforeAnyRunThereIsNothingToSay) {
    TRunResults results;
    EXPECT_EQ(results.Last(), nullptr);
    EXPECT_EQ(results.SummaryText().Chinese(), "");
    EXPECT_EQ(results.StatusSummary().Chinese(), "");
}

TEST(RunResults, TheStatusAndTheSummarySayWhatTheRecordCounted) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    ASSERT_NE(results.Last(), nullptr);
    EXPECT_EQ(results.StatusSummary().Chinese().rfind("差异单元格 2，无对应 1 / 1，共 4 处，用时 ", 0), 0u)
        << results.StatusSummary().Chinese();
    const std::string summary = results.SummaryText().Chinese();
    EXPECT_NE(summary.find("比较方式：列式比较\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("差异单元格数：2\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("差异处数：4\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  金额(C) / 金额(C)：2\n"), std::string::npos) << summary;
}

// The stops are the report's lines less the appended rows: two differing cells, seen in both panes, and
// one row without a partner in each pane. F3 visits them in that order from wherever it last went, and
// from a moved cursor goes to the nearest stop of that pane after or before it.
TEST(RunResults, NavigationVisitsTheStopsOfTheRunInItsOrderAndWraps) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    EXPECT_EQ(results.StopCount(), results.Last()->Summary().Stops());
    using At = std::array<TStopPlace, 2>;
    struct Case {
        const char* name;
        Pane pane;
        int col, row;
        bool forward;
        At to;
        int index;
    };
    const At cell2{TStopPlace{3, 2}, {3, 2}}, cell4{TStopPlace{3, 4}, {3, 4}}, only1{TStopPlace{1, 5}, {}},
        only2{TStopPlace{}, {1, 6}};
    const Case cases[] = {
        {"from the top, the first stop", Pane::File1, 0, 0, true, cell2, 1},
        {"the next one after it", Pane::File1, 3, 2, true, cell4, 2},
        {"a row without a partner at its key", Pane::File1, 3, 4, true, only1, 3},
        {"on to a stop seen in file 2 only", Pane::File1, 1, 5, true, only2, 4},
        {"past the last, the first again", Pane::File2, 1, 6, true, cell2, 1},
        {"before the first, the last", Pane::File1, 3, 2, false, only2, 4},
        {"from a moved cursor, the next stop below it", Pane::File1, 9, 3, true, cell4, 2},
        {"from a moved cursor, the stop above it", Pane::File2, 1, 5, false, cell4, 2},
        {"below every stop of file 1, the first", Pane::File1, 1, 7, true, cell2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TStopFound found = results.Move(c.pane, c.col, c.row, c.forward);
        EXPECT_EQ(found.Count, 4);
        EXPECT_EQ(found.At, c.to);
        EXPECT_EQ(found.Index, c.index);
    }
}

// A pruning takes the stops of its rows away and moves those below; a new file in a pane takes every
// place there, and a stop left with no place at all is no longer counted.
TEST(RunResults, StopsFollowDeletedRowsAndReplacedPanes) {
    TRunResults results;
    results.Recorded(KeyedRecord());
    results.RowsDeleted(Pane::File1, {2, 3});
    ASSERT_EQ(results.StopCount(), 4) << "the cell of row 2 is still seen in file 2";
    EXPECT_EQ(results.Move(Pane::File1, 0, 0, true).At,
              (std::array<TStopPlace, 2>{TStopPlace{3, 2}, {3, 4}}));
    EXPECT_EQ(results.Move(Pane::File1, 3, 2, true).At, (std::array<TStopPlace, 2>{TStopPlace{1, 3}, {}}));
    results.PaneReplaced(Pane::File2);
    EXPECT_EQ(results.StopCount(), 2) << "row 2's cell and file 2's row without a partner are gone";
    results.PaneReplaced(Pane::File1);
    EXPECT_EQ(results.StopCount(), 0);
    EXPECT_EQ(results.Move(Pane::File1, 3, 2, true).Count, 0);
    EXPECT_NE(results.Last(), nullptr) << "the record and its report stay";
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

namespace pelsora {
namespace {

// Hovering a differing cell shows the two texts compared; a space at an end and a full-width space,
// which look like nothing, are shown as ␣ and by their code. Other cells, and a stop whose row was
// pruned, have none.
TEST(RunResults, ADifferingCellTellsBothTextsWithInvisiblesShown) {
    auto record = std::make_unique<TRunRecord>();
    TRunSetup setup;
    setup.Last1 = setup.Last2 = 4;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{3, 4}};
    setup.Colors = {kDiffer, kNoPartner, kSame};
    record->RunStarted(setup);
    record->RowsMatched(2, 3, u"k", u"");
    record->CellsDiffer(0, 2, 3, u"中性笔 ", u"中性笔\u3000", TDiffAction::Color1, 1);
    record->RowWithoutPartner(1, 4, u"k4", u"");
    record->RunEnded();
    TRunResults results;
    results.Recorded(std::move(record));

    for (auto [pane, col, row] : {std::tuple{Pane::File1, 3, 2}, std::tuple{Pane::File2, 4, 3}}) {
        const std::optional<TDifferenceTexts> texts = results.DifferenceAt(pane, col, row);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->Text1, "中性笔␣");
        EXPECT_EQ(texts->Text2, "中性笔⟨U+3000⟩");
    }
    EXPECT_FALSE(results.DifferenceAt(Pane::File1, 4, 2)) << "another column";
    EXPECT_FALSE(results.DifferenceAt(Pane::File1, 1, 4)) << "a row without a partner";
    results.RowsDeleted(Pane::File1, {1});
    EXPECT_TRUE(results.DifferenceAt(Pane::File1, 3, 1)) << "the stop moved up with its row";
    results.RowsDeleted(Pane::File1, {1});
    EXPECT_FALSE(results.DifferenceAt(Pane::File1, 3, 1));
    EXPECT_TRUE(results.DifferenceAt(Pane::File2, 4, 3)) << "still seen in file 2";
}

// A run of aligned rows that paired almost none says why in its summary: with columns by position,
// a moved column; with columns aligned, rows that mostly differ.
TEST(RunResults, AnAlignedRunThatMatchedAlmostNoRowsSaysWhy) {
    struct Case {
        const char* name;
        bool columns;
        int matched;
        const char* hint;  // nullptr: none
    };
    const Case cases[] = {
        {"no row matched, columns by position", false, 0,
         "行对齐只配上了 0 行（共 8 行）：列的位置可能不同，请试试列对齐。"},
        {"one of eight, columns aligned", true, 1,
         "行对齐只配上了 1 行（共 8 行）：两个区域的行大多不同，请检查比较区域和比较选项。"},
        {"two of eight is enough", false, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::make_unique<TRunRecord>();
        TRunSetup setup;
        setup.Mode = TRunMode::Region;
        setup.AlignedRows = true;
        setup.AlignedColumns = c.columns;
        setup.First1 = setup.First2 = 2;
        setup.Last1 = setup.Last2 = 9;
        setup.Columns = {{1, 1}};
        record->RunStarted(setup);
        for (int r = 2; r < 2 + c.matched; ++r)
            record->RowsMatched(r, r, {}, {});
        record->RunEnded();
        TRunResults results;
        results.Recorded(std::move(record));
        const std::string summary = results.SummaryText().Chinese();
        if (c.hint)
            EXPECT_EQ(summary.rfind(c.hint, 0), 0u) << summary;
        else
            EXPECT_EQ(summary.find("行对齐只配上了"), std::string::npos) << summary;
    }
}

}  // namespace
}  // namespace pelsora
