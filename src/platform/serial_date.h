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

// Defined in the header so that showing a date in a painted cell costs no call.
namespace serial_date_detail {

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian, eras of 400 years).
inline int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline TCivilDate CivilFromDays(int64_t z) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    TCivilDate out;
    out.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.Year = yoe + era * 400 + (out.Month <= 2 ? 1 : 0);
    return out;
}

constexpr int64_t kUnix1900 = -25568;  // 1899-12-31, serial 0 of the 1900 system before its leap day
constexpr int64_t kUnix1904 = -24107;  // 1904-01-01, serial 0 of the 1904 system
constexpr int64_t kLeapDay1900 = 60;

}  // namespace serial_date_detail

// Serial day numbers of spreadsheet files. In the 1900 system serial 1 is 1 January 1900 and serial
// 60 is 29 February 1900, a day that never was but that the first spreadsheets counted, so every
// day from 1 March 1900 on is one more than the calendar gives; in the 1904 system serial 0 is
// 1 January 1904 and no day is skipped.
inline int64_t SerialFromDate(int64_t year, int month, int day, bool date1904) {
    using namespace serial_date_detail;
    int64_t days = DaysFromCivil(year, month, day);
    if (date1904)
        return days - kUnix1904;
    int64_t serial = days - kUnix1900;
    return serial >= kLeapDay1900 ? serial + 1 : serial;
}

inline TCivilDate DateFromSerial(int64_t serial, bool date1904) {
    using namespace serial_date_detail;
    if (date1904)
        return CivilFromDays(serial + kUnix1904);
    if (serial == 0)
        return {1900, 1, 0};
    if (serial == kLeapDay1900)
        return {1900, 2, 29};
    return CivilFromDays(serial + kUnix1900 - (serial > kLeapDay1900 ? 1 : 0));
}

// 0 Sunday to 6 Saturday, as spreadsheets name the day of a serial (the days before 1 March 1900 one
// behind the calendar, like their serials).
inline int WeekdayOfSerial(int64_t serial, bool date1904) {
    // 1 January 1904 was a Friday; serial 0 of the 1900 system, had it existed, a Saturday.
    int64_t w = (serial + (date1904 ? 5 : 6)) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

}  // namespace pelsora
