/*
 * Checks the conversions between calendar dates and day serials in the 1900 and 1904 systems.
 * Fixed known days come first. Then every serial up to 2958465, which is 9999-12-31, is held
 * against a walk that DaysInMonth and NextDay make one day at a time. Last, the weekdays of a few
 * serials are checked.
 */
#include "platform/serial_date.h"

#include <gtest/gtest.h>

using namespace pelsora;

namespace {

// The calendar as the 1900 date system counts it: a walk from day to day, with a 29 February in
// every year divisible by 4 except the centuries not divisible by 400 — and in 1900.
int DaysInMonth(int64_t y, int m, bool date1904) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 counts as a leap year only in the 1900 system, which gives serial 60 its 29 February
    // 1900.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 || (y == 1900 && !date1904);
    return m == 2 && leap ? 29 : kDays[m - 1];
}

TCivilDate NextDay(TCivilDate d, bool date1904) {
    if (++d.Day > DaysInMonth(d.Year, d.Month, date1904)) {
        d.Day = 1;
        if (++d.Month > 12) {
            d.Month = 1;
            ++d.Year;
        }
    }
    return d;
}

}  // namespace

TEST(SerialDate, KnownDays) {
    struct Case {
        const char* Name;
        TCivilDate Date;
        bool Date1904;
        int64_t Serial;
    };
    const Case cases[] = {
        {"the first day of the 1900 system", {1900, 1, 1}, false, 1},
        {"a January day before the leap day", {1900, 1, 15}, false, 15},
        {"the last real day before the leap day", {1900, 2, 28}, false, 59},
        {"the first day after the leap day", {1900, 3, 1}, false, 61},
        {"a day of this century", {2024, 2, 29}, false, 45351},
        {"the last day spreadsheets show", {9999, 12, 31}, false, 2958465},
        {"the first day of the 1904 system", {1904, 1, 1}, true, 0},
        {"a day in the 1904 system", {2024, 2, 29}, true, 43889},
        {"a day before 1904 in the 1904 system", {1903, 12, 31}, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerialFromDate(c.Date.Year, c.Date.Month, c.Date.Day, c.Date1904), c.Serial) << c.Name;
        EXPECT_EQ(DateFromSerial(c.Serial, c.Date1904), c.Date) << c.Name;
    }
    // Serial 0 of the 1900 system maps to a day 0 of January rather than to a real date.
    EXPECT_EQ(DateFromSerial(0, false), (TCivilDate{1900, 1, 0}));
    EXPECT_EQ(DateFromSerial(60, false), (TCivilDate{1900, 2, 29}));
}

TEST(SerialDate, EveryDayAgreesWithADayByDayCount) {
    for (bool date1904 : {false, true}) {
        TCivilDate day = date1904 ? TCivilDate{1904, 1, 1} : TCivilDate{1900, 1, 1};
        // Serial and date advance together; the 1904 system starts at serial 0 and the 1900 system
        // at serial 1.
        for (int64_t serial = date1904 ? 0 : 1; serial <= 2958465; ++serial, day = NextDay(day, date1904)) {
            ASSERT_EQ(DateFromSerial(serial, date1904), day) << serial << " 1904: " << date1904;
            if (day.Month == 2 && day.Day == 29 && day.Year == 1900)
                continue;  // no calendar date to start from
            ASSERT_EQ(SerialFromDate(day.Year, day.Month, day.Day, date1904), serial)
                << day.Year << "-" << day.Month << "-" << day.Day << " 1904: " << date1904;
        }
    }
}

TEST(SerialDate, Weekdays) {
    // Weekday 0 is Sunday. 1 March 1900 is serial 61, which is 60 days after serial 1, and 60 mod
    // 7 = 4, so the counted 29 February is a day for weekdays too.
    EXPECT_EQ(WeekdayOfSerial(1, false), 0);      // Excel's Sunday, 1 January 1900
    EXPECT_EQ(WeekdayOfSerial(61, false), 4);     // Thursday, 1 March 1900
    EXPECT_EQ(WeekdayOfSerial(45351, false), 4);  // Thursday, 29 February 2024
    // The two systems are 1462 days apart: 45351 − 43889 for 29 February 2024, a Thursday in both.
    EXPECT_EQ(WeekdayOfSerial(0, true), 5);       // Friday, 1 January 1904
    EXPECT_EQ(WeekdayOfSerial(43889, true), 4);   // Thursday, 29 February 2024
}
