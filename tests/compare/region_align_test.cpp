// Region comparison with rows aligned: what it does to the panes and what its record and reports say.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "compare/region_compare.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare_fixture.h"
#include "planted_rows.h"
#include "support/colored_cells.h"

using namespace pelsora;
using namespace pelsora::testing;
using pelsora::test::CellsColored;

namespace {

// Two distinct colours: the differ colour goes on edited cells of paired rows, the no-partner
// colour on rows that found no partner, so a cell's colour tells which case it fell in.
constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kNoPartner = 0x0000FFFF;

using Cells = std::set<std::pair<int, int>>;  // (col, row)

// Puts rows of texts into the pane from (left, top) on, with "x" in every cell around them, so that a
// run reading outside its region would see it.
void PlaceRows(TDezeDataGrid& g, const TRows& rows, int left, int top, int cols) {
    // Everything from row and column 1 up to the region, plus two spare rows and columns past it,
    // is filled with "x"; row 0 and column 0 are left alone. For top 3 and 50 rows the pane gets
    // 55 rows: rows 3 to 52 hold texts, rows 1, 2, 53 and 54 hold "x".
    g.SetRowCount(top + static_cast<int>(rows.size()) + 2);
    g.SetColCount(left + cols + 2);
    for (int r = 1; r < g.RowCount(); ++r) {
        for (int c = 1; c < g.ColCount(); ++c)
            g.Cells(c, r).SetAsString(u"x");
    }
    // Overwrites the "x" filler inside the region; each row of texts needs at least cols entries.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < cols; ++c)
            g.Cells(left + c, top + static_cast<int>(r)).SetAsString(rows[r][size_t(c)]);
    }
}

// Only Left, Top and Bottom of region2 go into the settings; its Right is not passed on.
TRegionSettings Aligned(TZcRange region1, TZcRange region2, std::u16string action,
                        TColor noPartner = kNoPartner) {
    TRegionSettings s{region1, region2.Left, region2.Top, std::move(action), kDiffer};
    s.AlignRows = true;
    s.Bottom2 = region2.Bottom;
    s.NoPartnerColor = noPartner;
    return s;
}

// Eight rounds from a fixed seed, so a failure repeats; each round plants 50 plus 0 to 1499 rows
// and checks the panes, the record and the summary against the planted truth.
TEST(AlignedRegionComparison, MarksExactlyThePlantedChanges) {
    std::mt19937 rng(2222);
    // The two regions start at different columns and rows, so a run that mixes up file 1 and file
    // 2 coordinates lands on the wrong cells.
    constexpr int kCols = 6, kLeft1 = 2, kTop1 = 3, kLeft2 = 3, kTop2 = 2;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const TPlantedRows p = MakePlantedRows(rng, 50 + int(rng() % 1500), kCols);
        TDezeDataGrid e1, e2;
        PlaceRows(e1, p.File1, kLeft1, kTop1, kCols);
        PlaceRows(e2, p.File2, kLeft2, kTop2, kCols);
        const int rows1 = static_cast<int>(p.File1.size()), rows2 = static_cast<int>(p.File2.size());
        TRunRecord record;
        TProgressRecorder progress;
        // Region ends are inclusive: with left 2 and 6 columns, file 1's region spans columns 2 to
        // 7.
        RunRegionComparison(e1, e2,
                            Aligned({kLeft1, kTop1, kLeft1 + kCols - 1, kTop1 + rows1 - 1},
                                    {kLeft2, kTop2, kLeft2 + kCols - 1, kTop2 + rows2 - 1}, u"颜色标示"),
                            progress, &record);

        // What the panes show: edited cells in the differ colour, rows without a partner in the
        // no-partner colour in their own pane, nothing else.
        std::map<int, int> row2Of;  // file 1 row -> file 2 row of the paired rows
        Cells edited, only1, only2;
        std::set<std::tuple<int, int, int>> changes;  // (row1, row2, pair)
        // Turns the planted truth into pane coordinates: paired rows feed row2Of, and each
        // unpaired row adds all kCols of its cells to the set for its own pane.
        for (const TAlignedRow& a : p.Truth) {
            if (a.Kind == TAlignKind::Paired)
                row2Of[a.Row1] = a.Row2;
            for (int c = 0; c < kCols; ++c) {
                if (a.Kind == TAlignKind::OnlyIn1)
                    only1.insert({kLeft1 + c, kTop1 + a.Row1});
                if (a.Kind == TAlignKind::OnlyIn2)
                    only2.insert({kLeft2 + c, kTop2 + a.Row2});
            }
        }
        // Edits are given as file 1 row and 0-based column; row2Of.at throws, and so fails the
        // round, if an edit lands on a row that was not paired.
        for (const auto& [row, col] : p.EditedCells) {
            edited.insert({kLeft1 + col, kTop1 + row});
            // The expected change names both pane rows and the 0-based column index, which the
            // record reports as Pair.
            changes.insert({kTop1 + row, kTop2 + row2Of.at(row), col});
        }
        EXPECT_EQ(CellsColored(e1, kDiffer), edited);
        EXPECT_EQ(CellsColored(e1, kNoPartner), only1);
        EXPECT_EQ(CellsColored(e2, kNoPartner), only2);
        // The differ colour is only ever put on file 1's pane.
        EXPECT_TRUE(CellsColored(e2, kDiffer).empty());

        // What the record says: the same, with both files' rows.
        std::set<std::tuple<int, int, int>> heard;
        Cells heardOnly1, heardOnly2;
        // Unpaired records carry one row number, widened here to every region column so they
        // compare with the cell sets built from the truth.
        for (const TDifference& d : record.Differences()) {
            if (d.Kind == TDiffKind::Changed)
                heard.insert({d.Row1, d.Row2, d.Pair});
            for (int c = 0; c < kCols; ++c) {
                if (d.Kind == TDiffKind::OnlyIn1)
                    heardOnly1.insert({kLeft1 + c, d.Row1});
                if (d.Kind == TDiffKind::OnlyIn2)
                    heardOnly2.insert({kLeft2 + c, d.Row2});
            }
        }
        EXPECT_EQ(heard, changes);
        EXPECT_EQ(heardOnly1, only1);
        EXPECT_EQ(heardOnly2, only2);
        const TRunSummary& s = record.Summary();
        EXPECT_EQ(s.Rows1, rows1);
        EXPECT_EQ(s.Rows2, rows2);
        // only1 holds kCols cells per unpaired row, so dividing by kCols counts rows: 100 rows
        // with 4 unpaired give 24 cells, 4 rows and 96 matched.
        EXPECT_EQ(s.MatchedRows1, rows1 - static_cast<int>(only1.size()) / kCols);
        // Pairing is one to one, so both files match the same number of rows.
        EXPECT_EQ(s.MatchedRows2, s.MatchedRows1);
        EXPECT_EQ(s.RowsWithDifferences, static_cast<int>(row2Of.size()));

        // File 2's texts never change; only its rows without a partner take a colour.
        TDezeDataGrid e2Again;
        // Rebuilds file 2's pane from scratch and adds only the no-partner colour, so any other
        // change the run made to file 2 shows up in the dumps.
        PlaceRows(e2Again, p.File2, kLeft2, kTop2, kCols);
        for (const auto& [c, r] : only2)
            e2Again.Cells(c, r).SetColor(kNoPartner);
        EXPECT_EQ(Dump(e2), Dump(e2Again));
        EXPECT_EQ(progress.Positions.back(), 0);
    }
}

// One hand-made run: files start at cell (1,1), and the expectations cover file 1's texts, both
// panes' colours and the summary's unpaired counts.
struct PaneCase {
    const char* name;
    TRows file1, file2;
    TZcRange region1, region2;
    std::u16string action;
    TColor noPartner;
    TRows expected1;     // file 1's texts after the run
    Cells only1, only2;  // cells in the no-partner colour
    Cells differ1;
    int onlyIn1, onlyIn2;
};

// The second case's Bottom2 of 0 lies above Top2 1; with rows aligned that is an empty file 2
// region, so both file 1 rows go unpaired. In the fifth case file 2's columns 2 and 3 are read:
// its row 1 reads "c","d" and pairs with file 1's row 2, while file 1's "a","b" before that pair
// and file 2's "a","Z" after it stay unpaired although both start with "a".
TEST(AlignedRegionComparison, SmallCases) {
    const PaneCase cases[] = {
        {"file 2's rows end at its region's last row",
         {{u"a"}, {u"b"}, {u"c"}},
         {{u"a"}, {u"b"}, {u"c"}},
         {1, 1, 1, 3},
         {1, 1, 1, 2},
         u"颜色标示",
         kNoPartner,
         {{u"a"}, {u"b"}, {u"c"}},
         {{1, 3}},
         {},
         {},
         1,
         0},
        {"an empty file 2 region leaves every row of file 1 alone",
         {{u"a"}, {u"b"}},
         {{u"a"}},
         {1, 1, 1, 2},
         {1, 1, 1, 0},
         u"颜色标示",
         kNoPartner,
         {{u"a"}, {u"b"}},
         {{1, 1}, {1, 2}},
         {},
         {},
         2,
         0},
        {"a white no-partner colour marks nothing; the rows are still reported",
         {{u"a"}, {u"b"}},
         {{u"z"}, {u"a"}},
         {1, 1, 1, 2},
         {1, 1, 1, 2},
         u"颜色标示",
         kColorWhite,
         {{u"a"}, {u"b"}},
         {},
         {},
         {},
         1,
         1},
        {"paired rows take the region action; rows without a partner keep their texts",
         {{u"k", u"1", u"2"}, {u"a", u"b", u"c"}, {u"d", u"e", u"f"}},
         {{u"a", u"b", u"X"}, {u"n", u"m", u"o"}, {u"d", u"e", u"f"}},
         {1, 1, 3, 3},
         {1, 1, 3, 3},
         u"更改并标色",
         kNoPartner,
         {{u"k", u"1", u"2"}, {u"a", u"b", u"X"}, {u"d", u"e", u"f"}},
         {{1, 1}, {2, 1}, {3, 1}},
         {{1, 2}, {2, 2}, {3, 2}},
         {{3, 2}},
         1,
         1},
        {"file 2's region columns start at its own left column",
         {{u"a", u"b"}, {u"c", u"d"}},
         {{u"q", u"c", u"d"}, {u"q", u"a", u"Z"}},
         {1, 1, 2, 2},
         {2, 1, 2, 2},
         u"比对并标色",
         kNoPartner,
         {{u"a", u"b"}, {u"c", u"d"}},
         {{1, 1}, {2, 1}},
         {{2, 2}, {3, 2}},
         {},
         1,
         1},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid e1, e2;
        FillPane(e1, c.file1);
        FillPane(e2, c.file2);
        TRunRecord record;
        TProgressRecorder progress;
        // The case's own no-partner colour is passed, so the white case can show that no cell gets
        // coloured.
        RunRegionComparison(e1, e2, Aligned(c.region1, c.region2, c.action, c.noPartner), progress, &record);
        // Only file 1's texts covered by expected1 are checked, from pane cell (1,1) on.
        for (size_t r = 0; r < c.expected1.size(); ++r) {
            for (size_t col = 0; col < c.expected1[r].size(); ++col)
                EXPECT_EQ(e1.Cells(int(col) + 1, int(r) + 1).AsString(), c.expected1[r][col])
                    << r << "," << col;
        }
        EXPECT_EQ(CellsColored(e1, kNoPartner), c.only1);
        EXPECT_EQ(CellsColored(e2, kNoPartner), c.only2);
        EXPECT_EQ(CellsColored(e1, kDiffer), c.differ1);
        EXPECT_EQ(record.Summary().OnlyIn1, c.onlyIn1);
        EXPECT_EQ(record.Summary().OnlyIn2, c.onlyIn2);
    }
}

// Header row 1 lies outside both regions (rows 2 to 4): 梨 is only in file 1, 葡萄 only in file 2,
// and 苹果 and 桃 pair, with 桃's quantity 3 against 4.
TEST(AlignedRegionComparison, ReportsListTheAlignedRunWithBothFilesRows) {
    TDezeDataGrid e1, e2;
    FillPane(
        e1,
        {{u"名称", u"数量", u"单位"}, {u"苹果", u"1", u"个"}, {u"梨", u"2", u"个"}, {u"桃", u"3", u"个"}});
    FillPane(
        e2,
        {{u"名称", u"数量", u"单位"}, {u"葡萄", u"9", u"串"}, {u"苹果", u"1", u"个"}, {u"桃", u"4", u"个"}});
    TRunRecord record;
    TProgressRecorder progress;
    RunRegionComparison(e1, e2, Aligned({1, 2, 3, 4}, {1, 2, 3, 4}, u"颜色标示"), progress, &record);

    const auto json = nlohmann::json::parse(ReportJson(record));
    EXPECT_EQ(json["summary"]["alignedRows"], true);
    EXPECT_EQ(json["summary"]["onlyIn1"], 1);
    EXPECT_EQ(json["summary"]["onlyIn2"], 1);
    EXPECT_EQ(json["summary"]["matchedRows1"], 2);
    // Differences come in this order: file 2's row 2, file 1's row 3, then the change on row 4.
    // Unpaired rows carry their first two texts as key1 and key2 and no column; the change carries
    // column letter B and the title 数量 from row 1.
    const auto expected = nlohmann::json::parse(R"([
        {"kind":"only_in_2","row1":null,"row2":2,"key1":"葡萄","key2":"9","col1":null,"col2":null,
         "text1":null,"text2":null,"title1":null,"title2":null,"values":[],
         "shown1":null,"shown2":null,"shownValues":[]},
        {"kind":"only_in_1","row1":3,"row2":null,"key1":"梨","key2":"2","col1":null,"col2":null,
         "text1":null,"text2":null,"title1":null,"title2":null,"values":[],
         "shown1":null,"shown2":null,"shownValues":[]},
        {"kind":"changed","row1":4,"row2":4,"key1":null,"key2":null,"col1":"B","col2":"B",
         "text1":"3","text2":"4","title1":"数量","title2":"数量","values":null,
         "shown1":"3","shown2":"4","shownValues":null}])");
    EXPECT_EQ(json["differences"], expected);

    auto value = [&](const std::string& caption) { return SummaryValue(record, caption); };
    EXPECT_EQ(value("比较方式"), "区域比较（行对齐）");
    EXPECT_EQ(value("文件1中无对应的行"), "1");
    EXPECT_EQ(value("文件2中无对应的行"), "1");
    // No rows were appended in this run, so that line reads "(none)" and the HTML has no section
    // for it.
    EXPECT_EQ(value("追加到文件1的行"), "(none)");
    const std::string html = ReportHtml(record);
    EXPECT_NE(html.find("<h2>文件1中无对应的行</h2>"), std::string::npos);
    EXPECT_EQ(html.find("追加到文件1的行"), std::string::npos);
    // In CSV an unpaired row of file 2 has an empty row1 field.
    EXPECT_NE(ReportCsv(record).find("only_in_2,,2,葡萄,9,"), std::string::npos);
}

}  // namespace
