/*
 * Checks how a number under the General format is cut down to fit a cell, and whether a cell
 * counts as such a number. FitGeneralNumber takes the value and a predicate that says whether a
 * candidate text fits, and returns the text to paint, or an empty text when nothing fits. A table
 * of fixed cases pins the order: fewer decimals first, then the exponent form, then "#". A seeded
 * random sweep checks that any result fits and reads back close to the value. A last test checks
 * which cell and format pairs IsGeneralNumberCell accepts.
 */
#include "grid/general_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "grid/shown_text.h"

using namespace pelsora;

namespace {

// A cell that holds `width` characters of a font where every character is as wide as a digit.
std::u16string Painted(double value, size_t width) {
    // The fit test is a plain length check, so a text of exactly `width` characters fits. A width
    // of 6 takes "1234.6" but not "1234.57".
    return FitGeneralNumber(value, [width](std::u16string_view text) { return text.size() <= width; });
}

// The empty case with 1234.5678 in 3 characters works like this: "1235" is already 4 wide, and the
// shortest exponent text "1E+03" is 5 wide, so nothing fits and the cell shows "#".
TEST(GeneralFit, ANumberTooWideShowsFewerDecimalsThenTheExponentForm) {
    struct Case {
        const char* name;
        double value;
        size_t width;
        // Keeps the same meaning as FitGeneralNumber's result, where an empty text means nothing
        // fits.
        const char16_t* painted;  // empty: the cell shows "#"
    };
    const Case cases[] = {
        {"a text that fits stays whole", 1234.5678, 9, u"1234.5678"},
        {"decimals are rounded away one by one", 1234.5678, 6, u"1234.6"},
        {"down to the whole number", 1234.5678, 4, u"1235"},
        {"a whole part too wide goes to the exponent form", 1234.5678, 3, u""},
        {"pi in six characters", 3.14159265358979, 6, u"3.1416"},
        {"zeros left by the rounding are dropped", 2.50001, 4, u"2.5"},
        {"rounding carries into the whole part", 9.99999, 3, u"10"},
        {"a carry that widens the whole part goes to the exponent", 99999.9, 5, u"1E+05"},
        {"a large whole number keeps its leading digits", 123456789012.0, 8, u"1.23E+11"},
        {"the shortest exponent form", 123456789012.0, 5, u"1E+11"},
        {"narrower than the shortest exponent form", 123456789012.0, 4, u""},
        {"a negative number keeps its sign", -1234.5678, 6, u"-1235"},
        {"a small fraction keeps a significant digit", 0.000123456, 7, u"0.00012"},
        {"a small fraction is never shown as 0", 0.000123456, 5, u"1E-04"},
        {"a negative small fraction is never shown as -0", -0.000123456, 6, u"-1E-04"},
        {"a General exponent text shrinks its mantissa", 1.23456789e20, 7, u"1.2E+20"},
        {"a tiny number in exponent form", 1.6e-7, 5, u"2E-07"},
        {"zero stays 0", 0.0, 1, u"0"},
        {"a half in one character is no 0", 0.5, 1, u""},
    };
    // SCOPED_TRACE adds the case name to any failure message inside the loop, so a failing row of
    // the table can be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Painted(c.value, c.width), std::u16string(c.painted));
    }
}

// Whatever the number and the width: the painted text fits, and read back it is the number rounded to
// its last shown digit, never 0 for a number that is not.
TEST(GeneralFit, TheResultIsTheNumberRoundedAndNeverWiderThanTheCell) {
    // This is a small xorshift generator with a fixed starting state, so each run draws the same
    // 5000 cases. A state of zero would stay zero forever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 5000; ++i) {
        // The mantissa lies in [0, 10) with up to ten decimals. The exponent lies in [-20, 20], so
        // the values run from tiny fractions to numbers wider than any cell.
        const double mantissa = static_cast<double>(next() % 100000000000ull) / 1e10;
        const int exponent = static_cast<int>(next() % 41) - 20;
        const double value = (next() % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
        const size_t width = 1 + next() % 14;
        const std::u16string painted = Painted(value, width);
        SCOPED_TRACE(std::to_string(value) + " in " + std::to_string(width));
        // An empty result is the "#" cell, which has no number to read back.
        if (painted.empty())
            continue;
        EXPECT_LE(painted.size(), width);
        const std::string text(painted.begin(), painted.end());
        const double back = std::stod(text);
        const size_t e = text.find('E');
        const std::string mant = text.substr(0, e);
        const size_t point = mant.find('.');
        // The decimals are counted in the mantissa only. For "1.23E+11", decimals is 2 and scale
        // is 11, so the result may be off by at most half of 1E+09.
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(mant.size() - point - 1);
        const int scale = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
        // Within half a unit of the last digit shown, give or take the rounding of the doubles.
        EXPECT_LE(std::abs(back - value), 0.5 * std::pow(10.0, scale - decimals) + 1e-12 * std::abs(value));
        // A zero value can only come from a zero mantissa. Every other value must not read back as
        // 0 or -0, which would hide that the cell holds something.
        if (value != 0) {
            EXPECT_NE(back, 0.0);
        }
    }
}

// A cell qualifies only if it holds a number and its style format is empty or "General". Any other
// format string, or a string value, does not qualify.
TEST(GeneralFit, OnlyNumbersUnderGeneralShrink) {
    TZcCell number;
    number.SetNumber(1234.5678);
    TZcCell text;
    text.SetString(u"1234.5678");
    TZcStyle general;
    TZcStyle namedGeneral;
    namedGeneral.FormatString = u"General";
    TZcStyle fixed;
    fixed.FormatString = u"0.00";
    TZcStyle date;
    date.FormatString = u"yyyy-mm-dd";
    EXPECT_TRUE(IsGeneralNumberCell(number, general));
    EXPECT_TRUE(IsGeneralNumberCell(number, namedGeneral));
    EXPECT_FALSE(IsGeneralNumberCell(number, fixed));
    EXPECT_FALSE(IsGeneralNumberCell(number, date));
    EXPECT_FALSE(IsGeneralNumberCell(text, general));
}

}  // namespace
