#include "platform/serial_date.h"

namespace pelsora {
namespace {

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian, eras of 400 years).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TCivilDate CivilFromDays(int64_t z) {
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

}  // namespace

int64_t SerialFromDate(int64_t year, int month, int day, bool date1904) {
    int64_t days = DaysFromCivil(year, month, day);
    if (date1904)
        return days - kUnix1904;
    int64_t serial = days - kUnix1900;
    return serial >= kLeapDay1900 ? serial + 1 : serial;
}

TCivilDate DateFromSerial(int64_t serial, bool date1904) {
    if (date1904)
        return CivilFromDays(serial + kUnix1904);
    if (serial == 0)
        return {1900, 1, 0};
    if (serial == kLeapDay1900)
        return {1900, 2, 29};
    return CivilFromDays(serial + kUnix1900 - (serial > kLeapDay1900 ? 1 : 0));
}

int WeekdayOfSerial(int64_t serial, bool date1904) {
    // 1 January 1904 was a Friday; serial 0 of the 1900 system, had it existed, a Saturday.
    int64_t w = (serial + (date1904 ? 5 : 6)) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

}  // namespace pelsora
