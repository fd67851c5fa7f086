/*
 * Tests how Workbench::StartUp depends on the program directory: Pelsora.con must open as a
 * configuration database, and a missing or damaged baseset.con is rebuilt. Each test walks a table
 * of cases, seeds a fresh TempDir, then builds a ScriptedUi and a Workbench over it. It checks
 * what StartUp returns, the messages the ScriptedUi records, and the state left in the settings
 * grid, status text and configuration menu. The second test compares the rebuilt settings sheet
 * cell by cell with a layout built in memory by BuildSettingsTemplate.
 */
#include <gtest/gtest.h>

#include "app/workbench.h"
#include "app_env.h"
#include "config/config_db.h"
#include "scripted_ui.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// The kind of filesystem entry placed at Pelsora.con before startup.
enum class DbFile { None, Valid, NotADatabase, Directory };

TEST(StartUp, NeedsAnOpenablePelsoraConInTheProgramDirectory) {
    struct Case {
        const char* name;
        DbFile db;
        // goesOn is what StartUp must return; messages is the exact list the ScriptedUi must have
        // recorded.
        bool goesOn;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no database: the program ends and nothing is created",
         DbFile::None,
         false,
         {"系统文件Pelsora.con不存在！"}},
        {"a file that is no database", DbFile::NotADatabase, false, {"系统文件Pelsora.con存在错误！"}},
        {"a directory of that name", DbFile::Directory, false, {"系统文件Pelsora.con存在错误！"}},
        {"a database", DbFile::Valid, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces and CJK characters in the program directory are ordinary characters.
        TempDir dir("程序 目录");
        // The template is written in every case, so only the database differs between cases.
        WriteTemplate(dir.Path());
        const std::string path = dir.File("Pelsora.con");
        if (c.db == DbFile::Valid) {
            // The valid database holds one configuration, id 000007, which the menu checks below
            // expect as its single entry.
            ConfigDatabase db = ConfigDatabase::Create(path);
            ConfigRecord r;
            r.Name = "月报";
            db.SaveConfig("000007", r);
        } else if (c.db == DbFile::NotADatabase) {
            std::ofstream(path) << "not an SQLite database, just some text that is long enough to be read";
        } else if (c.db == DbFile::Directory) {
            // A directory at the file's path must give the same error message as a file that is no
            // database.
            std::filesystem::create_directory(path);
        }

        ScriptedUi ui;
        Workbench wb(ui, dir.Path());
        EXPECT_EQ(wb.StartUp(), c.goesOn);
        EXPECT_EQ(ui.Messages, c.messages);
        // StartUp must not create a missing database, and it must leave the other cases' entries
        // in place.
        EXPECT_EQ(Exists(path), c.db != DbFile::None);
        if (c.db == DbFile::None) {
            // With no database the first status panel keeps its initial text; in every other case
            // the database path is appended to it.
            EXPECT_EQ(wb.State().StatusText[0].Chinese(), "配置文件");  // the panel's initial text
            continue;
        }
        EXPECT_EQ(wb.State().StatusText[0].Chinese(), "配置文件：" + path);
        if (!c.goesOn) {
            // A configuration command after all says that no database is open, not that it is damaged.
            ui.Messages.clear();
            // Messages is cleared first, so only the message from FillConfigMenu is compared: no
            // open database, not a damaged one.
            wb.Configs().FillConfigMenu();
            EXPECT_EQ(ui.Messages, std::vector<std::string>{"配置数据库没有打开！"});
            continue;
        }
        EXPECT_NE(wb.Configs().Database(), nullptr);
        EXPECT_TRUE(wb.SettingsGrid().IsProtected());
        EXPECT_FALSE(wb.Grid(Pane::File1).IsProtected());
        // The single entry is captioned name[id] from the stored record and is unchecked, because
        // nothing has been loaded yet.
        ASSERT_EQ(wb.State().ConfigMenu.size(), 1u);
        EXPECT_EQ(wb.State().ConfigMenu[0].Caption, "月报[000007]");
        EXPECT_FALSE(wb.State().ConfigMenu[0].Checked);
        EXPECT_EQ(wb.Configs().Menu().Items().size(), 4u);
        // The settings sheet is reset with its region-action row hidden.
        EXPECT_EQ(wb.SettingsGrid().RowCount(), 13);
        EXPECT_EQ(wb.SettingsGrid().Cells(1, 1).AsString(), u"处理方式");
        EXPECT_EQ(wb.SettingsGrid().Cells(2, 10).Color(), 0x0098F887u);
        EXPECT_FALSE(wb.SettingsGrid().Rows(0).Visible());
        EXPECT_FALSE(wb.SettingsGrid().Rows(2).Visible());
        // After startup no configuration is loaded, so ConId is empty and the progress position is
        // zero.
        EXPECT_EQ(wb.State().ProgressPosition, 0);
        EXPECT_TRUE(wb.State().ConId.empty());
    }
}

// The program holds the template's layout itself: a missing or damaged "baseset.con" is rebuilt from it
// with one message, and written again next to the program where that is possible.
TEST(StartUp, AMissingOrDamagedTemplateIsRebuiltFromTheProgramsOwnLayout) {
    enum class Fault { Missing, CutShort, NotAFile };
    struct Case {
        const char* name;
        Fault fault;
        // Whether the rebuilt template can be written back; in the NotAFile case a directory
        // occupies the path, so it cannot.
        bool writtenAgain;
    };
    const Case cases[] = {
        {"missing: built and written again", Fault::Missing, true},
        {"cut in the middle of its records: built and written again", Fault::CutShort, true},
        {"a folder of that name: built, and the message says it could not be written", Fault::NotAFile,
         false},
    };
    // The reference layout is built once and every case's sheet is compared against it.
    TDezeDataGrid layout;
    BuildSettingsTemplate(layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // An empty database lets StartUp pass the database check and reach the template.
        ConfigDatabase::Create(dir.File("Pelsora.con"));
        const std::string path = dir.File("baseset.con");
        if (c.fault == Fault::CutShort) {
            WriteTemplate(dir.Path());
            std::string bytes = ReadAll(path);
            // Keeping half of the bytes, for example 500 of 1000, cuts the records partway
            // through.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
        } else if (c.fault == Fault::NotAFile) {
            std::filesystem::create_directory(path);
        }
        ScriptedUi ui;
        Workbench wb(ui, dir.Path());
        EXPECT_TRUE(wb.StartUp());
        // There must be exactly one error, and it must be the only message; rfind at position 0
        // checks that it begins with kMsgTemplateRebuilt.
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_EQ(ui.Messages, ui.Errors);
        EXPECT_EQ(ui.Errors[0].rfind(kMsgTemplateRebuilt, 0), 0u);
        // The message contains "无法写入" only when the rebuilt template could not be written back.
        EXPECT_EQ(ui.Errors[0].find("无法写入") == std::string::npos, c.writtenAgain);
        // The sheet has the template's layout and the reset's own steps.
        TDezeDataGrid& set = wb.SettingsGrid();
        ASSERT_EQ(set.RowCount(), layout.RowCount());
        // Both loops start at 1, so row 0 and column 0 are not compared.
        for (int row = 1; row < layout.RowCount(); ++row)
            for (int col = 1; col < layout.ColCount(); ++col)
                EXPECT_EQ(set.Cells(col, row).AsString(), layout.Cells(col, row).AsString())
                    << col << "," << row;
        EXPECT_EQ(set.Items(2, 1), (std::vector<std::u16string>{u"区域比较", u"列式比较"}));
        EXPECT_EQ(set.Cells(2, 10).Color(), 0x0098F887u);
        EXPECT_TRUE(set.IsProtected());
        EXPECT_TRUE(set.CellStyle(2, 6).Options & gcoLocked);
        EXPECT_FALSE(set.CellStyle(2, 4).Options & gcoLocked) << "the compared rows are typed";
        EXPECT_FALSE(set.Rows(0).Visible());
        // The file written again loads without a word next time.
        if (c.writtenAgain) {
            ScriptedUi again;
            Workbench next(again, dir.Path());
            // A new workbench resetting its settings without any message shows that the written
            // file loads again.
            next.Settings().ResetSettings();
            EXPECT_TRUE(again.Messages.empty());
            EXPECT_EQ(next.SettingsGrid().Cells(1, 1).AsString(), u"处理方式");
        }
    }
}

}  // namespace
