/*
 * Checks AppendCsvField against a table of fields: a field is wrapped in quotes, with inner quotes
 * doubled, only when it holds a comma, quote, line feed or carriage return.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

namespace pelsora {
namespace {

TEST(Csv, AFieldIsQuotedExactlyWhenItCouldSplitARowOrAField) {
    struct Case {
        const char* name;
        std::string field;
        std::string written;
    };
    const Case cases[] = {
        {"plain text stays as it is", "库存 12.5", "库存 12.5"},
        {"empty", "", ""},
        {"comma", "a,b", "\"a,b\""},
        {"double quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line feed", "a\nb", "\"a\nb\""},
        {"carriage return alone", "a\rb", "\"a\rb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix shows that the call appends after existing text instead of replacing it.
        std::string out = "x,";
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, "x," + c.written);
    }
}

}  // namespace
}  // namespace pelsora
