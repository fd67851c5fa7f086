/*
 * Converts the ISO 8601 text of date cells to serial numbers, and checks whether a sheet's items
 * are in the plain row form. IsoToSerial tries a bare time of day first, then reads up to five
 * integer fields and the seconds, and hands the date to SerialFromDate. RowsFormOf walks the items
 * once. At the first item that breaks the form it returns a default TRowsForm, whose Plain is
 * false.
 */
#include "xlsx/sheet_items.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/serial_date.h"

namespace pelsora {

namespace {

// An ISO 8601 time of day without a date ("10:10:10", "T10:10:10.5", "10:10"): the fraction of a day
// the date-times hold after their serial day.
bool IsoTimeToFraction(std::string_view text, double& out) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    if (p != end && *p == 'T')
        ++p;
    int64_t hour = 0;
    int64_t minute = 0;
    double seconds = 0;
    auto [afterHour, e1] = std::from_chars(p, end, hour);
    if (e1 != std::errc() || afterHour == end || *afterHour != ':')
        return false;
    auto [afterMinute, e2] = std::from_chars(afterHour + 1, end, minute);
    if (e2 != std::errc())
        return false;
    p = afterMinute;
    if (p != end && *p == ':') {
        auto [afterSeconds, e3] = std::from_chars(p + 1, end, seconds);
        if (e3 != std::errc() || !std::isfinite(seconds) || seconds < 0)
            return false;
        p = afterSeconds;
    }
    // Hour 24 is accepted, and seconds may reach just under 61.
    if (p != end || hour < 0 || hour > 24 || minute < 0 || minute > 59 || seconds >= 61)
        return false;
    // For example, "10:10:10" gives (36000 + 600 + 10) / 86400, about 0.42373.
    out = (static_cast<double>(hour * 3600 + minute * 60) + seconds) / 86400.0;
    return true;
}

}  // namespace

bool IsoToSerial(std::string_view text, bool date1904, double& out) {
    // A bare time must be tried first: in the loop below, "10:10" stops after one field and would
    // be refused.
    if (IsoTimeToFraction(text, out))
        return true;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    int64_t part[5] = {0, 0, 0, 0, 0};  // year, month, day, hour, minute
    const char separator[5] = {'-', '-', 'T', ':', ':'};
    double seconds = 0;
    int n = 0;
    for (; n < 5; ++n) {
        auto [next, ec] = std::from_chars(p, end, part[n]);
        if (ec != std::errc())
            break;
        p = next;
        // A field not followed by its separator still counts. "2024-02-29" ends with n at 3, and
        // its time stays 0.
        if (p == end || *p != separator[n]) {
            ++n;
            break;
        }
        ++p;
    }
    if (n == 5) {
        // Seconds are read only after a minute followed by ':'. Unreadable seconds become 0 rather
        // than refusing the text.
        auto [next, ec] = std::from_chars(p, end, seconds);
        if (ec != std::errc() || !std::isfinite(seconds))
            seconds = 0;
    }
    // These bounds keep the hour and minute arithmetic below well within int64.
    if (n < 3 || part[1] < 1 || part[1] > 12 || part[2] < 1 || part[2] > 31 || std::abs(part[0]) > 999999 ||
        std::abs(part[3]) > 999999 || std::abs(part[4]) > 999999)
        return false;
    out = static_cast<double>(
              SerialFromDate(part[0], static_cast<int>(part[1]), static_cast<int>(part[2]), date1904)) +
          (static_cast<double>(part[3] * 3600 + part[4] * 60) + seconds) / 86400.0;
    return true;
}

TRowsForm RowsFormOf(const std::vector<TSheetItem>& items) {
    TRowsForm form;
    if (items.empty() || items.front().Kind != TSheetItem::kRow)
        return form;
    // Starting at -1 lets row 0 and column 0 pass the strictly increasing checks.
    int row = -1, col = -1;
    for (const TSheetItem& item : items) {
        if (!item.HasRef)
            return form;
        if (item.Kind == TSheetItem::kRow) {
            if (item.Row <= row)
                return form;
            row = item.Row;
            col = -1;
        } else if (item.Kind == TSheetItem::kCell) {
            // A cell must belong to the row item just before it and lie right of the previous
            // cell.
            if (item.Row != row || item.Col <= col || item.Formula >= 0)
                return form;
            if (item.Value == TSheetItem::kShared) {
                if (item.Index < 0)
                    return form;
                form.MostShared = std::max(form.MostShared, item.Index);
            }
            col = item.Col;
        } else {
            return form;
        }
    }
    // This is reached only when every item passed; LastRow is the number of the last row item.
    form.Plain = true;
    form.FirstRow = items.front().Row;
    form.LastRow = row;
    return form;
}

}  // namespace pelsora
