// docs/cli.md is made from pelsora-cli's --help texts by scripts/cli_reference: the committed page says
// what the program does.
#include <gtest/gtest.h>

#include "cli_run.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

TEST(CliReference, TheCommittedPageIsTheOneTheHelpTextsMake) {
    const std::string source = std::string(PELSORA_TEST_DATA) + "/../..";
    const std::string made = test::CommandOutput("bash " + test::Quote(source + "/scripts/cli_reference") +
                                                 " " + test::Quote(PELSORA_CLI));
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made, test::ReadFile(source + "/docs/cli.md"))
        << "run scripts/cli_reference build/bin/pelsora-cli > docs/cli.md";
}

}  // namespace
