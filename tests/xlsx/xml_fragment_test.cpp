// The in-place fragment parses (pugixml's, and the direct scan of plain content) against libxml2's SAX
// parser: where one takes a fragment, it must hand on the events libxml2 gives for it; where libxml2
// refuses one, it must refuse it too.
#include "xlsx/xml_fragment.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "xlsx/xml_stream.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::TRecorder;

// libxml2's events for the fragment wrapped in an element, without the wrapper's; nullopt when it
// refuses the fragment.
std::optional<std::vector<std::string>> Libxml2Events(const std::string& fragment) {
    // The recorder lives outside the try block so its events are still readable after the stream
    // is destroyed; a refusal arrives as EFileError and becomes nullopt.
    TRecorder recorder;
    try {
        TXmlStream stream(recorder);
        // Wrapping the fragment in one element lets libxml2 read fragments that are bare text,
        // several top-level elements or empty, none of which is a document by itself.
        stream.ParseDocument("<fragment>" + fragment + "</fragment>", "p.xml");
    } catch (const EFileError&) {
        return std::nullopt;
    }
    std::vector<std::string>& e = recorder.Events;
    // Drops the first and last entries, which are the wrapper's start and end; an empty fragment
    // leaves an empty vector, which is what the "nothing" cases compare against.
    return std::vector<std::string>(e.begin() + 1, e.end() - 1);
}

using TInPlaceParse = bool (*)(char*, size_t, TXmlHandler&);

// Runs one in-place parse over a private copy of the fragment and returns its events, or nullopt
// when the parse returns false; ParseXmlFragmentInPlace is the default.
std::optional<std::vector<std::string>> FastEvents(const std::string& fragment,
                                                   TInPlaceParse parse = ParseXmlFragmentInPlace) {
    // The parse takes a non-const char*, so it works on this copy and not on the caller's string;
    // the NUL goes after the bytes, but the size passed leaves it out, so a fragment with its own
    // NUL is still read to its full length.
    std::vector<char> bytes(fragment.begin(), fragment.end());
    bytes.push_back('\0');
    TRecorder recorder;
    if (!parse(bytes.data(), fragment.size(), recorder))
        return std::nullopt;
    return recorder.Events;
}

std::optional<std::vector<std::string>> ScanEvents(const std::string& fragment) {
    return FastEvents(fragment, ScanXmlFragmentInPlace);
}

// Taken by either in-place parse only with libxml2's events; refused by both whenever libxml2 refuses.
void ExpectNoOtherOutcome(const std::string& fragment, const std::string& where) {
    // libxml2 runs once, and both parses below are checked against that one answer.
    std::optional<std::vector<std::string>> reference = Libxml2Events(fragment);
    for (TInPlaceParse parse : {ParseXmlFragmentInPlace, ScanXmlFragmentInPlace}) {
        std::optional<std::vector<std::string>> fast = FastEvents(fragment, parse);
        // A refusal is always allowed here; only a fragment that a parse takes is held to
        // libxml2's answer.
        if (!fast)
            continue;
        const char* which = parse == ScanXmlFragmentInPlace ? "the scan" : "pugixml";
        // When a parse takes what libxml2 refuses there are no reference events to compare, so the
        // check stops at once.
        ASSERT_TRUE(reference) << where << ": libxml2 refuses what " << which << " takes:\n" << fragment;
        EXPECT_EQ(*fast, *reference) << where << ", " << which << ":\n" << fragment;
    }
}

// Builds the given number of nested a elements, e.g. Nested(2) is "<a><a></a></a>"; the refusal
// list uses 70 levels as its too-deep case.
std::string Nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i)
        s += "<a>";
    for (int i = 0; i < levels; ++i)
        s += "</a>";
    return s;
}

// One named fragment: name labels the failure messages, and xml is a std::string so that a
// fragment can hold an embedded NUL byte, as one refusal case does.
struct Case {
    const char* name;
    std::string xml;
};

// googletest calls this to print a parameter, so a failing instance shows the case name and not
// the raw fragment bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FragmentsWritersMake : public testing::TestWithParam<Case> {};

// Taken by the parse, with libxml2's events.
void ExpectTakenAsLibxml2ReadsIt(const std::string& xml, TInPlaceParse parse) {
    std::optional<std::vector<std::string>> fast = FastEvents(xml, parse);
    ASSERT_TRUE(fast) << "refused";
    std::optional<std::vector<std::string>> reference = Libxml2Events(xml);
    ASSERT_TRUE(reference);
    EXPECT_EQ(*fast, *reference);
}

// Shared by both parameterized suites, so pugixml and the scan are each held to the same
// LibreOffice-style rows.
const std::string kLibreOfficeRows =
    "<row r=\"1\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" "
    "outlineLevel=\"0\" collapsed=\"false\"><c r=\"A1\" s=\"0\" t=\"s\"><v>0</v></c><c r=\"B1\" "
    "s=\"0\" t=\"n\"><v>1343.64</v></c></row><row r=\"2\"><c r=\"A2\"/></row>";

TEST_P(FragmentsWritersMake, AreTakenWithLibxml2sEvents) {
    ExpectTakenAsLibxml2ReadsIt(GetParam().xml, ParseXmlFragmentInPlace);
}

// Instances are named by index because the case names contain spaces, which googletest does not
// allow in parameter names; PrintTo still puts the case name in messages.
INSTANTIATE_TEST_SUITE_P(
    Xml, FragmentsWritersMake,
    testing::Values(
        Case{"LibreOffice rows", kLibreOfficeRows},
        Case{"prefixed names, xml:space and rich text",
             "<x:si><x:r><x:rPr><x:b/></x:rPr><x:t xml:space=\"preserve\"> a </x:t></x:r><x:rPh sb=\"0\" "
             "eb=\"1\"><x:t>\xE3\x81\x82</x:t></x:rPh></x:si>"},
        Case{"references of every kind",
             "<c t=\"str\" q='&quot;&apos;&lt;&gt;&amp;'><v>&lt;a&gt; &amp; &#65;&#x42;&#xe9;&#20013;"
             "&#x1F600;</v></c>"},
        Case{"whitespace: indentation, CR LF, tabs in values",
             "\r\n  <row r=\"1\">\r\n    <c t=\"inlineStr\" n=\"a\tb\r\nc\rd\"><is><t> \r\n\t</t></is></c>\n"
             "  </row>\r\n"},
        Case{"text beside child elements", "<is>a<t>b</t>c<t>d</t>e</is><v>x<b/></v>"},
        Case{"skipped extension lists and preferred branches",
             "<row><extLst><ext uri=\"u\"><x14:id>1</x14:id></ext></extLst><mc:AlternateContent><mc:Choice "
             "Requires=\"x14\"><c><v>1</v></c></mc:Choice><mc:Fallback><c><v>2</v></c></mc:Fallback>"
             "</mc:AlternateContent><Choice><v>3</v></Choice></row>"},
        Case{"text between rows", "12<row/>ab<row/>&amp;"},
        Case{"characters at the edges of what XML allows",
             "<t a=\"\x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF\">\xED\x9F\xBF\xEE\x80\x80]]&gt;]>]</t>"},
        Case{"nothing", ""}),
    [](const auto& instance) { return std::to_string(instance.index); });

// The same check with ScanXmlFragmentInPlace, on content without the prefixes, extension lists and
// converted whitespace that the scan refuses.
class PlainContentWritersMake : public testing::TestWithParam<Case> {};

TEST_P(PlainContentWritersMake, IsScannedWithLibxml2sEvents) {
    ExpectTakenAsLibxml2ReadsIt(GetParam().xml, ScanXmlFragmentInPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Xml, PlainContentWritersMake,
    testing::Values(
        Case{"LibreOffice rows", kLibreOfficeRows},
        Case{
            "Excel rows with spans, formulas and inline strings",
            "<row r=\"7\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A7\" t=\"s\"><v>12</v></c><c "
            "r=\"B7\"><f>SUM(A1:A6)</f><v>21</v></c><c r=\"C7\" t=\"inlineStr\"><is><t>x</t></is></c></row>"},
        Case{"indented rows, spaces inside tags and single quotes",
             "\n  <row r='1' >\n    <c r = 'A1'\n s=\"2\"><v> 1.5 </v ></c>\n  </row >\n"},
        Case{"shared strings with xml:space and rich text",
             "<si><t xml:space=\"preserve\"> a </t></si><si><r><rPr><b/><sz val=\"11\"/></rPr><t>\xE5\x8D\x95"
             "</t></r></si>"},
        Case{"references of every kind",
             "<c t=\"str\" q='&quot;&apos;&lt;&gt;&amp;'><v>&lt;a&gt; &amp; &#65;&#x42;&#xe9;&#20013;"
             "&#x1F600;</v></c>"},
        Case{"text beside child elements and between rows", "12<is>a<t>b</t>c</is>ab<row/>&amp;"},
        Case{"characters at the edges of what XML allows",
             "<t a=\"\x7F\xC2\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF\">\xED\x9F\xBF\xEE\x80\x80]]&gt;]>]</t>"},
        Case{"nothing", ""}),
    [](const auto& instance) { return std::to_string(instance.index); });

// What the scan leaves to pugixml, which reads it as libxml2 does.
TEST(FragmentScan, LeavesPrefixesSkippedSubtreesAndWhitespaceToConvertToPugixml) {
    // Each of these fragments is one that pugixml takes and the scan must refuse: prefixed names,
    // an extension list, CR LF in text, and TAB or LF inside attribute values.
    const Case cases[] = {
        {"a prefixed element", "<x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>"},
        {"an extension list", "<row><extLst><ext uri=\"u\"/></extLst><c><v>1</v></c></row>"},
        {"CR LF in text", "<row>\r\n<c><v>1</v></c></row>\r\n"},
        {"a TAB in a value", "<c r=\"A1\" n=\"a\tb\"/>"},
        {"LF in a value", "<c r=\"A1\" n=\"a\nb\"/>"},
    };
    for (const Case& c : cases) {
        // The scan refusing is the expected outcome; FastEvents then runs its default, pugixml,
        // which must take the fragment and match libxml2.
        EXPECT_FALSE(ScanEvents(c.xml)) << c.name;
        std::optional<std::vector<std::string>> fast = FastEvents(c.xml);
        ASSERT_TRUE(fast) << c.name;
        EXPECT_EQ(fast, Libxml2Events(c.xml)) << c.name;
    }
}

TEST(FragmentRefusals, CoverWhatLibxml2ReadsOtherwiseOrRefuses) {
    const Case cases[] = {
        {"an unknown entity", "<v>&nbsp;</v>"},
        {"a bare ampersand", "<v>a & b</v>"},
        {"a reference to a character XML forbids", "<v>&#1;</v>"},
        {"a reference to a surrogate", "<v>&#xD800;</v>"},
        {"a reference without its semicolon", "<v a=\"&#65\"/>"},
        {"a character reference with a capital X", "<v>&#X41;</v>"},
        {"a control character in text", "<v>a\x01</v>"},
        {"a NUL byte", std::string("<v>a\0b</v>", 10)},
        {"a '<' in an attribute value", "<c a=\"<\"/>"},
        {"']]>' in text", "<v>a]]>b</v>"},
        {"a truncated UTF-8 sequence", "<v>\xE4\xB8</v>"},
        {"an overlong UTF-8 sequence", "<v>\xC0\xAF</v>"},
        {"U+FFFE in UTF-8", "<v>\xEF\xBF\xBE</v>"},
        {"an encoded surrogate", "<v>\xED\xA0\x80</v>"},
        {"a repeated attribute", "<c r=\"A1\" r=\"A2\"/>"},
        {"a repeated local name under two prefixes", "<c a:r=\"A1\" b:r=\"A2\"/>"},
        {"a namespace declaration", "<c xmlns:a=\"u\"><a:v/></c>"},
        {"a default namespace declaration", "<c xmlns=\"u\"/>"},
        {"a name outside ASCII", "<\xE4\xB8\xAD/>"},
        {"a name with two prefixes", "<a:b:c/>"},
        {"a comment", "<row><!-- x --></row>"},
        {"a CDATA section", "<v><![CDATA[1]]></v>"},
        {"a processing instruction", "<row><?pi x?></row>"},
        {"an XML declaration inside", "<?xml version=\"1.0\"?><row/>"},
        {"a document type", "<!DOCTYPE x><row/>"},
        {"an end tag that closes nothing", "<row/></sheetData><row/>"},
        {"an element left open", "<row><c>"},
        {"mismatched tags", "<row><c></row></c>"},
        {"attributes without space between them", "<c r=\"A1\"s=\"1\"/>"},
        {"an unquoted value", "<c r=A1/>"},
        {"too deep", Nested(70)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(FastEvents(c.xml)) << c.name;
        EXPECT_FALSE(ScanEvents(c.xml)) << c.name;
        // If a parse takes a case despite the expectations above, this also reports whether
        // libxml2 refuses it or which events it gives; when both parses refuse, it checks nothing
        // more.
        ExpectNoOtherOutcome(c.xml, c.name);
    }
}

// Fragments made of the pieces writers use and the pieces that trip parsers, some bytes changed.
class TRandomFragments {
  public:
    explicit TRandomFragments(unsigned seed) : rng_(seed) {}

    // Builds one fragment from a random run of opens, closes and text pieces, closes some of what
    // is still open, and sometimes inserts single bytes.
    std::string Next() {
        std::string out;
        int depth = 0;
        std::vector<std::string> open;
        int steps = Pick(1, 30);
        for (int i = 0; i < steps; ++i) {
            // A value of 0 to 3 opens an element while depth is below 6, and 4 to 6 closes the
            // innermost open one; anything else adds text. At depth 6, an open falls through to a
            // close.
            int what = Pick(0, 9);
            if (what < 4 && depth < 6) {
                std::string name = One(kNames, kTrickyNames);
                out += "<" + name;
                int attrs = Pick(0, 3);
                for (int a = 0; a < attrs; ++a)
                    out += " " + One(kAttrNames, kTrickyAttrNames) + "=" +
                           (Pick(0, 5) ? "\"" + One(kValues, kTrickyValues) + "\""
                                       : "'" + One(kValues, kTrickyValues) + "'");
                // One element in four is self-closed, so it is never pushed onto open.
                if (Pick(0, 3) == 0) {
                    out += "/>";
                } else {
                    out += ">";
                    open.push_back(name);
                    ++depth;
                }
            } else if (what < 7 && !open.empty()) {
                out += "</" + open.back() + ">";
                open.pop_back();
                --depth;
            } else {
                out += One(kTexts, kTrickyTexts);
            }
        }
        // Each still-open element is closed with chance 9/10, and the loop stops at the first
        // miss, so some fragments end with elements left open.
        while (!open.empty() && Pick(0, 9) > 0) {
            out += "</" + open.back() + ">";
            open.pop_back();
        }
        // m starts at Pick(0, 9) - 7, so draws 0 to 7 give no insertion and 8 or 9 give one or
        // two; insertion points run from 0 to size - 1 and never reach the end.
        for (int m = Pick(0, 9) - 7; m > 0 && !out.empty(); --m) {
            size_t at = static_cast<size_t>(Pick(0, static_cast<int>(out.size()) - 1));
            // sizeof counts the terminating NUL, so subtracting 2 gives the index of the last real
            // character, and a NUL is never inserted.
            out.insert(at, 1, kMutations[static_cast<size_t>(Pick(0, sizeof(kMutations) - 2))]);
        }
        return out;
    }

  private:
    // A new distribution with inclusive bounds is built on every call; rng_ is used only here, so
    // the seed fixes every choice Next makes.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // Mostly a piece writers use, one time in eight a piece that trips parsers.
    template <size_t N, size_t M>
    std::string One(const char* const (&usual)[N], const char* const (&tricky)[M]) {
        // Pick(0, 7) is nonzero seven times in eight, and then a usual piece is chosen; zero takes
        // one from the tricky list.
        return Pick(0, 7) ? usual[Pick(0, static_cast<int>(N) - 1)]
                          : tricky[Pick(0, static_cast<int>(M) - 1)];
    }

    static constexpr const char* kNames[] = {"row", "c",  "v",   "x:c",   "t", "is",
                                             "r",   "si", "rPh", "a.b-c", "_q"};
    static constexpr const char* kTrickyNames[] = {"extLst",       "ext", "mc:Choice", "Choice", "xml:foo",
                                                   "\xE4\xB8\xAD", "9a",  "a:b:c",     "xmlns:x"};
    static constexpr const char* kAttrNames[] = {"r", "s", "t", "ht", "customFormat", "x:r", "xml:space"};
    static constexpr const char* kTrickyAttrNames[] = {"xmlns", "xmlns:x", "a:s", "\xC3\xA9", "xml:lang"};
    static constexpr const char* kValues[] = {
        "A1", "1.5", "", "a&amp;b", "&lt;&gt;", "&#x41;", "\xE4\xB8\xAD", "preserve", "x y", "'", "\""};
    static constexpr const char* kTrickyValues[] = {
        "&#9;x",    "\t",    "\r\n",         "x\ry",         "<",   "&bad;",      "&#0;",  "&#x10FFFF;",
        "&#xD800;", "\xC3",  "\xED\xA0\x80", "\xEF\xBF\xBE", "]]>", "&#10;&#13;", "&#x41", "\x01",
        "&#38;",    "&#x26;"};
    static constexpr const char* kTexts[] = {"12.5",  " ", "\n",     "&lt;", "\xE4\xB8\xAD\xE6\x96\x87",
                                             "&#65;", ">", "&quot;", "x"};
    static constexpr const char* kTrickyTexts[] = {"\r\n",
                                                   "\n\t ",
                                                   "a]]>b",
                                                   "]]",
                                                   "&#13;",
                                                   "\x01",
                                                   "\x7F",
                                                   "&#x;",
                                                   "&amp;&",
                                                   "<!-- c -->",
                                                   "<![CDATA[<x>]]>",
                                                   "<?pi x?>",
                                                   "\xF0\x9F\x98\x80",
                                                   "\xF8\x88\x80\x80",
                                                   "\r",
                                                   "\xC2\x85",
                                                   "&#x85;"};
    static constexpr char kMutations[] = "<>/\"'&:;= \r\n\x80]";

    std::mt19937 rng_;
};

TEST(FragmentDifferential, RandomFragmentsAreReadAsLibxml2ReadsThemOrRefused) {
    // The fixed seed produces the same fragments on every run with a given standard library, so a
    // failing fragment number can be reproduced.
    TRandomFragments fragments(2025);
    for (int i = 0; i < 40000; ++i) {
        std::string fragment = fragments.Next();
        ExpectNoOtherOutcome(fragment, "fragment " + std::to_string(i));
        // The loop stops at the first failing fragment, so one divergence is not reported many
        // thousands of times.
        if (HasFailure())
            break;
    }
}

}  // namespace
}  // namespace pelsora
