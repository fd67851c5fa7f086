// The comparison options in the configuration database, and databases of the version before them.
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

const std::string kOldDatabase = std::string(PELSORA_TEST_DATA) + "/app/options_v0/Pelsora.con";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The create statements of the tables earlier versions read.
std::string OldTables(SQLite::Database& db) {
    std::string out;
    SQLite::Statement q(
        db, "select sql from sqlite_master where name in ('dzwj','bjcol','sysset') order by name");
    while (q.executeStep())
        out += q.getColumn(0).getString() + "\n";
    return out;
}

class ConfigOptions : public TempDbTest {
  protected:
    // A copy of the database written before options existed.
    std::string CopyOfOld() {
        const std::string copy = path_ + ".old";
        std::filesystem::copy_file(kOldDatabase, copy);
        return copy;
    }
};

ConfigRecord WithOptions() {
    ConfigRecord r;
    r.Name = "带选项";
    r.Mode = u"列式比较";
    r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
    r.Pairs = {{TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), u"文件1设置颜色"},
               {TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"3-C"), u"文件1设置颜色", TTolerance{0.005, 0}},
               {TColumnRef::Parse(u"4-D"), TColumnRef::Parse(u"4-D"), u"文件1设置颜色", TTolerance{0, 1e-6}}};
    r.Options.IgnoreWidth = r.Options.IgnoreCase = r.Options.IgnoreSpace = r.Options.ByValue = true;
    r.Options.Tolerance = {0.01, 0.001};
    return r;
}

TEST_F(ConfigOptions, OptionsAndPairTolerancesSaveAndLoadBack) {
    const ConfigRecord r = WithOptions();
    Db().SaveConfig("000007", r);
    EXPECT_EQ(Db().LoadConfig("000007"), r);
    EXPECT_EQ(Db().SchemaVersion(), 2);

    // Saving again with every option off removes them.
    ConfigRecord off = r;
    off.Options = {};
    for (TSetupPair& p : off.Pairs)
        p.Tolerance.reset();
    Db().SaveConfig("000007", off);
    EXPECT_EQ(Db().LoadConfig("000007"), off);
}

// 比较公式 and the formula colour are columns added to the options table; a configuration that leaves
// both as they were by default keeps no options row for them.
TEST_F(ConfigOptions, FormulasAndTheirColourSaveAndLoadBack) {
    ConfigRecord r;
    r.Name = "公式";
    r.Mode = u"列式比较";
    r.Options.Formulas = true;
    Db().SaveConfig("000008", r);
    EXPECT_EQ(Db().LoadConfig("000008"), r);
    r.Options.Formulas = false;
    r.Colors.Formula = 0x00ABCDEF;
    Db().SaveConfig("000008", r);
    EXPECT_EQ(Db().LoadConfig("000008"), r);
    r.Colors.Formula = kDefaultFormulaColor;
    Db().SaveConfig("000008", r);
    EXPECT_EQ(Db().LoadConfig("000008"), r);
}

TEST_F(ConfigOptions, AnOldDatabaseLoadsWithOptionsOffAndStaysAsItWas) {
    const std::string old = CopyOfOld();
    const std::string before = Bytes(old);
    {
        ConfigDatabase db(old);
        EXPECT_EQ(db.SchemaVersion(), 0);
        const std::optional<ConfigRecord> r = db.LoadConfig("000001");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Options, TCompareOptions{});
        EXPECT_EQ(r->Alignment, TRegionAlignment{});
        ASSERT_EQ(r->Pairs.size(), 4u);
        for (const TSetupPair& p : r->Pairs)
            EXPECT_FALSE(p.Tolerance);
    }
    EXPECT_EQ(Bytes(old), before);
}

// A save adds the option tables and leaves the tables of earlier versions as they were declared, so
// those versions still read every configuration (the options aside) with their own statements.
TEST_F(ConfigOptions, ASaveKeepsTheEarlierTablesAsEarlierVersionsReadThem) {
    const std::string old = CopyOfOld();
    std::string tablesBefore;
    {
        SQLite::Database db(old);
        tablesBefore = OldTables(db);
    }
    {
        ConfigDatabase db(old);
        db.SaveConfig("000001", WithOptions());
        EXPECT_EQ(db.SchemaVersion(), 2);
    }
    SQLite::Database db(old);
    EXPECT_EQ(OldTables(db), tablesBefore);
    SQLite::Statement q(db, "select name, bj_type from dzwj where id=?");
    q.bind(1, "000001");
    ASSERT_TRUE(q.executeStep());
    SQLite::Statement pairs(db, "select count(*) from bjcol where fid='000001'");
    ASSERT_TRUE(pairs.executeStep());
    EXPECT_EQ(pairs.getColumn(0).getInt(), 3);
}

TEST_F(ConfigOptions, RegionAlignmentSavesAndLoadsBackWithOrWithoutOptions) {
    struct Case {
        const char* name;
        TRegionAlignment alignment;
        bool options;
    };
    const Case cases[] = {
        {"rows aligned, no options", {true, false}, false},
        {"columns aligned, no options", {false, true}, false},
        {"both aligned, with options", {true, true}, true},
        {"nothing aligned, with options", {false, false}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigRecord r = WithOptions();
        r.Mode = u"区域比较";
        if (!c.options)
            r.Options = {};
        r.Alignment = c.alignment;
        Db().SaveConfig("000008", r);
        EXPECT_EQ(Db().LoadConfig("000008"), r);
    }
}

// A database whose option tables were added before the region alignment: its options load as they were
// saved with nothing aligned, and a save adds the alignment beside them.
TEST_F(ConfigOptions, OptionTablesOfVersionOneLoadWithNothingAligned) {
    ConfigRecord r = WithOptions();
    Db().SaveConfig("000009", r);
    // The tables as version 1 declared them.
    Sql().exec("alter table dzwjopt drop column align_rows");
    Sql().exec("alter table dzwjopt drop column align_columns");
    Sql().exec("pragma user_version = 1");
    ASSERT_EQ(Db().LoadConfig("000009"), r);

    r.Alignment.Columns = true;
    Db().SaveConfig("000009", r);
    EXPECT_EQ(Db().LoadConfig("000009"), r);
    EXPECT_EQ(Db().SchemaVersion(), 2);
}

TEST_F(ConfigOptions, DamagedToleranceRowsReadAsNoTolerance) {
    ConfigRecord r = WithOptions();
    Db().SaveConfig("000007", r);
    Sql().exec("update dzwjopt set abs_tol=-3, rel_tol='x'");
    Sql().exec("update bjcoltol set abs_tol=1e999");
    Sql().exec("insert into bjcoltol (fid, pair, abs_tol, rel_tol) values ('000007', 99, 1, 1)");
    const std::optional<ConfigRecord> loaded = Db().LoadConfig("000007");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Options.Tolerance, TTolerance{});
    EXPECT_EQ(loaded->Pairs[1].Tolerance, (TTolerance{0, 0}));
    EXPECT_EQ(loaded->Pairs[2].Tolerance, (TTolerance{0, 1e-6}));
}

}  // namespace
