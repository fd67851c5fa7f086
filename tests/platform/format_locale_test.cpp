/*
 * Checks LocaleBuiltInNumberFormat, which gives a built-in number format's text for a format index
 * and a locale name. Indices 14 and 22 follow the locale's date order, while the C locale, unknown
 * locales and the other indices tested keep the texts shown.
 */
#include "platform/format_locale.h"

#include <gtest/gtest.h>

#include "platform/builtin_formats.h"

using namespace pelsora;

TEST(FormatLocale, ShortDatesByLocaleName) {
    struct Case {
        const char* Name;
        const char* Locale;
        uint32_t Index;
        std::u16string_view Text;
    };
    // An encoding or an @ modifier does not change the match, as zh_CN and en_US.utf8@euro show.
    const Case cases[] = {
        {"the Chinese desktop's date order", "zh_CN.UTF-8", 14, u"yyyy/m/d"},
        {"with the time", "zh_CN.UTF-8", 22, u"yyyy/m/d h:mm"},
        {"the name without an encoding", "zh_CN", 14, u"yyyy/m/d"},
        {"an encoding and a modifier", "en_US.utf8@euro", 14, u"m/d/yyyy"},
        {"the C locale keeps the file texts", "C", 14, u"M/D/YY"},
        {"C.UTF-8 as well", "C.UTF-8", 22, u"M/D/YY h:mm"},
        {"an unknown locale as well", "xx_YY.UTF-8", 14, u"M/D/YY"},
        {"formats outside the short dates stay", "zh_CN.UTF-8", 15, u"D-MMM-YY"},
        {"East Asian dates keep their texts", "en_US.UTF-8", 31, BuiltInNumberFormat(31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleBuiltInNumberFormat(c.Index, c.Locale), c.Text) << c.Name;
}
