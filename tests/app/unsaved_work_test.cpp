// Comparing twice, undoing a comparison or a pruning, and the questions asked before work is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/workbench.h"
#include "app_env.h"
#include "config/config_db.h"
#include "scripted_ui.h"
#include "support/demo_database.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Every cell of a pane with its text and shown colour, and the row count: two panes with equal dumps
// look the same to the person.
using PaneDump = std::vector<std::tuple<int, int, std::u16string, TColor>>;
PaneDump Dump(TDezeDataGrid& g) {
    PaneDump out;
    out.emplace_back(g.RowCount(), g.ColCount(), u"", 0);
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
            out.emplace_back(c, r, g.Cells(c, r).AsString(), g.Cells(c, r).Color());
    return out;
}

// The demo configuration as the build makes it: stock_begin against stock_end, keyed on column 1,
// file 1 marked and given the items only file 2 has.
class UnsavedWork : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteTemplate(dir.Path());
        ASSERT_TRUE(test::MakeStockDemoDatabase(PELSORA_MAKE_DEMO_DB, dir.File("Pelsora.con")));
        ASSERT_TRUE(wb.StartUp());
        wb.Configs().LoadConfig("000001");
        ASSERT_TRUE(ui.Messages.empty());
        opened1 = Dump(wb.Grid(Pane::File1));
        opened2 = Dump(wb.Grid(Pane::File2));
    }

    TempDir dir;
    ScriptedUi ui;
    Workbench wb{ui, dir.Path()};
    PaneDump opened1, opened2;
};

TEST_F(UnsavedWork, ASecondCompareAsksAndReopeningGivesTheSamePanesAsOneRun) {
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Questions.empty()) << "the first run asks nothing";
    const PaneDump once1 = Dump(wb.Grid(Pane::File1)), once2 = Dump(wb.Grid(Pane::File2));
    ASSERT_EQ(wb.Grid(Pane::File1).Cells(5, 6).AsString(), u"6.8 [7.2]");

    struct Case {
        const char* name;
        int answer;
        bool reopened;  // a mark written into the pane before the second run is gone
        const char16_t* cell;
    };
    const Case cases[] = {
        {"reopen both files and compare (the default)", 0, true, u"6.8 [7.2]"},
        {"compare the panes as they are: the marks pile up", 1, false, u"6.8 [7.2] [7.2]"},
        {"cancel: nothing happens", 2, false, u"6.8 [7.2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.Configs().LoadConfig("000001");
        wb.Compare();
        wb.Grid(Pane::File2).Cells(1, 1).SetAsString(u"标记");
        ui.Questions.clear();
        ui.Answers = {c.answer};
        wb.Compare();
        ASSERT_EQ(ui.Questions, std::vector<std::string>{kAskCompareAgain});
        EXPECT_EQ(ui.QuestionAnswers.back(),
                  (std::vector<std::string>{kAnswerReopenAndCompare, kAnswerCompareAsIs, kAnswerCancel}));
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_EQ(wb.Grid(Pane::File1).Cells(5, 6).AsString(), c.cell);
        EXPECT_EQ(wb.Grid(Pane::File2).Cells(1, 1).AsString() != u"标记", c.reopened);
        if (c.reopened) {
            EXPECT_EQ(Dump(wb.Grid(Pane::File1)), once1);
            EXPECT_EQ(Dump(wb.Grid(Pane::File2)), once2);
        }
        if (c.answer == 1) {
            EXPECT_GT(wb.Grid(Pane::File1).RowCount(), std::get<0>(once1[0]));
        }
    }
}

// Each undo step brings back the results that went with the panes it brings back: the status panels,
// the summary, the stops of the navigator and the report are those of the run before the step, and
// before the first run there are none.
TEST_F(UnsavedWork, UndoBringsBackTheResultsThatGoWithThePanes) {
    struct Shown {
        const TRunRecord* record;
        std::string status1, status2, summary, report;
        bool operator==(const Shown&) const = default;
    };
    int reports = 0;
    auto shown = [&] {
        std::string report;
        if (wb.Results().LastRun()) {
            const std::string path = dir.File("r" + std::to_string(++reports) + ".csv");
            wb.Results().ExportReport(path);
            report = ReadAll(path);
            report.erase(0, report.find("\r\n\r\n"));  // the run's own lines, without its heading
        }
        return Shown{wb.Results().LastRun(), wb.State().StatusText[1].Chinese(),
                     wb.State().StatusText[2].Chinese(), wb.Results().SummaryText().Chinese(), report};
    };
    const Shown before = shown();
    wb.Compare();
    const Shown compared = shown();
    ASSERT_NE(compared.record, nullptr);
    wb.Panes().PruneRows(Pane::File1, true);
    const Shown pruned = shown();
    EXPECT_EQ(pruned.record, compared.record);
    EXPECT_NE(pruned.status2, compared.status2) << "the pruned rows' stops are gone";
    ui.Answers = {1};  // compare the panes as they are
    wb.Compare();
    ASSERT_NE(wb.Results().LastRun(), compared.record);
    ASSERT_EQ(wb.Results().UndoLevels(), 3u);

    wb.Results().Undo();
    EXPECT_EQ(shown(), pruned);
    wb.Results().Undo();
    EXPECT_EQ(shown(), compared);
    wb.Results().NextDifference(Pane::File1);
    EXPECT_EQ(wb.State().StatusText[2].Chinese().rfind("差异 1 / ", 0), 0u)
        << "the navigator walks the run brought back";
    wb.Results().Undo();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(before.record, nullptr);
    EXPECT_EQ(before.status1 + before.status2 + before.summary, "");
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    wb.Results().NextDifference(Pane::File1);
    wb.Results().ExportReport();
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{kMsgNoRun, kMsgNoRun}));
}

TEST_F(UnsavedWork, UndoReturnsThePanesToBeforeTheLastCompareOrPruning) {
    EXPECT_FALSE(wb.Results().CanUndo());
    wb.Compare();
    ASSERT_TRUE(wb.Results().CanUndo());
    EXPECT_EQ(wb.Results().UndoCaption().Chinese(), kUndoCompare);
    EXPECT_TRUE(wb.Panes().PaneChangedByRun(Pane::File1));
    const PaneDump compared1 = Dump(wb.Grid(Pane::File1));

    wb.Panes().PruneRows(Pane::File1, true);
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb.Results().UndoCaption().Chinese(), kUndoPrune);
    EXPECT_LT(wb.Grid(Pane::File1).RowCount(), static_cast<int>(std::get<0>(compared1[0])));
    wb.Results().Undo();
    EXPECT_EQ(Dump(wb.Grid(Pane::File1)), compared1) << "the pruning is undone";
    ASSERT_TRUE(wb.Results().CanUndo()) << "the comparison before it is the next step";
    EXPECT_EQ(wb.Results().UndoCaption().Chinese(), kUndoCompare);
    wb.Results().Undo();
    EXPECT_EQ(Dump(wb.Grid(Pane::File1)), opened1) << "the comparison is undone";
    EXPECT_EQ(Dump(wb.Grid(Pane::File2)), opened2);
    EXPECT_FALSE(wb.Results().CanUndo());

    wb.Configs().LoadConfig("000001");
    wb.Compare();
    wb.Results().Undo();
    EXPECT_EQ(Dump(wb.Grid(Pane::File1)), opened1);
    EXPECT_EQ(Dump(wb.Grid(Pane::File2)), opened2);
    EXPECT_FALSE(wb.Panes().PaneChangedByRun(Pane::File1));
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File1));
    ui.Questions.clear();
    wb.Compare();
    EXPECT_TRUE(ui.Questions.empty()) << "after the undo the panes are as opened: no question";

    // An edit in a pane ends what undo can take back.
    wb.Grid(Pane::File2).CellTextEdited(1, 1, u"手改");
    EXPECT_FALSE(wb.Results().CanUndo());
    wb.Results().Undo();
    EXPECT_EQ(wb.Grid(Pane::File2).Cells(1, 1).AsString(), u"手改");
}

// The demo marks file 1 and appends to it; file 2 is only read. Before the next file or configuration
// only file 1 is asked about, and pruning rows that are not there changes nothing to ask about.
TEST_F(UnsavedWork, OnlyAPaneThatACommandReallyChangedIsAskedAbout) {
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(wb.Panes().PaneModified(Pane::File1));
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));
    EXPECT_EQ(Dump(wb.Grid(Pane::File2)), opened2);
    ui.Answers = {1};  // discard
    EXPECT_TRUE(wb.ConfirmDiscard());
    EXPECT_EQ(ui.Questions, std::vector<std::string>{kAskSavePane1});

    wb.Configs().LoadConfig("000001");
    ui.Questions.clear();
    wb.Panes().PruneRows(Pane::File2, true);  // nothing in file 2 carries a mark yet
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File2));
    EXPECT_FALSE(wb.Results().CanUndo()) << "nothing to take back";
    EXPECT_TRUE(wb.ConfirmDiscard());
    EXPECT_TRUE(ui.Questions.empty());
}

TEST_F(UnsavedWork, WithoutUndoACompareChangesThePanesAndKeepsNoCopy) {
    wb.Results().SetUndoKept(false);
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty());
    EXPECT_FALSE(wb.Results().CanUndo());
    EXPECT_TRUE(wb.Panes().PaneChangedByRun(Pane::File1));
    EXPECT_NE(Dump(wb.Grid(Pane::File1)), opened1);
}

TEST_F(UnsavedWork, AChecksMessageLeavesNothingToUndo) {
    wb.SettingsGrid().Cells(2, 4).SetAsInteger(0);
    wb.Compare();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_FALSE(wb.Results().CanUndo());
    EXPECT_FALSE(wb.Panes().PaneModified(Pane::File1));
    EXPECT_TRUE(ui.Summaries.empty()) << "no run, no summary";
}

TEST_F(UnsavedWork, SwitchingConfigurationAsksAboutEveryPieceOfUnsavedWork) {
    struct Case {
        const char* name;
        bool editPane2, editSettings;
        std::vector<int> answers;
        std::vector<std::optional<std::string>> saveAs;  // the save dialog's answers
        std::vector<std::string> questions;
        bool switched;
        bool savedPane2;
    };
    const std::string saved = dir.File("文件2.xls");
    const Case cases[] = {
        {"nothing changed: no question", false, false, {}, {}, {}, true, false},
        {"a changed pane, discarded", true, false, {1}, {}, {kAskSavePane2}, true, false},
        {"a changed pane, cancelled", true, false, {2}, {}, {kAskSavePane2}, false, false},
        {"a changed pane, saved", true, false, {0}, {saved}, {kAskSavePane2}, true, true},
        {"a changed pane whose save dialog is cancelled",
         true,
         false,
         {0},
         {std::nullopt},
         {kAskSavePane2},
         false,
         false},
        {"changed settings, discarded", false, true, {1}, {}, {kAskSaveConfig}, true, false},
        {"changed settings, cancelled", false, true, {2}, {}, {kAskSaveConfig}, false, false},
        {"both, pane first", true, true, {1, 1}, {}, {kAskSavePane2, kAskSaveConfig}, true, false},
    };
    {
        ConfigDatabase db(dir.File("Pelsora.con"));
        ConfigRecord other;
        other.Name = "另一个";
        db.SaveConfig("000002", other);
    }
    wb.Configs().FillConfigMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.Answers.clear();
        wb.Configs().LoadConfig("000001");
        std::filesystem::remove(saved);
        if (c.editPane2)
            wb.Grid(Pane::File2).CellTextEdited(2, 2, u"改过");
        if (c.editSettings)
            wb.SettingsGrid().CellTextEdited(1, 13, u"3-C");
        ui.Questions.clear();
        ui.Messages.clear();
        ui.Answers.assign(c.answers.begin(), c.answers.end());
        ui.FileAnswers.assign(c.saveAs.begin(), c.saveAs.end());
        // The menu item of configuration 000002 (the fixed items come first).
        wb.Configs().ChooseConfig(ConfigMenuModel::kFixedItemCount + 1);
        EXPECT_EQ(ui.Questions, c.questions);
        EXPECT_EQ(wb.State().ConId == "000002", c.switched);
        EXPECT_EQ(Exists(saved), c.savedPane2);
        if (c.savedPane2) {
            TDezeDataGrid back;
            OpenSheetAsPane(back, saved, 0);
            EXPECT_EQ(back.Cells(2, 2).AsString(), u"改过");
        }
    }
}

// A name box left empty while its pane shows a workbook (emptied by hand, or by a new configuration that
// keeps the panes): "比较" compares that workbook, so the box names it, with its sheet.
TEST_F(UnsavedWork, AnEmptyNameBoxTakesTheFileItsPaneShows) {
    const std::string file1 = wb.State().FileName1, file2 = wb.State().FileName2;
    ASSERT_FALSE(file1.empty());
    ASSERT_FALSE(file2.empty());
    for (Pane emptied : {Pane::File1, Pane::File2}) {
        SCOPED_TRACE(emptied == Pane::File1 ? "file 1" : "file 2");
        wb.Configs().LoadConfig("000001");
        wb.SetFileName(emptied, "");
        wb.SetSheetNumber(emptied, 3);  // a box the person changed without opening the sheet
        wb.Compare();
        ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
        ASSERT_NE(wb.Results().LastRun(), nullptr);
        EXPECT_EQ(wb.State().FileName1, file1);
        EXPECT_EQ(wb.State().FileName2, file2);
        EXPECT_EQ(wb.State().SheetNo1, 0);
        EXPECT_EQ(wb.State().SheetNo2, 0);
        EXPECT_NE(wb.Results().SummaryText().Chinese().find("文件2：" + FileNamePart(file2) + "（"),
                  std::string::npos)
            << wb.Results().SummaryText().Chinese();
    }

    // A new configuration keeps the panes and empties both boxes: the checks go on past the files.
    wb.Configs().LoadConfig("000001");
    wb.Configs().AddConfig();
    ASSERT_TRUE(wb.State().FileName1.empty());
    wb.Compare();
    EXPECT_EQ(wb.State().FileName1, file1);
    EXPECT_EQ(wb.State().FileName2, file2);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].find("文件1未设置"), std::string::npos) << ui.Messages[0];
    EXPECT_EQ(ui.Messages[0].find("文件2未设置"), std::string::npos) << ui.Messages[0];
}

TEST_F(UnsavedWork, ANewConfigurationCountsAsUnsavedAndSavingItEndsTheQuestion) {
    wb.Configs().AddConfig();
    EXPECT_TRUE(wb.Configs().ConfigModified());
    ui.Answers = {0};  // save
    EXPECT_TRUE(wb.ConfirmDiscard());
    EXPECT_EQ(ui.Questions, std::vector<std::string>{kAskSaveConfig});
    EXPECT_FALSE(wb.Configs().ConfigModified());
    ui.Questions.clear();
    EXPECT_TRUE(wb.ConfirmDiscard());
    EXPECT_TRUE(ui.Questions.empty());
}

// Modified is what differs from the configuration as stored: a typed row asks, the stored row typed
// back asks nothing.
TEST_F(UnsavedWork, AnEditTypedBackToTheStoredValueAsksNothing) {
    EXPECT_FALSE(wb.Configs().ConfigModified());
    TDezeDataGrid& set = wb.SettingsGrid();
    const std::u16string stored = set.Cells(2, 4).AsString();
    set.CellTextEdited(2, 4, stored == u"3" ? u"4" : u"3");
    EXPECT_TRUE(wb.Configs().ConfigModified());
    set.CellTextEdited(2, 4, stored);
    EXPECT_FALSE(wb.Configs().ConfigModified());
    EXPECT_TRUE(wb.ConfirmDiscard());
    EXPECT_TRUE(ui.Questions.empty());
}

}  // namespace

namespace {

// Saving the unsaved new configuration adds it to the menu before the chosen one loads: the chosen
// configuration is still the one that loads.
TEST_F(UnsavedWork, SavingBeforeSwitchingStillLoadsTheChosenConfiguration) {
    wb.Configs().AddConfig();
    wb.SetConfigName("新的");
    const std::string added = wb.State().ConId;
    size_t demo = 0;
    for (size_t i = 0; i < wb.Configs().Menu().Items().size(); ++i)
        if (wb.Configs().Menu().Items()[i].Id == "000001")
            demo = i;
    ASSERT_NE(demo, 0u);
    ui.Answers = {0};  // save the new configuration
    wb.Configs().ChooseConfig(demo);
    EXPECT_EQ(ui.Questions, std::vector<std::string>{kAskSaveConfig});
    EXPECT_EQ(wb.State().ConId, "000001");
    ConfigDatabase db(dir.File("Pelsora.con"));
    ASSERT_TRUE(db.LoadConfig(added));
    EXPECT_EQ(db.LoadConfig(added)->Name, "新的");
}

}  // namespace

namespace {

// Settings edited into the settings sheet without "增加比较配置" have no configuration to be kept in:
// closing asks whether to keep them as a new one (its name asked), drop them or stay.
TEST(UnsavedSetUp, ClosingAsksWhetherToKeepTheSettingsAsAConfiguration) {
    struct Case {
        const char* name;
        bool edited, mode;
        std::vector<int> answers;
        std::vector<std::optional<std::string>> names;
        bool closes, saved;
        std::vector<std::string> messages;
    } const cases[] = {
        {"nothing edited: nothing asked", false, true, {}, {}, true, false, {}},
        {"cancel stays", true, true, {2}, {}, false, false, {}},
        {"discard closes", true, true, {1}, {}, true, false, {}},
        {"save stores a new configuration", true, true, {0}, {"月报"}, true, true, {kMsgConfigSaved}},
        {"the name box closed stays", true, true, {0}, {std::nullopt}, false, false, {}},
        {"a save without a mode stays", true, false, {0}, {"月报"}, false, false, {kMsgNoMode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteTemplate(dir.Path());
        ConfigDatabase::Create(dir.File("Pelsora.con"));
        ScriptedUi ui;
        Workbench wb(ui, dir.Path());
        ASSERT_TRUE(wb.StartUp());
        if (c.edited) {
            if (c.mode)
                wb.SettingsGrid().CellTextEdited(kSetColFirst, kSetRowMode, std::u16string(kModeKeyed));
            wb.SettingsGrid().CellTextEdited(kSetColFirst, kSetRowFile1Rows, u"2");
        }
        ui.Answers.assign(c.answers.begin(), c.answers.end());
        ui.TextAnswers.assign(c.names.begin(), c.names.end());
        EXPECT_EQ(wb.ConfirmClose(), c.closes);
        EXPECT_EQ(ui.Questions,
                  c.edited ? std::vector<std::string>{kAskKeepSetup} : std::vector<std::string>{});
        EXPECT_EQ(ui.Messages, c.messages);
        const std::vector<ConfigListEntry> stored = ConfigDatabase(dir.File("Pelsora.con")).ListConfigs();
        ASSERT_EQ(stored.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(wb.State().ConfigName, "月报");
            EXPECT_FALSE(wb.Configs().ConfigModified());
        }
    }
}

}  // namespace
