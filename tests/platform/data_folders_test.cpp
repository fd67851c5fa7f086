/*
 * Tests DataFolders, which works out from the program's folder where data and configuration live
 * and fills a per-user data folder from the shipped files. It also tests DesktopUiLanguage, which
 * picks the interface language from locale variables. The fixture builds an installed layout under
 * a fresh temporary root, points HOME inside it and clears both XDG variables. Environment records
 * each variable it changes and puts it back when it goes out of scope, so a test can nest its own
 * changes inside the fixture's.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/program_dir.h"
#include "platform/ui_language.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

using namespace pelsora;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
  public:
    // The old value is saved before the change, including whether the variable was unset, so the
    // destructor can restore either state.
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        // Restoring in reverse means a variable set twice ends with its value from before the
        // first Set, not the one in between.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DataFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a string literal.
        char name[] = "/tmp/pelsora-folders-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        // An installed program: prefix/bin without files of its own, the shipped files in
        // prefix/share/pelsora.
        fs::create_directories(root + "/usr/bin");
        fs::create_directories(root + "/usr/share/pelsora/examples");
        test::WriteFile(root + "/usr/share/pelsora/Pelsora.con", "demo");
        test::WriteFile(root + "/usr/share/pelsora/baseset.con", "template");
        test::WriteFile(root + "/usr/share/pelsora/examples/a.xls", "book");
        // The shipped database is made read-only so the first test can show that the user's copy
        // can still be written.
        fs::permissions(root + "/usr/share/pelsora/Pelsora.con", fs::perms::owner_read);
        env.Set("HOME", root + "/home");
        // With both XDG variables unset, the folders fall back to .local/share and .config under
        // HOME.
        env.Set("XDG_DATA_HOME", std::nullopt);
        env.Set("XDG_CONFIG_HOME", std::nullopt);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
    Environment env;
};

TEST_F(DataFoldersTest, InstalledProgramFillsTheUsersDataFolderOnceAndKeepsTheUsersFiles) {
    const TDataFolders first = DataFolders(root + "/usr/bin");
    EXPECT_TRUE(first.PerUser);
    EXPECT_EQ(first.Data, root + "/home/.local/share/pelsora");
    EXPECT_EQ(first.Config, root + "/home/.config/pelsora");
    EXPECT_TRUE(fs::is_directory(first.Config));
    EXPECT_EQ(test::ReadFile(first.Data + "/Pelsora.con"), "demo");
    EXPECT_EQ(test::ReadFile(first.Data + "/baseset.con"), "template");
    EXPECT_EQ(test::ReadFile(first.Data + "/examples/a.xls"), "book");
    EXPECT_NE(::access((first.Data + "/Pelsora.con").c_str(), W_OK), -1) << "the user's copy can be written";

    // The user's own database is never replaced; a file that went missing comes back.
    test::WriteFile(first.Data + "/Pelsora.con", "mine");
    // Removing a file while the database stays shows that a folder with a database is left alone,
    // not patched.
    fs::remove(first.Data + "/baseset.con");
    DataFolders(root + "/usr/bin");
    EXPECT_EQ(test::ReadFile(first.Data + "/Pelsora.con"), "mine");
    EXPECT_FALSE(fs::exists(first.Data + "/baseset.con")) << "only a folder without a database is filled";
    // With the database gone, the next call copies the shipped files again, which brings
    // baseset.con back too.
    fs::remove(first.Data + "/Pelsora.con");
    DataFolders(root + "/usr/bin");
    EXPECT_EQ(test::ReadFile(first.Data + "/Pelsora.con"), "demo");
    EXPECT_EQ(test::ReadFile(first.Data + "/baseset.con"), "template");
    EXPECT_TRUE(fs::is_empty(root + "/usr/bin")) << "nothing written next to the program";
}

TEST_F(DataFoldersTest, XdgFoldersWhenSetAbsoluteHomeOtherwise) {
    struct Case {
        const char* name;
        std::optional<std::string> data, config;
        std::string wantData, wantConfig;
    };
    const std::vector<Case> cases = {
        {"set", root + "/d", root + "/c", root + "/d/pelsora", root + "/c/pelsora"},
        {"relative values are ignored", std::string("rel/d"), std::string("rel/c"),
         root + "/home/.local/share/pelsora", root + "/home/.config/pelsora"},
        {"empty values are ignored", std::string(), std::string(), root + "/home/.local/share/pelsora",
         root + "/home/.config/pelsora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local Environment per case undoes that case's XDG values before the next case runs;
        // the fixture's env restores the outer values afterwards.
        Environment local;
        local.Set("XDG_DATA_HOME", c.data);
        local.Set("XDG_CONFIG_HOME", c.config);
        const TDataFolders f = DataFolders(root + "/usr/bin");
        EXPECT_EQ(f.Data, c.wantData);
        EXPECT_EQ(f.Config, c.wantConfig);
        // Each case's data folder ends up with the shipped database, whether the folder is new or
        // is the default one filled by an earlier case.
        EXPECT_EQ(test::ReadFile(f.Data + "/Pelsora.con"), "demo");
    }
}

TEST_F(DataFoldersTest, ProgramInAWritableFolderOfItsOwnKeepsItsFilesThere) {
    const std::string portable = root + "/portable";
    fs::create_directories(portable);
    // Here the folder can be written and holds baseset.con, and DataFolders keeps the data in it
    // with no config folder.
    test::WriteFile(portable + "/baseset.con", "template");
    const TDataFolders f = DataFolders(portable);
    EXPECT_FALSE(f.PerUser);
    EXPECT_EQ(f.Data, portable);
    EXPECT_TRUE(f.Config.empty());
    EXPECT_FALSE(fs::exists(root + "/home")) << "no per-user folder made";
}

TEST_F(DataFoldersTest, ProgramFolderThatCannotBeWrittenGoesPerUser) {
    const std::string locked = root + "/locked";
    fs::create_directories(locked);
    test::WriteFile(locked + "/baseset.con", "template");
    // Declared outside the block so the result outlives the permission changes made inside it.
    std::optional<TDataFolders> f;
    {
        test::TUnprivileged user({root});
        // Read and execute only: the folder can be listed, but nothing can be created in it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        f = DataFolders(locked);
        // Write permission is put back inside the block so TearDown can remove the folder.
        fs::permissions(locked, fs::perms::owner_all);
    }
    EXPECT_TRUE(f->PerUser);
    EXPECT_EQ(f->Data, root + "/home/.local/share/pelsora");
}

// The cases show the order LC_ALL, then LC_MESSAGES, then LANG, with an empty value skipped.
// English is chosen only when the language part is exactly en: eng_XX, C.UTF-8 and no variable set
// all give Chinese.
TEST(UiLanguage, EnglishOnlyForAnEnglishMessagesLocale) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        TUiLanguage want;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::string("en_US.UTF-8"), TUiLanguage::English},
        {std::nullopt, std::nullopt, std::string("en"), TUiLanguage::English},
        {std::nullopt, std::nullopt, std::string("en_GB"), TUiLanguage::English},
        {std::nullopt, std::nullopt, std::string("zh_CN.UTF-8"), TUiLanguage::Chinese},
        {std::nullopt, std::nullopt, std::string("C.UTF-8"), TUiLanguage::Chinese},
        {std::nullopt, std::nullopt, std::string("eng_XX"), TUiLanguage::Chinese},
        {std::nullopt, std::nullopt, std::nullopt, TUiLanguage::Chinese},
        {std::nullopt, std::string("zh_CN.UTF-8"), std::string("en_US.UTF-8"), TUiLanguage::Chinese},
        {std::string("en_US.UTF-8"), std::string("zh_CN.UTF-8"), std::string("zh_CN.UTF-8"),
         TUiLanguage::English},
        {std::string(), std::nullopt, std::string("en_US.UTF-8"), TUiLanguage::English},
    };
    for (const Case& c : cases) {
        // Unset variables show as a dash in the trace.
        SCOPED_TRACE(c.all.value_or("-") + " " + c.messages.value_or("-") + " " + c.lang.value_or("-"));
        Environment env;
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(DesktopUiLanguage(), c.want);
    }
}

}  // namespace
