// Number texts are the same under every locale: the window system sets the desktop's locale, and a
// comma-decimal one must change neither the texts of cells nor the numbers read from settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "platform/number_text.h"
#include "support/comma_locale.h"
#include "support/required.h"

using namespace pelsora;

namespace {

// The General form of a number as the C library prints it, "%.15G" in the C locale: the slow, plain
// reference that the fast text must match.
std::string PrintfGeneral(double v) {
    if (v == 0)
        return "0";
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%.15G", v);
    return std::string(buffer, static_cast<size_t>(n));
}

TEST(NumberTextLocale, TextsEqualPrintfInTheCLocaleForRandomNumbers) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (i % 3 == 0)
            v = std::round(v * 100) / 100;  // the short decimals of real sheets
        ASSERT_EQ(NumberToText(v), PrintfGeneral(v)) << i;
    }
}

TEST(NumberTextLocale, TextsAndParsingIgnoreACommaDecimalLocale) {
    test::TCommaLocale comma;
    PELSORA_REQUIRE(comma.Active(), "the de_DE.UTF-8 locale");
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the locale is in force";

    EXPECT_EQ(NumberToText(1.5), "1.5");
    EXPECT_EQ(NumberToText(-1234.25), "-1234.25");
    EXPECT_EQ(NumberToText(1.5e-7), "1.5E-07");
    EXPECT_EQ(NumberToText(1e20), "1E+20");
    // Times in status lines and reports.
    EXPECT_EQ(FixedText(0.125, 3), "0.125");
    EXPECT_EQ(FixedText(12.345678, 2), "12.35");
    EXPECT_EQ(FixedText(0, 1), "0.0");

    struct Case {
        const char* text;
        bool ok;
        double value;
    } const cases[] = {
        {"1.5", true, 1.5}, {"+2", true, 2},    {"-1e3", true, -1000}, {".5", true, 0.5},
        {"1,5", false, 0},  {"", false, 0},     {"+-1", false, 0},     {"1e999", false, 0},
        {"--1", false, 0},  {"1.5 ", false, 0}, {"0x10", false, 0},    {"inf", false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TextToNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
