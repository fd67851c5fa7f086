/*
 * Tests ConfigDatabase, which saves a configuration record under an id as one dzwj row plus bjcol
 * rows for its column pairs, loads it back, lists the saved ids with their names, and turns SQLite
 * failures into EFileError kinds. Each TempDbTest case goes through Db() and also reads the tables
 * directly through Sql(), so it can check both what a load returns and the columns as stored. A
 * save must replace the earlier pair rows of its own id only, and a failed save must leave both
 * tables as they were. Opening needs an existing database file.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "config/config_db.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "temp_db.h"

using namespace pelsora;
using pelsora::testing::TempDbTest;

namespace {

// Every field gets its own value, so a round trip that dropped or swapped fields would show;
// File2.Key2 is 0, so a zero number must survive too, and three pairs make their order part of the
// check.
ConfigRecord KeyedRecord() {
    ConfigRecord r;
    r.Name = "月度对账";
    r.File1.Name = "/data/报表 一.xls";
    r.File1.Sheet = 1;
    r.File2.Name = "/data/report2.xls";
    r.File2.Sheet = 2;
    r.Mode = u"列式比较";
    r.RegionAction = u"";
    r.File1.FirstRow = TSetupNumber::Of(2);
    r.File1.LastRow = TSetupNumber::Of(500);
    r.File2.FirstRow = TSetupNumber::Of(3);
    r.File2.LastRow = TSetupNumber::Of(480);
    r.File1.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = TSetupNumber::Of(4);
    r.File2.Key1 = TSetupNumber::Of(2);
    r.File2.Key2 = TSetupNumber::Of(0);
    r.Colors.Differ = 0x000000FF;
    r.Colors.NoPartner = 0x0000FFFF;
    r.Colors.Same = 0x0098F887;
    r.Pairs = {{TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"5-E"), u"更新文件1"},
               {TColumnRef::Parse(u"4-D"), TColumnRef::Parse(u"6-F"), u"文件1设置颜色"},
               {TColumnRef::Parse(u"7-G"), TColumnRef::Parse(u"7-G"), u"文件2比对并设置颜色"}};
    return r;
}

// Built on KeyedRecord so only the mode, the region action and the empty pair list differ;
// RegionModeStoresNoPairRowsAndDropsEarlierOnes relies on this record having no pairs.
ConfigRecord RegionRecord() {
    ConfigRecord r = KeyedRecord();
    r.Mode = u"区域比较";
    r.RegionAction = u"更改并标色";
    r.Pairs.clear();
    return r;
}

// Reads an id's bjcol rows straight from the table in rowid order, so pair order counts in the
// comparison, and turns each stored text back into UTF-16 with FromStored and Utf8ToUtf16 before
// parsing the column references.
std::vector<TSetupPair> StoredPairs(SQLite::Database& db, const std::string& id) {
    std::vector<TSetupPair> out;
    SQLite::Statement q(db, "select bj_fieldcol, dz_fieldcol, cltype from bjcol where fid=? order by rowid");
    q.bind(1, ToStored(id));
    while (q.executeStep())
        out.push_back({TColumnRef::Parse(Utf8ToUtf16(FromStored(q.getColumn(0).getString()))),
                       TColumnRef::Parse(Utf8ToUtf16(FromStored(q.getColumn(1).getString()))),
                       Utf8ToUtf16(FromStored(q.getColumn(2).getString()))});
    return out;
}

class ConfigDb : public TempDbTest {};

TEST_F(ConfigDb, SaveThenLoadGivesEveryFieldBackAndStoresTextsAsCp936) {
    ConfigRecord r = KeyedRecord();
    Db().SaveConfig("000001", r);
    EXPECT_EQ(Db().LoadConfig("000001"), r);

    // typeof(sheet1) shows the sheet number is stored as an SQLite integer rather than text, while
    // names and paths must equal the bytes Codepage::FromUnicode makes of them.
    SQLite::Statement q(Sql(), "select name, bjwj, sheet1, bj_row_end, typeof(sheet1) from dzwj where id=?");
    q.bind(1, "000001");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), Codepage::FromUnicode(u"月度对账"));
    EXPECT_EQ(q.getColumn(1).getString(), Codepage::FromUnicode(u"/data/报表 一.xls"));
    EXPECT_EQ(q.getColumn(2).getInt(), 1);
    EXPECT_EQ(q.getColumn(3).getInt(), 500);
    EXPECT_EQ(q.getColumn(4).getString(), "integer");
    EXPECT_EQ(StoredPairs(Sql(), "000001"), r.Pairs);
}

// Another id is saved in between, so the check shows that overwriting 000001 leaves one dzwj row
// for it, replaces its three pairs with the two new ones rather than adding up to five, and leaves
// 000002 alone.
TEST_F(ConfigDb, SavingTwiceUnderOneIdUpdatesTheRowAndReplacesThePairs) {
    Db().SaveConfig("000001", KeyedRecord());
    ConfigRecord other = KeyedRecord();
    other.Name = "其他";
    Db().SaveConfig("000002", other);

    ConfigRecord second = KeyedRecord();
    second.Name = "改名";
    second.File1.LastRow = TSetupNumber::Of(9);
    second.Pairs = {{TColumnRef::Parse(u"9-I"), TColumnRef::Parse(u"1-A"), u"更新文件2"},
                    {TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), u"文件2设置颜色"}};
    Db().SaveConfig("000001", second);

    EXPECT_EQ(Count("select count(*) from dzwj where id=?", "000001"), 1);
    EXPECT_EQ(StoredPairs(Sql(), "000001"), second.Pairs);
    EXPECT_EQ(Db().LoadConfig("000001"), second);
    EXPECT_EQ(Db().LoadConfig("000002"), other) << "another configuration's rows stay";
}

// A keyed save leaves 3 pair rows; saving the region record under the same id must bring that
// count to 0, not merely add nothing.
TEST_F(ConfigDb, RegionModeStoresNoPairRowsAndDropsEarlierOnes) {
    Db().SaveConfig("000001", KeyedRecord());
    ASSERT_EQ(Count("select count(*) from bjcol where fid=?", "000001"), 3);
    Db().SaveConfig("000001", RegionRecord());
    EXPECT_EQ(Count("select count(*) from bjcol where fid=?", "000001"), 0);
    EXPECT_EQ(Db().LoadConfig("000001"), RegionRecord());
}

// kColorWindow and kColorWindowText are stored as 0x00FFFFFF and 0, so the save writes plain RGB
// values; a load gives those RGB values back rather than the constants that were saved.
TEST_F(ConfigDb, ColoursAreStoredAsRgbAndRestoredAsStored) {
    ConfigRecord r = KeyedRecord();
    r.Colors.Differ = kColorWindow;         // window background: white
    r.Colors.NoPartner = kColorWindowText;  // window text: black
    r.Colors.Same = 0x0098F887;
    Db().SaveConfig("000001", r);

    SQLite::Statement q(Sql(), "select color_noeq, color_noin, color_eq from dzwj where id=?");
    q.bind(1, "000001");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getInt64(), 0x00FFFFFF);
    EXPECT_EQ(q.getColumn(1).getInt64(), 0);
    EXPECT_EQ(q.getColumn(2).getInt64(), 0x0098F887);

    std::optional<ConfigRecord> loaded = Db().LoadConfig("000001");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Colors.Differ, 0x00FFFFFFu);
    EXPECT_EQ(loaded->Colors.NoPartner, 0u);
    EXPECT_EQ(loaded->Colors.Same, 0x0098F887u);
}

// An unknown id and an empty id both load as std::nullopt rather than throwing.
TEST_F(ConfigDb, MissingIdLoadsNothing) {
    Db().SaveConfig("000001", KeyedRecord());
    EXPECT_EQ(Db().LoadConfig("000002"), std::nullopt);
    EXPECT_EQ(Db().LoadConfig(""), std::nullopt);
}

// An id full of quotes must act as an ordinary id: it loads its own record, leaves 000001 loading
// its own, and counts as a second entry in the list.
TEST_F(ConfigDb, QuotesInIdsAreDataNotSql) {
    const std::string id = "1' or '1'='1";
    Db().SaveConfig("000001", KeyedRecord());
    Db().SaveConfig(id, RegionRecord());
    EXPECT_EQ(Db().LoadConfig(id), RegionRecord());
    EXPECT_EQ(Db().LoadConfig("000001"), KeyedRecord());
    EXPECT_EQ(Db().ListConfigs().size(), 2u);
}

// Saving with an empty id throws EFileError carrying kMsgNoCurrentConfig and writes nothing, so
// the list stays empty.
TEST_F(ConfigDb, EmptyIdIsRefusedWithItsMessage) {
    try {
        Db().SaveConfig("", KeyedRecord());
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), kMsgNoCurrentConfig);
    }
    EXPECT_TRUE(Db().ListConfigs().empty());
}

// A failure anywhere in a save leaves the stored configuration as it was and reports SQLite's message.
TEST_F(ConfigDb, FailedSaveLeavesTheStoredConfigurationAsItWas) {
    // Each case spoils a database holding a good save, then saves a changed record. The trigger
    // aborts only the extra pair whose action is boom, so that save fails at its last insert,
    // after the dzwj update and the pair delete; the other cases remove bjcol or rebuild dzwj with
    // just id and name.
    struct Case {
        const char* what;
        const char* sabotage;
        const char* message;
    } cases[] = {
        {"pair insert rejected after dzwj and the delete ran",
         "create trigger no_boom before insert on bjcol when new.cltype = 'boom' "
         "begin select raise(abort, 'pair rejected'); end",
         "pair rejected"},
        {"bjcol table missing", "drop table bjcol", "no such table: bjcol"},
        {"dzwj column missing",
         "create table d2 as select id, name from dzwj; drop table dzwj; alter table d2 rename to dzwj",
         "no such column"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file per case, numbered by n, keeps one case's damage from reaching the next.
        ConfigDatabase db = ConfigDatabase::Create((dir_ / ("case" + std::to_string(++n) + ".con")).string());
        db.SaveConfig("000001", KeyedRecord());
        db.Handle().exec(c.sabotage);

        ConfigRecord changed = KeyedRecord();
        changed.Name = "changed";
        changed.Pairs.push_back({TColumnRef::Parse(u"1-A"), TColumnRef::Parse(u"1-A"), u"boom"});
        try {
            db.SaveConfig("000001", changed);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            // The message is matched as a substring because DatabaseError adds the SQLite code
            // after SQLite's own words.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Exactly one dzwj row must remain and it must still carry the first save's name.
        SQLite::Statement row(db.Handle(), "select name from dzwj");
        ASSERT_TRUE(row.executeStep());
        EXPECT_EQ(FromStored(row.getColumn(0).getString()), KeyedRecord().Name);
        EXPECT_FALSE(row.executeStep());
        // In the case that dropped bjcol there are no pair rows to check.
        if (db.Handle().tableExists("bjcol")) {
            EXPECT_EQ(StoredPairs(db.Handle(), "000001"), KeyedRecord().Pairs);
        }
    }
}

// 000007 is saved before 000003, so a list in id order would fail; the list keeps the order of
// saving.
TEST_F(ConfigDb, ListGivesIdsAndNamesInStoredOrder) {
    ConfigRecord a = KeyedRecord(), b = RegionRecord();
    a.Name = "甲";
    b.Name = "乙";
    Db().SaveConfig("000007", a);
    Db().SaveConfig("000003", b);
    std::vector<ConfigListEntry> list = Db().ListConfigs();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "000007");
    EXPECT_EQ(list[0].name, "甲");
    EXPECT_EQ(list[1].id, "000003");
    EXPECT_EQ(list[1].name, "乙");
}

// A missing path throws and leaves no file behind, a text file throws, and reopening the test
// database at path_ works and lists no configurations.
TEST_F(ConfigDb, OpeningNeverCreatesAFileAndRejectsNonDatabases) {
    const std::string missing = (dir_ / "none.con").string();
    EXPECT_THROW(ConfigDatabase{missing}, EFileError);
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string junk = (dir_ / "junk.con").string();
    std::ofstream(junk) << "this is not a database file, just some text that is long enough to have a header";
    EXPECT_THROW(ConfigDatabase{junk}, EFileError);

    ConfigDatabase reopened(path_);
    EXPECT_TRUE(reopened.ListConfigs().empty());
}

// SQLite's result code, primary or extended, names the kind of failure; its message and code stay
// beside the kind's words.
TEST(DatabaseErrors, SQLiteResultCodesNameTheKind) {
    // Extended codes such as SQLITE_BUSY_SNAPSHOT and SQLITE_READONLY_DBMOVED keep their primary
    // code in the low byte, and each must give the same kind as its primary code; SQLITE_ERROR
    // counts as damage.
    struct Case {
        const char* name;
        int code;
        TFileErrorKind kind;
    };
    const Case cases[] = {
        {"another program writes", SQLITE_BUSY, TFileErrorKind::DatabaseBusy},
        {"busy, extended code", SQLITE_BUSY_SNAPSHOT, TFileErrorKind::DatabaseBusy},
        {"a table locked", SQLITE_LOCKED, TFileErrorKind::DatabaseBusy},
        {"read-only", SQLITE_READONLY, TFileErrorKind::DatabaseReadOnly},
        {"read-only, extended code", SQLITE_READONLY_DBMOVED, TFileErrorKind::DatabaseReadOnly},
        {"damaged", SQLITE_CORRUPT, TFileErrorKind::DatabaseDamaged},
        {"not a database", SQLITE_NOTADB, TFileErrorKind::DatabaseDamaged},
        {"a table missing", SQLITE_ERROR, TFileErrorKind::DatabaseDamaged},
        {"out of memory", SQLITE_NOMEM, TFileErrorKind::OutOfMemory},
        {"the disk full", SQLITE_FULL, TFileErrorKind::SaveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseErrorKind(c.code), c.kind);
        const EFileError e = DatabaseError("some words", c.code);
        EXPECT_EQ(e.Kind(), c.kind);
        // The message is the given words followed by the code in the form " (SQLite N)".
        EXPECT_EQ(std::string(e.what()), "some words (SQLite " + std::to_string(c.code) + ")");
    }
}

// A second connection holding an exclusive transaction makes the save fail as DatabaseBusy with
// code 5, which is SQLITE_BUSY; the inner block rolls back and closes that connection before the
// junk file is tried, which must fail with code 26, SQLITE_NOTADB.
TEST_F(ConfigDb, ADatabaseAnotherProgramHoldsIsBusyAndAJunkFileIsDamaged) {
    {
        SQLite::Database other(path_, SQLite::OPEN_READWRITE);
        other.exec("begin exclusive");
        try {
            Db().SaveConfig("000001", KeyedRecord());
            ADD_FAILURE() << "saved past an exclusive lock";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Kind(), TFileErrorKind::DatabaseBusy) << e.what();
            EXPECT_NE(std::string(e.what()).find("(SQLite 5)"), std::string::npos) << e.what();
        }
        other.exec("rollback");
    }
    const std::string junk = (dir_ / "junk.con").string();
    std::ofstream(junk) << "this is not a database file, just some text that is long enough to have a header";
    try {
        ConfigDatabase{junk};
        ADD_FAILURE() << "opened a text file";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::DatabaseDamaged) << e.what();
        EXPECT_NE(std::string(e.what()).find("(SQLite 26)"), std::string::npos) << e.what();
    }
}

}  // namespace
