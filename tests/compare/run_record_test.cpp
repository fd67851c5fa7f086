// The record of a run: what the comparisons tell a listener, the summary, and the reports made of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "compare/keyed_compare.h"
#include "compare/region_compare.h"
#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare_fixture.h"
#include "keyed_literal.h"
#include "keyed_random_case.h"
#include "support/test_files.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TColor kGreen = 0x0000FF00;

using Cells = std::set<std::pair<int, int>>;  // (col, row)

// Cells of the pane whose background is the colour (in RGB).
Cells CellsColored(const TDezeDataGrid& g, TColor color) {
    // Scans every cell, row 0 and column 0 included, and compares through ColorToRGB, so a system
    // colour and its RGB value count as the same colour.
    Cells out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            if (ColorToRGB(g.CellColor(c, r)) == ColorToRGB(color))
                out.insert({c, r});
    return out;
}

// Cells the record says took the differ colour, per pane.
Cells RecordedMarks(const TRunRecord& record, int pane) {
    // Only Changed differences whose MarkedPane is this pane count, so a replacement that left the
    // colour alone (pane 0) never appears; the column comes from the setup's pair at index d.Pair.
    Cells out;
    for (const TDifference& d : record.Differences()) {
        if (d.Kind != TDiffKind::Changed || d.MarkedPane != pane)
            continue;
        const auto& [col1, col2] = record.Setup().Columns[static_cast<size_t>(d.Pair)];
        out.insert(pane == 1 ? std::pair{col1, d.Row1} : std::pair{col2, d.Row2});
    }
    return out;
}

// The differential test's random cases, with a differ colour that shows (not white) and other mark
// colours that differ from it, so that "marked with the differ colour" means one thing.
void DistinctColors(RandomCase& c) {
    TMarkColors& k = c.s.Colors;
    // The differ colour is settled first, so the two checks below compare against its final value;
    // a white differ colour could not be told from an unmarked cell.
    if (ColorToRGB(k.Differ) == kColorWhite)
        k.Differ = kRed;
    if (ColorToRGB(k.NoPartner) == ColorToRGB(k.Differ))
        k.NoPartner = 0x00FFFF00;
    if (ColorToRGB(k.Same) == ColorToRGB(k.Differ))
        k.Same = 0x00C0C0C0;
}

TEST(RunRecord, RandomRunsListExactlyTheCellsMarkedWithTheDifferColour) {
    int marked = 0;
    for (int seed = 0; seed < 3000; ++seed) {
        // Two identical cases from one seed: one runs with a record, the other through the literal
        // comparison without one, so any effect of recording shows up as a pane difference.
        RandomCase heard(static_cast<unsigned>(seed));
        RandomCase scanned(static_cast<unsigned>(seed));
        DistinctColors(heard);
        DistinctColors(scanned);
        // Taken before the run, so the growth of each pane afterwards is the number of rows the
        // run appended.
        const int rows1 = heard.e1.RowCount(), rows2 = heard.e2.RowCount();
        TProgressRecorder p1, p2;
        TRunRecord record;
        RunKeyedComparison(heard.e1, heard.e2, heard.s, p1, &record);
        literal::KeyedComparison(scanned.e1, scanned.e2, scanned.s, p2);
        // Listening changes nothing in the panes.
        ASSERT_EQ(Dump(heard.e1) + Dump(heard.e2), Dump(scanned.e1) + Dump(scanned.e2)) << "seed " << seed;
        ASSERT_EQ(RecordedMarks(record, 1), CellsColored(heard.e1, heard.s.Colors.Differ)) << "seed " << seed;
        ASSERT_EQ(RecordedMarks(record, 2), CellsColored(heard.e2, heard.s.Colors.Differ)) << "seed " << seed;
        const TRunSummary& s = record.Summary();
        ASSERT_EQ(s.AppendedTo1, heard.e1.RowCount() - rows1) << "seed " << seed;
        ASSERT_EQ(s.AppendedTo2, heard.e2.RowCount() - rows2) << "seed " << seed;
        marked += !RecordedMarks(record, 1).empty() || !RecordedMarks(record, 2).empty();
    }
    // Guards against random cases that mark nothing, which would make the equalities above hold
    // trivially.
    EXPECT_GT(marked, 100);  // the cases do mark cells
}

// File 1: k1 a, k2 b, k3 c; file 2: k2 B, k1 a, k4 d. The values are compared with "文件1设置颜色"; the
// first pair's group (file 1) appends file 2's k4 to file 1.
struct KeyedRun {
    TDezeDataGrid e1, e2;
    TKeyedSettings s;
    TRunRecord record;

    explicit KeyedRun(std::u16string action = u"文件1设置颜色") {
        // Row 1 holds titles and rows 2 to 4 hold data; k2 is on row 3 of file 1 and row 2 of file
        // 2, and its "b" against "B" is the only differing cell.
        FillPane(e1, {{u"键", u"值"}, {u"k1", u"a"}, {u"k2", u"b"}, {u"k3", u"c"}});
        FillPane(e2, {{u"键", u"值2"}, {u"k2", u"B"}, {u"k1", u"a"}, {u"k4", u"d"}});
        s.First1 = s.First2 = 2;
        s.Last1 = s.Last2 = 4;
        s.File1Key1 = s.File2Key1 = 1;
        s.Colors = {kRed, kGreen, kColorWhite};
        // One column pair, column 2 against column 2, with the action given by the caller.
        s.Pairs.push_back({2, 2, std::move(action)});
        TProgressRecorder progress;
        RunKeyedComparison(e1, e2, s, progress, &record);
    }
};

TEST(RunRecord, KeyedRunRecordsMatchesDifferencesRowsWithoutPartnerAndAppendedRows) {
    KeyedRun run;
    const TRunRecord& r = run.record;
    const TRunSummary& s = r.Summary();
    // Rows1 and Rows2 are the three rows of each range; k3 stays only in file 1, k4 only in file
    // 2, and k4 is appended to file 1.
    EXPECT_EQ(s.Rows1, 3);
    EXPECT_EQ(s.Rows2, 3);
    EXPECT_EQ(s.MatchedRows1, 2);
    EXPECT_EQ(s.MatchedRows2, 2);
    EXPECT_EQ(s.RowsWithDifferences, 1);
    EXPECT_EQ(s.DifferentCells, 1);
    EXPECT_EQ(s.CellsPerColumn, std::vector<int>{1});
    EXPECT_EQ(s.OnlyIn1, 1);
    EXPECT_EQ(s.OnlyIn2, 1);
    EXPECT_EQ(s.AppendedTo1, 1);
    EXPECT_EQ(s.AppendedTo2, 0);
    EXPECT_TRUE(s.HasDifferences());
    // The titles are the row above the ranges.
    EXPECT_EQ(r.Setup().Titles1, std::vector<std::u16string>{u"值"});
    EXPECT_EQ(r.Setup().Titles2, std::vector<std::u16string>{u"值2"});

    // The appended line reads 5,4: k4 becomes the new row 5 of file 1, taken from row 4 of file 2.
    EXPECT_EQ(ReportCsv(r),
              "\xEF\xBB\xBF"
              "kind,row1,row2,key1,key2,col1,col2,text1,text2,title1,title2,值 / 值2,shown1,shown2\r\n"
              "changed,3,2,k2,,B,B,b,B,值,值2,,b,B\r\n"
              "only_in_1,4,,k3,,,,,,,,,,\r\n"
              "only_in_2,,4,k4,,,,,,,,,,\r\n"
              "appended_to_1,5,4,k4,,,,,,,,,,\r\n");
}

TEST(RunRecord, TextsAreThoseBeforeTheActionChangedThem) {
    KeyedRun run(u"文件1比对并设置颜色");
    // The annotating action rewrote the pane's cell, while the record below must still hold the
    // texts from before the rewrite.
    ASSERT_EQ(run.e1.Cells(2, 3).AsString(), u"b [B]");
    const TDifference& d = run.record.Differences().front();
    EXPECT_EQ(run.record.Text(d.Text1), u"b");
    EXPECT_EQ(run.record.Text(d.Text2), u"B");
    EXPECT_EQ(d.Action, TDiffAction::Annotate1);
    EXPECT_EQ(d.MarkedPane, 1);
}

TEST(RunRecord, JsonReportHoldsTheSummaryAndEveryDifference) {
    KeyedRun run;
    const auto json = nlohmann::json::parse(ReportJson(run.record));
    EXPECT_EQ(json["summary"]["differentCells"], 1);
    EXPECT_EQ(json["summary"]["onlyIn1"], 1);
    EXPECT_EQ(json["summary"]["columnPairs"][0]["title1"], "值");
    const auto& d = json["differences"];
    // Four entries: the changed cell, the two rows without a partner and the appended row; fields
    // a row does not have are null rather than empty.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], nlohmann::json::parse(R"({"kind":"changed","row1":3,"row2":2,"key1":"k2","key2":"",
        "col1":"B","col2":"B","text1":"b","text2":"B","title1":"值","title2":"值2","values":null,
        "shown1":"b","shown2":"B","shownValues":null})"));
    EXPECT_EQ(d[1]["kind"], "only_in_1");
    EXPECT_TRUE(d[1]["row2"].is_null());
    EXPECT_TRUE(d[1]["text1"].is_null());
}

// Every format names both files and sheets, the configuration, the options and the date before the
// summary; CSV readers find the table after the first empty line.
TEST(RunReport, EveryFormatNamesFilesSheetsConfigurationOptionsAndDateAtTheTop) {
    KeyedRun run;
    const TReportHeading heading{"/数据/一月, 报表.xls", "库存",   "/数据/二月.xlsx",    "Sheet1",
                                 "月末 <核对>",          "000007", "2026-06-01 09:30:00"};
    const std::string csv = ReportCsv(run.record, &heading);
    // A file name containing a comma is quoted, while the others stay bare; with no options the
    // line says 无.
    EXPECT_EQ(csv.substr(0, csv.find("kind,row1")),
              "\xEF\xBB\xBF文件1,\"/数据/一月, 报表.xls\"\r\n文件1工作表,库存\r\n文件2,/数据/二月.xlsx\r\n"
              "文件2工作表,Sheet1\r\n配置,月末 <核对>（000007）\r\n比较选项,无\r\n"
              "比较时间,2026-06-01 09:30:00\r\n差异处数,3\r\n\r\n");
    // substr(3) skips the three bytes that open the headingless CSV, so the table after the
    // heading must equal that report byte for byte.
    EXPECT_EQ(csv.substr(csv.find("kind,row1")), ReportCsv(run.record).substr(3)) << "the table as before";

    // ordered_json keeps the written key order, which lets the test check that version comes first
    // and heading second; its options field is an empty string where CSV and HTML write 无.
    const auto json = nlohmann::ordered_json::parse(ReportJson(run.record, &heading));
    EXPECT_EQ(json.begin().key(), "version");
    EXPECT_EQ(std::next(json.begin()).key(), "heading");
    EXPECT_EQ(json["heading"],
              nlohmann::ordered_json::parse(R"({"file1":"/数据/一月, 报表.xls","sheet1":"库存",
        "file2":"/数据/二月.xlsx","sheet2":"Sheet1","configName":"月末 <核对>","configId":"000007","options":"",
        "date":"2026-06-01 09:30:00"})"));
    EXPECT_EQ(json["summary"]["differentCells"], 1);

    const std::string html = ReportHtml(run.record, &heading);
    const size_t top = html.find("<table class=\"heading\" id=\"heading\">");
    ASSERT_NE(top, std::string::npos);
    EXPECT_LT(top, html.find("id=\"summary\""));
    for (const char* line :
         {"<tr><th>文件1</th><td>/数据/一月, 报表.xls</td></tr>",
          "<tr><th>文件2工作表</th><td>Sheet1</td></tr>",
          "<tr><th>配置</th><td>月末 &lt;核对&gt;（000007）</td></tr>",
          "<tr><th>比较选项</th><td>无</td></tr>", "<tr><th>比较时间</th><td>2026-06-01 09:30:00</td></tr>"})
        EXPECT_NE(html.find(line), std::string::npos) << line;
    EXPECT_NE(html.find("<button id=\"expand\">展开全部</button>"), std::string::npos);

    TCompareOptions options;
    options.IgnoreCase = true;
    // Entry 5 is the sixth heading line, the options; a record with only RunStarted and RunEnded
    // is enough to change it to DescribeOptions' text.
    EXPECT_EQ(HeadingLines(heading, run.record)[5].second, "无");
    TRunSetup setup = run.record.Setup();
    setup.Options = options;
    TRunRecord withOptions;
    withOptions.RunStarted(setup);
    withOptions.RunEnded();
    EXPECT_EQ(HeadingLines(heading, withOptions)[5].second, DescribeOptions(options));
}

TEST(RunRecord, RegionRunRecordsEachDifferingCellWithBothTexts) {
    struct Case {
        const char* name;
        std::u16string action;
        int markedPane;
        TDiffAction heard;
    };
    const Case cases[] = {
        {"mark", u"颜色标示", 1, TDiffAction::Color1},
        {"replace keeps the colour", u"直接更改", 0, TDiffAction::Update1},
        {"replace and mark", u"更改并标色", 1, TDiffAction::UpdateAndColor1},
        {"annotate", u"比对并标色", 1, TDiffAction::Annotate1},
    };
    for (const Case& c : cases) {
        TDezeDataGrid e1, e2;
        FillPane(e1, {{u"x", u"1", u"2"}, {u"y", u"3", u"4"}});
        // File 2's first row and first column are empty, so its data sits one row and one column
        // further on; row 2 of file 1 is compared with row 3 of file 2.
        FillPane(e2, {{u"", u"", u""}, {u"", u"1", u"9"}, {u"", u"3", u"<4>"}});
        TRegionSettings s;
        s.Region1 = {2, 1, 3, 2};
        s.Left2 = 2;
        s.Top2 = 2;
        s.Action = c.action;
        s.DifferColor = kRed;
        TRunRecord record;
        TProgressRecorder progress;
        RunRegionComparison(e1, e2, s, progress, &record);
        // Two cells differ, "2" against "9" and "4" against "<4>", both in the second column pair,
        // hence CellsPerColumn {0, 2}.
        ASSERT_EQ(record.Differences().size(), 2u) << c.name;
        const TDifference& d = record.Differences()[1];
        EXPECT_EQ(std::tie(d.Row1, d.Row2, d.Pair), std::make_tuple(2, 3, 1)) << c.name;
        EXPECT_EQ(record.Text(d.Text1), u"4") << c.name;
        EXPECT_EQ(record.Text(d.Text2), u"<4>") << c.name;
        EXPECT_EQ(d.Action, c.heard) << c.name;
        EXPECT_EQ(d.MarkedPane, c.markedPane) << c.name;
        EXPECT_EQ(RecordedMarks(record, 1), CellsColored(e1, kRed)) << c.name;
        EXPECT_EQ(record.Summary().RowsWithDifferences, 2) << c.name;
        EXPECT_EQ(record.Summary().CellsPerColumn, (std::vector<int>{0, 2})) << c.name;
        // Skipping past the first line drops the header, leaving one line per differing cell.
        EXPECT_EQ(ReportCsv(record).substr(ReportCsv(record).find("\r\n") + 2),
                  "changed,1,2,,,C,C,2,9,C,C,,,2,9\r\nchanged,2,3,,,C,C,4,<4>,C,C,,,4,<4>\r\n")
            << c.name;
    }
}

TEST(RunReport, HtmlEscapesTextAndKeepsLongTablesAsPagedData) {
    TRunRecord record;
    TRunSetup setup;
    setup.Mode = TRunMode::Region;
    setup.First1 = setup.First2 = 1;
    setup.Last1 = setup.Last2 = 1000;
    setup.Columns = {{1, 1}};
    setup.Titles1 = setup.Titles2 = {u"A"};
    setup.Colors.Differ = kRed;
    record.RunStarted(setup);
    for (int r = 1; r <= 1000; ++r)
        record.CellsDiffer(0, r, r, u"</script><b>&", u"x" + Utf8ToUtf16(std::to_string(r)),
                           TDiffAction::Color1, 1);
    record.RunEnded();
    const std::string html = ReportHtml(record);
    // The first rows are HTML with the text escaped; the rest wait as data, where no text can close
    // the script element.
    EXPECT_NE(html.find("<td class=\"d\">&lt;/script&gt;&lt;b&gt;&amp;</td><td>x1</td>"), std::string::npos);
    // Row 201 is not written as an HTML row, while row 1000 still appears as a JSON string, so the
    // rows beyond the first ones are carried only as data.
    EXPECT_EQ(html.find("<td>x201</td>"), std::string::npos);
    EXPECT_NE(html.find("\"x1000\""), std::string::npos);
    EXPECT_EQ(html.find("</script><b>"), std::string::npos);
    EXPECT_NE(html.find("td.d{background:#ff0000}"), std::string::npos);
}

TEST(RunReport, FormatFollowsTheExtension) {
    struct Case {
        const char* path;
        std::optional<TReportFormat> format;
    };
    // The extension is read without regard to case, and a dot in a directory name does not make an
    // extension.
    const Case cases[] = {{"a/b.html", TReportFormat::Html}, {"b.HTM", TReportFormat::Html},
                          {"c.csv", TReportFormat::Csv},     {"d.Json", TReportFormat::Json},
                          {"e.txt", std::nullopt},           {"f.d/report", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(ReportFormatOf(c.path), c.format) << c.path;
}

}  // namespace

namespace {

// A keyed record of n changed cells with long texts, rows without partner and appended rows: its
// reports run to several pieces of their way to the file.
TRunRecord LongKeyedRecord(int n) {
    // Rows alternate between the two column pairs by r % 2; every seventh row also has a file-2
    // row without a partner and every eleventh is appended to file 1 at row n + r.
    TRunRecord record;
    TRunSetup setup;
    setup.Last1 = setup.Last2 = n;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{2, 2}, {3, 4}};
    setup.Titles1 = {u"甲", u"乙"};
    setup.Titles2 = {u"甲", u"丙"};
    setup.Colors = {kRed, kGreen, kColorWhite};
    record.RunStarted(setup);
    const std::u16string filler(40, u'字');
    for (int r = 1; r <= n; ++r) {
        const std::u16string key = u"k" + Utf8ToUtf16(std::to_string(r));
        record.RowsMatched(r, r, key, u"");
        // Forty filler characters followed by a quote, an angle bracket and a comma make each text
        // long and give every format something to escape.
        record.CellsDiffer(r % 2, r, r, filler + u"\"<,", key, TDiffAction::Color1, 1);
        if (r % 7 == 0)
            record.RowWithoutPartner(2, r, key, u"");
        if (r % 11 == 0)
            record.RowAppended(1, n + r, r, key, u"");
    }
    record.RunEnded();
    return record;
}

}  // namespace

TEST(RunReport, TheFileWrittenInPiecesIsTheWholeReport) {
    const TRunRecord record = LongKeyedRecord(3000);
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string (*whole)(const TRunRecord&, const TReportHeading*);
    };
    const TReportHeading heading{"a.xls", "一月", "b.xls", "二月", "月报", "000001", "2026-06-01 09:30:00"};
    const Case cases[] = {{"r.csv", ReportCsv}, {"r.json", ReportJson}, {"r.html", ReportHtml}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each format is written both with and without a heading, and each written file must match
        // the string made in one piece.
        for (const TReportHeading* h : {static_cast<const TReportHeading*>(nullptr), &heading}) {
            const std::string whole = c.whole(record, h);
            ASSERT_GT(whole.size(), 256u * 1024) << "the report must span several pieces";
            WriteReport(record, dir.File(c.name), h);
            EXPECT_EQ(test::ReadFile(dir.File(c.name)), whole);
        }
    }
    // The JSON written item by item is the object dumped at once.
    const std::string json = ReportJson(record, &heading);
    const auto parsed = nlohmann::ordered_json::parse(json);
    // A compact dump of the parsed object plus one newline has to reproduce the report exactly, so
    // the report is compact JSON ending in a newline.
    EXPECT_EQ(parsed.dump() + "\n", json);
    EXPECT_EQ(parsed["differences"].size(), record.Differences().size());
    // Each paged table's data is one JSON array holding every row of the table.
    const std::string html = ReportHtml(record);
    const std::string open = "<script type=\"application/json\" id=\"d0\">";
    const size_t from = html.find(open) + open.size();
    // find returning npos would make from equal npos plus the tag length, which this check rules
    // out.
    ASSERT_NE(from, std::string::npos + open.size());
    const auto rows = nlohmann::json::parse(html.substr(from, html.find("</script>", from) - from));
    // Pair 0 receives the even rows, 1500 of the 3000, and its table d0 must hold all of them.
    EXPECT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows[0].back(), "...d.") << "row, row, key, marked text, text: one key, no second key column";
}
