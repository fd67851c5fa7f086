/*
 * Holds one table of texts against the number each of eight reading functions gives.
 * ReadByEveryDialect calls the functions in a fixed order and turns every result into an optional
 * double, and the first test compares each column bit for bit. The next test checks the exact
 * 64-bit bounds that the table's doubles cannot hold. The last test reads year-first date and time
 * texts as day serials, where a whole day is 1 and a time is its fraction.
 */
#include "platform/number_grammar.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/codepage.h"

namespace pelsora {
namespace {

// The dialects side by side: one row per text, one column per dialect, the number it reads (as a
// double, bit for bit: -0 is not 0) or kNo where it reads none.
constexpr double kNo = std::numeric_limits<double>::quiet_NaN();
// Must equal the width of TGrammarRow::Read, the number of names below and the slots out[0] to
// out[7] filled by ReadByEveryDialect; a column index means the same dialect in all three.
constexpr size_t kDialects = 8;
const char* const kDialectNames[kDialects] = {"General", "Cell",        "CsvField",    "Option",
                                              "Xml",     "CellInteger", "WholeNumber", "XmlInteger"};

// The table shows where the dialects part. "+12" is refused only by CsvField, and "1,234" is read
// only by Option. " 12" is read only by Cell, Xml, CellInteger and XmlInteger, and "+-1" only by
// the two Xml dialects.
struct TGrammarRow {
    const char* Text;  // UTF-8
    // One value per dialect, in kDialectNames order. The integer dialects read "-0" as +0, having
    // no negative zero. CellInteger refuses "2147483648", one past the int32_t maximum.
    // WholeNumber and XmlInteger refuse "9223372036854775808", one past the int64_t maximum, which
    // the floating dialects read and round to 9.2233720368547758e+18.
    std::array<double, kDialects> Read;
};

// clang-format off
const TGrammarRow kRows[] = {
        {"0", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"12", {12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0}},
        {"-12", {-12.0, -12.0, -12.0, -12.0, -12.0, -12.0, -12.0, -12.0}},
        {"+12", {12.0, 12.0, kNo, 12.0, 12.0, 12.0, 12.0, 12.0}},
        {"-0", {-0.0, -0.0, -0.0, -0.0, -0.0, 0.0, 0.0, 0.0}},
        {"007", {7.0, 7.0, kNo, 7.0, 7.0, 7.0, 7.0, 7.0}},
        {"0.5", {0.5, 0.5, 0.5, 0.5, 0.5, kNo, kNo, kNo}},
        {"1.5", {1.5, 1.5, 1.5, 1.5, 1.5, kNo, kNo, kNo}},
        {"1.0", {1.0, 1.0, 1.0, 1.0, 1.0, kNo, kNo, kNo}},
        {".5", {0.5, 0.5, kNo, 0.5, 0.5, kNo, kNo, kNo}},
        {"5.", {5.0, 5.0, kNo, 5.0, 5.0, kNo, kNo, kNo}},
        {"+.5", {0.5, 0.5, kNo, 0.5, 0.5, kNo, kNo, kNo}},
        {"-.5", {-0.5, -0.5, kNo, -0.5, -0.5, kNo, kNo, kNo}},
        {"1e5", {100000.0, 100000.0, 100000.0, 100000.0, 100000.0, kNo, kNo, kNo}},
        {"1E+05", {100000.0, 100000.0, 100000.0, 100000.0, 100000.0, kNo, kNo, kNo}},
        {"2.5e-3", {0.0025000000000000001, 0.0025000000000000001, 0.0025000000000000001, 0.0025000000000000001, 0.0025000000000000001, kNo, kNo, kNo}},
        {"1e", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1e+", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1,234", {kNo, kNo, kNo, 1234.0, kNo, kNo, kNo, kNo}},
        {"1,234.5", {kNo, kNo, kNo, 1234.5, kNo, kNo, kNo, kNo}},
        {"1,234,567", {kNo, kNo, kNo, 1234567.0, kNo, kNo, kNo, kNo}},
        {"12,34", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1,2345", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {",123", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {" 12", {kNo, 12.0, kNo, kNo, 12.0, 12.0, kNo, 12.0}},
        {"12 ", {kNo, 12.0, kNo, kNo, 12.0, 12.0, kNo, 12.0}},
        {"\x09""12\x0A""", {kNo, 12.0, kNo, kNo, 12.0, 12.0, kNo, 12.0}},
        {"1 000", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {" ", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"-", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"+", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"+-1", {kNo, kNo, kNo, kNo, -1.0, kNo, kNo, -1.0}},
        {"-+1", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"--1", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"++1", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"0x1A", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1A", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1e999", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"-1e999", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1e-400", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"inf", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"nan", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"INF", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"12%", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"12abc", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1.2.3", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"\xEF""\xBC""\x91""\xEF""\xBC""\x92""", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"123456789012345", {123456789012345.0, 123456789012345.0, 123456789012345.0, 123456789012345.0, 123456789012345.0, kNo, 123456789012345.0, 123456789012345.0}},
        {"1234567890123456", {1234567890123456.0, 1234567890123456.0, kNo, 1234567890123456.0, 1234567890123456.0, kNo, 1234567890123456.0, 1234567890123456.0}},
        {"0.000123456789012345", {0.00012345678901234499, 0.00012345678901234499, 0.00012345678901234499, 0.00012345678901234499, 0.00012345678901234499, kNo, kNo, kNo}},
        {"1343.64", {1343.6400000000001, 1343.6400000000001, 1343.6400000000001, 1343.6400000000001, 1343.6400000000001, kNo, kNo, kNo}},
        {"2147483647", {2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0}},
        {"2147483648", {2147483648.0, 2147483648.0, 2147483648.0, 2147483648.0, 2147483648.0, kNo, 2147483648.0, 2147483648.0}},
        {"-2147483648", {-2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0, -2147483648.0}},
        {"-2147483649", {-2147483649.0, -2147483649.0, -2147483649.0, -2147483649.0, -2147483649.0, kNo, -2147483649.0, -2147483649.0}},
        {"9223372036854775807", {9.2233720368547758e+18, 9.2233720368547758e+18, kNo, 9.2233720368547758e+18, 9.2233720368547758e+18, kNo, 9.2233720368547758e+18, 9.2233720368547758e+18}},
        {"9223372036854775808", {9.2233720368547758e+18, 9.2233720368547758e+18, kNo, 9.2233720368547758e+18, 9.2233720368547758e+18, kNo, kNo, kNo}},
        {"1.5e3", {1500.0, 1500.0, 1500.0, 1500.0, 1500.0, kNo, kNo, kNo}},
        {"1_000", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
        {"1.", {1.0, 1.0, kNo, 1.0, 1.0, kNo, kNo, kNo}},
        {"00", {0.0, 0.0, kNo, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"0.", {0.0, 0.0, kNo, 0.0, 0.0, kNo, kNo, kNo}},
        {"+0", {0.0, 0.0, kNo, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"\xC2""\xA0""12", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
};
// clang-format on

std::array<std::optional<double>, kDialects> ReadByEveryDialect(const std::string& text) {
    // Cell, CsvField, Option and CellInteger take UTF-16 text; General, Xml, WholeNumber and
    // XmlInteger take the UTF-8 text as it is.
    const std::u16string wide = Utf8ToUtf16(text);
    std::array<std::optional<double>, kDialects> out;
    // Each read first, then its value: the arguments of one call are evaluated in no fixed order.
    auto keep = [](bool ok, const auto& v) {
        // Widening to double is exact for every int32_t but for int64_t only up to 2^53. So the
        // table's 9223372036854775807 compares as the rounded 9.2233720368547758e+18, and the
        // exact bounds are checked in the next test.
        return ok ? std::optional<double>(static_cast<double>(v)) : std::nullopt;
    };
    // Each dialect has its own output of the type it writes; a value left behind by a refused read
    // is dropped by keep and never compared.
    double general = 0, cell = 0, csv = 0, xml = 0;
    int32_t cellInteger = 0;
    int64_t xmlInteger = 0;
    bool ok = ReadGeneralNumber(text, general);
    out[0] = keep(ok, general);
    ok = ReadCellNumber(wide, cell);
    out[1] = keep(ok, cell);
    ok = ReadCsvFieldNumber(wide, csv);
    out[2] = keep(ok, csv);
    // ReadOptionNumber reports success by returning an optional, so its result goes in unchanged.
    out[3] = ReadOptionNumber(wide);
    ok = ReadXmlNumber(text, xml);
    out[4] = keep(ok, xml);
    ok = ReadCellInteger(wide, cellInteger);
    out[5] = keep(ok, cellInteger);
    const std::optional<int64_t> whole = ReadWholeNumber(text);
    // value_or(0) only gives keep an argument to take; with no value, keep returns nullopt and the
    // 0 is never used.
    out[6] = keep(whole.has_value(), whole.value_or(0));
    ok = ReadXmlInteger(text, xmlInteger);
    out[7] = keep(ok, xmlInteger);
    return out;
}

TEST(NumberGrammar, EveryDialectReadsEachTextAsTheTableSays) {
    for (const TGrammarRow& row : kRows) {
        const std::array<std::optional<double>, kDialects> read = ReadByEveryDialect(row.Text);
        for (size_t k = 0; k < kDialects; ++k) {
            SCOPED_TRACE(std::string("text \"") + row.Text + "\", dialect " + kDialectNames[k]);
            // kNo is NaN, so a refused read is found with isnan: NaN never compares equal, not
            // even to kNo.
            if (std::isnan(row.Read[k])) {
                // The streamed message is built only when the expectation fails, that is when
                // read[k] holds a value, so this dereference never meets an empty optional.
                EXPECT_FALSE(read[k].has_value()) << "read as " << *read[k];
            } else {
                // ASSERT ends this test on an empty result before the dereference below.
                ASSERT_TRUE(read[k].has_value());
                // Comparing bit patterns tells -0 from 0 and demands the exact rounding the table
                // spells out, such as 1343.6400000000001 for "1343.64".
                EXPECT_EQ(std::bit_cast<uint64_t>(*read[k]), std::bit_cast<uint64_t>(row.Read[k]))
                    << *read[k] << " instead of " << row.Read[k];
            }
        }
    }
}

// The integer dialects' bounds, exact (the table holds them as doubles).
TEST(NumberGrammar, IntegerDialectsReadTheirWholeRange) {
    EXPECT_EQ(ReadWholeNumber("9223372036854775807"), INT64_MAX);
    // The negative end of int64_t reaches one further than the positive end, so it is checked on
    // its own.
    EXPECT_EQ(ReadWholeNumber("-9223372036854775808"), INT64_MIN);
    int64_t x = 0;
    // XmlInteger takes a leading + and surrounding whitespace, here a space and a newline, and
    // still reaches INT64_MAX exactly.
    ASSERT_TRUE(ReadXmlInteger(" +9223372036854775807\n", x));
    EXPECT_EQ(x, INT64_MAX);
    ASSERT_TRUE(ReadXmlInteger("-999999999999999", x));
    EXPECT_EQ(x, -999999999999999);
}

struct TDateCase {
    const char16_t* Text;
    double Serial;  // kNo where the text is no date
};

// Only year-first dates with one separator throughout (-, / or .) or the 年月日 form are read,
// optionally followed by a time. Day-first dates, mixed separators, surrounding spaces, a bare
// year and month, and plain digits are refused.
TEST(DateSerial, ReadsYearFirstDatesAndTimesOnly) {
    // A time adds its fraction of a day: 12:00 adds 0.5 and 06:00:00 adds 0.25 to 45296, which is
    // 5 January 2024. Hours stop at 23 and minutes at 59, so 24:00 and 12:60 are refused, and a
    // date before 1900-01-01 has no serial.
    const TDateCase cases[] = {
        {u"2024-01-01", 45292},
        {u"2024/1/5", 45296},
        {u"2024.01.05", 45296},
        {u"2024年1月5日", 45296},
        {u"2024-01-05 12:00", 45296.5},
        {u"2024-01-05T06:00:00", 45296.25},
        {u"2024/1/5 18:00:00.0", 45296.75},
        {u"1900-01-01", 1},
        {u"1900-03-01", 61},  // after the 1900 system's leap day that never was
        {u"2024-02-29", 45351},
        {u"2023-02-29", kNo},
        {u"2024-13-01", kNo},
        {u"2024-01-00", kNo},
        {u"1899-12-31", kNo},
        {u"05/01/2024", kNo},
        {u"01.05.2024", kNo},
        {u"2024-1", kNo},
        {u"2024-01/05", kNo},
        {u"2024/01/05T12:00", kNo},
        {u"2024-01-05 24:00", kNo},
        {u"2024-01-05 12:60", kNo},
        {u"2024-01-05 12", kNo},
        {u"2024-01-05 ", kNo},
        {u" 2024-01-05", kNo},
        {u"2024年1月5", kNo},
        {u"20240105", kNo},
        {u"45292", kNo},
    };
    for (const TDateCase& c : cases) {
        const std::optional<double> serial = ReadDateSerial(c.Text);
        // The trace is converted to UTF-8 so that a failing text prints readably.
        SCOPED_TRACE(Utf16ToUtf8(c.Text));
        if (std::isnan(c.Serial))
            EXPECT_FALSE(serial.has_value());
        else
            EXPECT_EQ(serial, std::optional<double>(c.Serial));
    }
}

}  // namespace
}  // namespace pelsora
