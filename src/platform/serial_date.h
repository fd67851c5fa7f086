#pragma once
#include <cstdint>

namespace pelsora {

// A day of the proleptic Gregorian calendar. Day 0 of January stands for the serial day 0 of the
// 1900 date system, the last day of 1899 as spreadsheets show it ("1900-01-00").
struct TCivilDate {
    int64_t Year = 0;
    int Month = 0, Day = 0;
    bool operator==(const TCivilDate&) const = default;
};

// Serial day numbers of spreadsheet files. In the 1900 system serial 1 is 1 January 1900 and serial
// 60 is 29 February 1900, a day that never was but that the first spreadsheets counted, so every
// day from 1 March 1900 on is one more than the calendar gives; in the 1904 system serial 0 is
// 1 January 1904 and no day is skipped.
int64_t SerialFromDate(int64_t year, int month, int day, bool date1904);
TCivilDate DateFromSerial(int64_t serial, bool date1904);
// 0 Sunday to 6 Saturday, as spreadsheets name the day of a serial (the days before 1 March 1900 one
// behind the calendar, like their serials).
int WeekdayOfSerial(int64_t serial, bool date1904);

}  // namespace pelsora
