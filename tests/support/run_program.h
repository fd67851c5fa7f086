#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace pelsora::test {

// The programs a test runs tell their messages in the language the expectations are written in,
// Chinese, whatever the desktop the tests run on (pelsora-cli follows the first of LC_ALL, LC_MESSAGES
// and LANG that is set). Tests of the English ones say their locale on the program's command line.
inline const bool kChildrenSpeakChinese = [] {
    if (const char* all = std::getenv("LC_ALL"); all && *all)
        setenv("LC_ALL", "zh_CN.UTF-8", 1);
    setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    return true;
}();

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// What a shell command writes to its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
            text.append(buffer, n);
        pclose(out);
    }
    return text;
}

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program through the shell with its output and error output caught.
inline RunResult RunProgram(const std::vector<std::string>& argv) {
    TempDir dir;
    std::string command;
    for (const auto& a : argv)
        command += Quote(a) + " ";
    command += ">" + Quote(dir.File("out")) + " 2>" + Quote(dir.File("err"));
    int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir.File("out"));
    r.err = ReadFile(dir.File("err"));
    return r;
}

}  // namespace pelsora::test
