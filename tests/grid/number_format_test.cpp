/*
 * Checks the number formatter first against a table of expected spreadsheet output, then against
 * targeted cases: section colours, compile-once caching, built-in fraction formats, conditions and
 * rounding, built-in dates that follow the desktop locale, and cached against freshly compiled
 * formats on four threads. Most checks go through CompiledNumberFormat or the ShowNumber, ShowText
 * and FormatNumber helpers, which take format text or a BuiltInNumberFormat number. The locale
 * checks change process-wide state, both the C library locale and the number-format locale, and
 * each sets the number formats back to "C" before it ends. ALocaleGivesItsOwnCompiledFormats
 * expects "C" at its start, which holds only if the earlier checks restored it.
 */
#include "grid/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/builtin_formats.h"
#include "platform/codepage.h"
#include "platform/format_locale.h"

using namespace pelsora;

namespace {

// One line of data/grid/number_formats.tsv: what a spreadsheet shows for a value under a format.
struct ShownCase {
    // Free text from the first field, printed only in failure messages.
    std::string Source;
    // True only when the second field is exactly "1"; passed as FormatNumber's second argument.
    bool Date1904 = false;
    // True when the third field is "s"; the value is then formatted through FormatText and never
    // parsed as a number.
    bool IsText = false;
    std::string Format, Value, Shown;
    // 1-based line in the file, counting comment and blank lines, so a failure points at the
    // table's own line.
    int Line = 0;
};

// A missing file yields an empty vector, which the caller's ASSERT_FALSE turns into a failure. A
// line of the wrong shape adds a non-fatal failure and is skipped, and the lines after it still
// load.
std::vector<ShownCase> LoadCases() {
    std::ifstream in(std::string(PELSORA_TEST_DATA) + "/grid/number_formats.tsv");
    std::vector<ShownCase> cases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Skipped lines still advance number, so reported line numbers stay true to the file.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            f.push_back(field);
        // getline with a delimiter never yields a trailing empty field: "a\tb\t" gives only "a"
        // and "b". An empty last column, that is an empty expected shown text, is added here so
        // the line still has six fields.
        if (line.back() == '\t')
            f.emplace_back();
        // Fields in order: source, 1904 flag, text marker, format, value, shown text.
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
    // Stops an unreadable or all-comment table from passing with no checks at all.
    ASSERT_FALSE(cases.empty());
    for (const ShownCase& c : cases) {
        // Format and value come from the table as UTF-8 and go to the formatter as UTF-16; the
        // result is converted back to UTF-8 for the comparison.
        auto format = CompiledNumberFormat(Utf8ToUtf16(c.Format));
        std::u16string out;
        TColor color = kColorNone;
        // A value with no leading number gives 0 from strtod, so it is formatted as 0.
        if (c.IsText)
            format->FormatText(Utf8ToUtf16(c.Value), out, color);
        else
            format->FormatNumber(std::strtod(c.Value.c_str(), nullptr), c.Date1904, out, color);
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
    // Colours are compared as numbers: [Red] is expected as 0x000000FF and [Blue] as 0x00FF0000,
    // so red sits in the low byte.
    const Case cases[] = {
        {u"a named colour", u"[Red]0.00", 1, 0x000000FF},
        {u"the negative section's colour", u"0.00;[Red]-0.00", -1, 0x000000FF},
        {u"no colour in the positive section", u"0.00;[Red]-0.00", 1, kColorNone},
        {u"a palette colour", u"[Color10]0", 1, 0x00008000},
        {u"the section a condition chose", u"[Blue][<10]0;[Green]0", 50, 0x0000FF00},
        {u"names are not case sensitive", u"[BLUE]0", 1, 0x00FF0000},
    };
    // In the condition case, 50 fails [<10], so the second section and its [Green] apply and the
    // first section's [Blue] is not used.
    for (const Case& c : cases) {
        TColor color = 0;
        std::u16string out;
        // ShowNumber looks the text up in the cache. Its third argument is the same flag
        // FormatNumber takes.
        ShowNumber(c.Format, c.Value, false, out, color);
        EXPECT_EQ(color, c.Color) << Utf16ToUtf8(c.Name);
    }
    TColor color = 0;
    std::u16string out;
    // Of the four sections only the fourth holds @, and the text "t" takes [Magenta] from it.
    ShowText(u"0;-0;0;[Magenta]@", u"t", out, color);
    EXPECT_EQ(color, 0x00FF00FFu);
}

// Compiling the same text twice, once from a literal and once from a u16string, must return the
// very same object, so the cache is keyed on the text's contents.
TEST(NumberFormat, FormatsAreCompiledOnce) {
    auto a = CompiledNumberFormat(u"0.000");
    auto b = CompiledNumberFormat(std::u16string(u"0.000"));
    EXPECT_EQ(a.get(), b.get());
    // An empty format text compiles to General.
    EXPECT_TRUE(CompiledNumberFormat(u"")->IsGeneral());
    EXPECT_TRUE(CompiledNumberFormat(u"yyyy-mm-dd")->IsDate());
    EXPECT_FALSE(CompiledNumberFormat(u"0.00")->IsDate());
}

TEST(NumberFormat, BuiltInFractionFormatsShowTheWholePartFirst) {
    struct Case {
        const char* Name;
        uint32_t BuiltIn;
        double Value;
        const char16_t* Shown;
    };
    // With one digit, 3.14159265 is nearest 3 1/7 (off by about 0.0013). With two digits, 14/99 =
    // 0.141414 comes within 0.0002, nearer than 14/98, which equals 1/7. A whole number, or a
    // fraction that rounds away, leaves blanks of the fraction's width.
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
    // Conditions choose the section: 999 meets [<1000] and shows plain, while 12345 takes the
    // second section with grouping.
    EXPECT_EQ(FormatNumber(u"[<1000]0;[>=1000]#,##0", 999), u"999");
    EXPECT_EQ(FormatNumber(u"[<1000]0;[>=1000]#,##0", 12345), u"12,345");
    // A halfway value rounds away from zero: -42.5 shows -43, not -42.
    EXPECT_EQ(FormatNumber(u"0", -42.5), u"-43");
}

namespace {

// Switches the number formats and the C library to a desktop locale for one test, and back.
class TDesktopLocale {
  public:
    // Switches LC_ALL to name and points the number formats at CurrentDateLocale(). If the system
    // lacks the locale, setlocale leaves the old locale in force and Active() is false, yet the
    // number formats are still reset from that old locale.
    explicit TDesktopLocale(const char* name) {
        const char* now = std::setlocale(LC_ALL, nullptr);
        // The name setlocale returns can be overwritten by the next setlocale call, so it is
        // copied before switching. A null answer falls back to "C".
        previous_ = now ? now : "C";
        active_ = std::setlocale(LC_ALL, name) != nullptr;
        SetNumberFormatLocale(CurrentDateLocale());
    }
    // Restores the saved C locale but always sets the number formats to "C", not to whatever they
    // were before.
    ~TDesktopLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        SetNumberFormatLocale("C");
    }
    // Copies are deleted so each switch is undone by exactly one destructor.
    TDesktopLocale(const TDesktopLocale&) = delete;
    TDesktopLocale& operator=(const TDesktopLocale&) = delete;
    bool Active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace

TEST(NumberFormatLocale, BuiltInDatesFollowTheDesktop) {
    struct Case {
        const char* Locale;
        const char16_t *ShortDate, *ShortDateTime;
    };
    const Case cases[] = {
        {"C", u"2/29/24", u"2/29/24 18:05"},
        {"zh_CN.UTF-8", u"2024/2/29", u"2024/2/29 18:05"},
        {"en_US.UTF-8", u"2/29/2024", u"2/29/2024 18:05"},
    };
    // The expected texts show day 45351 as 2/29/24 in the C locale. evening adds 18 h 5 min as a
    // fraction of a day: 1085/1440 ≈ 0.7535.
    const double day = 45351, evening = 45351 + (18 * 60 + 5) / 1440.0;
    for (const Case& c : cases) {
        TDesktopLocale desktop(c.Locale);
        // ASSERT leaves the test at once, and desktop's destructor still restores the locale on
        // that exit.
        ASSERT_TRUE(desktop.Active()) << c.Locale << " is missing: scripts/setup makes it";
        EXPECT_EQ(FormatNumber(BuiltInNumberFormat(14), day), c.ShortDate) << c.Locale;
        EXPECT_EQ(FormatNumber(BuiltInNumberFormat(22), evening), c.ShortDateTime) << c.Locale;
        // A custom text that reads like the built-in one is the file's own and stays as it is.
        EXPECT_EQ(FormatNumber(u"m/d/yy", day), u"2/29/24") << c.Locale;
        // Built-in 31 shows the same text in every locale, unlike 14 and 22.
        EXPECT_EQ(FormatNumber(BuiltInNumberFormat(31), day), u"2024年2月29日") << c.Locale;
    }
    // The last TDesktopLocale has already restored "C", so built-in 14 shows the C short date
    // again.
    EXPECT_EQ(FormatNumber(BuiltInNumberFormat(14), day), u"2/29/24");
}

TEST(NumberFormatLocale, ALocaleGivesItsOwnCompiledFormats) {
    // The checks before this one must have left the locale at "C".
    EXPECT_EQ(NumberFormatLocale(), "C");
    auto before = CompiledNumberFormat(BuiltInNumberFormat(14));
    SetNumberFormatLocale("zh_CN.UTF-8");
    // Compiled under zh_CN.UTF-8, this is a different object from before. After the switch back to
    // "C", each object keeps the style it was compiled with, so the cache must not hand out a
    // format compiled under another locale.
    auto after = CompiledNumberFormat(BuiltInNumberFormat(14));
    SetNumberFormatLocale("C");
    std::u16string a, b;
    TColor color = kColorNone;
    before->FormatNumber(1, false, a, color);
    after->FormatNumber(1, false, b, color);
    EXPECT_EQ(a, u"1/1/00");
    EXPECT_EQ(b, u"1900/1/1");
}

// The cache and the per-thread tables against a format compiled afresh for every number: random
// values under formats of every kind, more texts than the cache keeps, on four threads at once.
TEST(NumberFormatCache, ThreadsShowWhatAFreshCompilationShows) {
    std::vector<std::u16string> formats = {u"0.00",   u"#,##0",           u"0.0%;[Red]-0.0%",
                                           u"# ?/?",  u"0.00E+00",        u"yyyy-mm-dd hh:mm:ss",
                                           u"[h]:mm", u"[<100]0;#,##0.0", u"@"};
    // Pads the list with distinct texts until it outgrows kMaxCachedNumberFormats by 500, which
    // forces evictions. i=0 gives 0.0"0" and i=10 gives 0.00"10"; the quoted number keeps every
    // text unique even where the zero counts repeat.
    for (size_t i = 0; formats.size() < kMaxCachedNumberFormats + 500; ++i)
        formats.push_back(u"0." + std::u16string(i % 9 + 1, u'0') + u"\"" + Utf8ToUtf16(std::to_string(i)) +
                          u"\"");
    // Each thread draws 20000 format/value pairs from its own seeded generator, so runs repeat
    // exactly. It compares the cached path with a TNumberFormat built afresh, and the text, the
    // colour and the returned flag must all agree.
    auto check = [&](unsigned seed, int& mismatches) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> magnitude(-8, 8);
        for (int i = 0; i < 20000; ++i) {
            const std::u16string& text = formats[random() % formats.size()];
            // Magnitudes span 10^-8 to 10^8, with either sign.
            double v = std::pow(10.0, magnitude(random)) * (random() % 2 ? 1 : -1);
            // One value in four becomes a whole number; for magnitudes below 0.5 that is zero, or
            // negative zero when v was negative.
            if (random() % 4 == 0)
                v = std::round(v);
            std::u16string fast, slow;
            TColor fastColor = 0, slowColor = 0;
            bool fastShown = ShowNumber(text, v, false, fast, fastColor);
            bool slowShown = TNumberFormat(text).FormatNumber(v, false, slow, slowColor);
            // Each bool converts to 0 or 1, so any disagreement adds one.
            mismatches += fast != slow || fastColor != slowColor || fastShown != slowShown;
        }
    };
    // One counter per thread, each written only by its own thread, so no counter is shared between
    // threads.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    // std::thread copies its arguments; std::ref makes the lambda's int& bind to the vector
    // element. The seeds are 1 to 4.
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(check, t + 1, std::ref(mismatches[t]));
    for (std::thread& t : threads)
        t.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}
