/*
 * Tests ConfigMenuModel against configurations stored with SaveConfig in a temporary database. The
 * model begins with three fixed items, and Fill adds one item per stored configuration. Each added
 * item is tagged with 1000 plus its ID's number, and the one whose number equals the current ID is
 * checked. Fill returns one message per row it skips. Choose moves the check and returns the ID as
 * stored, and a Fill that fails leaves the items as they were.
 */
#include <gtest/gtest.h>

#include "config/config_db.h"
#include "config/config_menu.h"
#include "platform/file_error.h"
#include "temp_db.h"

using namespace pelsora;
using pelsora::testing::TempDbTest;

namespace {

class ConfigMenu : public TempDbTest {
  protected:
    // Stores a record with only its name set, which is all the menu shows besides the ID.
    void Store(const std::string& id, const std::string& name) {
        ConfigRecord r;
        r.Name = name;
        Db().SaveConfig(id, r);
    }
    // Flattens the items to captions with " *" after the checked one, so a whole menu compares as
    // one vector.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const ConfigMenuEntry& item : menu.Items())
            out.push_back(item.Caption + (item.Checked ? " *" : ""));
        return out;
    }
    ConfigMenuModel menu;
};

// The two fixed captions and the separator, the head of every menu these tests expect.
const std::vector<std::string> kFixed = {"增加比较配置", "另存为新配置", "-"};

TEST_F(ConfigMenu, StartsWithTheFixedItemsOnly) {
    EXPECT_EQ(Captions(), kFixed);
    for (const ConfigMenuEntry& item : menu.Items())
        EXPECT_EQ(item.Tag, 0);
    EXPECT_TRUE(menu.Items()[2].IsSeparator());
}

TEST_F(ConfigMenu, FillListsConfigurationsWithTagsAndChecksTheCurrentOne) {
    Store("000012", "A");
    Store("000003", "配置B");
    Store("000000", "Z");
    EXPECT_TRUE(menu.Fill(Db(), "000012").empty());

    std::vector<std::string> expected = kFixed;
    expected.insert(expected.end(), {"A[000012] *", "配置B[000003]", "Z[000000]"});
    EXPECT_EQ(Captions(), expected);
    // A tag is 1000 plus the ID's value: 000012 gives 1012, 000003 gives 1003 and 000000 gives
    // 1000.
    EXPECT_EQ(menu.Items()[3].Tag, 1012);
    EXPECT_EQ(menu.Items()[4].Tag, 1003);
    EXPECT_EQ(menu.Items()[5].Tag, 1000);

    // The check compares values: "12" names the same configuration as "000012".
    menu.Fill(Db(), "12");
    EXPECT_TRUE(menu.Items()[3].Checked);
    // Refilling replaces every configuration item (tag 1000 included) and keeps the fixed ones.
    menu.Fill(Db(), "");
    expected[3] = "A[000012]";
    EXPECT_EQ(Captions(), expected);
    // A current ID that is not a number checks nothing.
    menu.Fill(Db(), "PZ12");
    EXPECT_EQ(Captions(), expected);
}

// x12 is skipped because it is not a number, and -5 is skipped as well. Each skipped row yields
// one message holding name[id], in the order the rows were stored here.
TEST_F(ConfigMenu, RowsWhoseIdIsNotANumberAreSkippedWithAMessage) {
    Store("000001", "好");
    Store("x12", "坏");
    Store("-5", "负");
    Store("000002", "也好");
    std::vector<std::string> messages;
    for (const TText& message : menu.Fill(Db(), "000002"))
        messages.push_back(message.Chinese());

    std::vector<std::string> expected = kFixed;
    expected.insert(expected.end(), {"好[000001]", "也好[000002] *"});
    EXPECT_EQ(Captions(), expected);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("坏[x12]"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("负[-5]"), std::string::npos) << messages[1];
}

TEST_F(ConfigMenu, ChooseMovesTheCheckAndGivesTheIdToLoad) {
    Store("000012", "A");
    Store("000013", "B");
    Store("7", "短");
    menu.Fill(Db(), "000013");

    // Index 3 is the first configuration item, and choosing it moves the check there from 000013.
    EXPECT_EQ(menu.Choose(3), "000012");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"增加比较配置", "另存为新配置", "-", "A[000012] *",
                                                    "B[000013]", "短[7]"}));
    // An ID stored without its zeros is loaded as stored.
    EXPECT_EQ(menu.Choose(5), "7");
    EXPECT_TRUE(Db().LoadConfig(*menu.Choose(5)));

    const std::vector<std::string> before = Captions();
    // Indices 0 to 2 are the fixed items and 99 lies past the end. All four give nullopt and leave
    // the check where it was.
    for (size_t fixed : {size_t{0}, size_t{1}, size_t{2}, size_t{99}})
        EXPECT_EQ(menu.Choose(fixed), std::nullopt);
    EXPECT_EQ(Captions(), before);
}

// Choose works from the menu items alone. It returns the ID and keeps the item checked though the
// row is gone, and only LoadConfig reports nullopt.
TEST_F(ConfigMenu, ChoosingADeletedConfigurationKeepsTheCheckAndLoadsNothing) {
    Store("000012", "A");
    menu.Fill(Db(), "");
    Sql().exec("delete from dzwj");
    std::optional<std::string> id = menu.Choose(3);
    ASSERT_EQ(id, "000012");
    EXPECT_EQ(Db().LoadConfig(*id), std::nullopt);
    EXPECT_TRUE(menu.Items()[3].Checked);
}

// Fill must not touch the items until the read has succeeded, so the throw leaves the earlier
// captions in place.
TEST_F(ConfigMenu, DatabaseFailureLeavesTheMenuAsItWas) {
    Store("000012", "A");
    menu.Fill(Db(), "000012");
    const std::vector<std::string> before = Captions();
    Sql().exec("drop table dzwj");
    EXPECT_THROW(menu.Fill(Db(), "000012"), EFileError);
    EXPECT_EQ(Captions(), before);
}

}  // namespace
