/*
 * Runs the compare command of pelsora-cli inside this process through RunCompare or RunCompareCli,
 * each time over a stored configuration, and checks its one-line summary, its standard error, its
 * exit code and the dumps, saved workbooks and reports it writes. Pane dumps are JSON lists of
 * cells; CellOf finds one cell by column and row with a regular expression, and ExpectDumpedCells
 * checks the text and background of chosen cells. StockLists gives a base record over two stock
 * lists with fixed colours; each test fills in mode, rows, keys and pairs, stores the record under
 * an id with Store, then runs with --db naming the fixture's database. Other tests check the demo
 * database tool and the default database used without --db.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "app/messages.h"
#include "app_env.h"
#include "cli/compare_cli.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "support/demo_database.h"
#include "support/fill_pane.h"
#include "xlsio/grid_entry.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// kDiffer and kNoPartner are the colours StockLists stores. kSame is only expected in the demo
// configuration's dump, where equal cells carry it.
constexpr TColor kDiffer = 0x0092FFFF;
constexpr TColor kNoPartner = 0x00FFCC99;
constexpr TColor kSame = 0x0098F887;

struct DumpedCell {
    std::string text;
    TColor color = 0;
};

// A cell of a pane dump ({"col":…,"row":…,"text":…,"type":…,"color":…}); nullopt when not listed.
std::optional<DumpedCell> CellOf(const std::string& json, int col, int row) {
    const std::regex cell("\\{\"col\":" + std::to_string(col) + ",\"row\":" + std::to_string(row) +
                          ",\"text\":\"((?:[^\"\\\\]|\\\\.)*)\",\"type\":\"[^\"]*\",\"color\":([0-9]+)\\}");
    std::smatch m;
    if (!std::regex_search(json, m, cell))
        return std::nullopt;
    // The colour digits are read as an unsigned long and then narrowed to TColor.
    return DumpedCell{m[1].str(), static_cast<TColor>(std::stoul(m[2].str()))};
}

// A cell that a pane dump must list, with its text and background.
struct DumpedCellCase {
    const char* name;
    int col, row;
    std::string text;
    TColor color;
};

void ExpectDumpedCells(const std::string& json, std::initializer_list<DumpedCellCase> cases) {
    for (const DumpedCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DumpedCell> cell = CellOf(json, c.col, c.row);
        // A missing cell stops the remaining cases of this call, because ASSERT returns from the
        // function.
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text, c.text);
        EXPECT_EQ(cell->color, c.color);
    }
}

class CompareCli : public ::testing::Test {
  protected:
    using Result = CompareRun;
    // Each run uses the process-wide template folder, so tests need no program folder of their
    // own.
    static Result Run(const std::vector<std::string>& args) { return RunCompare(args); }
    // The database sits in the fixture's own TempDir, so tests never share stored configurations.
    std::string Db() const { return dir.File("Pelsora.con"); }
    // The configuration database as the build makes it, over the fixture copies of the examples.
    void MakeDemoDatabase() { ASSERT_TRUE(test::MakeStockDemoDatabase(PELSORA_MAKE_DEMO_DB, Db())); }
    // A keyed or region configuration of the two stock lists.
    ConfigRecord StockLists() {
        ConfigRecord r;
        r.Name = "测试";
        r.File1.Name = DataFile("app/stock_begin.xls");
        r.File2.Name = DataFile("app/stock_end.xls");
        r.Colors.Differ = kDiffer;
        r.Colors.NoPartner = kNoPartner;
        r.Colors.Same = kColorWhite;  // equal values stay unmarked
        return r;
    }
    // Store opens the database if it exists and creates it otherwise, so several calls in one test
    // add records to one file.
    void Store(const std::string& id, const ConfigRecord& r) {
        ConfigDatabase db =
            std::filesystem::exists(Db()) ? ConfigDatabase(Db()) : ConfigDatabase::Create(Db());
        db.SaveConfig(id, r);
    }

    TempDir dir;
};

TEST_F(CompareCli, TheDemoConfigurationMarksFile1AndAppendsTheNewItems) {
    MakeDemoDatabase();
    const std::string dump1 = dir.File("1.json"), dump2 = dir.File("2.json"), save1 = dir.File("1.xls");
    Result r =
        Run({"--db", Db(), "--config", "000001", "--dump1", dump1, "--dump2", dump2, "--save1", save1});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // regex_match must cover the whole output, and the three timings vary, so they are matched as
    // [0-9.]+.
    EXPECT_TRUE(
        std::regex_match(r.out, std::regex("000001 示例配置 列式比较：文件1 34 行 170 个标示的单元格，"
                                           "文件2 32 行 0 个标示的单元格；差异：7 个单元格（7 行），"
                                           "文件1中无对应 2 行，文件2中无对应 3 行，追加到文件1 3 行，"
                                           "追加到文件2 0 行；打开 [0-9.]+ 毫秒，"
                                           "比较 [0-9.]+ 毫秒，保存 [0-9.]+ 毫秒\n")))
        << r.out;

    const std::string file1 = ReadAll(dump1);
    ExpectDumpedCells(file1, {
                                 {"changed price annotated", 5, 6, "6.8 [7.2]", kDiffer},
                                 {"changed stock marked", 6, 4, "2000", kDiffer},
                                 {"renamed item marked", 2, 20, "胶棒", kDiffer},
                                 {"equal name in the same colour", 2, 2, "签字笔", kSame},
                                 {"equal 规格 in the same colour", 3, 2, "0.5mm 黑色", kSame},
                                 {"item gone from file 2: whole row", 3, 12, "29mm", kNoPartner},
                                 {"item gone from file 2: key", 1, 25, "BG-1024", kNoPartner},
                                 {"new item appended: key", 1, 32, "BG-1031", kNoPartner},
                                 {"new item appended: pair column as text", 5, 34, "12.8", kNoPartner},
                                 {"new item appended: its 规格", 3, 32, "0.5mm 黑色", kNoPartner},
                                 {"new item appended: its 单位", 4, 34, "个", kNoPartner},
                             });
    // File 2's cell keeps its plain value, while file 1's same cell shows its own value followed
    // by file 2's in brackets.
    EXPECT_EQ(CellOf(ReadAll(dump2), 5, 6)->text, "7.2");

    // The saved pane reads back with its marks, under the pane's sheet name.
    TDezeDataGrid back;
    std::vector<std::u16string> sheets;
    // With the sheets pointer, the reader also lists the workbook's sheet names, which checks the
    // name the save used.
    OpenSheetAsPane(back, save1, 0, &sheets);
    EXPECT_EQ(sheets, std::vector<std::u16string>{u"文件变更0"});
    EXPECT_EQ(back.Cells(5, 6).AsString(), u"6.8 [7.2]");
    EXPECT_EQ(back.CellColor(5, 6), kDiffer);
    EXPECT_EQ(back.CellColor(1, 33), kNoPartner);
}

// The known-difference pair with file 2 receiving the rows only A has: the appended cells keep the
// source's value types (a number stays a number with the same text), texts stay texts.
TEST_F(CompareCli, AppendedRowsKeepTheTypesOfTheirSourceCells) {
    ConfigRecord r;
    r.Name = "typed";
    r.File1.Name = DataFile("app/keyed_pair/A.xls");
    r.File2.Name = DataFile("app/keyed_pair/B.xls");
    r.Mode = u"列式比较";
    r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(2);
    // Keys are columns 1 and 2; each of columns 3 to 6 is paired with itself. The stored rows 2 to
    // 601 are the rows compared.
    r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(601);
    r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = r.File2.Key2 = TSetupNumber::Of(2);
    r.Colors.Differ = kDiffer;
    r.Colors.NoPartner = kNoPartner;
    r.Colors.Same = kColorWhite;
    for (int c = 3; c <= 6; ++c) {
        std::string ref = std::to_string(c);
        r.Pairs.push_back(
            {TColumnRef::Parse(Utf8ToUtf16(ref)), TColumnRef::Parse(Utf8ToUtf16(ref)), u"文件2设置颜色"});
    }
    Store("7", r);
    const std::string dump2 = dir.File("2.json");
    Result res = Run({"--db", Db(), "--config", "7", "--dump2", dump2});
    ASSERT_EQ(res.exit, 0) << res.err;

    TDezeDataGrid a;
    OpenSheetAsPane(a, DataFile("app/keyed_pair/A.xls"), 0);
    // The map goes from "key1,key2" to the row in A; it finds the source row of each appended row
    // in file 2.
    std::map<std::string, int> rowOfKey;  // "key1,key2"
    for (int row = 2; row <= 601; ++row)
        rowOfKey[Utf16ToUtf8(a.Cells(1, row).AsString() + u"," + a.Cells(2, row).AsString())] = row;

    // {"col":c,"row":r,"text":"…","type":"…","color":…} of the appended rows (below row 601).
    const std::string json = ReadAll(dump2);
    // This pattern leaves out the colour and captures column, row, text and type of every dumped
    // cell.
    const std::regex cell(
        "\\{\"col\":([0-9]+),\"row\":([0-9]+),\"text\":\"((?:[^\"\\\\]|\\\\.)*)\","
        "\"type\":\"([^\"]*)\"");
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> appended;  // (col,row) -> text,type
    for (auto it = std::sregex_iterator(json.begin(), json.end(), cell); it != std::sregex_iterator(); ++it) {
        const int col = std::stoi((*it)[1]), row = std::stoi((*it)[2]);
        // Rows below the stored last row 601 are taken as the rows appended to file 2.
        if (row > 601)
            appended[{col, row}] = {(*it)[3].str(), (*it)[4].str()};
    }
    std::set<std::string> onlyA;
    {
        // The truth file holds one "key1,key2" line for each row that only A has.
        std::ifstream truth(DataFile("app/keyed_pair/truth_onlyA.txt"));
        for (std::string line; std::getline(truth, line);)
            onlyA.insert(line);
    }
    std::set<int> rows;
    for (const auto& [at, value] : appended)
        rows.insert(at.second);
    // Exactly one row must be appended for each key pair that only A has.
    ASSERT_EQ(rows.size(), onlyA.size());
    int numbers = 0;
    for (int row : rows) {
        const std::string keys = appended.at({1, row}).first + "," + appended.at({2, row}).first;
        EXPECT_EQ(onlyA.count(keys), 1u) << keys;
        ASSERT_EQ(rowOfKey.count(keys), 1u) << keys;
        const int source = rowOfKey.at(keys);
        // Only the first member of `key` is used, as the trace label.
        const std::pair<std::string, std::string> key{keys, ""};
        for (int col = 1; col <= 6; ++col) {
            SCOPED_TRACE(key.first + " column " + std::to_string(col));
            TZcCellRef from = a.Cells(col, source);
            const auto& [text, type] = appended.at({col, row});
            EXPECT_EQ(text, Utf16ToUtf8(from.AsString()));
            // zvtNumber and zvtInteger count as one numeric class on both sides, so only numeric
            // against non-numeric fails.
            const bool number = from.ValueType() == zvtNumber || from.ValueType() == zvtInteger;
            EXPECT_EQ(type == "zvtNumber" || type == "zvtInteger", number) << type;
            numbers += number;
        }
    }
    // Columns 3 and 4 of A hold numbers, so each appended row must add at least two numeric cells.
    EXPECT_GE(numbers, static_cast<int>(2 * onlyA.size())) << "columns 3 and 4 hold numbers";
}

// The build's demo database names the examples relative to the program directory, so the program
// finds them after the whole directory has moved.
TEST_F(CompareCli, TheDemoDatabaseFindsItsExamplesAfterTheProgramMoved) {
    // The folder name has a space and non-ASCII letters, so paths must pass through unchanged.
    const std::string before = dir.File("程序 旧");
    std::filesystem::create_directories(before + "/examples");
    for (const char* name : {"stock_begin.xls", "stock_end.xls"})
        std::filesystem::copy_file(DataFile(std::string("app/") + name), before + "/examples/" + name);
    WriteTemplate(before);
    // File 2 is given through "examples/../examples"; the stored name expected below is the plain
    // relative "examples/stock_end.xls".
    ASSERT_TRUE(test::MakeDemoDatabase(PELSORA_MAKE_DEMO_DB, before + "/Pelsora.con",
                                       before + "/examples/stock_begin.xls",
                                       before + "/examples/../examples/stock_end.xls"));
    {
        ConfigDatabase db(before + "/Pelsora.con");
        std::optional<ConfigRecord> demo = db.LoadConfig("000001");
        ASSERT_TRUE(demo);
        EXPECT_EQ(demo->File1.Name, "examples/stock_begin.xls");
        EXPECT_EQ(demo->File2.Name, "examples/stock_end.xls");
    }
    const std::string after = dir.File("程序 新");
    // The whole folder moves, and the run then gives the new folder as the program folder. The
    // relative names must resolve again for the output to report the same 170 marked cells.
    std::filesystem::rename(before, after);
    std::ostringstream out, err;
    const int exit = RunCompareCli({"--db", after + "/Pelsora.con", "--config", "000001"}, after, out, err);
    EXPECT_EQ(exit, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("170 个标示的单元格"), std::string::npos) << out.str();
}

TEST_F(CompareCli, TheDemoDatabaseToolNeverReplacesADatabase) {
    // A file that is not a database already stands at the target. The tool must leave its content
    // alone and leave no ".new" file behind.
    std::ofstream(Db()) << "mine";
    MakeDemoDatabase();
    EXPECT_EQ(ReadAll(Db()), "mine");
    EXPECT_FALSE(Exists(Db() + ".new"));
}

TEST_F(CompareCli, KeyedOnTwoColumnsWithFile2Actions) {
    ConfigRecord r = StockLists();
    r.Mode = u"列式比较";
    r.File1.FirstRow = TSetupNumber::Of(2);
    r.File1.LastRow = TSetupNumber::Of(31);
    r.File2.FirstRow = TSetupNumber::Of(2);
    r.File2.LastRow = TSetupNumber::Of(32);
    r.File1.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = TSetupNumber::Of(3);
    r.File2.Key1 = TSetupNumber::Of(1);
    r.File2.Key2 = TSetupNumber::Of(3);
    // Column E is compared and coloured in file 2, with file 1's value in brackets. Column F is
    // updated in file 2 from file 1, so the stock cell below takes file 1's value and keeps white.
    r.Pairs = {{TColumnRef::Parse(u"5-E"), TColumnRef::Parse(u"5-E"), u"文件2比对并设置颜色"},
               {TColumnRef::Parse(u"6-F"), TColumnRef::Parse(u"6-F"), u"更新文件2"}};
    Store("000005", r);
    const std::string dump1 = dir.File("1.json"), dump2 = dir.File("2.json");
    // The id is given as "5"; the summary line reports it as the stored "000005".
    Result res = Run({"--db", Db(), "--config", "5", "--dump1", dump1, "--dump2", dump2});
    ASSERT_EQ(res.exit, 0) << res.err;
    EXPECT_EQ(res.out.rfind("000005 测试 列式比较：文件1 31 行 2 个标示的单元格，文件2 34 行 ", 0), 0u)
        << res.out;

    const std::string file2 = ReadAll(dump2);
    ExpectDumpedCells(file2, {
                                 {"changed price annotated in file 2", 5, 6, "7.2 [6.8]", kDiffer},
                                 {"stock taken over from file 1", 6, 4, "2000", kColorWhite},
                                 {"item only in file 2: whole row", 4, 30, "支", kNoPartner},
                                 {"item only in file 1 appended: key 1", 1, 33, "BG-1011", kNoPartner},
                                 {"item only in file 1 appended: key 2", 3, 33, "29mm", kNoPartner},
                                 {"item only in file 1 appended: pair column", 6, 34, "35", kNoPartner},
                             });
}

TEST_F(CompareCli, RegionComparisonAnnotatesFile1Only) {
    ConfigRecord r = StockLists();
    r.Mode = u"区域比较";
    r.RegionAction = u"比对并标色";
    // With Key1 2 and Key2 6 as the first and last column, the region is B2:F11; file 2's region
    // starts at the same cell.
    r.File1.FirstRow = TSetupNumber::Of(2);  // file 1: B2:F11, file 2 from B2
    r.File1.LastRow = TSetupNumber::Of(11);
    r.File1.Key1 = TSetupNumber::Of(2);
    r.File1.Key2 = TSetupNumber::Of(6);
    r.File2.FirstRow = TSetupNumber::Of(2);
    r.File2.LastRow = TSetupNumber::Of(11);
    r.File2.Key1 = TSetupNumber::Of(2);
    r.File2.Key2 = TSetupNumber::Of(6);
    Store("000006", r);
    const std::string dump1 = dir.File("1.json");
    Result res = Run({"--db", Db(), "--config", "000006", "--dump1", dump1});
    ASSERT_EQ(res.exit, 0) << res.err;
    EXPECT_EQ(res.out.rfind(
                  "000006 测试 区域比较：文件1 31 行 2 个标示的单元格，文件2 32 行 0 个标示的单元格；", 0),
              0u)
        << res.out;
    const std::string file1 = ReadAll(dump1);
    // Region marking puts file 2's value in brackets directly after the text, with no space,
    // unlike the keyed annotation "6.8 [7.2]".
    EXPECT_EQ(CellOf(file1, 6, 4)->text, "2000[1850]");
    EXPECT_EQ(CellOf(file1, 6, 4)->color, kDiffer);
    EXPECT_EQ(CellOf(file1, 5, 6)->text, "6.8[7.2]");
    // Row 13 lies below the region's last row 11, so its text is left as it was.
    EXPECT_EQ(CellOf(file1, 6, 13)->text, "210");  // outside the region
}

// Two price lists: file 2 has the 数量 column moved to the end, a column 产地 inserted, a row 杏
// inserted after 苹果 and the quantity of 桃 changed.
TEST_F(CompareCli, AlignmentFlagsReplaceTheStoredChoiceForTheRun) {
    // Each list is saved as an xls under the fixture folder, and the lambda returns the path for
    // the record.
    auto save = [&](const std::string& name, const std::vector<std::vector<std::u16string>>& rows) {
        TDezeDataGrid g;
        test::FillPane(g, rows);
        SaveToXls(g, dir.File(name), u"S");
        return dir.File(name);
    };
    ConfigRecord r = StockLists();
    r.File1.Name = save(
        "1.xls",
        {{u"名称", u"数量", u"单位"}, {u"苹果", u"1", u"个"}, {u"梨", u"2", u"个"}, {u"桃", u"3", u"个"}});
    r.File2.Name = save("2.xls", {{u"名称", u"产地", u"单位", u"数量"},
                                  {u"苹果", u"山东", u"个", u"1"},
                                  {u"杏", u"新疆", u"个", u"7"},
                                  {u"梨", u"河北", u"个", u"2"},
                                  {u"桃", u"浙江", u"个", u"5"}});
    r.Mode = u"区域比较";
    r.RegionAction = u"颜色标示";
    r.File1.FirstRow = TSetupNumber::Of(1);
    r.File1.LastRow = TSetupNumber::Of(4);
    r.File1.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = TSetupNumber::Of(3);
    r.File2.FirstRow = TSetupNumber::Of(1);
    r.File2.LastRow = TSetupNumber::Of(5);
    r.File2.Key1 = TSetupNumber::Of(1);
    r.File2.Key2 = TSetupNumber::Of(4);
    // Only column alignment is stored; rows are paired by position unless a flag says otherwise.
    r.Alignment.Columns = true;
    Store("000012", r);
    // File 2's region has a row and a column more: where the window would ask, the command line goes on
    // as the configuration says and tells the note on one line.
    const std::string byPosition = RegionSizesQuestion(4, 3, 5, 4, true).Note + "\n";
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::string counts;
        std::string err;
        int exit;
    };
    // Every case passes --fail-on-diff, so a run that finds differences ends with
    // kExitDifferences.
    const Case cases[] = {
        {"no flags: the stored choice, columns by title and rows by position",
         {},
         "差异：4 个单元格（2 行），文件1中无对应 0 行，文件2中无对应 0 行",
         byPosition,
         kExitDifferences},
        {"rows and columns aligned",
         {"--align-rows", "--align-columns"},
         "差异：1 个单元格（1 行），文件1中无对应 0 行，文件2中无对应 1 行",
         "",
         kExitDifferences},
        {"rows alone: the stored column choice is replaced too",
         {"--align-rows"},
         "差异：4 个单元格（4 行），文件1中无对应 0 行，文件2中无对应 1 行",
         AlignedRegionColumnsQuestion(3, 4).Note + "\n",
         kExitDifferences},
        {"strict: stops where the window would ask", {"--strict"}, "", byPosition, kExitStrictStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--db", Db(), "--config", "000012", "--fail-on-diff"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Result res = Run(args);
        EXPECT_EQ(res.exit, c.exit) << res.err;
        if (c.counts.empty()) {
            EXPECT_EQ(res.out, "");
        } else {
            EXPECT_NE(res.out.find(c.counts), std::string::npos) << res.out;
        }
        // Standard error must equal the note exactly, or be empty when no question arises.
        EXPECT_EQ(res.err, c.err);
    }
    // The run leaves the stored choice as it was.
    EXPECT_EQ(ConfigDatabase(Db()).LoadConfig("000012")->Alignment, (TRegionAlignment{false, true}));
}

TEST_F(CompareCli, MessagesGoToStandardErrorWithExitCode1) {
    ConfigRecord noFiles;
    noFiles.Mode = u"区域比较";
    Store("000007", noFiles);
    ConfigRecord unreadable = StockLists();
    unreadable.File1.Name = DataFile("xls/bad.xls");
    Store("000008", unreadable);
    ConfigRecord keyed = StockLists();
    keyed.Mode = u"列式比较";
    keyed.File1.FirstRow = keyed.File1.LastRow = keyed.File2.FirstRow = keyed.File2.LastRow =
        TSetupNumber::Of(2);
    keyed.File1.Key1 = keyed.File2.Key1 = TSetupNumber::Of(1);
    keyed.Pairs = {{TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), u"文件1设置颜色"}};
    Store("000009", keyed);
    // The text is long enough to be read as a file, yet it is not a database, which gives the
    // "存在错误" message instead of "不存在".
    std::ofstream(dir.File("text.con")) << "no database here, only some text that is long enough";

    const std::string usage = "usage: pelsora-cli compare";
    // Each triple is the file, its stored last row and the file's last data row: the stored rows
    // end at 2 while the data runs on to 31 and 32.
    const std::string shortRows = ShortRowsQuestion({{1, 2, 31}, {2, 2, 32}}).Note + "\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // what standard error begins with
    };
    // Usage errors print the usage text before anything is opened.
    const Case cases[] = {
        {"no arguments", {}, usage},
        {"no configuration", {"--db", Db()}, usage},
        {"option without value", {"--db", Db(), "--config"}, usage},
        {"unknown option", {"--db", Db(), "--config", "1", "--sheet", "2"}, usage},
        {"database missing", {"--db", dir.File("none.con"), "--config", "1"}, "系统文件none.con不存在！\n"},
        {"not a database", {"--db", dir.File("text.con"), "--config", "1"}, "系统文件text.con存在错误！\n"},
        {"unknown configuration",
         {"--db", Db(), "--config", "000099"},
         "对应的配置信息已经不存在，请重新选择或重新配置！\n"},
        {"incomplete set-up",
         {"--db", Db(), "--config", "000007"},
         "文件1未设置\n文件2未设置\n文件1的起始行未设置\n"},
        {"unreadable workbook",
         {"--db", Db(), "--config", "000008"},
         "打开文件错误！" + DataFile("xls/bad.xls")},
        // Rows 2 to 2 of longer files: the run goes on as stored, and says so first.
        {"save into a missing directory",
         {"--db", Db(), "--config", "000009", "--save2", dir.File("no/such/dir/2.xls")},
         shortRows + "保存文件失败"},
        {"dump into a missing directory, with the save's message",
         {"--db", Db(), "--config", "000009", "--dump1", dir.File("no/such/dir/1.json")},
         shortRows + "保存文件失败: \"" + dir.File("no/such/dir/1.json") + "\""},
    };
    // Every failure must exit 1 and write nothing to standard output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run(c.args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    }
}

TEST_F(CompareCli, ReportAndExitCodeFollowTheDifferences) {
    ConfigRecord changed = StockLists();
    changed.Mode = u"列式比较";
    changed.File1.FirstRow = changed.File2.FirstRow = TSetupNumber::Of(2);
    changed.File1.LastRow = changed.File2.LastRow = TSetupNumber::Of(31);
    changed.File1.Key1 = changed.File2.Key1 = TSetupNumber::Of(1);
    changed.Pairs = {{TColumnRef::Parse(u"5-E"), TColumnRef::Parse(u"5-E"), u"文件1设置颜色"},
                     {TColumnRef::Parse(u"6-F"), TColumnRef::Parse(u"6-F"), u"文件1设置颜色"}};
    Store("000010", changed);
    // File 2 names the same workbook as file 1, so the run finds no differences.
    ConfigRecord same = changed;
    same.File2.Name = same.File1.Name;
    Store("000011", same);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        std::string counts;  // the counts part of the summary line
    };
    // Without --fail-on-diff, differences still exit 0.
    const Case cases[] = {
        {"differences, exit 0",
         {"--config", "000010"},
         0,
         "差异：6 个单元格（6 行），文件1中无对应 2 行，文件2中无对应 2 行"},
        {"differences fail when asked",
         {"--config", "000010", "--fail-on-diff"},
         kExitDifferences,
         "差异：6 个单元格（6 行），文件1中无对应 2 行，文件2中无对应 2 行"},
        {"no differences",
         {"--config", "000011", "--fail-on-diff"},
         0,
         "差异：0 个单元格（0 行），文件1中无对应 0 行，文件2中无对应 0 行，追加到文件1 0 行，追加到文件2 0 "
         "行；"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = dir.File("report.csv");
        // The old report is removed, so each case checks a newly written file.
        std::filesystem::remove(report);
        std::vector<std::string> args = {"--db", Db(), "--report", report};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = Run(args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << r.out;
        // The heading names the run, then the table follows an empty line.
        const std::string text = ReadAll(report);
        // The CSV starts with the UTF-8 byte order mark, then the heading row, which begins
        // "文件1,".
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF文件1,", 0), 0u);
        // The heading and the table are separated by an empty line with CRLF line ends.
        EXPECT_NE(text.find("\r\n\r\nkind,row1,row2,key1,key2,col1,col2,text1,text2,title1,title2,"),
                  std::string::npos);
    }
    // A ".txt" report is refused with exit 1 after the short-rows note, so the check runs after
    // the configuration is loaded.
    Result bad = Run({"--db", Db(), "--config", "000010", "--report", dir.File("report.txt")});
    EXPECT_EQ(bad.exit, 1);
    // File 2's row 32 lies below the stored rows: said first.
    EXPECT_EQ(bad.err,
              ShortRowsQuestion({{2, 31, 32}}).Note + "\n差异报告只能保存为 .html、.csv 或 .json 文件\n");
    // --fail-on-diff given twice is a usage error and exits 1.
    EXPECT_EQ(Run({"--db", Db(), "--config", "000010", "--fail-on-diff", "--fail-on-diff"}).exit, 1);
}

}  // namespace

namespace {

// Without --db the stored configuration comes from Pelsora.con of the folder the program keeps its
// data in (next to it, or the user's data folder when installed): the database the window uses.
TEST(CompareCliDefaultDatabase, TheDataFoldersDatabaseWhenNoDbIsGiven) {
    TempDir dir;
    const std::string data = dir.File("数据");
    std::filesystem::create_directories(data + "/examples");
    for (const char* name : {"stock_begin.xls", "stock_end.xls"})
        std::filesystem::copy_file(DataFile(std::string("app/") + name), data + "/examples/" + name);
    WriteTemplate(data);
    std::ostringstream noDbOut, noDbErr;
    // Before the database exists, the run exits 1 and names data/Pelsora.con, which shows that the
    // program folder's database is the default.
    EXPECT_EQ(RunCompareCli({"--config", "000001"}, data, noDbOut, noDbErr), 1);
    EXPECT_EQ(noDbErr.str(), DatabaseMissingMessage(data + "/Pelsora.con").Chinese() + "\n");

    ASSERT_TRUE(test::MakeDemoDatabase(PELSORA_MAKE_DEMO_DB, data + "/Pelsora.con",
                                       data + "/examples/stock_begin.xls", data + "/examples/stock_end.xls"));
    std::ostringstream out, err;
    // Once the demo tool has made that database, the same arguments succeed and find the demo's
    // 170 marked cells.
    EXPECT_EQ(RunCompareCli({"--config", "000001"}, data, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("170 个标示的单元格"), std::string::npos) << out.str();
}

}  // namespace
