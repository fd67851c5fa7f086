/*
 * Checks TTextComparer::Same, ReadDecimal, DescribeOptions and NormalizedText. A parameterised
 * table gives text pairs and option sets and checks Same in both orders. It covers width folding,
 * case folding, trimming, removal of White_Space, reading numbers and dates by value within
 * tolerances, and all of these together. Separate tests check that a pair's tolerance replaces the
 * options' own, that ReadDecimal accepts only a complete number text, how the options are named,
 * and that the ASCII shortcut of NormalizedText agrees with utf8proc on random texts.
 */
#include "compare/compare_options.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/codepage.h"

using namespace pelsora;

namespace {

// Each helper turns on one option of a default TCompareOptions, so a case tests that option alone;
// All turns on every option.
TCompareOptions Width() {
    TCompareOptions o;
    o.IgnoreWidth = true;
    return o;
}
TCompareOptions Case() {
    TCompareOptions o;
    o.IgnoreCase = true;
    return o;
}
TCompareOptions Trim() {
    TCompareOptions o;
    o.Trim = true;
    return o;
}
TCompareOptions Space() {
    TCompareOptions o;
    o.IgnoreSpace = true;
    return o;
}
// Tolerance is written as {absolute, relative}, in the order of the two parameters.
TCompareOptions Value(double abs = 0, double rel = 0) {
    TCompareOptions o;
    o.ByValue = true;
    o.Tolerance = {abs, rel};
    return o;
}
TCompareOptions All(double abs = 0, double rel = 0) {
    TCompareOptions o = Value(abs, rel);
    o.IgnoreWidth = o.IgnoreCase = o.Trim = o.IgnoreSpace = true;
    return o;
}

struct PairCase {
    const char* name;
    TCompareOptions options;
    std::u16string a, b;
    bool same;
};

class TextPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(TextPairs, AreTheSameOnlyWhereTheOptionsSaySo) {
    const PairCase& c = GetParam();
    // No pair tolerance, so the options' own tolerance applies.
    TTextComparer comparer(c.options, std::nullopt);
    EXPECT_EQ(comparer.Same(c.a, c.b), c.same);
    // Same must give the same answer whichever text comes first.
    EXPECT_EQ(comparer.Same(c.b, c.a), c.same);
}

// Worked examples: a relative tolerance of 0.01 on 1000 allows up to 10, so 1009 matches and 1011
// does not. 13:45 is 825 of 1440 minutes, that is 0.5729166667 of a day added to the date's 45296.
const PairCase kPairs[] = {
    {"no options: case differs", {}, u"Apple", u"APPLE", false},
    {"no options: full-width differs", {}, u"ＡＢ１２", u"AB12", false},
    {"no options: number texts differ", {}, u"1.50", u"1.5", false},
    {"width: full-width letters and digits", Width(), u"ＡＢ１２", u"AB12", true},
    {"width: full-width parenthesis", Width(), u"（注）", u"(注)", true},
    {"width: ideographic space is a space", Width(), u"张\u3000三", u"张 三", true},
    {"width: case still counts", Width(), u"ａｂ", u"AB", false},
    {"width: composed and decomposed accent", Width(), u"Cafe\u0301", u"Café", true},
    {"width: CJK unchanged", Width(), u"张三", u"李四", false},
    {"case: Latin", Case(), u"Apple", u"APPLE", true},
    {"case: sharp s folds to ss", Case(), u"Straße", u"STRASSE", true},
    {"case: Greek final sigma", Case(), u"ΟΔΟΣ", u"οδος", true},
    {"case: accents kept", Case(), u"café", u"CAFE", false},
    {"case: full-width letters fold among themselves", Case(), u"ＡＢ", u"ａｂ", true},
    {"case: full-width against ASCII needs width", Case(), u"ＡＢ", u"ab", false},
    {"trim: ideographic space at the end", Trim(), u"张三\u3000", u"张三", true},
    {"trim: NBSP and tab at the ends", Trim(), u"\u00A0\tx ", u"x", true},
    {"trim: inner space kept", Trim(), u"张 三", u"张三", false},
    {"trim: CR LF and U+2028", Trim(), u"\r\nx\u2028", u"x", true},
    {"space: inner space removed", Space(), u"张 三", u"张三", true},
    {"space: every White_Space character", Space(),
     u"a\u0085b\u1680c\u2000d\u200Ae\u2029f\u202Fg\u205Fh\u3000i\u00A0j", u"abcdefghij", true},
    {"space: zero-width space is no White_Space", Space(), u"a\u200Bb", u"ab", false},
    {"value: thousands separators", Value(), u"1,234.50", u"1234.5", true},
    {"value: trailing zeros", Value(), u"1.50", u"1.5", true},
    {"value: exponent", Value(), u"1.5E+03", u"1500", true},
    {"value: minus zero", Value(), u"-0", u"0", true},
    {"value: plus sign", Value(), u"+7", u"7", true},
    {"value: leading point", Value(), u".5", u"0.5", true},
    {"value: within absolute tolerance", Value(0.005), u"19.99", u"19.994", true},
    {"value: beyond absolute tolerance", Value(0.005), u"19.99", u"19.996", false},
    {"value: rounding of another program", Value(1e-6), u"19.99", u"19.9900001", true},
    {"value: relative tolerance", Value(0, 0.01), u"1000", u"1009", true},
    {"value: beyond relative tolerance", Value(0, 0.01), u"1000", u"1011", false},
    {"value: two points are no number", Value(), u"1.2.3", u"1.23", false},
    {"value: a leading comma is no number", Value(), u",123", u"123", false},
    {"value: a group of two is no number", Value(), u"1,23", u"123", false},
    {"value: a group of four is no number", Value(), u"1,2345", u"12345", false},
    {"value: a first group of four is no number", Value(), u"1234,567", u"1234567", false},
    {"value: exponent without digits", Value(), u"1E", u"1", false},
    {"value: text beside a number", Value(), u"12 kg", u"12", false},
    {"value: infinity is no number", Value(), u"inf", u"INF", false},
    {"value: an overflowing exponent is no number", Value(1e308), u"1E999", u"1E998", false},
    {"value: texts still compared", Value(), u"abc", u"abc", true},
    {"value: space around a number needs trim", Value(), u" 12", u"12", false},
    {"value: ISO date text against a date cell", Value(), u"2024-01-01", u"45292", true},
    {"value: slashes without leading zeros", Value(), u"2024/1/5", u"45296", true},
    {"value: dotted date", Value(), u"2024.01.05", u"45296", true},
    {"value: Chinese date", Value(), u"2024年1月5日", u"45296", true},
    {"value: date and time against a date-time cell", Value(), u"2024-01-05 13:45", u"45296.5729166667",
     true},
    {"value: ISO date-time", Value(), u"2024-01-05T13:45:00", u"45296.5729166667", true},
    {"value: two ways of writing one date", Value(), u"2024-01-05", u"2024/1/5", true},
    {"value: the next day differs", Value(), u"2024-01-02", u"45292", false},
    {"value: a minute later differs", Value(), u"2024-01-05 13:46", u"45296.5729166667", false},
    {"value: day and month order is not guessed", Value(), u"05/01/2024", u"45296", false},
    {"value: mixed date separators", Value(), u"2024-01/05", u"45296", false},
    {"value: tolerances do not stretch dates", Value(0.5, 0.01), u"2024-01-01", u"45300", false},
    {"no options: a date text is no date cell", {}, u"2024-01-01", u"45292", false},
    {"all: full-width number with separators", All(), u"１，２３４．５０", u"1234.5", true},
    {"all: ideographic space around a number", All(0.005), u"\u300019.99\u3000", u"19.994", true},
    {"all: name noise", All(), u"ＡＰＰＬＥ\u00A0", u"apple", true},
    {"all: a real difference stays", All(0.005), u"Apple", u"Apples", false},
};

INSTANTIATE_TEST_SUITE_P(Options, TextPairs, ::testing::ValuesIn(kPairs), [](const auto& instance) {
    std::string n;
    for (const char* p = instance.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(PairTolerance, ReplacesTheOptionsToleranceAndComparesByValue) {
    // The pair's 0.005 replaces the options' 0.5. 19.994 is within 0.005 of 19.99; 20.2 would pass
    // under 0.5 but fails here.
    TTextComparer loose(Value(0.5), TTolerance{0.005, 0});
    EXPECT_TRUE(loose.Same(u"19.99", u"19.994"));
    EXPECT_FALSE(loose.Same(u"19.99", u"20.2"));
    // A zero pair tolerance is used as given, so 3 and 3.1 differ even though the options allow
    // 0.5.
    TTextComparer strictPair(Value(0.5), TTolerance{0, 0});
    EXPECT_FALSE(strictPair.Same(u"3", u"3.1"));
    // With a pair tolerance, values are compared by number even when ByValue is off: 3.05 is
    // within 0.1 of 3.
    TTextComparer withoutByValue({}, TTolerance{0.1, 0});
    EXPECT_TRUE(withoutByValue.Same(u"3", u"3.05"));
}

TEST(ReadDecimal, ReadsTheWholeTextOrNothing) {
    // Thousands separators, exponents and a trailing point are accepted. A lone sign or point, a
    // trailing comma, hex and nan give nullopt.
    EXPECT_EQ(ReadDecimal(u"1,234,567.25"), 1234567.25);
    EXPECT_EQ(ReadDecimal(u"-1.5e-3"), -0.0015);
    EXPECT_EQ(ReadDecimal(u"5."), 5.0);
    EXPECT_EQ(ReadDecimal(u""), std::nullopt);
    EXPECT_EQ(ReadDecimal(u"-"), std::nullopt);
    EXPECT_EQ(ReadDecimal(u"."), std::nullopt);
    EXPECT_EQ(ReadDecimal(u"1,"), std::nullopt);
    EXPECT_EQ(ReadDecimal(u"0x10"), std::nullopt);
    EXPECT_EQ(ReadDecimal(u"nan"), std::nullopt);
}

TEST(DescribeOptions, NamesTheOptionsInForce) {
    // With no option on, the description is 无. Otherwise the names follow a fixed order, and both
    // tolerances are written even when one is 0.
    EXPECT_EQ(DescribeOptions({}), "无");
    EXPECT_EQ(DescribeOptions(All(0.005)),
              "忽略全角半角，忽略大小写，忽略所有空白，按数值比较（绝对容差 0.005，相对容差 0）");
    EXPECT_EQ(DescribeOptions(Trim()), "忽略首尾空白");
}

// The ASCII shortcut of NormalizedText gives what utf8proc gives, on random texts that mix ASCII,
// White_Space, full-width forms, Greek, accents and characters outside the BMP (and lone surrogates).
TEST(NormalizedText, ShortcutEqualsUtf8procOnRandomTexts) {
    // The first nine entries are ASCII, which the ASCII-only texts draw from. K beside the Kelvin
    // sign U+212A and a lone surrogate test the folding and its edge cases.
    const std::u16string alphabet[] = {u"a",          u"Z",
                                       u"0",          u" ",
                                       u"\t",         u"\r",
                                       u",",          u".",
                                       u"-",          u"\u00A0",
                                       u"\u3000",     u"Ａ",
                                       u"ｚ",         u"１",
                                       u"ß",          u"Σ",
                                       u"ς",          u"é",
                                       u"e\u0301",    u"张",
                                       u"\U0001F600", std::u16string(1, char16_t{0xD800}),
                                       u"\u2028",     u"\u0085",
                                       u"K",          u"\u212A"};
    // A fixed seed makes a failing text come back on every run.
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        TCompareOptions o;
        o.IgnoreWidth = rng() % 2;
        o.IgnoreCase = rng() % 2;
        o.Trim = rng() % 2;
        // Removing all space hides the other options' effects, so it is on only one time in three.
        o.IgnoreSpace = rng() % 3 == 0;
        // Half the texts are ASCII only, the shortcut's case.
        const bool ascii = rng() % 2;
        std::u16string text;
        // Lengths run from 0 to 7, so the empty text is included.
        for (int n = static_cast<int>(rng() % 8); n > 0; --n)
            text += alphabet[rng() % (ascii ? 9 : std::size(alphabet))];
        std::u16string scratch;
        // The result of NormalizedText is turned into a std::u16string so it can be compared with
        // the utf8proc result.
        ASSERT_EQ(std::u16string(NormalizedText(text, o, scratch)), NormalizedTextByUtf8proc(text, o))
            << Utf16ToUtf8(text);
    }
}

}  // namespace
