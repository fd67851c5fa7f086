// The one-line compare: two files, their title rows, a key by title or suggested. It must report exactly
// what a stored keyed configuration on the ID column with the title-paired columns reports; its report
// shows values as the panes show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/workbench.h"
#include "app/workbook_files.h"
#include "app_env.h"
#include "cli/compare_cli.h"
#include "compare/settings_record.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "scripted_ui.h"
#include "support/price_list_pair.h"
#include "support/same_grid.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// A report without the lines that name the configuration and the time of its run.
std::string WithoutRunLines(const std::string& text) {
    // Splits at '\n' and keeps each line with its newline. For "a\nb" (size 3), the first pass
    // ends at 2 and takes "a\n". On the next pass find gives npos, min yields 2, and the end is 3,
    // so a last line without a newline still ends at the text's end.
    std::string kept;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = std::min(text.find('\n', from), text.size() - 1) + 1;
        const std::string line = text.substr(from, end - from);
        // rfind(prefix, 0) == 0 is a starts-with test; only lines that begin with the
        // configuration or time label are dropped.
        if (line.rfind("配置,", 0) != 0 && line.rfind("比较时间,", 0) != 0)
            kept += line;
        from = end;
    }
    return kept;
}

class QuickCompare : public ::testing::Test {
  protected:
    // Writes the two price lists into file1 and file2. dir is declared before the path members, so
    // the temporary directory exists when they are built.
    void SetUp() override { test::MakePriceListPair(file1, file2); }

    using Result = CompareRun;
    // Runs the command-line compare in process and returns its exit code, standard output and
    // standard error.
    static Result Run(const std::vector<std::string>& args) { return RunCompare(args); }
    // The summary line from "文件1" to the times: the configuration's ID and name differ.
    static std::string Counts(const std::string& out) {
        // The ID and name come before "：文件1 " and the open time after "；打开 ", so only the counts
        // between them are compared. If either marker is missing, the whole output is returned,
        // which makes the mismatch visible.
        const size_t from = out.find("：文件1 "), to = out.find("；打开 ");
        return from == std::string::npos || to == std::string::npos ? out : out.substr(from, to - from);
    }
    // The stored configuration a person would set up by hand: keyed on 编号, every column whose title
    // both files share paired, the colours of a fresh settings sheet.
    void StoreKeyedOnId() {
        ScriptedUi ui;
        Workbench wb(ui, TemplateDir());
        wb.Settings().ResetSettings();
        TNumberReader numbers;
        ConfigRecord r;
        // Copies the setup read from a freshly reset settings grid into the record's TCompareSetup
        // base, so every field not set below has the values of a fresh sheet.
        static_cast<TCompareSetup&>(r) = ReadStoredSetup(wb.SettingsGrid(), numbers);
        r.Name = "手工配置";
        r.File1.Name = file1;
        r.File2.Name = file2;
        r.Mode = u"列式比较";
        // Data starts below the title row in both files. File 1 ends at row 61 and file 2 at row
        // 60, so file 1 has one more data row.
        r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(2);
        r.File1.LastRow = TSetupNumber::Of(61);
        r.File2.LastRow = TSetupNumber::Of(60);
        // Key column 2 (B) in file 1 and column 1 (A) in file 2, the same key the suggestion
        // prints as "文件1 B 编号 = 文件2 A 编号".
        r.File1.Key1 = TSetupNumber::Of(2);
        r.File2.Key1 = TSetupNumber::Of(1);
        r.Pairs = {{TColumnRef::Parse(u"1-A"), TColumnRef::Parse(u"4-D"), u"文件1设置颜色"},
                   {TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"3-C"), u"文件1设置颜色"},
                   {TColumnRef::Parse(u"4-D"), TColumnRef::Parse(u"6-F"), u"文件1设置颜色"},
                   {TColumnRef::Parse(u"6-F"), TColumnRef::Parse(u"2-B"), u"文件1设置颜色"}};
        // Stored under the ID that the reference run names with --config.
        ConfigDatabase::Create(db).SaveConfig("000042", r);
    }

    TempDir dir;
    std::string file1 = dir.File("价目一.xls"), file2 = dir.File("价目二.xlsx"), db = dir.File("Pelsora.con");
};

TEST_F(QuickCompare, KeyByTitleOrSuggestedGivesTheStoredKeyedComparisonsDifferences) {
    StoreKeyedOnId();
    // Each run writes both dumps and a CSV report under its own prefix. --fail-on-diff makes
    // differences end with kExitDifferences.
    auto outputs = [&](const std::string& name) {
        return std::vector<std::string>{
            "--dump1",  dir.File(name + "1.json"), "--dump2",       dir.File(name + "2.json"),
            "--report", dir.File(name + ".csv"),   "--fail-on-diff"};
    };
    std::vector<std::string> stored = {"--db", db, "--config", "000042"};
    const std::vector<std::string> storedOut = outputs("stored");
    stored.insert(stored.end(), storedOut.begin(), storedOut.end());
    // The reference: the same files compared through the stored configuration read from the
    // database.
    const Result reference = Run(stored);
    ASSERT_EQ(reference.exit, kExitDifferences) << reference.err;
    // 74 cells over 55 rows differ, and 5 rows of file 1 and 4 of file 2 have no partner. Both
    // quick runs must reach these counts.
    EXPECT_NE(reference.out.find("差异：74 个单元格（55 行），文件1中无对应 5 行，文件2中无对应 4 行"),
              std::string::npos)
        << reference.out;

    struct Case {
        const char* what;
        std::vector<std::string> key;
        // Only the suggested key prints its choice, with match counts; a key given by title prints
        // nothing before the note on unpaired titles.
        std::string said;  // what the run prints before its summary
    } const cases[] = {
        {"key by title", {"--key", "编号"}, ""},
        {"key suggested",
         {"--key", "auto"},
         "关键列 文件1 B 编号 = 文件2 A 编号：匹配 55 行，相同单元格 201，无对应 9 行\n"},
    };
    // Titles with no unique partner in the other file, printed by both quick runs with '\n' line
    // ends.
    const std::string unpaired =
        "以下标题没有唯一对应的标题，未配对：\n文件1：“单价”、“备注”\n文件2：“价格”、“产地”\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {file1, file2};
        args.insert(args.end(), c.key.begin(), c.key.end());
        const std::vector<std::string> out = outputs("quick");
        args.insert(args.end(), out.begin(), out.end());
        const Result r = Run(args);
        EXPECT_EQ(r.exit, kExitDifferences) << r.err;
        EXPECT_EQ(r.err, "");
        // Everything printed before the summary line must be exactly the key line, if any, plus
        // the unpaired note.
        EXPECT_EQ(r.out.substr(0, r.out.find("- 快速比较 列式比较：")), c.said + unpaired);
        EXPECT_EQ(Counts(r.out), Counts(reference.out));
        // The dumps and the report differ only in the run lines, so once those are dropped they
        // must match the stored run byte for byte.
        for (const char* file : {"1.json", "2.json", ".csv"})
            EXPECT_TRUE(WithoutRunLines(ReadAll(dir.File(std::string("quick") + file))) ==
                        WithoutRunLines(ReadAll(dir.File(std::string("stored") + file))))
                << file;
    }
}

TEST_F(QuickCompare, FaultsSayWhatIsMissing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    } const cases[] = {
        {"a key title neither file has", {"--key", "货号"}, "文件1中没有标题或列号为“货号”的列\n"},
        {"a pair column file 2 lacks",
         {"--key", "编号", "--pairs", "名称=备注"},
         "文件2中没有标题或列号为“备注”的列\n"},
        {"no possible key", {"--key", "auto", "--header-row", "62"}, std::string(kMsgNoKeyFound) + "\n"},
        {"no such sheet", {"--key", "编号", "--sheet2", "明细"}, "文件2中没有名为“明细”的工作表\n"},
        {"an action that is none", {"--key", "编号", "--action", "删除"}, "“删除”不是比较列的处理方式\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {file1, file2};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = Run(args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // Wrong combinations of arguments also exit with 1, but standard error starts with the usage
    // text rather than a fault message.
    struct Usage {
        const char* what;
        std::vector<std::string> args;
    } const usages[] = {
        {"one file", {file1, "--key", "编号"}},
        {"files and a database", {file1, file2, "--db", db, "--config", "1"}},
        {"a key flag without files", {"--db", db, "--config", "1", "--key", "编号"}},
        {"three key columns", {file1, file2, "--key", "A,B,C"}},
        {"a pair without its partner", {file1, file2, "--key", "A", "--pairs", "C=,D=D"}},
    };
    for (const Usage& u : usages) {
        SCOPED_TRACE(u.what);
        const Result r = Run(u.args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err.rfind("usage: pelsora-cli compare", 0), 0u) << r.err;
    }
}

TEST_F(QuickCompare, WithoutAKeyTheUsedRangesAreComparedAsRegions) {
    // Without --key the compare is a region compare of the used ranges. A file against its own
    // sheet "价目" finds nothing, so --fail-on-diff still exits 0.
    const Result r = Run({file1, file1, "--sheet2", "价目", "--fail-on-diff"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("- 快速比较 区域比较：文件1 61 行 0 个标示的单元格，文件2 61 行 0 个标示的单元格；"
                         "差异：0 个单元格（0 行）"),
              std::string::npos)
        << r.out;

    // One cell changed in a copy of the same size: the region run marks it.
    const std::string copy = dir.File("价目三.xlsx");
    {
        // The copy is made by opening file 1 into a grid, changing cell (3,10) and saving under
        // the sheet name "价目". It has the same size and exactly one different cell.
        TDezeDataGrid g;
        OpenWorkbookAsPane(g, file1, 0);
        g.Cells(3, 10).SetAsString(u"改过");
        SaveWorkbookFromPane(g, copy, u"价目");
    }
    const Result changed = Run({file1, copy, "--action", "颜色标示", "--fail-on-diff"});
    EXPECT_EQ(changed.exit, kExitDifferences) << changed.err;
    EXPECT_NE(changed.out.find("差异：1 个单元格（1 行）"), std::string::npos) << changed.out;

    // Regions of different sizes, where the window asks: the run goes on at file 1's size, as with a
    // stored configuration, and the note is one line of standard error; --strict stops there.
    const Result sizes = Run({file1, file2, "--action", "颜色标示"});
    EXPECT_EQ(sizes.exit, 0) << sizes.err;
    EXPECT_NE(sizes.out.find("- 快速比较 区域比较："), std::string::npos) << sizes.out;
    EXPECT_EQ(sizes.err.rfind("两个比较区域大小不同", 0), 0u) << sizes.err;
    // The note is a single line: its first newline is its last character.
    EXPECT_EQ(sizes.err.find('\n'), sizes.err.size() - 1) << sizes.err;
    const Result strict = Run({file1, file2, "--action", "颜色标示", "--strict"});
    // With --strict the size note stops the run, so nothing reaches standard output and the note
    // on standard error stays the same.
    EXPECT_EQ(strict.exit, kExitStrictStop);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, sizes.err);
}

// ---------------------------------------------------------------- the window's commands

class QuickCommands : public QuickCompare {
  protected:
    // Resets the settings and opens both price lists keyed. The ASSERT inside returns only from
    // this helper, so callers go on after a failure.
    void OpenKeyed() {
        wb.Settings().ResetSettings();
        ASSERT_TRUE(test::OpenPriceListsKeyed(wb, file1, file2));
    }
    // One string per pair row, from kSetFirstPairRow to the last row: file 1's column, file 2's
    // column and the action, separated by spaces.
    std::vector<std::string> PairRows() {
        std::vector<std::string> rows;
        for (int r = kSetFirstPairRow; r < wb.SettingsGrid().RowCount(); ++r)
            rows.push_back(Utf16ToUtf8(wb.SettingsGrid().Cells(1, r).AsString() + u" " +
                                       wb.SettingsGrid().Cells(2, r).AsString() + u" " +
                                       wb.SettingsGrid().Cells(3, r).AsString()));
        return rows;
    }
    // The first and last key cells of a row joined by a comma; "2," means key column 2 with no
    // second key column.
    std::string Key(int row) {
        return Utf16ToUtf8(wb.SettingsGrid().Cells(kSetColFirst, row).AsString() + u"," +
                           wb.SettingsGrid().Cells(kSetColLast, row).AsString());
    }

    ScriptedUi ui;
    Workbench wb{ui, TemplateDir()};
};

TEST_F(QuickCommands, PairByTitlesAsksForTheActionAndLeavesTheKeyOut) {
    OpenKeyed();
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile1Cols).SetAsInteger(2);
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowFile2Cols).SetAsInteger(1);
    // The scripted answer is an index into the offered choices; 3 picks "文件2设置颜色" for every new
    // pair row.
    ui.Answers = {3};  // "文件2设置颜色"
    wb.Quick().PairColumnsByTitles();
    const std::vector<std::string> paired = {"1-A 4-D 文件2设置颜色", "3-C 3-C 文件2设置颜色",
                                             "4-D 6-F 文件2设置颜色", "6-F 2-B 文件2设置颜色"};
    EXPECT_EQ(PairRows(), paired);
    ASSERT_EQ(ui.Questions.size(), 1u);
    // Window texts separate their lines with '\r', where the command line uses '\n'.
    EXPECT_EQ(ui.Questions[0], "按标题配对：4 对列。\r请选择这些比较行的处理方式：");
    EXPECT_EQ(ui.QuestionAnswers[0].back(), "取消");
    // Along with the unpaired titles, the 编号 columns are reported as left out because they are the
    // key columns.
    EXPECT_EQ(ui.Messages,
              std::vector<std::string>{
                  "以下标题没有唯一对应的标题，未配对：\r文件1：“单价”、“备注”\r文件2：“价格”、“产地”\r"
                  "关键列不参与配对：\r文件1：“编号”\r文件2：“编号”"});

    // Pair rows exist: the question says they are replaced, and closing it keeps them.
    wb.SettingsGrid().Cells(kPairColAction, kSetFirstPairRow).SetAsString(u"更新文件1");
    wb.Quick().PairColumnsByTitles();
    ASSERT_EQ(ui.Questions.size(), 2u);
    EXPECT_NE(ui.Questions[1].find("将替换现有的 4 行比较内容设置。"), std::string::npos) << ui.Questions[1];
    EXPECT_EQ(PairRows()[0], "1-A 4-D 更新文件1");
}

TEST_F(QuickCommands, SuggestedKeyIsFilledInOnlyWhenTaken) {
    OpenKeyed();
    const std::string before1 = Key(kSetRowFile1Cols), before2 = Key(kSetRowFile2Cols);
    // Answer 1 declines the suggestion, so both key rows must keep what OpenKeyed put there.
    ui.Answers = {1};  // "取消"
    wb.Quick().SuggestKeyColumns();
    ASSERT_EQ(ui.Questions.size(), 1u) << (ui.Messages.empty() ? "" : ui.Messages[0]);
    EXPECT_EQ(ui.Questions[0],
              "建议关键列 文件1 B 编号 = 文件2 A 编号：匹配 55 行，相同单元格 201，无对应 9 "
              "行。\r采用这个关键列吗？");
    EXPECT_EQ(Key(kSetRowFile1Cols), before1);
    EXPECT_EQ(Key(kSetRowFile2Cols), before2);

    ui.Answers = {0};  // "采用"
    wb.Quick().SuggestKeyColumns();
    // Adopting fills only the first key cell of each file, column 2 in file 1 and column 1 in file
    // 2, and asks nothing more.
    EXPECT_EQ(Key(kSetRowFile1Cols), "2,");
    EXPECT_EQ(Key(kSetRowFile2Cols), "1,");
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0];

    // Switching to the region mode makes the key command refuse with a message instead of
    // proposing a key.
    wb.SettingsGrid().Cells(kSetColFirst, kSetRowMode).SetAsString(u"区域比较");
    wb.Settings().ApplyMode();
    wb.Quick().SuggestKeyColumns();
    EXPECT_EQ(ui.Messages,
              std::vector<std::string>{"关键列只用于列式比较：请先在“处理方式”右边选择“列式比较”。"});
}

TEST_F(QuickCommands, QuickCompareProposesInOneQuestionThenRunsAnUnsavedConfiguration) {
    ui.FileAnswers = {file1, file2};
    // Both files come from the scripted file dialogs. The single question proposes key and pairs
    // together, and answer 0 runs them.
    ui.Answers = {0};  // "比较"
    wb.Quick().QuickCompare();
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0],
              "关键列 文件1 B 编号 = 文件2 A 编号：匹配 55 行，相同单元格 201，无对应 9 行\r比较列：1-A = "
              "4-D、3-C = "
              "3-C、4-D = 6-F、6-F = "
              "2-B\r以下标题没有唯一对应的标题，未配对：\r文件1：“单价”、“备注”\r文件2：“价格”、"
              "“产地”\r现在比较吗？");
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    const TRunSummary s = wb.Results().LastRun()->Summary();
    // The same counts as the stored keyed configuration from the command line: 74 cells, 5 and 4
    // unmatched rows.
    EXPECT_EQ(s.DifferentCells, 74);
    EXPECT_EQ(s.OnlyIn1, 5);
    EXPECT_EQ(s.OnlyIn2, 4);
    EXPECT_EQ(wb.State().ConfigName, "快速比较");
    // The quick set-up is an unsaved configuration named "快速比较", so it counts as modified.
    EXPECT_TRUE(wb.Configs().ConfigModified());

    // Closing the proposal leaves the set-up as it is, not run.
    Workbench other(ui, TemplateDir());
    ui.FileAnswers = {file1, file2};
    other.Quick().QuickCompare();
    EXPECT_EQ(other.Results().LastRun(), nullptr);
    EXPECT_EQ(Utf16ToUtf8(other.SettingsGrid().Cells(kSetColFirst, kSetRowFile1Cols).AsString()), "2");
}

// A quick compare of a file that cannot be read changes nothing: the panes, their name boxes, sheet
// lists and labels, the settings and the run stay as they were, and the failure is said once.
TEST_F(QuickCommands, AFileThatCannotBeReadLeavesTheWindowAsItWas) {
    ui.FileAnswers = {file1, file2};
    ui.Answers = {0};  // "比较"
    // A good compare first, so there is a run, loaded panes and settings for the failed attempts
    // to leave alone.
    wb.Quick().QuickCompare();
    ASSERT_NE(wb.Results().LastRun(), nullptr);
    const std::string bad = DataFile("xls/bad.xls");
    for (const auto& [name, files] :
         {std::pair{"file 1", std::pair{bad, file2}}, std::pair{"file 2", std::pair{file1, bad}}}) {
        SCOPED_TRACE(name);
        // Snapshots of both panes, the settings grid, the window state and the last run pointer,
        // taken before each attempt.
        TDezeDataGrid pane1, pane2, set;
        pane1.AssignContent(wb.Grid(Pane::File1));
        pane2.AssignContent(wb.Grid(Pane::File2));
        set.AssignContent(wb.SettingsGrid());
        const TWindowState before = wb.State();
        const TRunRecord* run = wb.Results().LastRun();
        ui.Messages.clear();
        ui.Errors.clear();
        ui.Questions.clear();
        ui.FileAnswers = {files.first, files.second};
        wb.Quick().QuickCompare();
        ASSERT_EQ(ui.Errors.size(), 1u);
        // The only message shown is the error itself, and it starts with the open-failure text for
        // the bad file.
        EXPECT_EQ(ui.Messages, ui.Errors);
        EXPECT_EQ(ui.Errors[0].rfind(OpenFileFailedMessage(bad), 0), 0u) << ui.Errors[0];
        EXPECT_TRUE(ui.Questions.empty()) << "nothing asked about work that stays";
        pelsora::test::ExpectSameGrid(wb.Grid(Pane::File1), pane1, "file 1");
        pelsora::test::ExpectSameGrid(wb.Grid(Pane::File2), pane2, "file 2");
        pelsora::test::ExpectSameGrid(wb.SettingsGrid(), set, "settings");
        EXPECT_EQ(wb.State().FileName1, before.FileName1);
        EXPECT_EQ(wb.State().FileName2, before.FileName2);
        EXPECT_EQ(wb.State().Label1, before.Label1);
        EXPECT_EQ(wb.State().Label2, before.Label2);
        EXPECT_EQ(wb.State().SheetNames, before.SheetNames);
        EXPECT_EQ(wb.State().ConId, before.ConId);
        EXPECT_EQ(wb.Results().LastRun(), run);
    }
}

}  // namespace

namespace {

// The window's "导出差异报告" after a comparison of numbers under number formats
// (tests/data/gen/make_shown_books.py): the page shows them as the panes show them, without an empty
// second key column; the JSON keeps the stored values and adds the shown texts.
TEST(QuickCompareReport, TheExportedReportShowsValuesAsThePanesShowThem) {
    ScriptedUi ui;
    Workbench wb(ui, TemplateDir());
    TempDir dir;
    ui.FileAnswers = {DataFile("app/shown_1.xlsx"), DataFile("app/shown_2.xlsx")};
    ui.Answers = {0};  // "比较"
    wb.Quick().QuickCompare();
    ASSERT_NE(wb.Results().LastRun(), nullptr) << (ui.Messages.empty() ? "" : ui.Messages[0]);
    ASSERT_EQ(wb.Results().LastRun()->Summary().DifferentCells, 2);

    const std::string html = dir.File("report.html"), json = dir.File("report.json");
    ui.FileAnswers = {html, json};
    // Two exports with two file answers queued, the page first. Both files are read below, so
    // these calls must write both.
    wb.Results().ExportReport();
    wb.Results().ExportReport();
    const std::string page = ReadAll(html);
    // The first value of a differing pair carries class "d", and both values appear with the
    // pane's number format, with thousands separators and two decimals.
    EXPECT_NE(page.find("<td class=\"d\">18,308.00</td><td>18,309.00</td>"), std::string::npos) << page;
    // The two values look the same under their format, so the second also shows its stored value
    // in brackets to make the difference visible.
    EXPECT_NE(page.find("<td class=\"d\">3.25</td><td>3.25（3.2500001）</td>"), std::string::npos);
    EXPECT_NE(page.find("<th>关键字1</th>"), std::string::npos);
    // The second key column is empty in this comparison, so the report has no column for it.
    EXPECT_EQ(page.find("关键字2"), std::string::npos);
    // The JSON keeps the stored value as text1 and adds the formatted text as shown1.
    const auto d = nlohmann::json::parse(ReadAll(json))["differences"];
    EXPECT_EQ(d[0]["text1"], "18308");
    EXPECT_EQ(d[0]["shown1"], "18,308.00");
}

}  // namespace
