// A report is handed on: the CSV is opened in spreadsheets by whoever receives it, where a cell text
// from a compared file must stay a text, never become a formula; the HTML opens every group and says
// the options once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "compare/run_record.h"
#include "compare/run_report.h"
#include "platform/codepage.h"

using namespace pelsora;

namespace {

// A keyed run over one column pair that heard the given differing texts, and one row of file 2
// without a partner whose key is key2.
TRunRecord RunWith(const std::vector<std::pair<std::u16string, std::u16string>>& texts,
                   std::u16string_view key2 = u"k", TCompareOptions options = {}) {
    TRunRecord record;
    TRunSetup setup;
    setup.First1 = setup.First2 = 2;
    setup.Last1 = setup.Last2 = static_cast<int>(texts.size()) + 1;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{2, 2}};
    setup.Titles1 = {u"值"};
    setup.Titles2 = {u"值"};
    setup.Options = options;
    record.RunStarted(setup);
    int row = 2;
    for (const auto& [a, b] : texts) {
        record.RowsMatched(row, row, u"id", u"");
        record.CellsDiffer(0, row, row, a, b, TDiffAction::Color1, 1);
        ++row;
    }
    record.RowWithoutPartner(2, row, key2, u"");
    record.RunEnded();
    return record;
}

TEST(ReportSafety, CsvCellTextsThatASpreadsheetWouldRunAsAFormulaStayText) {
    struct Case {
        std::u16string text;
        std::string field;  // as the CSV report writes it
    } const cases[] = {
        {u"=HYPERLINK(\"http://x\",\"click\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"click\"\")\""},
        {u"+1", "'+1"},
        {u"-2.5", "'-2.5"},
        {u"@SUM(A1)", "'@SUM(A1)"},
        {u"\tx", "'\tx"},
        {u"\rx", "\"'\rx\""},
        {u"a=b", "a=b"},
        {u"中性笔", "中性笔"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const TRunRecord record = RunWith({{c.text, u"other"}}, c.text);
        const std::string csv = ReportCsv(record);
        EXPECT_NE(csv.find("\r\nchanged,2,2,id,,B,B," + c.field + ",other,值,值,," + c.field + ",other\r\n"),
                  std::string::npos)
            << csv;
        EXPECT_NE(csv.find("\r\nonly_in_2,,3," + c.field + ",,,,,,,,,,\r\n"), std::string::npos) << csv;
        // JSON keeps the text as it is.
        const auto json = nlohmann::json::parse(ReportJson(record));
        EXPECT_EQ(json["differences"][0]["text1"].get<std::string>(), Utf16ToUtf8(c.text));
    }
    const TRunRecord formula = RunWith({{u"=1+1", u"2"}});
    EXPECT_EQ(nlohmann::json::parse(ReportJson(formula))["differences"][0]["text1"], "=1+1");
    EXPECT_NE(ReportHtml(formula).find(">=1+1</td>"), std::string::npos)
        << "the HTML is escaped, not changed";
}

TEST(ReportSafety, HtmlOpensEveryGroupAndSaysTheOptionsOnce) {
    TCompareOptions options;
    options.IgnoreCase = true;
    const TRunRecord record = RunWith({{u"a", u"b"}}, u"k", options);
    const TReportHeading heading{"/a.xls", "S1", "/b.xls", "S2", "核对", "000001", "2026-06-01 09:30:00"};
    const std::string html = ReportHtml(record, &heading);
    EXPECT_EQ(html.find("<details>"), std::string::npos) << "no group starts folded";
    EXPECT_NE(html.find("<details open>"), std::string::npos);
    const size_t first = html.find("比较选项");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(html.find("比较选项", first + 1), std::string::npos) << "one options line";
    EXPECT_NE(ReportHtml(record).find("比较选项"), std::string::npos)
        << "without a heading the summary says them";
}

// A difference of a trailing space or a full-width space is seen in the HTML report; CSV and JSON keep
// the texts as they are.
TEST(ReportSafety, HtmlMakesInvisibleDifferencesVisible) {
    const TRunRecord record = RunWith({{u"中性笔 ", u"中性笔"}, {u"中性笔\u3000", u"中 性 笔"}});
    const std::string html = ReportHtml(record);
    EXPECT_NE(html.find(">中性笔␣</td><td>中性笔</td>"), std::string::npos) << html;
    EXPECT_NE(html.find(">中性笔⟨U+3000⟩</td><td>中 性 笔</td>"), std::string::npos)
        << "spaces between words stay";
    EXPECT_NE(ReportCsv(record).find(",中性笔 ,中性笔,"), std::string::npos);
}

// A row without a partner is listed with the texts of its compared columns, not by its key alone, in the
// HTML and, under the column of each pair, in the CSV.
TEST(ReportSafety, HtmlListsAnUnmatchedRowWithItsValues) {
    TRunRecord record = RunWith({{u"a", u"b"}}, u"T2001");
    TDezeDataGrid excel1, excel2;
    for (TDezeDataGrid* g : {&excel1, &excel2}) {
        g->SetColCount(3);
        g->SetRowCount(4);
    }
    excel2.Cells(1, 3).SetAsString(u"T2001");
    excel2.Cells(2, 3).SetAsString(u"6,075.72 ");
    const std::string before = ReportHtml(record);
    EXPECT_EQ(before.find("文件2: 值(B)"), std::string::npos) << "nothing kept: the table as before";
    record.KeepUnmatchedRowTexts(excel1, excel2);
    const std::string html = ReportHtml(record);
    EXPECT_NE(html.find("<th>文件2: 值(B)</th>"), std::string::npos);
    EXPECT_NE(html.find(">T2001</td><td>6,075.72␣</td></tr>"), std::string::npos) << html;
    EXPECT_NE(ReportCsv(record).find("\r\nonly_in_2,,3,T2001,,,,,,,,\"6,075.72 \",,\r\n"), std::string::npos)
        << ReportCsv(record);
}

}  // namespace
