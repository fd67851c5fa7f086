#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/number_grammar.h"

namespace pelsora {

class ConfigDatabase;

// The counter that hands out configuration IDs.
inline constexpr const char* kConfigIdCounter = "pzid";

// The decimal text of number, zero-filled on the left to width characters; a text already that
// long stays as it is, and the padding never makes the text longer than 20 characters.
std::string Pad(int width, int64_t number);

// A whole number as the IDs and counters hold it: an optional sign and decimal digits, nothing else,
// within the range of int64_t.
inline std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    return ReadWholeNumber(text);
}

// The local date and time formatted with a strftime format ("%Y%m%d"). UTF-8 in and out.
std::string FormatDate(const std::string& format, const std::tm& when);

// Takes the next ID from the `sysset` counter counterName and stores the advanced counter: prefix
// `qdf`, then the date text (when `rqgs` is a format), then the counter zero-filled to `len`.
// A new day restarts the counter at 1. Without a counter row the ID is "0" and nothing is stored;
// with `len` 0 or less the stored counter text is repeated and nothing is stored.
// Throws EFileError when `csz` has to be counted on but is not a whole number, and on database
// failures; the counter is then unchanged.
std::string NextId(ConfigDatabase& db, const std::string& counterName, const Clock& clock);

}  // namespace pelsora
