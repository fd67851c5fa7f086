// pelsora-cli in a real git repository: `pelsora-cli diff` as git's external diff driver and
// `pelsora-cli dump --text` as its textconv filter, set up as the README says, over .xlsx, .xls and .csv
// files that change, one workbook deleted and one added.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

class CliGit : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.File("repo"));
        Git("init -q");
        Git("config user.email t@example.invalid");
        Git("config user.name t");
        // The lines the README gives, with the program's path.
        test::WriteFile(Repo(".gitattributes"),
                        "*.xlsx diff=pelsora\n*.xls diff=pelsora\n*.csv diff=pelsora\n");
        Git("config diff.pelsora.command " + test::Quote(test::Quote(PELSORA_CLI) + " diff"));
        Git("config diff.pelsora.textconv " + test::Quote(test::Quote(PELSORA_CLI) + " dump --text"));
        Git("config diff.pelsora.binary false");
    }

    std::string Repo(const std::string& name) const { return dir_.File("repo/" + name); }

    // git's standard output, run in the repository under a Chinese locale, no pager, no user config.
    std::string Git(const std::string& args) {
        return test::CommandOutput("cd " + test::Quote(dir_.File("repo")) +
                                   " && env -u NO_COLOR HOME=" + test::Quote(dir_.File("home")) +
                                   " XDG_DATA_HOME=" + test::Quote(dir_.File("home/data")) +
                                   " XDG_CONFIG_HOME=" + test::Quote(dir_.File("home/config")) +
                                   " GIT_CONFIG_NOSYSTEM=1 LC_ALL= LANG=zh_CN.UTF-8 git --no-pager " + args +
                                   " 2>&1");
    }

    void Copy(const std::string& from, const std::string& to) {
        std::filesystem::copy_file(std::string(PELSORA_TEST_DATA) + "/" + from, Repo(to),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    TempDir dir_{"pelsora-cli-git"};
};

TEST_F(CliGit, DiffStatAndLogShowRowsAndCells) {
    Copy("cli/diff_old.xlsx", "book.xlsx");
    Copy("cli/diff_old.xlsx", "gone.xlsx");
    Copy("app/books_old.xls", "stock.xls");
    test::WriteFile(Repo("prices.csv"), "编号,名称,单价\nA1,x,1.5\nA2,y,7\n");
    Git("add -A");
    Git("commit -q -m one");
    Copy("cli/diff_new.xlsx", "book.xlsx");
    Copy("app/books_new.xlsx", "added.xlsx");
    Copy("app/books_new.xls", "stock.xls");
    std::filesystem::remove(Repo("gone.xlsx"));
    test::WriteFile(Repo("prices.csv"), "编号,名称,单价\nA1,x,1.5\nA2,y,8\n");

    // The working tree against the last commit: the changed files, cell by cell.
    const std::string worktree = Git("diff");
    EXPECT_NE(worktree.find("--- a/book.xlsx\n+++ b/book.xlsx\n=== 工作表 库存 = 库存\n"), std::string::npos)
        << worktree;
    EXPECT_NE(worktree.find("  单价：3.5 → 3.8\n"), std::string::npos) << worktree;
    EXPECT_NE(worktree.find("--- a/prices.csv\n+++ b/prices.csv\n"), std::string::npos) << worktree;
    EXPECT_NE(worktree.find("  单价：7 → 8\n"), std::string::npos) << worktree;
    EXPECT_NE(worktree.find("--- a/stock.xls\n+++ b/stock.xls\n"), std::string::npos) << worktree;
    EXPECT_EQ(worktree.find("Binary files"), std::string::npos) << worktree;

    Git("add -A");
    Git("commit -q -m two");
    const std::string commits = Git("diff HEAD~1 HEAD");
    EXPECT_NE(commits.find("--- /dev/null\n+++ b/added.xlsx\n+ 第 1 行："), std::string::npos) << commits;
    EXPECT_NE(commits.find("--- a/gone.xlsx\n+++ /dev/null\n- 第 1 行：编号 | 品名 | 单价\n"),
              std::string::npos)
        << commits;
    EXPECT_NE(commits.find("  单价：3.5 → 3.8\n"), std::string::npos) << commits;

    // --stat and log -p read the files through the textconv filter: a changed row is a changed line.
    const std::string stat = Git("diff --stat HEAD~1 HEAD");
    for (const char* file : {"added.xlsx", "book.xlsx", "gone.xlsx", "prices.csv", "stock.xls"})
        EXPECT_NE(stat.find(file), std::string::npos) << file << "\n" << stat;
    EXPECT_EQ(stat.find("Bin "), std::string::npos) << stat;
    EXPECT_NE(stat.find("5 files changed"), std::string::npos) << stat;
    const std::string log = Git("log -p");
    EXPECT_NE(log.find("\n-A01 | 苹果 | 3.5\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n+A01 | 苹果 | 3.8\n"), std::string::npos) << log;
    EXPECT_NE(log.find("-A2 | y | 7\n+A2 | y | 8\n"), std::string::npos) << log;
    EXPECT_NE(log.find("+[库存]\n+编号 | 品名 | 单价\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Binary files"), std::string::npos) << log;
}

}  // namespace
