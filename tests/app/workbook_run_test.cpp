/*
 * Checks comparisons of whole workbooks, one sheet pair at a time. PairSheets and ParseSheetPairs
 * are tested alone. pelsora-cli runs through RunCompare, and its JSON, CSV and HTML reports and
 * its standard output are compared with the one-sheet runs of the same pairs, with Counts removing
 * the run time. Saved workbooks are checked by a Python script using openpyxl or xlrd, behind
 * PELSORA_REQUIRE for a missing module. The last tests drive a Workbench through ScriptedUi:
 * Workbooks().Compare runs every pair, ChoosePair shows one, and Results() exports, undoes and
 * summarises the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/workbook_files.h"
#include "app_env.h"
#include "compare/settings_record.h"
#include "compare/sheet_pairs.h"
#include "config/config_db.h"
#include "griddoc/settings_template.h"
#include "scripted_ui.h"
#include "support/required.h"
#include "support/run_program.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;
using Json = nlohmann::json;

namespace {

// ---------------------------------------------------------------- sheet pairs

struct SheetPairCase {
    // Also the suffix of the test's name, through the name function of the instantiation.
    const char* name;
    std::vector<std::string> names1, names2;
    // Name pairs given for the sheets left over after exact matching.
    std::vector<std::pair<std::string, std::string>> chosen;
    // Expected result: index pairs (file 1, file 2), then the indexes found only in file 1 and
    // only in file 2. In "Reordered", a, b, c against c, a, b pairs 0-1, 1-2 and 2-0, with nothing
    // left over.
    TSheetPairing expected;
};

class SheetPairs : public ::testing::TestWithParam<SheetPairCase> {};

TEST_P(SheetPairs, PairByExactNameThenAsChosen) {
    const SheetPairCase& c = GetParam();
    EXPECT_EQ(PairSheets(c.names1, c.names2, c.chosen), c.expected);
}

// NamesAreExact shows that matching is exact: "Sheet1" does not meet "sheet1", and "x " does not
// meet "x". In LeftoversPairedByThePerson, "a" pairs by name as 0-1 and the chosen old=new adds
// 1-0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetPairs,
    ::testing::Values(
        SheetPairCase{"Reordered", {"a", "b", "c"}, {"c", "a", "b"}, {}, {{{0, 1}, {1, 2}, {2, 0}}, {}, {}}},
        SheetPairCase{
            "OneOnlyInEach", {"a", "old", "b"}, {"b", "new", "a"}, {}, {{{0, 2}, {2, 0}}, {1}, {1}}},
        SheetPairCase{"NamesAreExact", {"Sheet1", "x "}, {"sheet1", "x"}, {}, {{}, {0, 1}, {0, 1}}},
        SheetPairCase{"LeftoversPairedByThePerson",
                      {"a", "old"},
                      {"new", "a"},
                      {{"old", "new"}},
                      {{{0, 1}, {1, 0}}, {}, {}}}),
    [](const ::testing::TestParamInfo<SheetPairCase>& c) { return std::string(c.param.name); });

// A chosen name is refused when its file has no such sheet or when the name match has already
// paired it; "a" is in both files, so it is taken by name.
TEST(SheetPairs, ANameNotThereOrAlreadyPairedIsRefused) {
    const std::vector<std::string> names1 = {"a", "old"}, names2 = {"a", "new"};
    struct Case {
        std::pair<std::string, std::string> chosen;
        const char* message;
    } cases[] = {{{"gone", "new"}, "文件1中没有名为“gone”的工作表"},
                 {{"old", "gone"}, "文件2中没有名为“gone”的工作表"},
                 {{"a", "new"}, "文件1的工作表“a”已有对应的工作表"},
                 {{"old", "a"}, "文件2的工作表“a”已有对应的工作表"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.first + "=" + c.chosen.second);
        try {
            PairSheets(names1, names2, {c.chosen});
            ADD_FAILURE() << "no error";
        } catch (const ESheetPairs& e) {
            // The message must match exactly, not just contain the text.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(SheetPairs, ParsedFromTheCommandLine) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Pairs are written name=name and separated by commas; spaces inside a name are kept, as in "c
    // d".
    EXPECT_EQ(ParseSheetPairs("旧=新"), (Pairs{{"旧", "新"}}));
    EXPECT_EQ(ParseSheetPairs("a=b,c d=e"), (Pairs{{"a", "b"}, {"c d", "e"}}));
    // Refused: nothing at all, no "=", an empty side, a trailing or doubled comma, and a second
    // "=" in one item. Each gives a result that tests false.
    for (const char* bad : {"", "a", "=b", "a=", "a=b,", "a=b=c", "a=b,,c=d"})
        EXPECT_FALSE(ParseSheetPairs(bad)) << bad;
}

// ---------------------------------------------------------------- the run against one-sheet runs

Json ReadJson(const std::string& path) {
    // nlohmann::json::parse throws on a file that is not valid JSON, which fails the test at that
    // point.
    return Json::parse(ReadAll(path));
}

// A report's summary without the time it took.
Json Counts(Json summary) {
    // The summary is taken by value, so the caller's report keeps its seconds.
    summary.erase("seconds");
    return summary;
}

// Parameterised by extension, so each test runs on the .xlsx pair and on the .xls pair of the same
// workbooks. dir is a fresh temporary directory for each test.
class WholeWorkbooks : public ::testing::TestWithParam<const char*> {
  protected:
    std::string Old() const { return DataFile(std::string("app/books_old.") + GetParam()); }
    std::string New() const { return DataFile(std::string("app/books_new.") + GetParam()); }
    test::TempDir dir;
};

TEST_P(WholeWorkbooks, EachPairFindsWhatItsOneSheetRunFinds) {
    const std::string report = dir.File("all.json");
    // --key auto lets each pair pick its key. The same flag in every one-sheet run below makes the
    // results comparable.
    const CompareRun all = RunCompare({Old(), New(), "--all-sheets", "--key", "auto", "--report", report});
    ASSERT_EQ(all.exit, 0) << all.err;
    const Json whole = ReadJson(report);
    EXPECT_EQ(whole["sheetsOnlyIn1"], Json::array({"旧表"}));
    EXPECT_EQ(whole["sheetsOnlyIn2"], Json::array({"新表"}));
    // The report lists the pairs in this order, which is also the order of these sheets in
    // books_old (see SaveEverySheet).
    const std::vector<std::string> pairs = {"库存", "销售", "采购", "说明"};
    ASSERT_EQ(whole["sheets"].size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(pairs[i]);
        const Json& sheet = whole["sheets"][i];
        EXPECT_EQ(sheet["heading"]["sheet1"], pairs[i]);
        EXPECT_EQ(sheet["heading"]["sheet2"], pairs[i]);
        const std::string one = dir.File("one" + std::to_string(i) + ".json");
        const CompareRun single = RunCompare(
            {Old(), New(), "--sheet1", pairs[i], "--sheet2", pairs[i], "--key", "auto", "--report", one});
        ASSERT_EQ(single.exit, 0) << single.err;
        const Json alone = ReadJson(one);
        // Only the seconds may differ between the two summaries, and the difference lists must
        // match item for item.
        EXPECT_EQ(Counts(sheet["summary"]), Counts(alone["summary"]));
        EXPECT_EQ(sheet["differences"], alone["differences"]);
    }
    // The changed sheets differ, the one left as it was does not.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(whole["sheets"][i]["summary"]["stops"].get<int>(), 0) << pairs[i];
    EXPECT_EQ(whole["sheets"][3]["summary"]["stops"], 0);
    EXPECT_NE(all.out.find("工作表 库存 = 库存：差异："), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("只在文件1中的工作表：旧表\n只在文件2中的工作表：新表\n"), std::string::npos)
        << all.out;
    // 4 pairs and 2 sheets without a partner: 旧表 from file 1 and 新表 from file 2.
    EXPECT_NE(all.out.find("合计：4 对工作表，2 个工作表无对应；差异："), std::string::npos) << all.out;
}

TEST_P(WholeWorkbooks, ARegionRunPerPairWithoutAKey) {
    const std::string report = dir.File("all.json");
    // books_old compared with itself without --key: every sheet pairs by name, 旧表 included, giving
    // five pairs in region mode. --fail-on-diff still exits 0 because no pair has a difference.
    const CompareRun all = RunCompare({Old(), Old(), "--all-sheets", "--report", report, "--fail-on-diff"});
    ASSERT_EQ(all.exit, 0) << all.err << all.out;
    const Json whole = ReadJson(report);
    ASSERT_EQ(whole["sheets"].size(), 5u);
    for (const Json& sheet : whole["sheets"]) {
        EXPECT_EQ(sheet["summary"]["mode"], "region");
        EXPECT_EQ(sheet["summary"]["stops"], 0);
    }
    EXPECT_EQ(whole["sheetsOnlyIn1"], Json::array());
    EXPECT_EQ(whole["sheetsOnlyIn2"], Json::array());
}

TEST_P(WholeWorkbooks, LeftoverSheetsPairedOnTheCommandLine) {
    const std::string report = dir.File("all.json");
    // 旧表 and 新表, left over by name, are paired on the command line, so no sheet is left unmatched.
    // With the key 编号, the differences found turn the exit into kExitDifferences under
    // --fail-on-diff.
    const CompareRun all = RunCompare({Old(), New(), "--all-sheets", "--sheet-pairs", "旧表=新表", "--key",
                                       "编号", "--report", report, "--fail-on-diff"});
    ASSERT_EQ(all.exit, kExitDifferences) << all.err;
    const Json whole = ReadJson(report);
    ASSERT_EQ(whole["sheets"].size(), 5u);
    // The chosen pair sits at index 3, between 采购 and 说明, where 旧表 stands in books_old.
    EXPECT_EQ(whole["sheets"][3]["heading"]["sheet1"], "旧表");
    EXPECT_EQ(whole["sheets"][3]["heading"]["sheet2"], "新表");
    EXPECT_EQ(whole["sheetsOnlyIn1"], Json::array());
    EXPECT_EQ(whole["sheetsOnlyIn2"], Json::array());
    // 说明 has no column 编号: it is listed as not compared, and the others still are.
    EXPECT_TRUE(whole["sheets"][4].contains("message"));
    EXPECT_NE(all.out.find("工作表 说明 = 说明：未比较：文件1中没有标题或列号为“编号”的列"),
              std::string::npos)
        << all.out;
    // A pair that could not be compared does not stop the others: the first pair still reports its
    // differences.
    EXPECT_TRUE(whole["sheets"][0].contains("differences"));
}

INSTANTIATE_TEST_SUITE_P(Formats, WholeWorkbooks, ::testing::Values("xlsx", "xls"));

// Each case must exit 1 and name its fault on standard error. Usage errors print "usage:", pairing
// an already paired sheet gives the same message as PairSheets, and a missing file is named.
TEST(WholeWorkbooksCli, FaultsOfTheCommandLineAndOfThePairs) {
    const std::string old = DataFile("app/books_old.xlsx"), fresh = DataFile("app/books_new.xlsx");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        const char* err;
    } cases[] = {
        {"PairsWithoutAllSheets", {old, fresh, "--sheet-pairs", "旧表=新表"}, 1, "usage:"},
        {"AllSheetsWithASheet", {old, fresh, "--all-sheets", "--sheet1", "0"}, 1, "usage:"},
        {"AllSheetsWithADump", {old, fresh, "--all-sheets", "--dump1", "x.json"}, 1, "usage:"},
        {"BadPairs", {old, fresh, "--all-sheets", "--sheet-pairs", "旧表"}, 1, "usage:"},
        {"PairOfAPairedSheet",
         {old, fresh, "--all-sheets", "--sheet-pairs", "库存=新表"},
         1,
         "文件1的工作表“库存”已有对应的工作表"},
        {"NoSuchFile", {old, "missing.xlsx", "--all-sheets"}, 1, "missing.xlsx"},
        {"WholeWorkbookWithoutASave", {old, fresh, "--whole-workbook"}, 1, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompareRun r = RunCompare(c.args);
        EXPECT_EQ(r.exit, c.exit);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(WholeWorkbooksCli, AWorkbookComparedWithItselfHasNoDifference) {
    const std::string old = DataFile("app/books_old.xls");
    // --fail-on-diff makes any difference change the exit code, so exit 0 means every pair of the
    // same .xls matched.
    const CompareRun r = RunCompare({old, old, "--all-sheets", "--key", "auto", "--fail-on-diff"});
    EXPECT_EQ(r.exit, 0) << r.err << r.out;
}

// Chart, dialog and macro sheets and a sheet whose part is missing hold nothing to compare
// (tests/data/gen/make_sheet_kinds.py): each is listed as not comparable with what it is and pairs with
// none; they make no difference, and the worksheets keep their pane numbers.
TEST(WholeWorkbooksCli, SheetsThatAreNoWorksheetsAreListedAsNotComparable) {
    const std::string one = DataFile("app/sheet_kinds_1.xlsx"), two = DataFile("app/sheet_kinds_2.xlsx");
    // With --key 编号, only 数据 shows a difference, 1 cell in 1 row; 尾 pairs but is not compared.
    // Every sheet that is no worksheet appears in its file's not-comparable list together with its
    // kind.
    const CompareRun r = RunCompare({one, two, "--all-sheets", "--key", "编号"});
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const char* line : {
             "工作表 数据 = 数据：差异：1 个单元格（1 行）",
             "工作表 尾 = 尾：未比较",
             "只在文件1中的工作表：（无）\n只在文件2中的工作表：（无）\n",
             "文件1中不可比较的工作表：图表1：图表工作表，不可比较\n",
             "文件1中不可比较的工作表：对话框1：对话框工作表，不可比较\n",
             "文件1中不可比较的工作表：宏1：宏表，不可比较\n",
             "文件1中不可比较的工作表：缺失：工作表 \"缺失\" 无法打开: 工作簿的关系中没有它的关系 "
             "rId9",
             "文件2中不可比较的工作表：图表1：图表工作表，不可比较\n",
             "合计：2 对工作表，0 个工作表无对应",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // sheet_kinds_1 compared with itself without a key finds nothing, so the not-comparable sheets
    // add no difference.
    EXPECT_EQ(RunCompare({one, one, "--all-sheets", "--fail-on-diff"}).exit, 0);

    TDezeDataGrid grid;
    std::vector<std::u16string> names;
    // The pane list names worksheets only, 缺失 included, so index 2 still opens 尾, whose first cell
    // reads "尾".
    OpenWorkbookAsPane(grid, one, 2, &names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"数据", u"缺失", u"尾"}));
    EXPECT_EQ(grid.Cells(1, 1).AsString(), u"尾");
}

// The CSV has a first column naming the pair of each line; the page a contents table linking a section
// per pair, and the sheets without a partner.
TEST(WholeWorkbooksCli, CsvAndHtmlReportsHoldEveryPair) {
    test::TempDir dir;
    const std::string old = DataFile("app/books_old.xlsx"), fresh = DataFile("app/books_new.xlsx");
    const std::string csv = dir.File("all.csv"), html = dir.File("all.html"), json = dir.File("all.json");
    // Only the report's extension changes between the three runs, so each format is written from
    // the same comparison.
    for (const std::string& report : {csv, html, json}) {
        const CompareRun r = RunCompare(
            {old, fresh, "--all-sheets", "--key", "auto", "--sheet-pairs", "旧表=新表", "--report", report});
        ASSERT_EQ(r.exit, 0) << r.err;
    }
    const Json whole = ReadJson(json);
    const std::string text = ReadAll(csv);
    // With 旧表=新表 paired, the CSV states that no sheet is only in file 1; its lines end in \r\n.
    EXPECT_NE(text.find("只在文件1中的工作表,无\r\n"), std::string::npos);
    // The column header follows a CRLF; header + 2 skips that CRLF, so the stream starts at the
    // header line.
    const size_t header =
        text.find("\r\nsheet,kind,row1,row2,key1,key2,col1,col2,text1,text2,title1,title2,");
    ASSERT_NE(header, std::string::npos) << text;
    // One line per difference of every pair, in pair order, each starting with its pair.
    std::vector<std::string> expected;
    // One entry per difference, in the JSON report's pair order. A pair of equal names is written
    // as one name, and a chosen pair as "旧表=新表".
    for (const Json& sheet : whole["sheets"]) {
        const std::string s1 = sheet["heading"]["sheet1"], s2 = sheet["heading"]["sheet2"];
        for (size_t i = 0; i < sheet["differences"].size(); ++i)
            expected.push_back(s1 == s2 ? s1 : s1 + "=" + s2);
    }
    std::vector<std::string> got;
    std::istringstream lines(text.substr(header + 2));
    std::string line;
    std::getline(lines, line);  // the header
    // The pair's name is the first field, up to the first comma.
    while (std::getline(lines, line))
        got.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(got, expected);
    EXPECT_NE(std::find(got.begin(), got.end(), "旧表=新表"), got.end());

    const std::string page = ReadAll(html);
    EXPECT_NE(page.find("<table class=\"contents\" id=\"contents\">"), std::string::npos);
    // Five pairs, four by name plus 旧表=新表, give the anchors s0..s4, each linked from the contents
    // table.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(page.find("<a href=\"#s" + std::to_string(i) + "\">"), std::string::npos) << i;
        EXPECT_NE(page.find("<section class=\"sheet\" id=\"s" + std::to_string(i) + "\">"), std::string::npos)
            << i;
    }
    EXPECT_NE(page.find("<h2>旧表 = 新表</h2>"), std::string::npos);
    // find and rfind agree only when "<script>" appears at most once.
    EXPECT_EQ(page.find("<script>"), page.rfind("<script>")) << "one pager script for the page";
}

// A stored configuration of whole workbooks runs every pair from pelsora-cli compare --db --config, as
// --all-sheets runs them.
TEST(WholeWorkbooksCli, AStoredWholeWorkbookConfigurationComparesEveryPair) {
    test::TempDir dir;
    const std::string db = dir.File("Pelsora.con");
    ConfigRecord r;
    r.Name = "月报";
    r.File1.Name = DataFile("app/books_old.xlsx");
    r.File2.Name = DataFile("app/books_new.xlsx");
    r.Mode = u"列式比较";
    // The colours of a fresh settings sheet, which the one-line compare starts from.
    TDezeDataGrid set;
    // A freshly built template, read with ReadStoredSetup, gives the differ and no-partner colours
    // the one-line compare starts from, so the stored run and the --all-sheets run mark alike.
    BuildSettingsTemplate(set);
    TNumberReader numbers;
    const TCompareSetup fresh = ReadStoredSetup(set, numbers);
    r.Colors.Differ = fresh.Colors.Differ;
    r.Colors.NoPartner = fresh.Colors.NoPartner;
    r.Colors.Same = 0x0098F887;  // "初始化设置" sets the same colour
    // Keyed by the column 编号 with the chosen pair 旧表=新表, the same as --key 编号 --sheet-pairs 旧表=新表
    // in the run below.
    r.Workbook = TWorkbookSetup{1, {TKeyKind::Columns, {"编号"}}, {{"旧表", "新表"}}};
    // The record is stored under id 000034, which --config names.
    ConfigDatabase::Create(db).SaveConfig("000034", r);
    const std::string stored = dir.File("stored.json"), given = dir.File("given.json");
    const CompareRun a = RunCompare({"--db", db, "--config", "000034", "--report", stored});
    ASSERT_EQ(a.exit, 0) << a.err;
    EXPECT_NE(a.out.find("工作表 旧表 = 新表：差异："), std::string::npos) << a.out;
    const CompareRun b = RunCompare({r.File1.Name, r.File2.Name, "--all-sheets", "--key", "编号",
                                     "--sheet-pairs", "旧表=新表", "--report", given});
    ASSERT_EQ(b.exit, 0) << b.err;
    const Json x = ReadJson(stored), y = ReadJson(given);
    ASSERT_EQ(x["sheets"].size(), y["sheets"].size());
    for (size_t i = 0; i < x["sheets"].size(); ++i) {
        // value() with a default lets a sheet that carries a message but no differences list be
        // compared without throwing.
        EXPECT_EQ(x["sheets"][i].value("differences", Json()), y["sheets"][i].value("differences", Json()))
            << i;
        EXPECT_EQ(x["sheets"][i].value("message", ""), y["sheets"][i].value("message", "")) << i;
        // Only the stored run is expected to carry the configuration's name in each heading.
        EXPECT_EQ(x["sheets"][i]["heading"]["configName"], "月报");
    }
}

// "比较整个工作簿" on a loaded one-sheet configuration makes it one of whole workbooks: a change to save
// (asked about before closing), kept once saved.
TEST(WholeWorkbooksSetup, ARunMakesALoadedConfigurationModified) {
    test::TempDir dir;
    const std::string db = dir.File("Pelsora.con");
    ConfigRecord r;
    r.Name = "月报";
    r.File1.Name = DataFile("app/books_old.xlsx");
    r.File2.Name = DataFile("app/books_new.xlsx");
    r.Mode = u"列式比较";
    ConfigDatabase::Create(db).SaveConfig("000034", r);
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    // The configuration loads as a one-sheet configuration: no workbook setup and nothing
    // modified.
    ASSERT_TRUE(wb.Configs().OpenDatabase(db));
    wb.Configs().LoadConfig("000034");
    ASSERT_EQ(wb.State().ConId, "000034");
    ASSERT_FALSE(wb.Workbooks().Setup());
    EXPECT_FALSE(wb.Configs().ConfigModified());
    // A whole-workbook run gives the loaded configuration a workbook setup, which marks it
    // modified. SaveConfig writes that setup and clears the flag, and a new ConfigDatabase reading
    // id 000034 finds it.
    wb.Workbooks().Compare();
    ASSERT_TRUE(wb.Workbooks().Active());
    EXPECT_TRUE(wb.Configs().ConfigModified());
    wb.Configs().SaveConfig();
    EXPECT_FALSE(wb.Configs().ConfigModified());
    EXPECT_TRUE(ConfigDatabase(db).LoadConfig("000034")->Workbook);
}

// ---------------------------------------------------------------- saving every sheet

// Opens the saved workbook with openpyxl (.xlsx) or xlrd (.xls) and prints, per sheet, its name,
// whether its values and its filled cells are those of the reference sheet (argument NAME=PATH: the
// only sheet of PATH; else the sheet of the same name in the source) and whether it has filled cells.
constexpr const char* kCheckSaved = R"(
import sys
saved, source = sys.argv[1], sys.argv[2]
refs = dict(a.split('=', 1) for a in sys.argv[3:])
def read(path):
    if path.endswith('.xlsx'):
        import openpyxl
        wb = openpyxl.load_workbook(path)
        out = []
        for ws in wb.worksheets:
            rows = [[c.value for c in row] for row in ws.iter_rows()]
            fills = [(c.row, c.column, c.fill.fgColor.rgb) for row in ws.iter_rows() for c in row
                     if c.fill is not None and c.fill.fill_type == 'solid']
            out.append((ws.title, rows, fills))
        return out
    import xlrd
    wb = xlrd.open_workbook(path, formatting_info=True)
    out = []
    for ws in wb.sheets():
        rows = [[c.value for c in ws.row(r)] for r in range(ws.nrows)]
        fills = []
        for r in range(ws.nrows):
            for c in range(len(ws.row(r))):
                xf = wb.xf_list[ws.cell_xf_index(r, c)]
                if xf.background.fill_pattern == 1:
                    fills.append((r, c, wb.colour_map.get(xf.background.pattern_colour_index)))
        out.append((ws.name, rows, fills))
    return out
def trimmed(rows):
    rows = [list(row) for row in rows]
    for row in rows:
        while row and row[-1] in (None, ''):
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows
src = {name: (rows, fills) for name, rows, fills in read(source)}
for name, rows, fills in read(saved):
    ref = read(refs[name])[0][1:] if name in refs else src.get(name)
    same = ref is not None and trimmed(rows) == trimmed(ref[0]) and sorted(fills) == sorted(ref[1])
    print(name, 'same' if same else 'other', 'marked' if fills else 'plain')
)";

class SaveEverySheet : public ::testing::TestWithParam<const char*> {};

// Each compared sheet is saved as the one-sheet run of its pair saves it; the others as they were.
TEST_P(SaveEverySheet, EverySheetInOrderWithItsValuesAndTheComparedOnesMarked) {
    // Extension of both input files and of every saved file.
    const std::string ext = GetParam();
    test::TempDir dir;
    const std::string old = DataFile("app/books_old." + ext), fresh = DataFile("app/books_new." + ext);
    const std::string saved = dir.File("saved." + ext);
    // --save1 with --all-sheets writes file 1 with every sheet. The one-sheet runs below save each
    // pair's sheet alone, as the script's reference.
    const CompareRun r = RunCompare({old, fresh, "--all-sheets", "--key", "auto", "--save1", saved});
    ASSERT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kCheckSaved, saved, old};
    // 新表 is only in file 2, so it is absent from a save of file 1.
    for (const char* sheet : {"库存", "销售", "采购", "说明"}) {
        const std::string one = dir.File(std::string(sheet) + "." + ext);
        const CompareRun single =
            RunCompare({old, fresh, "--sheet1", sheet, "--sheet2", sheet, "--key", "auto", "--save1", one});
        ASSERT_EQ(single.exit, 0) << single.err;
        // NAME=PATH tells the script to compare sheet NAME of the saved workbook with the only
        // sheet of PATH. 旧表 has no such entry and is compared with books_old's own 旧表.
        args.push_back(std::string(sheet) + "=" + one);
    }
    const auto check = test::RunProgram(args);
    PELSORA_REQUIRE(check.exitCode == 0 || check.err.find("ModuleNotFoundError") == std::string::npos,
                    "python3-openpyxl and python3-xlrd");
    ASSERT_EQ(check.exitCode, 0) << check.err;
    // 说明 is the same in both files: its cells take the same colour. 旧表 has no partner.
    EXPECT_EQ(check.out,
              "库存 same marked\n"
              "销售 same marked\n"
              "采购 same marked\n"
              "旧表 same plain\n"
              "说明 same marked\n");
}

// A one-sheet comparison with --whole-workbook: the compared sheet as the plain --save1 saves it, every
// other sheet of the file as it was, in the file's order.
TEST_P(SaveEverySheet, AfterAOneSheetComparisonWithWholeWorkbook) {
    const std::string ext = GetParam();
    test::TempDir dir;
    const std::string old = DataFile("app/books_old." + ext), fresh = DataFile("app/books_new." + ext);
    const std::string whole = dir.File("whole." + ext), one = dir.File("one." + ext);
    // Both runs compare 销售 alone with --key auto; the loop adds the save flags, giving one file
    // saved with --whole-workbook and one without.
    const std::vector<std::string> run = {old,        fresh,  "--sheet1", "销售",
                                          "--sheet2", "销售", "--key",    "auto"};
    for (const auto& [flags, file] :
         {std::pair{std::vector<std::string>{"--whole-workbook", "--save1"}, whole},
          std::pair{std::vector<std::string>{"--save1"}, one}}) {
        std::vector<std::string> args = run;
        // The flags end in --save1, so the file pushed next becomes its path.
        args.insert(args.end(), flags.begin(), flags.end());
        args.push_back(file);
        const CompareRun r = RunCompare(args);
        ASSERT_EQ(r.exit, 0) << r.err;
    }
    // 销售=one compares 销售 with the plain save; every other sheet is compared with books_old, so
    // only 销售 may carry fills.
    const auto check = test::RunProgram({"/usr/bin/python3", "-c", kCheckSaved, whole, old, "销售=" + one});
    PELSORA_REQUIRE(check.exitCode == 0 || check.err.find("ModuleNotFoundError") == std::string::npos,
                    "python3-openpyxl and python3-xlrd");
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out,
              "库存 same plain\n"
              "销售 same marked\n"
              "采购 same plain\n"
              "旧表 same plain\n"
              "说明 same plain\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveEverySheet, ::testing::Values("xlsx", "xls"));

}  // namespace

namespace {

// "另存整个工作簿" after a comparison of one sheet pair: every sheet of the pane's file under its name,
// the compared one as the pane shows it; "另存文件" still saves the pane's sheet alone as "文件变更2".
TEST(SaveWholeWorkbook, AfterAOneSheetComparisonOnRequest) {
    test::TempDir dir;
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    // QuickSetup takes both files and the sheet to compare in each; here 采购 on both sides, with no
    // key given.
    TQuickRequest request;
    request.File1 = DataFile("app/books_old.xlsx");
    request.File2 = DataFile("app/books_new.xlsx");
    request.SheetName1 = request.SheetName2 = "采购";
    ASSERT_TRUE(wb.Quick().QuickSetup(request));
    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    const std::string whole = dir.File("whole.xlsx"), one = dir.File("one.xlsx");
    // The single file answer goes to the dialog of SaveWorkbookAs. SavePane takes its path
    // directly and asks nothing.
    ui.FileAnswers = {whole};
    wb.Workbooks().SaveWorkbookAs(Pane::File1);
    wb.Panes().SavePane(Pane::File1, one);
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front();

    std::vector<std::u16string> names;
    TDezeDataGrid back;
    // Index 2 of the saved workbook is 采购, and it must match the pane cell for cell in text and in
    // RGB colour. The loops start at 1 and stop before the counts, so row 0 and column 0 are left
    // out.
    LoadFromXlsx(back, whole, 2, &names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"库存", u"销售", u"采购", u"旧表", u"说明"}));
    ASSERT_EQ(back.RowCount(), wb.Grid(Pane::File1).RowCount());
    for (int r = 1; r < back.RowCount(); ++r)
        for (int c = 1; c < wb.Grid(Pane::File1).ColCount(); ++c) {
            EXPECT_EQ(back.Cells(c, r).AsString(), wb.Grid(Pane::File1).Cells(c, r).AsString())
                << c << "," << r;
            EXPECT_EQ(ColorToRGB(back.CellColor(c, r)), ColorToRGB(wb.Grid(Pane::File1).CellColor(c, r)))
                << c << "," << r;
        }
    LoadFromXlsx(back, one, 0, &names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"文件变更2"}));
}

// The pane menu's "另存整个工作簿" of file 2, its name typed without an extension: an .xls of every sheet
// of books_new in its order, the compared sheet as the pane shows it, the others as the file has them.
TEST(SaveWholeWorkbook, FromThePaneMenuAsXls) {
    test::TempDir dir;
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    TQuickRequest request;
    request.File1 = DataFile("app/books_old.xls");
    request.File2 = DataFile("app/books_new.xls");
    request.SheetName1 = request.SheetName2 = "销售";
    // Key Auto matches --key auto. The ASSERT below requires at least one different cell, so the
    // saved colours are checked against real marks.
    request.Key = TQuickRequest::TKey::Auto;
    ASSERT_TRUE(wb.Quick().QuickSetup(request));
    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    ASSERT_GT(wb.Results().LastRun()->Summary().DifferentCells, 0);
    // The name is given without an extension, and the file checked below is whole.xls, the format
    // of both files opened.
    ui.FileAnswers = {dir.File("whole")};
    wb.Panes().RunPaneItem(Pane::File2, PaneItem::SaveWorkbook);
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    // Saving the whole workbook clears pane 2's modified flag.
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));

    const std::vector<TWorkbookSheet> source = OpenWorkbookSheets(request.File2);
    const std::vector<TWorkbookSheet> back = OpenWorkbookSheets(dir.File("whole.xls"));
    ASSERT_EQ(back.size(), source.size());
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].Name, source[i].Name);
        // The compared sheet 销售 is checked against pane 2 as it shows it; every other sheet is
        // checked against the same sheet read from books_new.xls.
        TDezeDataGrid& want = source[i].Name == u"销售" ? wb.Grid(Pane::File2) : *source[i].Grid;
        TDezeDataGrid& got = *back[i].Grid;
        ASSERT_EQ(got.RowCount(), want.RowCount());
        for (int r = 1; r < got.RowCount(); ++r)
            for (int c = 1; c < want.ColCount(); ++c) {
                EXPECT_EQ(got.Cells(c, r).AsString(), want.Cells(c, r).AsString()) << c << "," << r;
                EXPECT_EQ(ColorToRGB(got.CellColor(c, r)), ColorToRGB(want.CellColor(c, r))) << c << "," << r;
            }
    }
}

// Without an open sheet there is nothing to save: the message, no dialog.
TEST(SaveWholeWorkbook, NothingOpenIsToldAndAsksNothing) {
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    // With no file loaded in pane 1, the command stops at the message: no save dialog is preset.
    wb.Panes().RunPaneItem(Pane::File1, PaneItem::SaveWorkbook);
    EXPECT_EQ(ui.SavePresets.size(), 0u);
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgFile1NotSet});
}

}  // namespace

// ---------------------------------------------------------------- the run in the window

namespace {

class WorkbookWindow : public ::testing::Test {
  protected:
    // Reset before every test, so the settings sheet starts from the template.
    void SetUp() override { wb.Settings().ResetSettings(); }
    void Open(const char* file1, const char* file2) {
        wb.SetFileName(Pane::File1, DataFile(file1));
        wb.SetFileName(Pane::File2, DataFile(file2));
        // Each pane loads sheet 0 of its file. A failed ASSERT here returns only from Open, and
        // the calling test goes on.
        ASSERT_TRUE(wb.Panes().LoadWorkbook(Pane::File1, wb.State().FileName1, 0));
        ASSERT_TRUE(wb.Panes().LoadWorkbook(Pane::File2, wb.State().FileName2, 0));
    }
    test::TempDir dir;
    ScriptedUi ui;
    Workbench wb{ui, TemplateDir()};
};

// "导出差异报告" after "比较整个工作簿" writes the report of the whole run, whichever pair is shown: every
// pair as --all-sheets reports it and the sheets without a partner.
TEST_F(WorkbookWindow, TheExportedReportHoldsEveryPair) {
    Open("app/books_old.xlsx", "app/books_new.xlsx");
    wb.Workbooks().Compare();
    ASSERT_TRUE(wb.Workbooks().Active());
    // Pair 2 is shown, yet the export still covers all four pairs.
    wb.Workbooks().ChoosePair(2);
    const std::string report = dir.File("report.json"), cli = dir.File("cli.json");
    ui.FileAnswers = {report};
    wb.Results().ExportReport();
    ASSERT_EQ(ui.SavePresets.size(), 1u);
    // The dialog is preset with the name SuggestedReportName makes from file 1's name, and the
    // last message names the written path.
    EXPECT_EQ(ui.SavePresets[0], SuggestedReportName(wb.State().FileName1));
    EXPECT_EQ(ui.Messages.back(), ReportWrittenMessage(report).Chinese());
    ASSERT_EQ(RunCompare({DataFile("app/books_old.xlsx"), DataFile("app/books_new.xlsx"), "--all-sheets",
                          "--key", "auto", "--report", cli})
                  .exit,
              0);
    const Json window = ReadJson(report), whole = ReadJson(cli);
    // Four pairs by name, as --all-sheets finds them without --sheet-pairs; differences and counts
    // match the CLI run pair for pair.
    ASSERT_EQ(window["sheets"].size(), 4u);
    EXPECT_EQ(window["sheetsOnlyIn1"], Json::array({"旧表"}));
    EXPECT_EQ(window["sheetsOnlyIn2"], Json::array({"新表"}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(window["sheets"][i]["differences"], whole["sheets"][i]["differences"]) << i;
        EXPECT_EQ(Counts(window["sheets"][i]["summary"]), Counts(whole["sheets"][i]["summary"])) << i;
    }
}

// Choosing a pair changes no file: only the workbook the run marked differs from its file, and opening
// another file in pane 2 asks nothing. Undo names the sheets the panes show again in the sheet boxes.
TEST_F(WorkbookWindow, ChoosingAPairChangesNoFileAndUndoNamesTheSheetsShown) {
    Open("app/books_old.xlsx", "app/books_new.xlsx");
    // Before the run, pane 1 shows its sheet 2 and pane 2 its sheet 0.
    wb.Panes().ChooseSheet(Pane::File1, 2);
    ASSERT_EQ(wb.State().SheetNo1, 2);
    ASSERT_EQ(wb.State().SheetNo2, 0);
    wb.Workbooks().Compare();
    ASSERT_TRUE(wb.Workbooks().Active());
    for (int pair : {1, 3, 0}) {
        SCOPED_TRACE(pair);
        // Whichever pair is shown, only pane 1 differs from its file, because its sheets carry the
        // marks; pane 2 never does.
        wb.Workbooks().ChoosePair(pair);
        EXPECT_TRUE(wb.Panes().PaneModified(Pane::File1)) << "file 1's sheets are marked";
        EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));
    }
    // After ChoosePair(0), pane 2 shows its sheet 2, which is 库存 in books_new.
    EXPECT_EQ(wb.State().SheetNo2, 2) << "库存 of file 2";
    // Undo ends the workbook run and restores the sheets shown before it, both in the panes and in
    // the sheet numbers.
    wb.Results().Undo();
    EXPECT_FALSE(wb.Workbooks().Active());
    EXPECT_EQ(wb.State().SheetNo1, 2);
    EXPECT_EQ(wb.State().SheetNo2, 0);
    EXPECT_EQ(wb.Grid(Pane::File1).Cells(2, 1).AsString(), u"供应商") << "采购 of file 1 again";

    wb.Workbooks().Compare();
    wb.Workbooks().ChoosePair(1);
    // With a workbook run active and pair 1 shown, another file opens in pane 2 without a
    // question, and its name replaces FileName2.
    wb.Panes().OpenFileInPane(Pane::File2, DataFile("app/books_old.xlsx"));
    EXPECT_TRUE(ui.Questions.empty()) << ui.Questions.front();
    EXPECT_EQ(wb.State().FileName2, DataFile("app/books_old.xlsx"));
}

// The choice for rows without a partner ("只标色") is offered under a configuration of whole workbooks
// and applies to its runs: file 2's unmatched rows are marked there, none appended to file 1.
TEST_F(WorkbookWindow, TheUnmatchedRowChoiceAppliesToWorkbookRuns) {
    Open("app/books_old.xlsx", "app/books_new.xlsx");
    wb.Workbooks().Compare();
    // Under a whole-workbook configuration, the offered choice both appends file 2's unmatched
    // rows to file 1 and marks them. The first run appends rows and leaves pane 2 unmodified.
    const TUnmatchedHandling offered = wb.Settings().UnmatchedRows(false);
    EXPECT_TRUE(offered.AppendTo1);
    EXPECT_TRUE(offered.Mark1);
    const TRunSummary appended = wb.Results().LastRun()->Summary();
    ASSERT_GT(appended.AppendedTo1, 0);
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));

    // With marked-only chosen, the next run appends nothing but counts the same rows only in file
    // 2. Those rows are now marked in pane 2, which makes it modified.
    wb.Settings().SetUnmatchedMarkedOnly(true);
    wb.Workbooks().Compare();
    const TRunSummary marked = wb.Results().LastRun()->Summary();
    EXPECT_EQ(marked.AppendedTo1, 0);
    EXPECT_EQ(marked.OnlyIn2, appended.OnlyIn2);
    EXPECT_TRUE(wb.Panes().PaneModified(Pane::File2)) << "file 2's unmatched rows are marked";
}

// A sheet without a title row is compared cell by cell from its first row, in the window and by
// --all-sheets --key auto; the summary and the lines of pelsora-cli say so. The sheet with titles is
// compared by its suggested key as before (tests/data/gen/make_titleless_books.py).
TEST_F(WorkbookWindow, ASheetWithoutTitlesIsComparedCellByCell) {
    Open("app/titleless_1.xlsx", "app/titleless_2.xlsx");
    // The run shown after Compare is the first pair, 数量. Its two differences are B1 and C3, the
    // same cells the CLI report lists for sheet 0 below.
    wb.Workbooks().Compare();
    ASSERT_TRUE(wb.Workbooks().Active());
    const TRunRecord* numbers = wb.Results().LastRun();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->Summary().DifferentCells, 2);
    // The differ colour is read from the settings cell at kSetColFirst, kSetRowDifferColor.
    const TColor differ = wb.SettingsGrid().Cells(kSetColFirst, kSetRowDifferColor).Color();
    EXPECT_EQ(wb.Grid(Pane::File1).CellColor(2, 1), differ) << "row 1, column B";
    EXPECT_EQ(wb.Grid(Pane::File1).CellColor(3, 3), differ);
    const std::string summary = wb.Results().SummaryText().Chinese();
    // 数量 and 重复 have no title row and carry that note in the summary; 清单 has titles and does not.
    EXPECT_NE(summary.find(std::string("数量 = 数量：") + kMsgNoTitleRow), std::string::npos) << summary;
    EXPECT_NE(summary.find(std::string("重复 = 重复：") + kMsgNoTitleRow), std::string::npos) << summary;
    EXPECT_EQ(summary.find(std::string("清单 = 清单：") + kMsgNoTitleRow), std::string::npos) << summary;

    const std::string report = dir.File("all.json");
    const CompareRun r = RunCompare({DataFile("app/titleless_1.xlsx"), DataFile("app/titleless_2.xlsx"),
                                     "--all-sheets", "--key", "auto", "--report", report});
    ASSERT_EQ(r.exit, 0) << r.err;
    const Json whole = ReadJson(report);
    ASSERT_EQ(whole["sheets"].size(), 3u);
    // In report order 数量, 清单, 重复: each sheet's mode and the (row, column letter) in file 1 of each
    // difference. 清单 is keyed; the two sheets without titles run as regions from row 1.
    struct Want {
        const char* mode;
        std::vector<std::pair<int, std::string>> cells;  // row, column of file 1
    } want[] = {{"region", {{1, "B"}, {3, "C"}}}, {"keyed", {{3, "C"}}}, {"region", {{2, "B"}}}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Json& sheet = whole["sheets"][i];
        EXPECT_EQ(sheet["summary"]["mode"], want[i].mode);
        std::vector<std::pair<int, std::string>> cells;
        for (const Json& d : sheet["differences"])
            cells.emplace_back(d["row1"].get<int>(), d["col1"].get<std::string>());
        EXPECT_EQ(cells, want[i].cells);
    }
    EXPECT_NE(r.out.find(std::string("工作表 数量 = 数量：")), std::string::npos) << r.out;
    // The no-title note is printed indented on its own line after 数量's line, right before the line
    // for 清单.
    EXPECT_NE(r.out.find(std::string("  ") + kMsgNoTitleRow + "\n工作表 清单"), std::string::npos) << r.out;
}

// A region run without a key (a configuration of whole workbooks with no key, --all-sheets without
// --key) compares a sheet without a title row from its first row too: the change in row 1 is found.
// The sheet with titles is compared below its title row as before.
TEST_F(WorkbookWindow, ARegionRunComparesASheetWithoutTitlesFromItsFirstRow) {
    Open("app/titleless_1.xlsx", "app/titleless_2.xlsx");
    // No key at all, so every pair runs as a region; ChoosePair(0) shows 数量.
    wb.Workbooks().SetSetup(TWorkbookSetup{1, {TKeyKind::None, {}}, {}});
    wb.Workbooks().Compare();
    ASSERT_TRUE(wb.Workbooks().Active());
    wb.Workbooks().ChoosePair(0);
    const TRunRecord* numbers = wb.Results().LastRun();
    ASSERT_NE(numbers, nullptr);
    // A First1 of 1 shows the region starts at row 1 for a sheet without a title row.
    EXPECT_EQ(numbers->Setup().First1, 1);
    EXPECT_EQ(numbers->Summary().DifferentCells, 2);
    const TColor differ = wb.SettingsGrid().Cells(kSetColFirst, kSetRowDifferColor).Color();
    EXPECT_EQ(wb.Grid(Pane::File1).CellColor(2, 1), differ) << "row 1, column B";
    const std::string summary = wb.Results().SummaryText().Chinese();
    EXPECT_NE(summary.find(std::string("数量 = 数量：") + kMsgNoTitleRow), std::string::npos) << summary;
    EXPECT_EQ(summary.find(std::string("清单 = 清单：") + kMsgNoTitleRow), std::string::npos) << summary;

    const std::string report = dir.File("all.json");
    const CompareRun r = RunCompare({DataFile("app/titleless_1.xlsx"), DataFile("app/titleless_2.xlsx"),
                                     "--all-sheets", "--report", report});
    ASSERT_EQ(r.exit, 0) << r.err;
    const Json whole = ReadJson(report);
    ASSERT_EQ(whole["sheets"].size(), 3u);
    // The same cells as the keyed run: 清单, compared as a region below its titles, still finds only
    // C3, and 数量 finds B1 in row 1.
    const std::vector<std::pair<int, std::string>> want[] = {{{1, "B"}, {3, "C"}}, {{3, "C"}}, {{2, "B"}}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Json& sheet = whole["sheets"][i];
        EXPECT_EQ(sheet["summary"]["mode"], "region");
        std::vector<std::pair<int, std::string>> cells;
        for (const Json& d : sheet["differences"])
            cells.emplace_back(d["row1"].get<int>(), d["col1"].get<std::string>());
        EXPECT_EQ(cells, want[i]);
    }
    // Without --key, the CLI prints the same note after 数量's line.
    EXPECT_NE(r.out.find(std::string("  ") + kMsgNoTitleRow + "\n工作表 清单"), std::string::npos) << r.out;
}

}  // namespace
