// The direct scan of rows against the rows parser fed by libxml2: where the scan takes a run of rows,
// its items must be those the parser makes of the same run; what it does not know it leaves alone.
#include "xlsx/sheet_scan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "xlsx/package.h"
#include "xlsx/reader.h"
#include "xlsx/sheet_items.h"
#include "xlsx/workbook_part.h"
#include "xlsx/xml_stream.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::XlsxPath;

// The run is wrapped in sheetData and parsed through TFragmentRoot, so unlike a whole document the
// container gives no item. Any EFileError the XML raises becomes nullopt.
std::optional<TSheetItems> Parsed(const std::string& rows) {
    TSheetRowsParser parser(false, true);
    TFragmentRoot unwrap(parser);
    try {
        TXmlStream stream(unwrap);
        stream.ParseDocument("<sheetData>" + rows + "</sheetData>", "sheet.xml");
    } catch (const EFileError&) {
        return std::nullopt;
    }
    return parser.Items();
}

// ScanSheetRows returns false for a run it will not take. Whatever the parser received before that
// is dropped with it.
std::optional<TSheetItems> Scanned(const std::string& rows) {
    TSheetRowsParser parser(false, true);
    if (!ScanSheetRows(rows, parser))
        return std::nullopt;
    return parser.Items();
}

// Every field, numbers by their bits (a row without a height holds NaN).
std::string ItemsText(const TSheetItems& items) {
    std::string s;
    for (const TSheetItem& i : items.Items)
        s += std::to_string(i.Kind) + "," + std::to_string(i.Value) + "," + std::to_string(i.HasRef) +
             std::to_string(i.Hidden) + std::to_string(i.CustomHeight) + "," + std::to_string(i.Xf) + "," +
             std::to_string(i.Col) + "," + std::to_string(i.Row) + "," + std::to_string(i.Formula) + "," +
             std::to_string(std::bit_cast<uint64_t>(i.Number)) + "," + std::to_string(i.Index) + "\n";
    for (const std::u16string& t : items.Texts)
        s += "text " + std::string(t.begin(), t.end()) + "\n";
    for (const TSheetElement& e : items.Elements) {
        s += "element " + e.Name;
        for (const std::string& a : e.Attrs)
            s += " " + a;
        s += "\n";
    }
    for (const TText& e : items.Errors)
        s += "error " + e.Chinese() + "\n";
    for (const TSheetFormula& f : items.Formulas)
        s += "formula " + std::to_string(f.Type) + std::string(f.Text.begin(), f.Text.end()) + "\n";
    return s;
}

// Taken by the scan only with the parser's items.
void ExpectNoOtherOutcome(const std::string& rows, const std::string& where) {
    // The scan may decline any run. Only a run it takes has to match what libxml2 and the parser
    // make of it.
    std::optional<TSheetItems> scanned = Scanned(rows);
    if (!scanned)
        return;
    std::optional<TSheetItems> parsed = Parsed(rows);
    // A run the scan takes but libxml2 rejects is a failure in itself, reported before the items
    // are compared.
    ASSERT_TRUE(parsed) << where << ": libxml2 refuses what the scan takes:\n" << rows;
    EXPECT_EQ(ItemsText(*scanned), ItemsText(*parsed)) << where << ":\n" << rows;
}

struct Case {
    const char* name;
    std::string xml;
};

// Prints only the case's name in failure messages, instead of its whole XML.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RowsWritersMake : public testing::TestWithParam<Case> {};

// Each writer's rows must be taken, must yield at least one item, and must yield the parser's
// items field for field.
TEST_P(RowsWritersMake, AreScannedIntoTheParsersItems) {
    std::optional<TSheetItems> scanned = Scanned(GetParam().xml);
    ASSERT_TRUE(scanned) << "refused";
    std::optional<TSheetItems> parsed = Parsed(GetParam().xml);
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(scanned->Items.empty());
    EXPECT_EQ(ItemsText(*scanned), ItemsText(*parsed));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, RowsWritersMake,
    testing::Values(
        Case{"LibreOffice",
             "<row r=\"1\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" "
             "outlineLevel=\"0\" collapsed=\"false\"><c r=\"A1\" s=\"0\" t=\"s\"><v>0</v></c><c r=\"B1\" "
             "s=\"0\" t=\"n\"><v>1343.64</v></c></row><row r=\"3\" customFormat=\"true\" s=\"2\" ht=\"30.5\" "
             "hidden=\"true\" customHeight=\"true\"><c r=\"A3\" s=\"1\"/></row>"},
        Case{"Excel",
             "<row r=\"2\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A2\" t=\"b\"><v>1</v></c>"
             "<c r=\"B2\" t=\"e\"><v>#N/A</v></c><c r=\"C2\" s=\"3\"><v>-1.5E-3</v></c></row>"},
        Case{"openpyxl",
             "<row r=\"1\"><c r=\"A1\" t=\"n\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>12</v></c>"
             "<c r=\"C1\" t=\"d\"><v>2024-02-29T12:00:00</v></c></row>"},
        Case{"XlsxWriter",
             "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"str\"><v>x y</v></c><c r=\"B1\"><v/></c>"
             "</row>\n<row r=\"5\" ht=\"20\" customHeight=\"1\"/>"},
        Case{
            "Pelsora",
            "<row r=\"1\" s=\"1\" customFormat=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>K0-0</t></is>"
            "</c><c r=\"B1\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> "
            "\xE5\x8D\x95\xE4\xBD\x8D"
            "0 "
            "_x0041_\t\xF0\x9F\x98\x80</t></is></c><c r=\"C1\" s=\"1\"><v>1343.64</v></c></row>"},
        Case{"references in and out of order",
             "<row r=\"9\"><c r=\"A9\" s=\"0\" t=\"s\"><v>0</v></c><c r=\"B9\" t=\"n\"><v>-2.5E+3</v></c>"
             "<c r=\"D9\" s=\"123456789\"/><c r=\"e9\" t=\"s\"><v></v></c><c r=\"F$9\" s=\"1234567890\">"
             "<v>1</v></c><c r=\"G9\" t=\"s\"><v>1234567890123456789</v></c><c r=\"H9\" t=\"n\"><v></v></c>"
             "<c r=\"I8\"><v>1e999</v></c><c r=\"J8\" t=\"s\"><v>12.0</v></c><c r=\"Z8\"><v>+7</v></c>"
             "<c r=\"AA8\"><v>7-</v></c><c r=\"AB8\" t=\"s\"><v>123456789012345678</v></c></row>"
             "<row r=\"10\"><c r=\"XFD10\"><v>1</v></c><c r=\"XFE10\"/><c r=\"A10\"/></row>"
             "<row><c r=\"A11\"><v>1</v></c><c r=\"B11\"/></row>"},
        Case{"a row of cells past Z",
             [] {
                 // Cells A to Z take as their value the letter's character code, since
                 // std::to_string of a char gives a number ("65" for A). AA and AB then cross to
                 // two-letter columns.
                 std::string row = "<row r=\"12\">";
                 for (char letter = 'A'; letter <= 'Z'; ++letter)
                     row += std::string("<c r=\"") + letter + "12\" s=\"1\"><v>" + std::to_string(letter) +
                            "</v></c>";
                 return row + "<c r=\"AA12\" t=\"s\"><v>1</v></c><c r=\"AB12\"/></row>";
             }()},
        Case{"without references and with blanks",
             "\n  <row>\n    <c t=\"s\">\n<v>3</v>\n</c>\t<c ></c><c/><c s='2' t='n'><v> 7 </v></c></row>"},
        Case{"odd values",
             "<row r=\"7\"><c r=\"A7\"><v>1e999</v></c><c r=\"B7\"><v>abc</v></c>"
             "<c r=\"C7\" t=\"s\"><v/></c><c r=\"D7\" t=\"zz\"><v>+5</v></c>"
             "<c r=\"XFE7\"/><c r=\"E7\" s=\"-1\"><v>0x1</v></c></row><row r=\"0\"/>"
             "<row r=\"x\"></row><row r=\"2000000\"/>"}));

// Inputs the scan must decline: formulas, rich or entity-bearing text, comments, CDATA, prefixes,
// duplicate attributes, odd spacing, unfinished or mismatched tags, and trailing bytes.
TEST(SheetScan, LeavesWhatItDoesNotKnowToTheParsers) {
    const std::string kRefused[] = {
        "<row r=\"1\"><c r=\"A1\"><f>A2</f><v>1</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>a</t></r></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t><rPh><t>b</t></rPh></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t/></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xEF\xBF\xBE</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xED\xA0\x80</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xC0\xAF</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xE5\x8D</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r</t></is></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a&amp;b</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>\xC3\xA9</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a]]>b</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1\r</v></c></row>",
        "<row r=\"1\">\r\n<c r=\"A1\"/></row>",
        "<row r=\"1\"><!-- c --><c r=\"A1\"/></row>",
        "<row r=\"1\"><c r=\"A1\"><v><![CDATA[1]]></v></c></row>",
        "<x:row r=\"1\"/>",
        "<row r=\"1\"><x:c r=\"A1\"/></row>",
        "<row r=\"1\" r=\"2\"/>",
        "<row r=\"1\"><c r=\"A1\" x:r=\"B1\"/></row>",
        "<row r=\"1\" xmlns=\"u\"/>",
        "<row r=\"1\" xmlns:x=\"u\"/>",
        "<row r = \"1\"/>",
        "<row r=\"1\"s=\"2\"/>",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v><v>2</v></c></row>",
        "<row r=\"1\"><c r=\"A1 B\"><v>1</v></c></row>",
        "<row r=\"1\"><extLst/></row>",
        "<row r=\"1\"><c r=\"A1\"/>",
        "<row r=\"1\"></rows>",
        "<mergeCell ref=\"A1:B2\"/>",
        "<row r=\"1\" ht=\"1&#48;\"/>",
        "<row r=\"1\" ht=\"1\t\"/>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v ></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>x",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><",
    };
    // Only the refusal is checked here. The parser is never run on these, so some of them may not
    // be well-formed XML at all.
    for (const std::string& rows : kRefused)
        EXPECT_FALSE(Scanned(rows)) << rows;
}

// Rows of random attributes, values and spacing, with bytes changed at random: what the scan takes
// it reads as the parser reads it.
TEST(SheetScan, RandomRowsAreReadAsTheParserReadsThemOrLeftToIt) {
    // A fixed seed, so every run builds the same 20000 documents.
    std::mt19937 rng(46);
    auto pick = [&](const auto& options) { return options[rng() % std::size(options)]; };
    static const char* const kRowAttrs[] = {" r=\"3\"",
                                            " r=\"0\"",
                                            " r=\"99999999\"",
                                            " ht=\"12.75\"",
                                            " ht=\"x\"",
                                            " customHeight=\"1\"",
                                            " hidden=\"true\"",
                                            " customFormat=\"1\" s=\"4\"",
                                            " spans=\"1:5\"",
                                            " x14ac:dyDescent=\"0.2\"",
                                            " s=\"2\"",
                                            "  r='8'",
                                            " outlineLevel=\"1\"",
                                            " collapsed=\"false\"",
                                            " hidden=\"\"",
                                            " dyDescent=\"1\""};
    static const char* const kCellAttrs[] = {
        " r=\"B3\"",  " r=\"XFD1048576\"", " r=\"A0\"", " r=\"\"",          " s=\"1\"",   " s=\"\"",
        " s=\"12x\"", " t=\"s\"",          " t=\"b\"",  " t=\"e\"",         " t=\"str\"", " t=\"d\"",
        " t=\"n\"",   " cm=\"1\"",         " t='s'",    " t=\"inlineStr\"", " r=\"A3\"",  " r=\"C3\""};
    static const char* const kValues[] = {"<v>1</v>",
                                          "<v>0</v>",
                                          "<v>12.5</v>",
                                          "<v>-0.25</v>",
                                          "<v>1E+300</v>",
                                          "<v>true</v>",
                                          "<v>#DIV/0!</v>",
                                          "<v/>",
                                          "<v></v>",
                                          "<v>2024-01-05</v>",
                                          "<v>10:10:10</v>",
                                          " <v>7</v> ",
                                          "<v>99999999999999999999</v>",
                                          "<v>a b</v>",
                                          "<v>_x0041_</v>",
                                          "",
                                          "<is><t>a</t></is>",
                                          "<is><t xml:space=\"preserve\"> \xC3\xA9\n</t></is>",
                                          "<is> <t>_x0009_\xE2\x82\xAC</t> </is>",
                                          "<is><t></t></is>",
                                          "<v>-0</v>",
                                          "<v>123456789012345</v>",
                                          "<v>1234567890123456</v>",
                                          "<v>0.1</v>",
                                          "<v>5.</v>",
                                          "<v>.5</v>",
                                          "<v>-</v>",
                                          "<v>1.5E3</v>"};
    // sizeof minus one leaves the terminating NUL out of the characters a mutation inserts.
    static const char kMutations[] = "<>/\"'&:= \r\n\t\x80]x0";
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string rows;
        // r starts at 0 to 2 and the loop runs down to 0, so each document has one to three rows.
        for (int r = static_cast<int>(rng() % 3); r >= 0; --r) {
            rows += "<row";
            for (int a = static_cast<int>(rng() % 3); a > 0; --a)
                rows += pick(kRowAttrs);
            // One row in eight is self-closing, with no cells.
            if (rng() % 8 == 0) {
                rows += "/>";
                continue;
            }
            rows += ">";
            // Zero to three cells per row. One cell in six is self-closing; the others hold one
            // value chosen from kValues, possibly empty.
            for (int c = static_cast<int>(rng() % 4); c > 0; --c) {
                rows += "<c";
                for (int a = static_cast<int>(rng() % 4); a > 0; --a)
                    rows += pick(kCellAttrs);
                if (rng() % 6 == 0)
                    rows += "/>";
                else
                    rows += std::string(">") + pick(kValues) + "</c>";
            }
            // One row in four is followed by a newline, to cover whitespace between rows.
            rows += rng() % 4 == 0 ? "</row>\n" : "</row>";
        }
        // One document in three gets one to three edits: a deletion with chance one in three,
        // otherwise an inserted mutation character. The emptiness check keeps the modulo from
        // dividing by zero.
        for (int m = rng() % 3 == 0 ? static_cast<int>(rng() % 3) + 1 : 0; m > 0 && !rows.empty(); --m) {
            size_t at = rng() % rows.size();
            char c = kMutations[rng() % (sizeof(kMutations) - 1)];
            if (rng() % 3 == 0)
                rows.erase(at, 1);
            else
                rows.insert(at, 1, c);
        }
        taken += Scanned(rows).has_value();
        ExpectNoOtherOutcome(rows, "rows " + std::to_string(i));
        // Stops at the first mismatch so that one fault does not repeat through thousands of runs.
        if (HasFailure())
            break;
    }
    // Mutations and odd attributes make many runs refused, but the plain form must still be taken
    // in more than 2000 of the 20000.
    EXPECT_GT(taken, 2000);  // the generator's rows are mostly of the plain form
}

// The rows of every sheet of the fixtures, cut before each row and taken in runs of one to a few
// rows: written by LibreOffice, Gnumeric, openpyxl, SheetJS and XlsxWriter.
TEST(SheetScan, RowsOfTheFixturesAreReadAsTheParserReadsThem) {
    int takenRuns = 0;
    // XlsxPath("") names the fixtures folder; only its .xlsx files are read.
    for (const auto& entry : std::filesystem::directory_iterator(XlsxPath(""))) {
        if (entry.path().extension() != ".xlsx")
            continue;
        TXlsxReader reader(entry.path().string());
        TXlsxPackage package(entry.path().string());
        for (const TXlsxSheetInfo& sheet : reader.Worksheets()) {
            // At most 64 MiB of the part's start is read; a part that cannot be given is skipped.
            std::optional<std::string> xml = package.ReadPartHead(sheet.Part, size_t{64} << 20);
            if (!xml)
                continue;
            // Only a literal sheetData start tag is found. A sheet whose tag has attributes or is
            // self-closing is skipped.
            size_t open = xml->find("<sheetData>");
            size_t close = xml->find("</sheetData>");
            if (open == std::string::npos || close == std::string::npos)
                continue;
            // 11 is the length of the sheetData start tag, so data holds exactly what lies between
            // the two tags.
            std::string data = xml->substr(open + 11, close - open - 11);
            std::vector<size_t> cuts;
            // Each occurrence of "<row" is a cut; the end of the data is added as a last cut, so
            // the last run ends there.
            for (size_t at = data.find("<row"); at != std::string::npos; at = data.find("<row", at + 1))
                cuts.push_back(at);
            cuts.push_back(data.size());
            // Runs of one, two and three rows. With four rows, cuts has five entries, giving 4, 3
            // and 2 runs. Text before the first row is never in a run.
            for (size_t span = 1; span <= 3; ++span)
                for (size_t i = 0; i + span < cuts.size(); ++i) {
                    std::string rows = data.substr(cuts[i], cuts[i + span] - cuts[i]);
                    takenRuns += Scanned(rows).has_value();
                    ExpectNoOtherOutcome(rows, entry.path().filename().string() + " " + sheet.Part);
                }
        }
    }
    // Across all fixtures, at least 101 runs must be taken, so the comparison does not pass only
    // through refusals.
    EXPECT_GT(takenRuns, 100);
}

// The shared strings of a run of items, as the handler makes them of the parser's events, or as the
// scan reads them; nothing when refused.
std::optional<std::vector<std::u16string>> StringsOf(const std::vector<TZcText>& texts) {
    std::vector<std::u16string> out;
    for (const TZcText& t : texts)
        out.emplace_back(t.View());
    return out;
}
// The items are wrapped in sst and unwrapped by TFragmentRoot, so the handler sees only the si
// elements. An EFileError becomes nullopt.
std::optional<std::vector<std::u16string>> ParsedStrings(const std::string& items) {
    std::vector<TZcText> texts;
    TSharedStringsHandler handler(texts);
    TFragmentRoot unwrap(handler);
    try {
        TXmlStream stream(unwrap);
        stream.ParseDocument("<sst>" + items + "</sst>", "sharedStrings.xml");
    } catch (const EFileError&) {
        return std::nullopt;
    }
    return StringsOf(texts);
}
// A refusal by ScanSharedStrings gives nullopt, and any texts already added are dropped.
std::optional<std::vector<std::u16string>> ScannedStrings(const std::string& items) {
    std::vector<TZcText> texts;
    if (!ScanSharedStrings(items, texts))
        return std::nullopt;
    return StringsOf(texts);
}

// Here whether the scan takes an input is fixed per case. Rich runs with empty self-closing rPr
// children are taken, but an open-and-close b, phonetic runs, entities and CR are not.
TEST(SharedStringsScan, TakesPlainItemsAsTheParserReadsThemAndLeavesTheRest) {
    const struct {
        std::string items;
        bool taken;
    } cases[] = {
        {"<si><t>Alpha</t></si><si><t>beta gamma</t></si>", true},
        {"\n  <si><t xml:space=\"preserve\"> x\ty\n</t></si>\t<si><t/></si>\n", true},
        {"<si><t>\xE5\x8D\x95\xE4\xBD\x8D \xF0\x9F\x98\x80 caf\xC3\xA9</t></si>", true},
        {"<si><t>_x0041__x000D_a_b_x00</t></si><si><t>a>b</t></si>", true},
        {"", true},
        {"<si><r><t>a</t></r><r><rPr><b/><sz val=\"11\"/><rFont val=\"Calibri\"/></rPr><t>b</t></r></si>",
         true},
        {"<si><r><rPr><color rgb=\"FF000000\" theme=\"1\"/></rPr><t xml:space=\"preserve\"> "
         "\xE5\x8D\x95</t></r>"
         "<r><t/></r></si><si><t>c</t></si>",
         true},
        {"<si><r><rPr><b></b></rPr><t>a</t></r></si>", false},
        {"<si><r><rPr><sz val=\"1\" val=\"2\"/></rPr><t>a</t></r></si>", false},
        {"<si><r><rPr><sz xmlns=\"u\"/></rPr><t>a</t></r></si>", false},
        {"<si><r><rPr><x:sz val=\"1\"/></rPr><t>a</t></r></si>", false},
        {"<si><r><rPr><sz val='1'/></rPr><t>a</t></r></si>", false},
        {"<si><r><t>a</t></r><t>b</t></si>", false},
        {"<si><r><rPr><sz val=\"1\"/></rPr></r></si>", false},
        {"<si><t>a</t><rPh sb=\"0\" eb=\"1\"><t>b</t></rPh></si>", false},
        {"<si><t>a&amp;b</t></si>", false},
        {"<si><t>a\r\nb</t></si>", false},
        {"<si><t> </t></si><si><t></t></si>", true},
        {"<si><t>a]]>b</t></si>", false},
        {"<si><t>\xC0\xAF</t></si>", false},
        {"<si><t>\xEF\xBF\xBE</t></si>", false},
        {"<si> <t>a</t></si>", false},
        {"<si><t>a</t></si><si>", false},
        {"<si><t>a</t></si>x", false},
        {"<si><t x=\"1\">a</t></si>", false},
        {"<x:si><t>a</t></x:si>", false},
    };
    for (const auto& c : cases) {
        std::optional<std::vector<std::u16string>> scanned = ScannedStrings(c.items);
        // A taken or refused result differing from the case's flag fails even when the strings
        // would match.
        EXPECT_EQ(scanned.has_value(), c.taken) << c.items;
        if (!scanned)
            continue;
        // A case the scan takes must also parse, and give the same strings in the same order.
        std::optional<std::vector<std::u16string>> parsed = ParsedStrings(c.items);
        ASSERT_TRUE(parsed) << c.items;
        EXPECT_EQ(*scanned, *parsed) << c.items;
    }
}

// The shared-string tables of the fixtures, cut before each item and taken in runs of one to a few.
TEST(SharedStringsScan, TablesOfTheFixturesAreReadAsTheParserReadsThem) {
    int taken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(XlsxPath(""))) {
        if (entry.path().extension() != ".xlsx")
            continue;
        TXlsxPackage package(entry.path().string());
        // The shared strings are looked for at this one fixed part name; packages without it are
        // skipped.
        std::optional<std::string> xml = package.ReadPartHead("xl/sharedStrings.xml", size_t{64} << 20);
        if (!xml)
            continue;
        // The table starts at the first si, dropping the declaration and the sst start tag, and
        // ends before the sst end tag.
        size_t open = xml->find("<si>");
        size_t close = xml->find("</sst>");
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::string table = xml->substr(open, close - open);
        std::vector<size_t> cuts;
        // The loop starts at 0 because the table begins with an si, then searches from one past
        // each find.
        for (size_t at = 0; at != std::string::npos; at = table.find("<si>", at + 1))
            cuts.push_back(at);
        cuts.push_back(table.size());
        for (size_t span = 1; span <= 3; ++span)
            for (size_t i = 0; i + span < cuts.size(); ++i) {
                std::string items = table.substr(cuts[i], cuts[i + span] - cuts[i]);
                std::optional<std::vector<std::u16string>> scanned = ScannedStrings(items);
                // Refused runs are skipped; only taken runs count toward the total and are
                // compared with the handler's strings.
                if (!scanned)
                    continue;
                ++taken;
                std::optional<std::vector<std::u16string>> parsed = ParsedStrings(items);
                ASSERT_TRUE(parsed) << entry.path() << ":\n" << items;
                EXPECT_EQ(*scanned, *parsed) << entry.path() << ":\n" << items;
            }
    }
    // Across all fixtures' tables, at least 101 runs must be taken.
    EXPECT_GT(taken, 100);
}

}  // namespace
}  // namespace pelsora
