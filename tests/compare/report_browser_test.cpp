// The HTML report as a browser shows it: headless chromium loads the page and prints the document
// after its scripts ran.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "compare/run_record.h"
#include "compare/run_report.h"
#include "platform/codepage.h"
#include "support/run_program.h"

using namespace pelsora;

namespace {

// A keyed run's record: 450 changed prices with texts that need escaping, one row only in file 1.
TRunRecord PriceRecord() {
    TRunRecord record;
    TRunSetup setup;
    setup.First1 = setup.First2 = 2;
    setup.Last1 = setup.Last2 = 451;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{5, 5}, {6, 6}};
    setup.Titles1 = setup.Titles2 = {u"单价", u"库存"};
    setup.Colors = {0x000000FF, 0x0000FF00, 0x00FFFFFF};
    record.RunStarted(setup);
    for (int r = 2; r <= 451; ++r) {
        const std::u16string n = Utf8ToUtf16(std::to_string(r));
        record.RowsMatched(r, r, u"键" + n, u"");
        record.CellsDiffer(0, r, r, u"<旧>" + n, u"新&" + n, TDiffAction::Color1, 1);
    }
    record.RowWithoutPartner(1, 452, u"孤<行>", u"");
    record.RunEnded();
    return record;
}

// The document chromium builds from the page, after its scripts ran.
std::string BrowserDom(const std::string& page, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "report.html";
    std::ofstream(file, std::ios::binary) << page;
    const std::string command =
        std::string("\"") + PELSORA_CHROMIUM + "\" --headless --no-sandbox --disable-gpu --user-data-dir=\"" +
        (dir / "profile").string() + "\" --dump-dom \"file://" + file.string() + "\" 2>/dev/null";
    return test::CommandOutput(command);
}

class ReportInBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("pelsora-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ReportInBrowser, ShowsTheSummaryAndTheFirstRows) {
    const std::string dom = BrowserDom(ReportHtml(PriceRecord()), dir);
    ASSERT_NE(dom.find("<h1>差异报告</h1>"), std::string::npos) << dom.substr(0, 500);
    EXPECT_NE(dom.find("<th>差异单元格数</th><td>450</td>"), std::string::npos);
    EXPECT_NE(dom.find("<th>文件1中无对应的行</th><td>1</td>"), std::string::npos);
    EXPECT_NE(dom.find("<summary>单价(E) / 单价(E)：450 处</summary>"), std::string::npos);
    // The first page of rows, texts as written, the marked side in the differ colour.
    EXPECT_NE(dom.find("<tr><td>2</td><td>2</td><td>键2</td><td class=\"d\">&lt;旧&gt;2</td>"
                       "<td>新&amp;2</td></tr>"),
              std::string::npos);
    EXPECT_NE(dom.find("<td>新&amp;201</td>"), std::string::npos);
    EXPECT_EQ(dom.find("<td>新&amp;202</td>"), std::string::npos);
    EXPECT_NE(dom.find("<td class=\"n\">孤&lt;行&gt;</td>"), std::string::npos);
}

TEST_F(ReportInBrowser, NextPageShowsTheFollowingRowsFromThePageData) {
    std::string page = ReportHtml(PriceRecord());
    // A click on the first table's "下一页", after the page's own script has run.
    page.insert(page.rfind("</body>"),
                "<script>document.querySelector('p.pager button[data-step=\"1\"]').click();</script>");
    const std::string dom = BrowserDom(page, dir);
    ASSERT_NE(dom.find("<h1>差异报告</h1>"), std::string::npos) << dom.substr(0, 500);
    EXPECT_EQ(dom.find("<td>新&amp;201</td>"), std::string::npos);
    EXPECT_NE(dom.find("<td>202</td><td>202</td><td>键202</td><td class=\"d\">&lt;旧&gt;202</td>"),
              std::string::npos);
    EXPECT_NE(dom.find("<td>新&amp;401</td>"), std::string::npos);
    EXPECT_EQ(dom.find("<td>新&amp;402</td>"), std::string::npos);
    EXPECT_NE(dom.find("<span>2 / 3</span>"), std::string::npos);
}

// Every group starts open (a reader scrolls rather than clicks); "展开全部" opens any folded since.
TEST_F(ReportInBrowser, ExpandAllOpensEveryGroup) {
    TRunRecord record;
    TRunSetup setup;
    setup.First1 = setup.First2 = 1;
    setup.Last1 = setup.Last2 = 3;
    setup.File1Key1 = setup.File2Key1 = 1;
    setup.Columns = {{2, 2}, {3, 3}, {4, 4}};
    setup.Titles1 = setup.Titles2 = {u"甲", u"乙", u"丙"};
    record.RunStarted(setup);
    for (int r = 1; r <= 3; ++r) {
        record.RowsMatched(r, r, u"键", u"");
        record.CellsDiffer(r - 1, r, r, u"旧", u"新", TDiffAction::Color1, 1);
    }
    record.RunEnded();
    std::string page = ReportHtml(record);
    const std::string before = BrowserDom(page, dir);
    ASSERT_NE(before.find("<h1>差异报告</h1>"), std::string::npos) << before.substr(0, 500);
    EXPECT_NE(before.find("<details open=\"\"><summary>乙(C) / 乙(C)：1 处</summary>"), std::string::npos);
    EXPECT_EQ(before.find("<details>"), std::string::npos) << "no group starts folded";
    // One folded by hand, as a reader folds it.
    page.insert(page.rfind("</body>"),
                "<script>document.querySelectorAll('details')[1].open = false;</script>");
    page.insert(page.rfind("</body>"), "<script>document.getElementById('expand').click();</script>");
    const std::string after = BrowserDom(page, dir);
    EXPECT_EQ(after.find("<details>"), std::string::npos) << "a group left closed";
    for (const char* group : {"甲(B) / 甲(B)", "乙(C) / 乙(C)", "丙(D) / 丙(D)"})
        EXPECT_NE(after.find(std::string("<details open=\"\"><summary>") + group), std::string::npos)
            << group;
}

}  // namespace
