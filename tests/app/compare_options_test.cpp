// Comparison options end to end, on two workbooks of the same list (tests/data/app/options_v0, made
// by tests/data/gen/make_options_v0.cpp): the second one re-typed with noise (full-width and
// lower-case keys, ideographic spaces, upper-case and full-width names, NBSP, numbers as texts with
// separators, a rounding in the seventh decimal) and six real differences: the quantities of K005,
// K011 and K017, the names of K008 and K023, the price of K014. K029 and K030 are only in file 1,
// N001 and N002 only in file 2. The configuration database and the settings file beside them were
// written before options existed, with the panes their comparison gave then.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "app/workbench.h"
#include "app_env.h"
#include "cli/compare_cli.h"
#include "compare/run_record.h"
#include "platform/codepage.h"
#include "scripted_ui.h"
#include "support/pane_listing.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

constexpr TColor kDiffer = 0x000000FF;
constexpr TColor kNoPartner = 0x0000FF00;
constexpr int kFirstPairRow = kSetFirstPairRow;
constexpr int kPriceRow = kSetFirstPairRow + 2;  // the pair row of column 4, 单价

TCompareOptions AllOn(double abs) {
    TCompareOptions o;
    o.IgnoreWidth = o.IgnoreCase = o.Trim = o.IgnoreSpace = o.ByValue = true;
    o.Tolerance.Abs = abs;
    return o;
}

class CompareOptionsEndToEnd : public ::testing::Test {
  protected:
    CompareOptionsEndToEnd() {
        for (const char* f : {"A.xls", "B.xls", "Pelsora.con", "keyed.cong"})
            std::filesystem::copy_file(DataFile(std::string("app/options_v0/") + f), dir.File(f));
        WriteTemplate(dir.Path());
    }

    void Open(Workbench& wb) {
        ASSERT_TRUE(wb.StartUp());
        wb.Configs().LoadConfig("000001");
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    }

    // File 1's cells that carry the differ colour ("key:column") and its rows in the no-partner colour
    // (by key), after a run.
    static std::set<std::string> Marked(TDezeDataGrid& g, TColor color) {
        std::set<std::string> out;
        for (int r = 2; r < g.RowCount(); ++r) {
            for (int c = 1; c <= 5; ++c) {
                if (ColorToRGB(g.Cells(c, r).Color()) == color)
                    out.insert(Utf16ToUtf8(g.Cells(1, r).AsString()) +
                               (color == kDiffer ? ":" + std::to_string(c) : ""));
            }
        }
        return out;
    }

    // Every planted noise is ignored and every planted difference marked.
    static void ExpectOnlyRealDifferences(Workbench& wb) {
        const std::set<std::string> differ = {"K005:3", "K008:2", "K011:3", "K014:4", "K017:3", "K023:2"};
        EXPECT_EQ(Marked(wb.Grid(Pane::File1), kDiffer), differ);
        EXPECT_EQ(Marked(wb.Grid(Pane::File1), kNoPartner),
                  (std::set<std::string>{"K029", "K030", "N001", "N002"}));
        EXPECT_TRUE(Marked(wb.Grid(Pane::File2), kDiffer).empty());
        // The annotation keeps the original texts.
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(3, 6).AsString(), u"15 [16]");
        ASSERT_TRUE(wb.Results().LastRun());
        const TRunSummary& s = wb.Results().LastRun()->Summary();
        EXPECT_EQ(s.DifferentCells, 6);
        EXPECT_EQ(s.OnlyIn1, 2);
        EXPECT_EQ(s.OnlyIn2, 2);
    }

    TempDir dir{"pelsora-options"};
    ScriptedUi ui;
};

TEST_F(CompareOptionsEndToEnd, AnOldConfigurationLoadsWithOptionsOffAndComparesAsBefore) {
    Workbench wb(ui, dir.Path());
    Open(wb);
    EXPECT_EQ(wb.Settings().CompareOptions(), TCompareOptions{});
    EXPECT_EQ(wb.Settings().Alignment(), TRegionAlignment{});
    for (int row = kFirstPairRow; row < wb.SettingsGrid().RowCount(); ++row)
        EXPECT_FALSE(wb.Settings().PairTolerance(row));
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File1)), ReadAll(DataFile("app/options_v0/before_1.txt")));
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File2)), ReadAll(DataFile("app/options_v0/before_2.txt")));
    EXPECT_EQ(wb.Results().SummaryText().Chinese().find("比较选项："), std::string::npos);
}

TEST_F(CompareOptionsEndToEnd, AnOldSettingsFileLoadsWithOptionsOffAndComparesAsBefore) {
    Workbench wb(ui, dir.Path());
    Open(wb);
    wb.Settings().SetCompareOptions(AllOn(1));
    wb.Settings().SetAlignment({true, true});
    ui.FileAnswers.push_back(dir.File("keyed.cong"));
    wb.Configs().LoadSettingsFile();
    EXPECT_EQ(wb.Settings().CompareOptions(), TCompareOptions{});
    EXPECT_EQ(wb.Settings().Alignment(), TRegionAlignment{});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File1)), ReadAll(DataFile("app/options_v0/before_1.txt")));
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File2)), ReadAll(DataFile("app/options_v0/before_2.txt")));
}

TEST_F(CompareOptionsEndToEnd, AllOptionsIgnoreTheNoiseAndMarkTheRealDifferences) {
    Workbench wb(ui, dir.Path());
    Open(wb);
    wb.Settings().SetCompareOptions(AllOn(0.005));
    EXPECT_TRUE(wb.Configs().ConfigModified());
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    ExpectOnlyRealDifferences(wb);
    EXPECT_NE(wb.Results().SummaryText().Chinese().find(
                  "比较选项：忽略全角半角，忽略大小写，忽略所有空白，按数值比较（绝对容差 0.005"),
              std::string::npos)
        << wb.Results().SummaryText().Chinese();
}

// The price pair's own tolerance compares it by value; the quantities stay exact.
TEST_F(CompareOptionsEndToEnd, APairToleranceAppliesToItsPairOnly) {
    Workbench wb(ui, dir.Path());
    Open(wb);
    TCompareOptions text = AllOn(0);
    text.ByValue = false;
    wb.Settings().SetCompareOptions(text);
    wb.Settings().SetPairTolerance(kPriceRow, TTolerance{0.005, 0});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    ExpectOnlyRealDifferences(wb);
}

// "确定" of 比较选项 with other options while a run's marks are shown asks whether to compare again now:
// yes compares as "比较" does (asking first about the panes the run changed), no keeps the marks. Options
// that stay as they were, or no run shown, ask nothing.
TEST_F(CompareOptionsEndToEnd, NewOptionsAfterARunOfferToCompareAgain) {
    Workbench wb(ui, dir.Path());
    Open(wb);
    wb.Settings().ApplyCompareOptions(AllOn(1), {});
    EXPECT_TRUE(ui.Questions.empty()) << "no run shown";
    wb.Settings().ApplyCompareOptions({}, {});
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    const std::string marked = test::PaneListing(wb.Grid(Pane::File1));
    const TRunRecord* first = wb.Results().LastRun();

    wb.Settings().ApplyCompareOptions({}, {});
    EXPECT_TRUE(ui.Questions.empty()) << "nothing changed";

    ui.Answers = {1};  // "暂不比较"
    wb.Settings().ApplyCompareOptions(AllOn(0.005), {});
    ASSERT_EQ(ui.Questions, std::vector<std::string>{kAskCompareWithNewOptions});
    EXPECT_EQ(ui.QuestionAnswers.back(), (std::vector<std::string>{kAnswerCompareAgain, kAnswerNotNow}));
    EXPECT_EQ(wb.Settings().CompareOptions(), AllOn(0.005));
    EXPECT_EQ(wb.Results().LastRun(), first);
    EXPECT_EQ(test::PaneListing(wb.Grid(Pane::File1)), marked);

    // A pair's own tolerance is an option too; yes reopens both files (the default of the second
    // question) and compares under the new options.
    ui.Questions.clear();
    ui.Answers = {0, 0};  // "重新比较", then "重新打开并比较"
    std::vector<std::optional<TTolerance>> own(static_cast<size_t>(kPriceRow - kFirstPairRow) + 1);
    own.back() = TTolerance{0.005, 0};
    wb.Settings().ApplyCompareOptions(AllOn(0.005), own);
    EXPECT_EQ(ui.Questions, (std::vector<std::string>{kAskCompareWithNewOptions, kAskCompareAgain}));
    EXPECT_EQ(wb.Settings().PairTolerance(kPriceRow), (TTolerance{0.005, 0}));
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    ExpectOnlyRealDifferences(wb);
}

TEST_F(CompareOptionsEndToEnd, OptionsAreSavedWithTheConfigurationAndCarriedBySettingsFiles) {
    {
        Workbench wb(ui, dir.Path());
        Open(wb);
        wb.Settings().SetCompareOptions(AllOn(0.005));
        wb.Settings().SetPairTolerance(kPriceRow, TTolerance{0.01, 0.001});
        ui.FileAnswers.push_back(dir.File("with options"));
        wb.Configs().SaveSettingsFile();
        wb.Configs().SaveConfig();
        EXPECT_FALSE(wb.Configs().ConfigModified());
        // Unchanged options count as no change; another value does.
        wb.Settings().SetCompareOptions(AllOn(0.005));
        EXPECT_FALSE(wb.Configs().ConfigModified());
        wb.Settings().SetPairTolerance(kPriceRow, std::nullopt);
        EXPECT_TRUE(wb.Configs().ConfigModified());
        // "初始化设置" turns them off.
        wb.Settings().ResetSettings();
        EXPECT_EQ(wb.Settings().CompareOptions(), TCompareOptions{});
        ui.FileAnswers.push_back(dir.File("with options.cong"));
        wb.Configs().LoadSettingsFile();
        EXPECT_EQ(wb.Settings().CompareOptions(), AllOn(0.005));
        EXPECT_EQ(wb.Settings().PairTolerance(kPriceRow), (TTolerance{0.01, 0.001}));
    }
    ui.Messages.clear();  // "配置信息顺利保存"
    Workbench wb(ui, dir.Path());
    Open(wb);
    EXPECT_EQ(wb.Settings().CompareOptions(), AllOn(0.005));
    EXPECT_EQ(wb.Settings().PairTolerance(kPriceRow), (TTolerance{0.01, 0.001}));
    EXPECT_FALSE(wb.Settings().PairTolerance(kFirstPairRow));
    ui.FileAnswers.push_back(dir.File("keyed.cong"));
    wb.Configs().LoadSettingsFile();
    EXPECT_EQ(wb.Settings().CompareOptions(), TCompareOptions{});
    EXPECT_FALSE(wb.Settings().PairTolerance(kPriceRow));
}

TEST_F(CompareOptionsEndToEnd, AlignmentIsSavedWithTheConfigurationAndCarriedBySettingsFiles) {
    {
        Workbench wb(ui, dir.Path());
        Open(wb);
        wb.Settings().SetAlignment({.Rows = true, .Columns = true});
        EXPECT_TRUE(wb.Configs().ConfigModified());
        ui.FileAnswers.push_back(dir.File("aligned"));
        wb.Configs().SaveSettingsFile();
        wb.Configs().SaveConfig();
        EXPECT_FALSE(wb.Configs().ConfigModified());
        wb.Settings().SetAlignment({.Rows = true, .Columns = true});
        EXPECT_FALSE(wb.Configs().ConfigModified());
        wb.Settings().SetAlignment({.Rows = false, .Columns = true});
        EXPECT_TRUE(wb.Configs().ConfigModified());
        // Leaving now asks whether to save the configuration.
        EXPECT_FALSE(wb.ConfirmDiscard());
        ASSERT_FALSE(ui.Questions.empty());
        EXPECT_EQ(ui.Questions.back(), kAskSaveConfig);
        wb.Settings().ResetSettings();
        EXPECT_EQ(wb.Settings().Alignment(), TRegionAlignment{});
        ui.FileAnswers.push_back(dir.File("aligned.cong"));
        wb.Configs().LoadSettingsFile();
        EXPECT_EQ(wb.Settings().Alignment(), (TRegionAlignment{true, true}));
        EXPECT_EQ(wb.Settings().CompareOptions(), TCompareOptions{});
    }
    ui.Messages.clear();  // "配置信息顺利保存"
    Workbench wb(ui, dir.Path());
    Open(wb);
    EXPECT_EQ(wb.Settings().Alignment(), (TRegionAlignment{true, true}));
    EXPECT_FALSE(wb.Configs().ConfigModified());
    ui.FileAnswers.push_back(dir.File("keyed.cong"));
    wb.Configs().LoadSettingsFile();
    EXPECT_EQ(wb.Settings().Alignment(), TRegionAlignment{});
}

// Rows without a partner: an old configuration appends file 2's to file 1 as it always did; "marked
// only" keeps every row where it is, coloured, and is kept by the configuration and the settings file
// (options and choice beside each other); 初始化设置 and an old settings file go back to appending.
TEST_F(CompareOptionsEndToEnd, UnmatchedRowsMarkedOnlyIsStoredAndRunsWithoutAppending) {
    const int rows1 = [&] {
        Workbench wb(ui, dir.Path());
        Open(wb);
        EXPECT_FALSE(wb.Settings().UnmatchedMarkedOnly());
        EXPECT_EQ(wb.Settings().UnmatchedRows(false), (TUnmatchedHandling{true, false, true, false}));
        const int before = wb.Grid(Pane::File1).RowCount();
        wb.Settings().SetUnmatchedMarkedOnly(true);
        wb.Settings().SetCompareOptions(AllOn(0.005));
        EXPECT_TRUE(wb.Settings().UnmatchedMarkedOnly()) << "the options keep the choice";
        EXPECT_TRUE(wb.Configs().ConfigModified());
        ui.FileAnswers.push_back(dir.File("marked only"));
        wb.Configs().SaveSettingsFile();
        wb.Configs().SaveConfig();
        wb.Settings().ResetSettings();
        EXPECT_FALSE(wb.Settings().UnmatchedMarkedOnly());
        ui.FileAnswers.push_back(dir.File("marked only.cong"));
        wb.Configs().LoadSettingsFile();
        EXPECT_TRUE(wb.Settings().UnmatchedMarkedOnly());
        EXPECT_EQ(wb.Settings().CompareOptions(), AllOn(0.005));
        ui.FileAnswers.push_back(dir.File("keyed.cong"));
        wb.Configs().LoadSettingsFile();
        EXPECT_FALSE(wb.Settings().UnmatchedMarkedOnly());
        return before;
    }();
    ui.Messages.clear();  // "配置信息顺利保存"
    Workbench wb(ui, dir.Path());
    Open(wb);
    EXPECT_TRUE(wb.Settings().UnmatchedMarkedOnly());
    EXPECT_FALSE(wb.Configs().ConfigModified());
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(wb.Grid(Pane::File1).RowCount(), rows1) << "nothing appended";
    EXPECT_EQ(Marked(wb.Grid(Pane::File1), kNoPartner), (std::set<std::string>{"K029", "K030"}));
    EXPECT_EQ(Marked(wb.Grid(Pane::File2), kNoPartner), (std::set<std::string>{"N001", "N002"}));
    ASSERT_TRUE(wb.Results().LastRun());
    EXPECT_EQ(wb.Results().LastRun()->Summary().AppendedTo1, 0);
    EXPECT_EQ(wb.Results().LastRun()->Summary().OnlyIn2, 2);
}

struct CliResult {
    int exit;
    std::string out, err;
};

class CompareOptionsCli : public CompareOptionsEndToEnd {
  protected:
    CliResult Run(std::vector<std::string> flags) {
        std::vector<std::string> args = {"--db",    dir.File("Pelsora.con"), "--config", "000001",
                                         "--dump1", dir.File("1.json")};
        args.insert(args.end(), flags.begin(), flags.end());
        std::ostringstream out, err;
        const int exit = RunCompareCli(args, dir.Path(), out, err);
        return {exit, out.str(), err.str()};
    }
};

TEST_F(CompareOptionsCli, FlagsReplaceTheStoredOptionsForTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::string counts;
    };
    const Case cases[] = {
        {"no flags: the stored options (none)",
         {},
         "差异：25 个单元格（13 行），文件1中无对应 17 行，文件2中无对应 17 行"},
        {"every option",
         {"--ignore-width", "--ignore-case", "--trim", "--ignore-space", "--abs-tol", "0.005"},
         "差异：6 个单元格（6 行），文件1中无对应 2 行，文件2中无对应 2 行"},
        {"tolerance alone compares numbers by value",
         {"--rel-tol", "1e-6"},
         "差异：14 个单元格（11 行），文件1中无对应 17 行，文件2中无对应 17 行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = Run(c.flags);
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << r.out;
    }
}

TEST_F(CompareOptionsCli, BadToleranceOrRepeatedFlagsPrintTheUsage) {
    for (const std::vector<std::string>& flags : {std::vector<std::string>{"--abs-tol", "-1"},
                                                  {"--rel-tol", "x"},
                                                  {"--abs-tol"},
                                                  {"--trim", "--trim"}}) {
        const CliResult r = Run(flags);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.err.rfind("usage: pelsora-cli compare", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CompareOptionsCli, HelpDescribesEveryFlag) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCompareCli({"--help"}, dir.Path(), out, err), 0);
    for (const char* flag :
         {"--db", "--config", "--fail-on-diff", "--ignore-width", "--ignore-case", "--trim", "--ignore-space",
          "--by-value", "--abs-tol", "--rel-tol", "--align-rows", "--align-columns"})
        EXPECT_NE(out.str().find(flag), std::string::npos) << flag;
    EXPECT_EQ(err.str(), "");
}

}  // namespace
