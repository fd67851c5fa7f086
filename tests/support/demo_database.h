#pragma once
#include <cstdlib>
#include <string>

namespace pelsora::test {

// Writes the demo configuration database at db over the workbooks file1 and file2 with the build's own
// tool (its path is given to the tests that use it as PELSORA_MAKE_DEMO_DB). False when the tool
// failed.
inline bool MakeDemoDatabase(const std::string& tool, const std::string& db, const std::string& file1,
                             const std::string& file2) {
    const std::string command =
        "\"" + tool + "\" \"" + db + "\" \"" + file1 + "\" \"" + file2 + "\" > /dev/null";
    return std::system(command.c_str()) == 0;
}

// The same over the two stock lists of the fixtures, as the build makes it over the examples.
inline bool MakeStockDemoDatabase(const std::string& tool, const std::string& db) {
    const std::string data = std::string(PELSORA_TEST_DATA) + "/app/";
    return MakeDemoDatabase(tool, db, data + "stock_begin.xls", data + "stock_end.xls");
}

}  // namespace pelsora::test
