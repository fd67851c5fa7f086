/*
 * Checks the General text of doubles, GBK and UTF-8 conversion against UTF-16, the mapping of
 * system colours to RGB, and the conversion between twips and pixels at 96 dots per inch.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/number_text.h"
#include "platform/screen_metrics.h"

using namespace pelsora;

TEST(NumberText, GeneralFormat) {
    // General keeps 15 significant digits. 0.1 + 0.2 shows as 0.3, and 999999999999999 stays plain
    // while 1e15 turns to exponent form. 1234567890123456789 is rounded to 1.23456789012346E+18.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},       {12.0, "12"},
        {-0.0, "0"},      {0.1 + 0.2, "0.3"},
        {1e20, "1E+20"},  {1.5e-7, "1.5E-07"},
        {1e-5, "1E-05"},  {0.0001, "0.0001"},
        {1e15, "1E+15"},  {999999999999999, "999999999999999"},
        {-3.25, "-3.25"}, {1234567890123456789.0, "1.23456789012346E+18"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToText(c.value), c.text) << c.value;
}

TEST(Codepage, RoundTripsGbkAndReplacesTheRest) {
    std::u16string text = u"比较文件 abc";
    std::string gbk = Codepage::FromUnicode(text);
    EXPECT_EQ(gbk, std::string("\xB1\xC8\xBD\xCF\xCE\xC4\xBC\xFE abc"));
    EXPECT_EQ(Codepage::ToUnicode(gbk), text);
    // A character outside GBK (a Hangul syllable outside the GBK set, and an emoji) becomes "?".
    EXPECT_EQ(Codepage::FromUnicode(u"a\U0001F600b"), "a?b");
}

TEST(Codepage, Utf8RoundTrip) {
    std::u16string text = u"文件变更\U0001F600x";
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

TEST(Colors, SystemColoursFromFixedTable) {
    EXPECT_EQ(ColorToRGB(kColorWindow), 0x00FFFFFFu);
    EXPECT_EQ(ColorToRGB(kColorWindowText), 0u);
    // A value that is not a system colour passes through unchanged, and so does kColorNone.
    EXPECT_EQ(ColorToRGB(0x0098F887), 0x0098F887u);
    EXPECT_EQ(ColorToRGB(kColorNone), kColorNone);
}

TEST(ScreenMetrics, TwipConversionsRoundToNearest) {
    // At 96 dots per inch a pixel is 1440/96 = 15 twips, so 285 twips are 19 pixels and 465 twips
    // are 31 pixels.
    EXPECT_EQ(TwipsToPixels(285, 96), 19);
    EXPECT_EQ(TwipsToPixels(300, 96), 20);
    EXPECT_EQ(TwipsToPixels(465, 96), 31);
    EXPECT_EQ(TwipsToPixels(1335, 96), 89);
    EXPECT_EQ(PixelsToTwips(19, 96), 285);
    EXPECT_EQ(FixedScreenMetrics().TextWidth(u"Tahoma", -11, false, false, u"0"), 6);
}
