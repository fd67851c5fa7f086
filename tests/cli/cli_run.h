#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_files.h"

namespace pelsora::testing {

using test::TempDir;

// The shell's command that runs pelsora-cli in `dir` under the locale variables `locale`
// ("LANG=en_US.UTF-8 ..."), with a home of its own so that nothing is written outside the test's folder.
inline std::string CliCommandUnder(const TempDir& dir, const std::string& locale) {
    return "cd " + test::Quote(dir.Path()) +
           " && env -u LANGUAGE -u NO_COLOR LC_ALL= LC_MESSAGES= HOME=" + test::Quote(dir.File("home")) +
           " XDG_DATA_HOME=" + test::Quote(dir.File("home/data")) +
           " XDG_CONFIG_HOME=" + test::Quote(dir.File("home/config")) + " " + locale + " " +
           test::Quote(PELSORA_CLI);
}

// Runs pelsora-cli with args as CliCommandUnder says, its output and error output caught.
inline test::RunResult RunCliUnder(const TempDir& dir, const std::string& locale,
                                   const std::vector<std::string>& args) {
    std::string command = CliCommandUnder(dir, locale);
    for (const std::string& a : args)
        command += " " + test::Quote(a);
    command += " >" + test::Quote(dir.File("out")) + " 2>" + test::Quote(dir.File("err"));
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(dir.File("out")),
            test::ReadFile(dir.File("err"))};
}

}  // namespace pelsora::testing
