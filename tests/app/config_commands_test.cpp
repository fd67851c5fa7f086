/*
 * Tests the workbench's configuration commands against a real configuration database in a
 * temporary program directory: saving, loading, choosing from the menu, adding and saving as new.
 * Each test gets a Workbench from the fixture, which writes the template, creates Pelsora.con with
 * a "pzid" counter and starts up; calling Start again builds a new window over the same directory,
 * as after a restart. Tests drive the settings grid and panes through the Workbench, queue dialog
 * replies in the ScriptedUi (Answers, TextAnswers), and check the outcome through ui.Messages, the
 * workbench State, and direct counts on the dzwj and bjcol tables.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

#include "app/workbench.h"
#include "app_env.h"
#include "config/config_db.h"
#include "scripted_ui.h"
#include "support/same_grid.h"
#include "support/workbench_state.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The six choices a loaded pair row's action cell must offer, in this order;
// ChoosingASavedConfigurationRestoresItAfterARestart compares Items(3, 14) with this list.
const std::vector<std::u16string> kActions = {u"更新文件1",           u"更新文件2",
                                              u"文件1设置颜色",       u"文件2设置颜色",
                                              u"文件1比对并设置颜色", u"文件2比对并设置颜色"};

// A Clock whose Now returns the tm it was built with on every call, so a counter with a date
// format gives the same id in every run.
class FixedClock : public Clock {
  public:
    explicit FixedClock(std::tm when) : when_(when) {}
    std::tm Now() const override { return when_; }

  private:
    std::tm when_;
};

// A program directory with the template and a database whose "pzid" counter last gave 000001.
class ConfigCommands : public ::testing::Test {
  protected:
    // The template and the database must exist before Start, because Start constructs the
    // Workbench and expects StartUp to succeed over this directory.
    ConfigCommands() {
        WriteTemplate(dir.Path());
        // The arguments are counter name, last value, prefix, width and date format: with last
        // value 1 and width 6, the next id drawn is "000002", as
        // SaveAsNewStoresTheSetUpUnderTheNextId expects.
        ConfigDatabase::Create(dir.File("Pelsora.con")).PutCounter("pzid", "1", "", 6, "");
        Start();
    }
    // A fresh window over the same program directory, as after a restart.
    void Start() {
        // The old Workbench is destroyed before the ScriptedUi it was built with is replaced.
        wb.reset();
        // A fresh ScriptedUi, so messages, questions and queued answers from before the restart do
        // not carry over.
        ui = ScriptedUi();
        wb = std::make_unique<Workbench>(ui, dir.Path());
        // EXPECT rather than ASSERT: a failed start is reported, and the test goes on.
        EXPECT_TRUE(wb->StartUp());
    }
    // Column 1 of the settings grid holds the labels; in the tests, column 2 holds file 1's value
    // of a row and column 3 file 2's or a second value, e.g. row 4 is file 1's start and end row.
    TZcCellRef Set(int col, int row) { return wb->SettingsGrid().Cells(col, row); }
    // Binds the single parameter and returns column 0 of the first row, so the SQL must yield a
    // row; count(*) always does, even for an id with no rows.
    int64_t Count(const std::string& sql, const std::string& id) {
        SQLite::Statement q(wb->Configs().Database()->Handle(), sql);
        q.bind(1, id);
        q.executeStep();
        return q.getColumn(0).getInt64();
    }
    int64_t PairRows(const std::string& id) { return Count("select count(*) from bjcol where fid=?", id); }
    int64_t ConfigRows(const std::string& id) { return Count("select count(*) from dzwj where id=?", id); }

    // Keyed comparison over the stock lists with two pair rows.
    void KeyedSetup(const std::string& id) {
        // The id is written straight into the state, so no counter value is drawn: the next id the
        // counter gives is still "000002".
        test::WritableState(*wb).ConId = id;
        wb->SetConfigName("库存核对");
        wb->SetFileName(Pane::File1, DataFile("app/stock_begin.xls"));
        wb->SetFileName(Pane::File2, DataFile("app/stock_end.xls"));
        // The mode goes in through CellTextEdited, the same call the tests use wherever they need
        // the mode's rows and pane items to follow.
        wb->SettingsGrid().CellTextEdited(2, 1, u"列式比较");
        // Rows 4 and 5 give each file's start and end row (2–31 and 2–32), which come back as the
        // pane regions {1, 2, 3, 31} and {1, 2, 3, 32} after a load.
        Set(2, 4).SetAsInteger(2);
        Set(3, 4).SetAsInteger(31);
        Set(2, 5).SetAsInteger(2);
        Set(3, 5).SetAsInteger(32);
        Set(2, 6).SetAsInteger(1);
        Set(2, 7).SetAsInteger(1);
        Set(3, 6).SetAsInteger(3);  // the second key column: the rows match on columns 1 and 3
        Set(3, 7).SetAsInteger(3);
        Set(2, 9).SetColor(kColorWindow);  // a system colour is stored as its RGB value
        // Each AddPair appends one row, so the 13-row sheet grows to 15, with the pairs at rows 13
        // and 14.
        AddPair(*wb, u"5-E", u"5-E", u"文件1比对并设置颜色");
        AddPair(*wb, u"6-F", u"6-F", u"文件2设置颜色");
    }

    // Declared first so it is destroyed last, after the Workbench and the ScriptedUi that use the
    // directory.
    TempDir dir;
    ScriptedUi ui;
    std::unique_ptr<Workbench> wb;
};

// With no current id the save only reports; counting ids that are not empty shows that no
// configuration row was written.
TEST_F(ConfigCommands, SaveNeedsACurrentConfiguration) {
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"没有定义比较配置信息，请先增加或选择一个配置信息！"});
    EXPECT_EQ(Count("select count(*) from dzwj where id<>?", ""), 0);
}

TEST_F(ConfigCommands, SavingTwiceUpdatesOneRowAndReplacesThePairRows) {
    KeyedSetup("000012");
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置信息顺利保存"});
    EXPECT_EQ(ui.Processed, 1);
    EXPECT_EQ(PairRows("000012"), 2);
    ASSERT_EQ(wb->State().ConfigMenu.size(), 1u);
    EXPECT_EQ(wb->State().ConfigMenu[0].Caption, "库存核对[000012]");
    EXPECT_TRUE(wb->State().ConfigMenu[0].Checked);

    wb->SetConfigName("库存核对二");
    // Row 13 is the first pair row; selecting it makes DeletePairRow remove it, leaving the 6-F
    // pair.
    wb->SettingsGrid().SetCurCell(1, 13);
    wb->Settings().DeletePairRow();
    wb->Configs().SaveConfig();
    // Still one row for the id: the second save updated the configuration in place, while its pair
    // rows went from 2 to 1.
    EXPECT_EQ(ConfigRows("000012"), 1);
    EXPECT_EQ(PairRows("000012"), 1);
    EXPECT_EQ(wb->State().ConfigMenu[0].Caption, "库存核对二[000012]");

    // Region comparison has no pair rows: the stored ones go.
    wb->SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    wb->Configs().SaveConfig();
    EXPECT_EQ(PairRows("000012"), 0);
}

// Set(2, 4) is file 1's start row; a text value there is quoted in the message, and no
// configuration row exists afterwards, so the check runs before the first write.
TEST_F(ConfigCommands, ARowOrColumnCellHoldingTextStopsTheSaveBeforeAnyWrite) {
    KeyedSetup("000012");
    Set(2, 4).SetAsString(u"第二行");
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"文件1起始行“第二行”不是整数"});
    EXPECT_EQ(ConfigRows("000012"), 0);
}

// The database keeps texts in CP936; a path with a character outside it would load back with "?".
TEST_F(ConfigCommands, APathTheCodePageCannotHoldStopsTheSaveBeforeAnyWrite) {
    KeyedSetup("000012");
    wb->SetFileName(Pane::File2, "/home/jörg/数据.xls");
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{
                               "文件路径“/home/jörg/数据.xls”含有无法以GBK编码保存的字符，请使用其他路径"});
    // The pair rows are absent too, so the check comes before either table is written.
    EXPECT_EQ(ConfigRows("000012"), 0);
    EXPECT_EQ(PairRows("000012"), 0);

    ui.Messages.clear();
    wb->SetFileName(Pane::File2, "/home/数据/库存.xls");  // Chinese paths are what CP936 is for
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置信息顺利保存"});
    EXPECT_EQ(ConfigRows("000012"), 1);
}

TEST_F(ConfigCommands, ChoosingASavedConfigurationRestoresItAfterARestart) {
    KeyedSetup("000012");
    wb->SetSheetNumber(Pane::File2, 0);
    wb->Configs().SaveConfig();
    // After the restart the menu lists the saved configuration but leaves it unchecked, since no
    // configuration is current yet.
    Start();
    ASSERT_EQ(wb->State().ConfigMenu.size(), 1u);
    EXPECT_FALSE(wb->State().ConfigMenu[0].Checked);

    // The first menu index after the fixed items is the first saved configuration, ConfigMenu[0].
    wb->Configs().ChooseConfig(ConfigMenuModel::kFixedItemCount);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(wb->State().ConfigMenu[0].Checked);
    EXPECT_EQ(wb->State().ConId, "000012");
    EXPECT_EQ(wb->State().ConIdLabel.Chinese(), "配置信息ID：000012");
    EXPECT_EQ(wb->State().ConfigName, "库存核对");
    EXPECT_EQ(wb->State().FileName1, DataFile("app/stock_begin.xls"));
    EXPECT_EQ(wb->State().Label1, wb->State().FileName1);
    EXPECT_EQ(wb->State().Label2, wb->State().FileName2);
    // The panes were reloaded from the stored file names.
    EXPECT_EQ(wb->Grid(Pane::File1).RowCount(), 32);
    EXPECT_EQ(wb->Grid(Pane::File2).RowCount(), 33);

    TDezeDataGrid& g = wb->SettingsGrid();
    EXPECT_EQ(Set(2, 1).AsString(), u"列式比较");
    EXPECT_EQ(Set(3, 5).AsInteger(), 32);
    EXPECT_EQ(Set(3, 7).AsInteger(), 3);
    EXPECT_EQ(Set(3, 6).AsInteger(), 3);
    EXPECT_EQ(Set(2, 8).Color(), 0x0092FFFFu);
    EXPECT_EQ(Set(2, 9).Color(), kColorWhite);
    EXPECT_EQ(Set(2, 10).Color(), 0x0098F887u);
    // The 13 fixed rows plus the two stored pair rows.
    ASSERT_EQ(g.RowCount(), 15);
    EXPECT_EQ(Set(3, 13).AsString(), u"文件1比对并设置颜色");
    EXPECT_EQ(Set(2, 14).AsString(), u"6-F");
    EXPECT_EQ(g.Items(3, 14), kActions);
    // The mode is applied.
    EXPECT_TRUE(g.Rows(11).Visible());
    EXPECT_FALSE(g.Rows(2).Visible());
    EXPECT_EQ(Set(1, 6).AsString(), u"文件1关键字段列");
    EXPECT_FALSE(wb->State().PaneItemEnabled(Pane::File1, PaneItem::SelectRegion));
    // Pane regions come from the sheet in keyed comparison too.
    EXPECT_EQ(wb->Settings().Region(Pane::File1), (PaneRegion{1, 2, 3, 31}));
    EXPECT_EQ(wb->Settings().Region(Pane::File2), (PaneRegion{1, 2, 3, 32}));

    // The loaded configuration compares as it was set up.
    wb->Compare();
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb->Grid(Pane::File1).Cells(5, 6).AsString(), u"6.8 [7.2]");
}

TEST_F(ConfigCommands, FixedItemsChooseNothing) {
    KeyedSetup("000012");
    wb->Configs().SaveConfig();
    ui.Messages.clear();
    // Both add items, index 2 and an index past the end are all tried; none shows a message or
    // touches the 15-row sheet.
    for (size_t item : {ConfigMenuModel::kAddItem, ConfigMenuModel::kSaveAsNewItem, size_t{2}, size_t{99}})
        wb->Configs().ChooseConfig(item);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb->SettingsGrid().RowCount(), 15);
}

// The sheet is reset to its 13 empty rows before the missing id is found, while ConId keeps the id
// that was current.
TEST_F(ConfigCommands, AMissingConfigurationLeavesTheSheetResetAndTheIdAsItWas) {
    KeyedSetup("000012");
    wb->Configs().LoadConfig("000099");
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"对应的配置信息已经不存在，请重新选择或重新配置！"});
    EXPECT_EQ(wb->State().ConId, "000012");
    EXPECT_EQ(wb->SettingsGrid().RowCount(), 13);
    EXPECT_EQ(Set(2, 1).AsString(), u"");
}

TEST_F(ConfigCommands, WorkbooksLoadOnlyFromNonEmptyNamesAndAnUnreadableOneIsReported) {
    struct Case {
        const char* name;
        std::string file1;
        std::vector<std::string> messages;
        std::u16string pane1Cell;  // (1,1) of Excel1 afterwards
        std::string label1;
    };
    const std::string bad = DataFile("xls/bad.xls");
    const Case cases[] = {
        {"empty names leave the panes alone", "", {}, u"留下", ""},
        // Opening empties the pane before the file turns out unreadable; its name is not shown.
        {"an unreadable file is reported with why, and the load goes on",
         bad,
         {"打开文件错误！" + bad + "\n这个文件不是 Excel 工作簿。"},
         u"",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before each KeyedSetup keeps the pair rows of one case from adding to the
        // next, so every case loads 15 rows.
        wb->Settings().ResetSettings();
        KeyedSetup("000012");
        wb->SetFileName(Pane::File1, c.file1);
        // File 2 is always empty, so pane 2's marker must survive every case.
        wb->SetFileName(Pane::File2, "");
        wb->Configs().SaveConfig();
        ui.Messages.clear();
        // The markers are set after the save, so whether the load touched a pane shows in its cell
        // (1,1).
        wb->Grid(Pane::File1).Cells(1, 1).SetAsString(u"留下");
        wb->Grid(Pane::File2).Cells(1, 1).SetAsString(u"留下");
        wb->Configs().LoadConfig("000012");
        EXPECT_EQ(ui.Messages, c.messages);
        EXPECT_EQ(wb->Grid(Pane::File1).Cells(1, 1).AsString(), c.pane1Cell);
        EXPECT_EQ(wb->Grid(Pane::File2).Cells(1, 1).AsString(), u"留下");
        EXPECT_EQ(wb->State().Label1, c.label1);
        EXPECT_EQ(wb->SettingsGrid().RowCount(), 15);
    }
}

// The two files of a configuration are read at once, file 2 on a second thread: the panes, their
// labels and sheet lists, and the messages with their order are what one open after the other gives.
TEST_F(ConfigCommands, BothWorkbooksReadAtOnceEndAsOneOpenAfterTheOther) {
    struct Case {
        const char* name;
        std::string file1, file2;
    };
    const std::string begin = DataFile("app/stock_begin.xls");
    const std::string end = DataFile("app/stock_end.xls");
    const std::string bad = DataFile("xls/bad.xls");
    // Never written, so this file does not exist.
    const std::string missing = dir.File("missing.xls");
    const Case cases[] = {
        {"both readable", begin, end},
        {"file 1 unreadable", bad, end},
        {"file 2 missing", begin, missing},
        {"neither readable: file 1's message comes first", bad, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb->Settings().ResetSettings();
        KeyedSetup("000012");
        wb->SetFileName(Pane::File1, c.file1);
        wb->SetFileName(Pane::File2, c.file2);
        wb->Configs().SaveConfig();
        ui.Messages.clear();
        wb->Configs().LoadConfig("000012");

        // A second Workbench over the same directory opens the two files one after the other; its
        // messages and grids are what the concurrent load must equal.
        ScriptedUi oneUi;
        Workbench one(oneUi, dir.Path());
        one.Panes().LoadWorkbook(Pane::File1, c.file1, 0);
        one.Panes().LoadWorkbook(Pane::File2, c.file2, 0);
        EXPECT_EQ(ui.Messages, oneUi.Messages);
        test::ExpectSameGrid(wb->Grid(Pane::File1), one.Grid(Pane::File1), "pane 1");
        test::ExpectSameGrid(wb->Grid(Pane::File2), one.Grid(Pane::File2), "pane 2");
        EXPECT_EQ(wb->State().SheetNames, one.State().SheetNames);
        // Only a readable file's name becomes the label: begin is the only readable file 1 here,
        // end the only readable file 2.
        EXPECT_EQ(wb->State().Label1, c.file1 == begin ? begin : "");
        EXPECT_EQ(wb->State().Label2, c.file2 == end ? end : "");
    }
}

TEST_F(ConfigCommands, LoadingARegionConfigurationSetsThePaneRegions) {
    test::WritableState(*wb).ConId = "000020";
    wb->SettingsGrid().CellTextEdited(2, 1, u"区域比较");
    // The pane is sized so that the selection below fits in it.
    wb->Grid(Pane::File1).SetRowCount(40);
    wb->Grid(Pane::File1).SetColCount(10);
    // In region mode the pane's selection is what gets stored: columns 2–6, rows 3–31 load back as
    // PaneRegion{2, 3, 6, 31}; pane 2 had no selection.
    wb->Grid(Pane::File1).SelectRange(2, 3, 6, 31);
    Set(2, 2).SetAsString(u"比对并标色");
    wb->Configs().SaveConfig();
    Start();
    wb->Configs().LoadConfig("000020");
    EXPECT_EQ(wb->Settings().Region(Pane::File1), (PaneRegion{2, 3, 6, 31}));
    EXPECT_EQ(wb->Settings().Region(Pane::File2), (PaneRegion{1, 1, 0, 1}));
    EXPECT_EQ(Set(2, 2).AsString(), u"比对并标色");
    EXPECT_TRUE(wb->SettingsGrid().Rows(2).Visible());
    EXPECT_FALSE(wb->SettingsGrid().Rows(11).Visible());
}

// The first AddConfig asks nothing, as no configuration is current; the second asks whether to
// save the first.
TEST_F(ConfigCommands, AddingTwiceUsesTwoIdsAndWritesNothingWhenTheFirstIsDiscarded) {
    wb->SetFileName(Pane::File1, "a.xls");
    wb->SetSheetNumber(Pane::File1, 2);
    wb->Grid(Pane::File1).Cells(1, 1).SetAsString(u"留下");
    wb->Configs().AddConfig();
    EXPECT_TRUE(ui.Questions.empty());
    ui.Answers = {1};  // the first new configuration is not saved: "不保存"
    wb->Configs().AddConfig();
    EXPECT_EQ(ui.Questions, std::vector<std::string>{kAskSaveConfig});
    // The discarded first configuration still used "000002", so the second gets "000003" and the
    // counter's stored value is 3, while dzwj has no row.
    EXPECT_EQ(wb->State().ConId, "000003");
    EXPECT_EQ(wb->State().ConIdLabel.Chinese(), "配置信息ID：000003");
    EXPECT_EQ(wb->State().ConfigName, "新增配置信息");
    EXPECT_EQ(wb->State().FileName1, "");
    EXPECT_EQ(wb->State().SheetNo1, 0);
    // The name field was focused once for each of the two adds.
    EXPECT_EQ(ui.ConfigNameFocused, 2);
    // Adding clears the file name and sheet number but leaves the pane's contents.
    EXPECT_EQ(wb->Grid(Pane::File1).Cells(1, 1).AsString(), u"留下");
    EXPECT_EQ(Count("select count(*) from dzwj where id<>?", ""), 0);
    EXPECT_EQ(Count("select csz from sysset where id=?", "pzid"), 3);
    EXPECT_TRUE(wb->State().ConfigMenu.empty());
    EXPECT_TRUE(ui.Messages.empty());
    // The compare command now finds a configuration.
    wb->Compare();
    ASSERT_EQ(ui.Messages.size(), 1u);
    // rfind with position 0 checks the message starts with that text: a configuration now exists,
    // but its file 1 is not set.
    EXPECT_EQ(ui.Messages[0].rfind("文件1未设置", 0), 0u);
}

TEST_F(ConfigCommands, ANewConfigurationStartsKeyedAndOneWithoutAModeIsNotSaved) {
    wb->Configs().AddConfig();
    EXPECT_EQ(Set(2, 1).AsString(), u"列式比较");
    EXPECT_TRUE(wb->SettingsGrid().Rows(11).Visible()) << "the mode is applied";
    EXPECT_TRUE(wb->State().PaneItemEnabled(Pane::File1, PaneItem::SetCompareColumn));
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置信息顺利保存"});
    EXPECT_EQ(Count("select count(*) from dzwj where id=?", wb->State().ConId), 1);

    ui.Messages.clear();
    // The mode cell is empty afterwards, so the save reports kMsgNoMode and the row saved earlier
    // stays as it was.
    wb->Settings().ResetSettings();  // "初始化设置" leaves no mode
    wb->Configs().SaveConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{kMsgNoMode});
    EXPECT_EQ(Count("select count(*) from dzwj where id=?", wb->State().ConId), 1);
}

TEST_F(ConfigCommands, SaveAsNewStoresTheSetUpUnderTheNextId) {
    KeyedSetup("000012");
    wb->Configs().SaveConfig();
    ui.Messages.clear();
    // KeyedSetup set "000012" without drawing from the counter, so the new id is the counter's
    // next, "000002".
    wb->Configs().SaveAsNewConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置信息顺利保存"});
    EXPECT_EQ(wb->State().ConId, "000002");
    EXPECT_EQ(wb->State().ConIdLabel.Chinese(), "配置信息ID：000002");
    EXPECT_EQ(PairRows("000002"), 2);
    ASSERT_EQ(wb->State().ConfigMenu.size(), 2u);
    // With no text answer queued, the new configuration's caption carries this name; it becomes
    // the checked entry and the old one is unchecked.
    EXPECT_EQ(wb->State().ConfigMenu[1].Caption, "另存配置信息[000002]");
    EXPECT_TRUE(wb->State().ConfigMenu[1].Checked);
    EXPECT_FALSE(wb->State().ConfigMenu[0].Checked);
}

TEST_F(ConfigCommands, SaveAsNewAsksForTheNameAndACancelSavesNothing) {
    KeyedSetup("000012");
    wb->Configs().SaveConfig();
    ui.Messages.clear();
    // A nullopt answer is a cancelled name prompt.
    ui.TextAnswers = {std::nullopt};
    wb->Configs().SaveAsNewConfig();
    EXPECT_EQ(ui.TextPrompts, std::vector<std::string>{kAskConfigName});
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(wb->State().ConId, "000012");
    EXPECT_EQ(PairRows("000002"), 0);

    ui.TextAnswers = {std::string("月末库存")};
    wb->Configs().SaveAsNewConfig();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置信息顺利保存"});
    // The cancel drew no id from the counter, so the next save as new still gets "000002".
    EXPECT_EQ(wb->State().ConId, "000002") << "the cancelled one took no id";
    EXPECT_EQ(wb->State().ConfigName, "月末库存");
    ASSERT_EQ(wb->State().ConfigMenu.size(), 2u);
    EXPECT_EQ(wb->State().ConfigMenu[1].Caption, "月末库存[000002]");
}

TEST_F(ConfigCommands, DatedIdsUseTheInjectedClock) {
    // Last value 5 with prefix "PZ", width 3, date format %Y%m%d and last date 20240101.
    wb->Configs().Database()->PutCounter("pzid", "5", "PZ", 3, "%Y%m%d", "20240101");
    std::tm day{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2 January 2024.
    day.tm_year = 124;
    day.tm_mon = 0;
    day.tm_mday = 2;
    FixedClock clock(day);
    wb->SetClock(clock);
    wb->Configs().AddConfig();
    // The date differs from the stored 20240101, so the number restarts at 1 instead of going on
    // from 5: "PZ" + "20240102" + "001".
    EXPECT_EQ(wb->State().ConId, "PZ20240102001");
    ui.Answers = {1};  // the first one is not saved
    wb->Configs().AddConfig();
    EXPECT_EQ(wb->State().ConId, "PZ20240102002");
}

}  // namespace
