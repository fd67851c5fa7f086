// A stored configuration on a file that has grown since: an end row of "the last used row" follows the
// file, a fixed end row short of the data is asked about in the window (all rows, or only those set)
// and told on one line by pelsora-cli, which compares the rows as stored or, with --strict, stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/messages.h"
#include "app/workbench.h"
#include "app/workbook_files.h"
#include "app_env.h"
#include "cli/said.h"
#include "config/config_db.h"
#include "platform/codepage.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Both files: a title row and ten orders (rows 2 to 11); file 2's amount of row 9 differs.
constexpr int kDataRows = 11;
constexpr int kChangedRow = 9;

class StoredRows : public ::testing::Test {
  protected:
    StoredRows() {
        for (const std::string* file : {&file1, &file2}) {
            TDezeDataGrid g;
            g.SetColCount(3);
            g.SetRowCount(kDataRows + 1);
            g.Cells(1, 1).SetAsString(u"订单号");
            g.Cells(2, 1).SetAsString(u"金额");
            for (int r = 2; r <= kDataRows; ++r) {
                g.Cells(1, r).SetAsString(Utf8ToUtf16("D" + std::to_string(r)));
                g.Cells(2, r).SetAsInteger(file == &file2 && r == kChangedRow ? 999 : r * 10);
            }
            SaveWorkbookFromPane(g, *file, u"订单");
        }
        WriteTemplate(dir.Path());
        ConfigDatabase db = ConfigDatabase::Create(dir.File("Pelsora.con"));
        db.SaveConfig("000001", Orders(6));
        db.SaveConfig("000002", Orders(kLastUsedRow));
        db.SaveConfig("000003", Orders(kDataRows));
    }
    // 订单核对: keyed by 订单号, 金额 compared, rows 2 to lastRow of both files.
    ConfigRecord Orders(int lastRow) const {
        ConfigRecord r;
        r.Name = "订单核对";
        r.File1.Name = file1;
        r.File2.Name = file2;
        r.Mode = kModeKeyed;
        r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(2);
        r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(lastRow);
        r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
        r.Colors.Differ = 0x000000FF;
        r.Colors.NoPartner = 0x00FF0000;
        r.Colors.Same = kColorWhite;
        r.Pairs = {{TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), std::u16string(kActionColor1)}};
        return r;
    }
    std::u16string Shown(Workbench& wb, int row) { return wb.SettingsGrid().Cells(kSetColLast, row).Text(); }

    TempDir dir{"pelsora-stored-rows"};
    std::string file1 = dir.File("订单一.xlsx"), file2 = dir.File("订单二.xlsx");
};

const std::string kShortQuestion =
    "文件1的数据到第 11 行，设置只比较到第 6 行。\n文件2的数据到第 11 行，设置只比较到第 6 行。\n"
    "是否比较到数据的最后一行？";
const std::string kShortNote =
    "文件1的数据到第 11 行，设置只比较到第 6 行。文件2的数据到第 11 行，设置只比较到第 6 行。"
    "按配置只比较设置的行。";

struct Answer {
    const char* name;
    std::optional<int> answer;  // none: the box is closed
    bool ran;
    int rows;  // compared on each side
    int differentCells;
    const char* lastRowShown;  // (3,4) and (3,5) afterwards
    bool modified;
};

class ShortRowsAnswered : public StoredRows, public ::testing::WithParamInterface<Answer> {};

TEST_P(ShortRowsAnswered, TheWindowAsksBeforeTheRun) {
    const Answer& a = GetParam();
    ScriptedUi ui;
    if (a.answer)
        ui.Answers.push_back(*a.answer);
    Workbench wb(ui, dir.Path());
    ASSERT_TRUE(wb.StartUp());
    wb.Configs().LoadConfig("000001");
    ASSERT_FALSE(wb.Configs().ConfigModified());
    wb.Compare();
    ASSERT_TRUE(ui.Messages.empty()) << ui.Messages.front();
    EXPECT_EQ(ui.Questions, std::vector<std::string>{kShortQuestion});
    EXPECT_EQ(ui.QuestionAnswers.front(), (std::vector<std::string>{"全部比较", "只比较到第 6 行", "取消"}));
    ASSERT_EQ(wb.Results().LastRun() != nullptr, a.ran);
    if (a.ran) {
        EXPECT_EQ(wb.Results().LastRun()->Summary().Rows1, a.rows);
        EXPECT_EQ(wb.Results().LastRun()->Summary().Rows2, a.rows);
        EXPECT_EQ(wb.Results().LastRun()->Summary().DifferentCells, a.differentCells);
    }
    EXPECT_EQ(Utf16ToUtf8(Shown(wb, kSetRowFile1Rows)), a.lastRowShown);
    EXPECT_EQ(Utf16ToUtf8(Shown(wb, kSetRowFile2Rows)), a.lastRowShown);
    EXPECT_EQ(wb.Configs().ConfigModified(), a.modified);
    if (!a.modified)
        return;
    // Saved, the configuration keeps comparing every row, and is asked about no more.
    wb.Configs().SaveConfig();
    EXPECT_EQ(ConfigDatabase(dir.File("Pelsora.con")).LoadConfig("000001")->File1.LastRow.Or0(),
              kLastUsedRow);
    ui.Questions.clear();
    ui.Answers = {0};  // 重新打开并比较
    wb.Compare();
    EXPECT_EQ(ui.Questions.size(), 1u) << "only whether to compare the changed panes again";
}

INSTANTIATE_TEST_SUITE_P(Answers, ShortRowsAnswered,
                         ::testing::Values(Answer{"CompareAll", 0, true, kDataRows - 1, 1, "最后一行", true},
                                           Answer{"OnlyUpToTheRowSet", 1, true, 5, 0, "6", false},
                                           Answer{"Cancelled", std::nullopt, false, 0, 0, "6", false}),
                         [](const ::testing::TestParamInfo<Answer>& p) { return std::string(p.param.name); });

// To the last used row, or to a fixed row that covers the data: nothing to ask, every row compared.
TEST_F(StoredRows, RowsThatReachTheDataAreNotAskedAbout) {
    for (const char* id : {"000002", "000003"}) {
        SCOPED_TRACE(id);
        ScriptedUi ui;
        Workbench wb(ui, dir.Path());
        ASSERT_TRUE(wb.StartUp());
        wb.Configs().LoadConfig(id);
        wb.Compare();
        EXPECT_TRUE(ui.Questions.empty()) << ui.Questions.front();
        ASSERT_NE(wb.Results().LastRun(), nullptr);
        EXPECT_EQ(wb.Results().LastRun()->Summary().Rows1, kDataRows - 1);
        EXPECT_EQ(wb.Results().LastRun()->Summary().DifferentCells, 1);
    }
}

TEST_F(StoredRows, PelsoraCliTellsAShortRangeOnOneLineAndStopsWhenStrict) {
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--db",    dir.File("Pelsora.con"), "--config", "000001",
                                         "--dump1", dir.File("1.json")};
        args.insert(args.end(), extra.begin(), extra.end());
        std::filesystem::remove(dir.File("1.json"));
        return RunCompare(args);
    };
    // Rows 2 to 6 as stored: the change in row 9 is not among them.
    const CompareRun asStored = run({"--fail-on-diff"});
    EXPECT_EQ(asStored.exit, 0) << asStored.err;
    EXPECT_EQ(asStored.err, kShortNote + "\n");

    const CompareRun strict = run({"--strict"});
    EXPECT_EQ(strict.exit, kExitStrictStop);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, kShortNote + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("1.json")));

    // Said sentence by sentence: a translation knows each fact and the rule, not their joining.
    SetMessageLanguage(
        [](const std::string& text) {
            return text == "按配置只比较设置的行。" ? std::string("As set.") : "<" + text + ">";
        },
        nullptr);
    const CompareRun said = run({});
    SetMessageLanguage(nullptr, nullptr);
    EXPECT_EQ(said.err,
              "<文件1的数据到第 11 行，设置只比较到第 6 行。> <文件2的数据到第 11 行，设置只比较到第 6 行。> "
              "As set.\n");

    const CompareRun toTheEnd =
        RunCompare({"--db", dir.File("Pelsora.con"), "--config", "000002", "--strict", "--fail-on-diff"});
    EXPECT_EQ(toTheEnd.exit, kExitDifferences) << toTheEnd.err;
    EXPECT_EQ(toTheEnd.err, "");
}

}  // namespace
