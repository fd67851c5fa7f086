/*
 * Tests how configuration IDs are built and how the stored counter hands them out. Pad,
 * ParseWholeNumber and FormatDate are each checked alone against case tables. NextIdTest stores a
 * "pzid" row in sysset on a fresh temporary database and calls NextId with a FakeClock whose day
 * changes between calls. It then reads the csz and lrq columns back to see what the calls left
 * stored. The error tests expect an EFileError that quotes the bad counter or the database
 * message, with the stored counter left unchanged.
 */
#include <gtest/gtest.h>

#include <climits>

#include "config/config_db.h"
#include "config/config_id.h"
#include "platform/file_error.h"
#include "temp_db.h"

using namespace pelsora;
using pelsora::testing::TempDbTest;

namespace {

// January 2024, day of the month settable between calls.
class FakeClock : public Clock {
  public:
    // Only the day of the month varies between calls. tm_wday and tm_yday follow it, so day 1
    // gives tm_wday 1 and tm_yday 0.
    int day = 1;
    std::tm Now() const override {
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024. On day 5,
        // the %Y%m%d case below reads 20240105.
        t.tm_year = 124;
        t.tm_mon = 0;
        t.tm_mday = day;
        t.tm_hour = 9;
        t.tm_wday = day % 7;  // 2024-01-01 was a Monday
        t.tm_yday = day - 1;
        return t;
    }
};

// Widths above 20 act as 20, and widths of 0 or below add no zeros. A number already wider than
// the width is never cut: 1234567 at width 6 stays whole.
TEST(Pad, ZeroFillsToWidthAndNeverBeyondTwenty) {
    struct Case {
        int width;
        int64_t number;
        const char* text;
    } cases[] = {
        {6, 12, "000012"},
        {6, 1234567, "1234567"},
        {6, 123456, "123456"},
        {25, 7, "00000000000000000007"},  // nineteen zeros
        {20, 7, "00000000000000000007"},
        {0, 5, "5"},
        {-3, 5, "5"},
        {1, 0, "0"},
        {25, INT64_MAX, "09223372036854775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pad(c.width, c.number), c.text) << c.width << ", " << c.number;
}

// A number is one optional sign followed by digits only. Spaces, a decimal point, a second sign or
// a bare sign give nullopt. So does a value past the int64 range, instead of wrapping.
TEST(ParseWholeNumber, TakesSignAndDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"12", 12},
        {"000012", 12},
        {"+7", 7},
        {"-3", -3},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"+-1", std::nullopt},
        {"+", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

// Text outside the % sequences passes through unchanged, multibyte UTF-8 included, and an empty
// format gives an empty result.
TEST(FormatDate, StrftimeNotationWithTextAroundIt) {
    FakeClock clock;
    clock.day = 5;
    EXPECT_EQ(FormatDate("%Y%m%d", clock.Now()), "20240105");
    EXPECT_EQ(FormatDate("%Y年%m月", clock.Now()), "2024年01月");
    EXPECT_EQ(FormatDate("", clock.Now()), "");
}

class NextIdTest : public TempDbTest {
  protected:
    std::string Csz() { return Field("csz"); }
    std::string Lrq() { return Field("lrq"); }
    // Reads one column of the pzid row through FromStored. When the row is absent it returns the
    // marker "<no row>", which the expected values in the case table use.
    std::string Field(const char* name) {
        SQLite::Statement q(Sql(), std::string("select ") + name + " from sysset where id='pzid'");
        return q.executeStep() ? FromStored(q.getColumn(0).getString()) : "<no row>";
    }
};

// Each case sets up the "pzid" row (or none), asks for IDs on the given days and checks the
// IDs and what the row holds afterwards.
TEST_F(NextIdTest, CounterCases) {
    struct Call {
        int day;
        const char* id;
    };
    // csz, qdf, len, rqgs and lrq go to PutCounter in that order, and only when row is true.
    // cszAfter and lrqAfter are what the row must hold after every call of the case.
    struct Case {
        const char* what;
        bool row;
        const char *csz, *qdf;
        int len;
        const char *rqgs, *lrq;
        std::vector<Call> calls;
        const char *cszAfter, *lrqAfter;
    } cases[] = {
        {"counter 11, width 6", true, "11", "", 6, "", "", {{1, "000012"}, {1, "000013"}}, "13", ""},
        {"prefix in front", true, "7", "PZ", 4, "", "", {{1, "PZ0008"}}, "8", ""},
        {"date restarts on a new day",
         true,
         "5",
         "",
         3,
         "%Y%m%d",
         "20240101",
         {{1, "20240101006"}, {2, "20240102001"}, {2, "20240102002"}},
         "2",
         "20240102"},
        {"non-ASCII prefix and format",
         true,
         "0",
         "配置",
         3,
         "%Y年%m月",
         "",
         {{3, "配置2024年01月001"}},
         "1",
         "2024年01月"},
        {"no row: 0 and nothing stored",
         false,
         "",
         "",
         0,
         "",
         "",
         {{1, "0"}, {1, "0"}},
         "<no row>",
         "<no row>"},
        {"width 0 repeats the counter text", true, "41", "", 0, "", "", {{1, "41"}, {1, "41"}}, "41", ""},
        {"width 0 with a date: 1 on a new day, nothing stored",
         true,
         "41",
         "",
         0,
         "%d",
         "01",
         {{1, "0141"}, {2, "021"}, {2, "021"}},
         "41",
         "01"},
        {"new day does not read the counter", true, "x", "", 2, "%Y", "2023", {{1, "202401"}}, "1", "2024"},
        {"width above 20 stops at 20", true, "6", "", 25, "", "", {{1, "00000000000000000007"}}, "7", ""},
        {"counter longer than the width", true, "999", "", 2, "", "", {{1, "1000"}}, "1000", ""},
    };
    // Take the date case as a trace. Counter 5 with last date 20240101 gives 20240101006 on day 1.
    // On day 2 the formatted date no longer equals lrq, so the counter restarts at 1, giving
    // 20240102001, and lrq becomes 20240102.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty sysset, so no case sees the row the previous one left.
        Sql().exec("delete from sysset");
        if (c.row)
            Db().PutCounter("pzid", c.csz, c.qdf, c.len, c.rqgs, c.lrq);
        FakeClock clock;
        for (const Call& call : c.calls) {
            clock.day = call.day;
            EXPECT_EQ(NextId(Db(), kConfigIdCounter, clock), call.id) << "day " << call.day;
        }
        EXPECT_EQ(Csz(), c.cszAfter);
        EXPECT_EQ(Lrq(), c.lrqAfter);
    }
}

// Every text listed must raise EFileError naming the text in curly quotes together with the row
// id. Afterwards the row must still hold that same csz. The largest int64 is listed too: it is a
// whole number, yet NextId must still fail on it.
TEST_F(NextIdTest, CounterThatIsNotAWholeNumberFailsAndStaysUnchanged) {
    for (const char* csz : {"abc", "12.5", "", " 12", "9223372036854775807"}) {
        SCOPED_TRACE(csz);
        Db().PutCounter("pzid", csz, "", 6, "", "");
        FakeClock clock;
        try {
            NextId(Db(), kConfigIdCounter, clock);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("“") + csz + "”"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("pzid"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Csz(), csz);
    }
}

// Dropping the table makes the query itself fail, and the SQLite message has to survive inside the
// EFileError text.
TEST_F(NextIdTest, MissingTableIsReportedWithTheDatabaseMessage) {
    Sql().exec("drop table sysset");
    FakeClock clock;
    try {
        NextId(Db(), kConfigIdCounter, clock);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: sysset"), std::string::npos) << e.what();
    }
}

}  // namespace
