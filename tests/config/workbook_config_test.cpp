// Configurations of whole workbooks in the configuration database.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/config_db.h"
#include "temp_db.h"

using namespace pelsora;
using pelsora::testing::TempDbTest;

namespace {

// The database file is only ever copied, so the tests never write to this file.
const std::string kOldDatabase = std::string(PELSORA_TEST_DATA) + "/app/options_v0/Pelsora.con";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sheet names with a comma, an equals sign and non-ASCII letters check that such text survives
// being stored and read back.
ConfigRecord WholeWorkbooks() {
    ConfigRecord r;
    r.Name = "整个工作簿";
    r.File1.Name = "/data/旧.xlsx";
    r.File2.Name = "/data/新.xlsx";
    r.Mode = u"列式比较";
    r.Options.IgnoreCase = true;
    r.Workbook = TWorkbookSetup{2, {TKeyKind::Columns, {"编号"}}, {{"旧表", "新表"}, {"a=b, c", "Ω"}}};
    return r;
}

class WorkbookConfig : public TempDbTest {};

// Version 3 comes with the workbook save. Saving the same ID without Workbook must delete its
// dzwjbookpair rows, not leave them behind.
TEST_F(WorkbookConfig, AWholeWorkbookConfigurationSavesAndLoadsBack) {
    const ConfigRecord r = WholeWorkbooks();
    Db().SaveConfig("000009", r);
    EXPECT_EQ(Db().LoadConfig("000009"), r);
    EXPECT_EQ(Db().SchemaVersion(), 3);

    // Saved again as a configuration of one sheet pair, it loses its workbook rows.
    ConfigRecord one = r;
    one.Workbook.reset();
    Db().SaveConfig("000009", one);
    EXPECT_EQ(Db().LoadConfig("000009"), one);
    SQLite::Statement q(Db().Handle(), "select count(*) from dzwjbookpair where fid='000009'");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getInt(), 0);
}

// Without a workbook the save creates no dzwjbook table and the version stays at 2.
TEST_F(WorkbookConfig, ConfigurationsOfOneSheetPairAddNoTables) {
    ConfigRecord r = WholeWorkbooks();
    r.Workbook.reset();
    Db().SaveConfig("000010", r);
    EXPECT_EQ(Db().LoadConfig("000010"), r);
    EXPECT_FALSE(Db().Handle().tableExists("dzwjbook"));
    EXPECT_EQ(Db().SchemaVersion(), 2);
}

// Opening and loading alone must leave the file byte for byte the same. Only the later save adds
// the workbook tables.
TEST_F(WorkbookConfig, AnOldDatabaseLoadsAsBeforeAndStaysUntouchedUntilSaved) {
    const std::string old = path_ + ".old";
    std::filesystem::copy_file(kOldDatabase, old);
    const std::string before = Bytes(old);
    {
        ConfigDatabase db(old);
        const std::optional<ConfigRecord> r = db.LoadConfig("000001");
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->Workbook);
    }
    EXPECT_EQ(Bytes(old), before);
    {
        ConfigDatabase db(old);
        ConfigRecord r = *db.LoadConfig("000001");
        // An empty TWorkbookSetup still counts as a workbook configuration, so saving it raises
        // the version to 3.
        r.Workbook = TWorkbookSetup{};
        db.SaveConfig("000001", r);
        EXPECT_EQ(db.LoadConfig("000001"), r);
        EXPECT_EQ(db.SchemaVersion(), 3);
    }
}

// The key column of `dzwjbook` keeps the text earlier versions wrote: every text reads as a typed key and
// is written back as it was, the ones a run refuses (three columns, an empty name) included.
TEST_F(WorkbookConfig, TheStoredKeyReadsAsATypedKeyAndWritesBackTheSameText) {
    struct Case {
        const char* stored;
        TWorkbookKey key;
    };
    // Only the empty text is None and only exactly "auto" is Auto. Any other text, case or space
    // variants included, is split at commas into column names, empty names kept.
    const Case cases[] = {
        {"", {TKeyKind::None, {}}},
        {"auto", {TKeyKind::Auto, {}}},
        {"编号", {TKeyKind::Columns, {"编号"}}},
        {"A,B", {TKeyKind::Columns, {"A", "B"}}},
        {"A,B,C", {TKeyKind::Columns, {"A", "B", "C"}}},
        {"A,", {TKeyKind::Columns, {"A", ""}}},
        {",", {TKeyKind::Columns, {"", ""}}},
        {"AUTO", {TKeyKind::Columns, {"AUTO"}}},
        {" auto", {TKeyKind::Columns, {" auto"}}},
    };
    // The first save creates the dzwjbook row that the loop then overwrites directly.
    ConfigRecord r = WholeWorkbooks();
    Db().SaveConfig("000011", r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ParseWorkbookKey(c.stored), c.key);
        EXPECT_EQ(StoredWorkbookKey(c.key), c.stored);

        // Writing the raw text bypasses SaveConfig, so the load parses exactly the stored form.
        SQLite::Statement put(Db().Handle(), "update dzwjbook set key_columns=? where fid='000011'");
        put.bind(1, c.stored);
        put.exec();
        const std::optional<ConfigRecord> loaded = Db().LoadConfig("000011");
        ASSERT_TRUE(loaded && loaded->Workbook);
        EXPECT_EQ(loaded->Workbook->key, c.key);
        // Saving the loaded record must put back the same text, so parsing and storing round-trip
        // for every case.
        Db().SaveConfig("000011", *loaded);
        SQLite::Statement get(Db().Handle(), "select key_columns from dzwjbook where fid='000011'");
        ASSERT_TRUE(get.executeStep());
        EXPECT_EQ(get.getColumn(0).getString(), c.stored);
    }
}

}  // namespace
