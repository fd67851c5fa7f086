// The reports a script reads: written to standard output with --report -, the JSON report valid under
// the committed schema (docs/report.schema.json, checked by python3-jsonschema), rows without a partner
// carrying their values with their column titles and changed cells their titles, in JSON and in CSV,
// the noise counts in the JSON, and the values as the panes show them beside the stored ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli_run.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

using Json = nlohmann::json;

constexpr const char* kOld = "编号,名称,金额\n1001,苹果,12.5\n1002,梨,5\n1003,桃 ,7\n1004,枣,9\n";
constexpr const char* kNew = "编号,名称,金额\n1001,苹果,12.50\n1002,梨子,6\n1003,桃,7\n1005,杏,3\n";

class CliReport : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteFile(dir_.File("a.csv"), kOld);
        test::WriteFile(dir_.File("b.csv"), kNew);
        std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/cli/diff_old.xlsx",
                                   dir_.File("old.xlsx"));
        std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/cli/diff_new.xlsx",
                                   dir_.File("new.xlsx"));
        for (const char* name : {"shown_1.xlsx", "shown_2.xlsx"})
            std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/app/" + name, dir_.File(name));
    }

    test::RunResult Cli(const std::vector<std::string>& args) {
        return RunCliUnder(dir_, "LANG=en_US.UTF-8", args);
    }

    // What python3-jsonschema says of the text under the committed schema: "valid", or why not.
    std::string Validate(const std::string& json) {
        test::WriteFile(dir_.File("report.json"), json);
        const std::string schema = std::string(PELSORA_TEST_DATA) + "/../../docs/report.schema.json";
        return test::CommandOutput(
            "/usr/bin/python3 -c 'import json, sys, jsonschema\n"
            "schema = json.load(open(sys.argv[1]))\n"
            "jsonschema.Draft202012Validator.check_schema(schema)\n"
            "errors = "
            "list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2]))))\n"
            "print(\"valid\" if not errors else errors[0])' " +
            test::Quote(schema) + " " + test::Quote(dir_.File("report.json")) + " 2>&1");
    }

    TempDir dir_{"pelsora-cli-report"};
};

struct SchemaCase {
    const char* name;
    std::vector<std::string> args;
};

const SchemaCase kSchemaCases[] = {
    {"keyed", {"compare", "a.csv", "b.csv", "--key", "编号"}},
    {"region", {"compare", "a.csv", "b.csv"}},
    {"aligned rows and columns", {"compare", "a.csv", "b.csv", "--align-rows", "--align-columns"}},
    {"whole workbook", {"compare", "old.xlsx", "new.xlsx", "--all-sheets", "--key", "auto"}},
    {"diff's report", {"diff", "a.csv", "b.csv", "--key", "编号"}},
    {"number formats", {"compare", "shown_1.xlsx", "shown_2.xlsx", "--key", "编号"}},
};

TEST_F(CliReport, JsonOnStandardOutputIsValidUnderTheSchema) {
    for (const SchemaCase& c : kSchemaCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--report", "-", "--report-format", "json"});
        const test::RunResult r = Cli(args);
        EXPECT_LE(r.exitCode, 1) << r.err;
        ASSERT_TRUE(Json::accept(r.out)) << r.out;
        EXPECT_EQ(Json::parse(r.out)["version"], 4);
        EXPECT_EQ(Validate(r.out), "valid\n");
    }
}

TEST_F(CliReport, RowsWithoutAPartnerCarryTheirValuesAndCellsTheirTitles) {
    const test::RunResult r =
        Cli({"compare", "a.csv", "b.csv", "--key", "编号", "--report", "-", "--report-format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The summary line goes to standard error when the report has standard output.
    EXPECT_NE(r.err.find("differences: 3 cells in 2 rows"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the comparison options would remove 1 of 3 differing cells"), std::string::npos);
    const Json json = Json::parse(r.out);
    const Json& d = json["differences"];
    ASSERT_EQ(d.size(), 6u);  // 3 cells, a row only in each file, the one appended
    EXPECT_EQ(d[0]["title1"], "名称");
    EXPECT_EQ(d[0]["title2"], "名称");
    EXPECT_EQ(d[0]["values"], nullptr);
    EXPECT_EQ(d[3]["kind"], "only_in_1");
    EXPECT_EQ(d[3]["values"], Json::parse(R"([{"col":"B","title":"名称","text":"枣"},
                                              {"col":"C","title":"金额","text":"9"}])"));
    EXPECT_EQ(d[4]["kind"], "only_in_2");
    EXPECT_EQ(d[4]["values"][1], Json::parse(R"({"col":"C","title":"金额","text":"3"})"));
    EXPECT_EQ(json["summary"]["noise"], Json::parse(R"({"differentCells":3,"allOptions":1,"byOption":[
        {"option":"忽略首尾空白","flag":"--trim","cells":1},{"option":"忽略所有空白","flag":"--ignore-space","cells":1}],
        "byPair":[{"col1":"B","col2":"B","title1":"名称","title2":"名称","option":"忽略首尾空白","flag":"--trim",
                   "kind":"首尾空白","cells":1,"pairCells":2},
                  {"col1":"B","col2":"B","title1":"名称","title2":"名称","option":"忽略所有空白",
                   "flag":"--ignore-space","kind":"空白","cells":1,"pairCells":2}]})"));

    const test::RunResult csv =
        Cli({"compare", "a.csv", "b.csv", "--key", "编号", "--report", "-", "--report-format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The table follows the heading's lines and an empty line; lines end in CRLF.
    std::string out = csv.out;
    std::erase(out, '\r');
    const std::vector<std::vector<std::string>> rows = test::ParseCsv(out.substr(out.find("\n\n") + 2));
    ASSERT_GE(rows.size(), 5u);
    // The fields scripts read stay where they were; the titles and the pair columns follow.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"kind", "row1", "row2", "key1", "key2", "col1", "col2", "text1",
                                        "text2", "title1", "title2", "名称", "金额", "shown1", "shown2"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"changed", "3", "3", "1002", "", "B", "B", "梨", "梨子",
                                                 "名称", "名称", "", "", "梨", "梨子"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"only_in_1", "5", "", "1004", "", "", "", "", "", "", "",
                                                 "枣", "9", "", ""}));

    const test::RunResult html = Cli({"diff", "a.csv", "b.csv", "--report", "-", "--report-format", "html"});
    EXPECT_EQ(html.exitCode, 1) << html.err;
    EXPECT_EQ(html.out.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.err.find("--- a.csv\n"), std::string::npos) << "diff's lines give way to the report";
}

// Numbers under number formats (tests/data/gen/make_shown_books.py): the HTML shows them as the panes
// do; JSON and CSV keep the stored values where they were and add the shown texts.
TEST_F(CliReport, ValuesAreShownAsThePanesShowThem) {
    const std::vector<std::string> compare = {
        "compare", "shown_1.xlsx", "shown_2.xlsx", "--key", "编号", "--report", "-", "--report-format"};
    auto run = [&](const char* format) {
        std::vector<std::string> args = compare;
        args.push_back(format);
        return Cli(args);
    };
    const test::RunResult json = run("json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json report = Json::parse(json.out);
    const Json& d = report["differences"];
    ASSERT_EQ(d.size(), 5u);  // 金额 of A1, 比率 of A2, A6, A7 and A7 appended
    EXPECT_EQ(d[0]["text1"], "18308");
    EXPECT_EQ(d[0]["text2"], "18309");
    EXPECT_EQ(d[0]["shown1"], "18,308.00");
    EXPECT_EQ(d[0]["shown2"], "18,309.00");
    EXPECT_EQ(d[1]["text2"], "3.2500001");
    EXPECT_EQ(d[1]["shown2"], "3.25");
    EXPECT_EQ(d[2]["kind"], "only_in_1");
    EXPECT_EQ(d[2]["values"][1], Json::parse(R"({"col":"C","title":"金额","text":"9"})"));
    EXPECT_EQ(d[2]["shownValues"], Json::parse(R"(["铆钉","9.00","4.00"])"));
    EXPECT_EQ(d[2]["shown1"], nullptr);
    EXPECT_EQ(d[4]["shownValues"], nullptr);

    const test::RunResult csv = run("csv");
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    std::string out = csv.out;
    std::erase(out, '\r');
    const std::vector<std::vector<std::string>> rows = test::ParseCsv(out.substr(out.find("\n\n") + 2));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"kind", "row1", "row2", "key1", "key2", "col1", "col2",
                                                 "text1", "text2", "title1", "title2", "名称", "金额", "比率",
                                                 "shown1", "shown2"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"changed", "2", "2", "A1", "", "C", "C", "18308", "18309",
                                                 "金额", "金额", "", "", "", "18,308.00", "18,309.00"}));

    const test::RunResult html = run("html");
    ASSERT_EQ(html.exitCode, 0) << html.err;
    EXPECT_NE(html.out.find("<td class=\"d\">18,308.00</td><td>18,309.00</td>"), std::string::npos)
        << html.out;
    // Shown alike, the values differ: the page says the values too.
    EXPECT_NE(html.out.find("<td class=\"d\">3.25</td><td>3.25（3.2500001）</td>"), std::string::npos);
    EXPECT_NE(html.out.find("<td>铆钉</td><td>9.00</td><td>4.00</td>"), std::string::npos);
    EXPECT_EQ(html.out.find("18308"), std::string::npos) << "no stored value where the pane shows another";
    // One key column: no empty second key column (pelsora-cli's reports keep their Chinese words).
    EXPECT_NE(html.out.find("<th>关键字1</th>"), std::string::npos);
    EXPECT_EQ(html.out.find("关键字2"), std::string::npos);
}

TEST_F(CliReport, WholeWorkbookRowsCarryTheirValuesToo) {
    const test::RunResult r = Cli({"compare", "old.xlsx", "new.xlsx", "--all-sheets", "--key", "auto",
                                   "--report", "-", "--report-format", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json json = Json::parse(r.out);
    const Json& d = json["sheets"][0]["differences"];
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(d[2]["kind"], "only_in_1");
    EXPECT_EQ(d[2]["values"], Json::parse(R"([{"col":"B","title":"品名","text":"桃"},
                                              {"col":"C","title":"单价","text":"6"}])"));
}

}  // namespace
