// What does not fit the grid is refused with a message, not cut.
#include <gtest/gtest.h>

#include "csv_support.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

TEST(CsvLimits, FieldsRowsAndColumnsBeyondTheGridAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // empty: the text fits
    };
    const Case cases[] = {
        {"a field of 32 767 characters fits", "a," + std::string(32767, 'x') + "\n", ""},
        {"a field of 32 768 characters", "a," + std::string(32768, 'x') + "\n",
         "文件第 1 行第 2 列的字段有 32768 个字符，超过单元格的上限 32767 个字符: \"t.csv\""},
        {"a quoted field of 32 768 characters", "a\n\"" + std::string(32768, 'x') + "\"\n",
         "文件第 2 行第 1 列的字段有 32768 个字符，超过单元格的上限 32767 个字符: \"t.csv\""},
        {"16 384 columns fit", std::string(16383, ',') + "\n", ""},
        {"16 385 columns", std::string(16384, ',') + "\n",
         "文件第 1 行超过 16384 列，超出表格的范围: \"t.csv\""},
        {"1 048 576 rows fit", std::string(1048576, '\n'), ""},
        {"1 048 577 rows", std::string(1048577, '\n'), "文件超过 1048576 行，超出表格的范围: \"t.csv\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDezeDataGrid grid;
        // An empty message means the text must load without throwing.
        if (*c.message == '\0') {
            EXPECT_NO_THROW(ReadText(grid, c.text));
            continue;
        }
        // Only EFileError is caught: no throw fails the case, and any other exception leaves the
        // test as a failure.
        try {
            ReadText(grid, c.text);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
