/*
 * Builds configuration IDs from the counter rows of `sysset`. NextId reads a counter row and
 * writes the advanced counter back inside one immediate transaction, then returns the prefix, the
 * date text and the number. Pad builds the number part and FormatDate the date part; SQLite
 * exceptions leave as EFileError.
 */
#include "config/config_id.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <vector>

#include "config/config_db.h"
#include "platform/file_error.h"

namespace pelsora {

std::string Pad(int width, int64_t number) {
    std::string t = std::to_string(number);
    const int length = static_cast<int>(t.size());
    if (length >= width)
        return t;
    // Widths above 20 are capped, so Pad(25, 7) yields 19 zeros followed by "7".
    const int target = width <= 20 ? width : 20;
    return std::string(target > length ? target - length : 0, '0') + t;
}

std::string FormatDate(const std::string& format, const std::tm& when) {
    // strftime returns 0 both for "too small" and for an empty result; a trailing space tells
    // them apart and is dropped afterwards.
    const std::string withMark = format + ' ';
    // The buffer grows fourfold after each failed try, and the function gives up with an empty
    // text once the buffer exceeds 65536 bytes.
    std::vector<char> buffer(64 + format.size() * 4);
    for (;;) {
        size_t n = std::strftime(buffer.data(), buffer.size(), withMark.c_str(), &when);
        if (n > 0)
            return std::string(buffer.data(), n - 1);
        if (buffer.size() > 65536)
            return std::string();
        buffer.resize(buffer.size() * 4);
    }
}

std::string NextId(ConfigDatabase& db, const std::string& counterName, const Clock& clock) {
    SQLite::Database& handle = db.Handle();
    try {
        // An immediate transaction takes the write lock before the read, so two connections cannot
        // both read the same counter value and hand out the same ID.
        SQLite::Transaction transaction(handle, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement select(handle, "select * from sysset where id=?");
        select.bind(1, ToStored(counterName));

        std::string counter = "0", prefix, dateFormat, lastDate;
        int width = 0;
        const bool exists = select.executeStep();
        if (exists) {
            counter = FromStored(select.getColumn("csz").getString());
            prefix = FromStored(select.getColumn("qdf").getString());
            width = select.getColumn("len").getInt();
            dateFormat = FromStored(select.getColumn("rqgs").getString());
            lastDate = FromStored(select.getColumn("lrq").getString());
        }
        select.reset();

        const std::string today = dateFormat.empty() ? std::string() : FormatDate(dateFormat, clock.Now());
        const bool newDay = !today.empty() && today != lastDate;

        std::string number;
        if (width > 0) {
            int64_t next = 1;
            if (!newDay) {
                std::optional<int64_t> value = ParseWholeNumber(counter);
                // INT64_MAX is refused because adding one to it would overflow.
                if (!value || *value == INT64_MAX)
                    throw EFileError(
                        TR_FORM("Engine", "配置ID计数器%1的当前值“%2”不是有效的整数，无法生成新的ID！"),
                        {counterName, counter}, TFileErrorKind::DatabaseDamaged);
                next = *value + 1;
            }
            number = Pad(width, next);
            SQLite::Statement update(handle, "update sysset set csz=?, lrq=? where id=?");
            // The counter is stored without padding: with width 4 and next 12, the ID ends in
            // "0012" while `csz` becomes "12".
            update.bind(1, std::to_string(next));
            update.bind(2, ToStored(today));
            update.bind(3, ToStored(counterName));
            update.exec();
        } else {
            // This branch writes nothing, so `lrq` is never updated, and every call whose date
            // text differs from the stored `lrq` returns "1".
            number = newDay ? "1" : counter;
        }
        // If commit is never reached, the Transaction destructor rolls back and the counter stays
        // unchanged.
        transaction.commit();
        return prefix + today + number;
    } catch (const SQLite::Exception& e) {
        throw DatabaseError(e.what(), e.getExtendedErrorCode());
    }
}

}  // namespace pelsora
