// pelsora-cli --help: the usage as an answer on standard output (help2man builds the manual page from
// it), while a call without a command stays a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

#ifdef PELSORA_CLI
namespace {

TEST(CliHelp, HelpAnswersWithTheUsageAndNoCommandIsAFault) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit;
        bool onStdout;
    };
    const Case cases[] = {
        {"--help", {"--help"}, 0, true},
        {"-h", {"-h"}, 0, true},
        {"no command", {}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {PELSORA_CLI};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const pelsora::test::RunResult r = pelsora::test::RunProgram(argv);
        EXPECT_EQ(r.exitCode, c.exit);
        const std::string& usage = c.onStdout ? r.out : r.err;
        EXPECT_EQ(usage.rfind("usage:\n", 0), 0u) << usage;
        EXPECT_NE(usage.find("pelsora-cli compare"), std::string::npos);
        EXPECT_TRUE((c.onStdout ? r.err : r.out).empty());
    }
}

}  // namespace
#endif
