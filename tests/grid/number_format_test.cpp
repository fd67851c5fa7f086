#include "grid/number_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/builtin_formats.h"
#include "platform/codepage.h"

using namespace pelsora;

namespace {

// One line of data/grid/number_formats.tsv: what a spreadsheet shows for a value under a format.
struct ShownCase {
    std::string Source;
    bool Date1904 = false;
    bool IsText = false;
    std::string Format, Value, Shown;
    int Line = 0;
};

std::vector<ShownCase> LoadCases() {
    std::ifstream in(std::string(PELSORA_TEST_DATA) + "/grid/number_formats.tsv");
    std::vector<ShownCase> cases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            f.push_back(field);
        if (line.back() == '\t')
            f.emplace_back();
        if (f.size() != 6)
            ADD_FAILURE() << "line " << number << " has " << f.size() << " fields";
        else
            cases.push_back({f[0], f[1] == "1", f[2] == "s", f[3], f[4], f[5], number});
    }
    return cases;
}

}  // namespace

TEST(NumberFormat, ShowsWhatSpreadsheetsShow) {
    std::vector<ShownCase> cases = LoadCases();
    ASSERT_FALSE(cases.empty());
    for (const ShownCase& c : cases) {
        const TNumberFormat& format = CompiledNumberFormat(Utf8ToUtf16(c.Format));
        std::u16string out;
        TColor color = kColorNone;
        if (c.IsText)
            format.FormatText(Utf8ToUtf16(c.Value), out, color);
        else
            format.FormatNumber(std::strtod(c.Value.c_str(), nullptr), c.Date1904, out, color);
        EXPECT_EQ(Utf16ToUtf8(out), c.Shown)
            << "line " << c.Line << " (" << c.Source << "): format [" << c.Format << "] value " << c.Value;
    }
}

TEST(NumberFormat, SectionColours) {
    struct Case {
        const char16_t* Name;
        const char16_t* Format;
        double Value;
        TColor Color;
    };
    const Case cases[] = {
        {u"a named colour", u"[Red]0.00", 1, 0x000000FF},
        {u"the negative section's colour", u"0.00;[Red]-0.00", -1, 0x000000FF},
        {u"no colour in the positive section", u"0.00;[Red]-0.00", 1, kColorNone},
        {u"a palette colour", u"[Color10]0", 1, 0x00008000},
        {u"the section a condition chose", u"[Blue][<10]0;[Green]0", 50, 0x0000FF00},
        {u"names are not case sensitive", u"[BLUE]0", 1, 0x00FF0000},
    };
    for (const Case& c : cases) {
        TColor color = 0;
        std::u16string out;
        CompiledNumberFormat(c.Format).FormatNumber(c.Value, false, out, color);
        EXPECT_EQ(color, c.Color) << Utf16ToUtf8(c.Name);
    }
    TColor color = 0;
    std::u16string out;
    CompiledNumberFormat(u"0;-0;0;[Magenta]@").FormatText(u"t", out, color);
    EXPECT_EQ(color, 0x00FF00FFu);
}

TEST(NumberFormat, FormatsAreCompiledOnce) {
    const TNumberFormat& a = CompiledNumberFormat(u"0.000");
    const TNumberFormat& b = CompiledNumberFormat(std::u16string(u"0.000"));
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(CompiledNumberFormat(u"").IsGeneral());
    EXPECT_TRUE(CompiledNumberFormat(u"yyyy-mm-dd").IsDate());
    EXPECT_FALSE(CompiledNumberFormat(u"0.00").IsDate());
}

TEST(NumberFormat, BuiltInFractionFormatsShowTheWholePartFirst) {
    struct Case {
        const char* Name;
        uint32_t BuiltIn;
        double Value;
        const char16_t* Shown;
    };
    const Case cases[] = {
        {"a mixed number", 12, 1.5, u"1 1/2"},
        {"the nearest fraction of one digit", 12, 3.14159265, u"3 1/7"},
        {"two digits come nearer", 13, 3.14159265, u"3 14/99"},
        {"a whole number has no fraction", 12, 2, u"2    "},
        {"a tiny number rounds to nothing", 12, 0.000123, u"0    "},
        {"a fraction without a whole part", 13, 0.25, u"  1/4 "},
        {"the minus sign before the whole part", 12, -2.25, u"-2 1/4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(BuiltInNumberFormat(c.BuiltIn), c.Value), c.Shown) << c.Name;
}

TEST(NumberFormat, ConditionsAndRoundingAreKeptBesideFractions) {
    EXPECT_EQ(FormatNumber(u"[<1000]0;[>=1000]#,##0", 999), u"999");
    EXPECT_EQ(FormatNumber(u"[<1000]0;[>=1000]#,##0", 12345), u"12,345");
    EXPECT_EQ(FormatNumber(u"0", -42.5), u"-43");
}
