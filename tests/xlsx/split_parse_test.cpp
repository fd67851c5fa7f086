// Parts parsed in fragments on worker threads must give what parsing them in one go gives: the same
// events in the same order, and the same grids, whatever the XML holds where it is cut.
#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "support/comma_locale.h"
#include "support/required.h"
#include "support/same_grid.h"
#include "support/test_files.h"
#include "xlsx/package.h"
#include "xlsx/reader.h"
#include "xlsx/sheet_items.h"
#include "xlsx/xml_stream.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::ExpectSameGrid;
using test::TRecorder;
using test::XlsxPath;

// A zip of the given parts, made with libgsf.
std::vector<uint8_t> Zip(const std::map<std::string, std::string>& parts) {
    // libgsf is initialised before any of its objects are made, since each call builds its own
    // memory output and zip writer.
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* zip = gsf_outfile_zip_new(memory, nullptr);
    // Maps each folder path, with its trailing slash, to its outfile. The empty path is the zip's
    // root, so a part whose name has no slash goes straight into the archive.
    std::map<std::string, GsfOutfile*> folders{{"", zip}};
    // Walks every slash of a part name and returns the folder that holds the part, creating each
    // missing level once. For "xl/worksheets/sheet1.xml" it visits "xl/" and then
    // "xl/worksheets/", so parts that share folders also share their outfiles.
    auto folder = [&](const std::string& path) {
        std::string at;
        GsfOutfile* current = zip;
        size_t start = 0;
        // `start` is the index after the previous slash, so each pass takes the next single name
        // segment between two slashes.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
            at += path.substr(start, slash - start) + "/";
            // Keyed by the whole prefix rather than the segment, so "a/xl/" and "xl/" stay
            // separate folders. Only a fresh key creates a child under the current folder.
            auto [it, added] = folders.try_emplace(at, nullptr);
            if (added)
                it->second = GSF_OUTFILE(
                    gsf_outfile_new_child(current, path.substr(start, slash - start).c_str(), TRUE));
            current = it->second;
            start = slash + 1;
        }
        return current;
    };
    // The map is ordered by name, so the parts are added in that order whatever order the caller
    // listed them in.
    for (const auto& [name, text] : parts) {
        // When the name has no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name
        // becomes the entry's name.
        GsfOutput* child =
            gsf_outfile_new_child(folder(name), name.substr(name.rfind('/') + 1).c_str(), FALSE);
        gsf_output_write(child, text.size(), reinterpret_cast<const guint8*>(text.data()));
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Reverse key order closes deeper folders before their parents, because "xl/worksheets/" sorts
    // after "xl/", and the root "" sorts first, so it closes last. The root is closed here but
    // released only below.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        gsf_output_close(GSF_OUTPUT(it->second));
        if (it->second != zip)
            g_object_unref(it->second);
    }
    g_object_unref(zip);
    // The bytes are read only after the zip has been closed and released. They belong to the
    // memory output, so they are copied before that output is released.
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    std::vector<uint8_t> out(bytes, bytes + gsf_output_size(memory));
    g_object_unref(memory);
    return out;
}

// A fragment whose handler is its own recorder. Each fragment's events are therefore kept apart
// until the merge callback appends them in fragment order.
class TRecordingFragment : public TXmlFragment {
  public:
    TXmlHandler& Handler() override { return recorder; }
    TRecorder recorder;
};

// The events of a part parsed in one go, or the message it fails with.
std::vector<std::string> Events(TXlsxPackage& package, const TXmlSplit* split) {
    // Parses "p.xml" in one go, or with the given split. A failure is turned into a last "error: "
    // event, so a failing parse can still be compared as one list of events.
    TRecorder recorder;
    try {
        if (split)
            package.ParsePart("p.xml", recorder, *split);
        else
            package.ParsePart("p.xml", recorder);
    } catch (const EFileError& e) {
        recorder.Events.push_back(std::string("error: ") + e.what());
    }
    return recorder.Events;
}

struct EventCase {
    const char* name;
    std::string xml;
};

// Lets gtest print a case by its name instead of dumping the XML bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds rows 1..n, each with one cell A{r} whose value is r * 7, and every element name carries
// the prefix. For example, Rows(1, "x:") gives <x:row r="1"><x:c
// r="A1"><x:v>7</x:v></x:c></x:row>.
std::string Rows(int n, const char* prefix = "") {
    std::string out;
    for (int r = 1; r <= n; ++r) {
        out += "<" + std::string(prefix) + "row r=\"" + std::to_string(r) + "\"><" + prefix + "c r=\"A" +
               std::to_string(r) + "\"><" + prefix + "v>" + std::to_string(r * 7) + "</" + prefix + "v></" +
               prefix + "c></" + prefix + "row>";
    }
    return out;
}

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// UTF-8 text as UTF-16, either byte order, with or without a byte-order mark.
std::string Utf16(const std::string& utf8, bool bigEndian, bool mark) {
    // The mark is prepended as U+FEFF before the conversion, so it is encoded in the chosen byte
    // order like any other unit.
    std::u16string units = (mark ? u"\uFEFF" : u"") + Utf8ToUtf16(utf8);
    std::string out;
    for (char16_t u : units) {
        // Each UTF-16 unit is split into two bytes. For '<' (0x003C), big-endian writes 0x00 then
        // 0x3C, and little-endian writes 0x3C then 0x00. A surrogate pair is simply two such
        // units.
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Written through Utf16 along with the body, so the declaration itself is in UTF-16.
const std::string kDecl16 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n";

class SplitEventsTest : public testing::TestWithParam<EventCase> {};

TEST_P(SplitEventsTest, AreThoseOfParsingInOneGo) {
    // The same zip bytes serve both the reference parse and each split parse, so only the
    // parallelism differs between them.
    std::vector<uint8_t> bytes = Zip({{"p.xml", GetParam().xml}});
    TXlsxPackage whole(bytes, "whole");
    std::vector<std::string> expected = Events(whole, nullptr);
    // Requires more than two events, so that a case which yields almost nothing cannot pass by
    // matching trivially.
    ASSERT_GT(expected.size(), 2u);
    // With 1 byte, every possible cut point is used. With 40, cuts land inside rows. With 1000,
    // fragments hold several rows each.
    for (size_t fragmentBytes : {size_t{1}, size_t{40}, size_t{1000}}) {
        // A fresh package for each size, parsed on three threads with fragments of about
        // fragmentBytes bytes.
        TXlsxPackage package(bytes, "whole");
        package.SetParallelism({3, fragmentBytes});
        TRecorder recorder;
        // Splits the part at "row" items inside "sheetData". Each fragment gets a new
        // TRecordingFragment, and the merge callback appends its events to `recorder` in fragment
        // order.
        TXmlSplit split{"sheetData",
                        "row",
                        [](size_t) { return std::make_unique<TRecordingFragment>(); },
                        [&recorder](TXmlFragment& f) {
                            // The cast holds because the factory above only ever makes
                            // TRecordingFragment objects.
                            recorder.Append(static_cast<TRecordingFragment&>(f).recorder.Events);
                        },
                        {}};
        try {
            package.ParsePart("p.xml", recorder, split);
        } catch (const EFileError& e) {
            recorder.Events.push_back(std::string("error: ") + e.what());
        }
        // Failures are recorded as a last event, as in Events, so the split parse must fail with
        // the same message after the same events.
        EXPECT_EQ(recorder.Events, expected) << "fragments of " << fragmentBytes << " bytes";
    }
}

// Each case puts something where a naive cut at "<row" would go wrong: row text in comments, CDATA
// or processing instructions, nested rows, a '>' in an attribute, an empty or missing container, a
// container in an extension, another encoding, malformed or cut-short XML, and UTF-16. Instances
// are named by their index because the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Xml, SplitEventsTest,
    testing::Values(
        EventCase{"plain rows",
                  kDecl + "<worksheet><sheetData>" + Rows(30) + "</sheetData><mergeCells/></worksheet>"},
        EventCase{"prefixed names and whitespace between rows",
                  kDecl + "<x:worksheet xmlns:x=\"u\">\n <x:sheetData>\n" + Rows(20, "x:") +
                      "\n </x:sheetData>\n</x:worksheet>"},
        EventCase{"a row start inside a comment", kDecl + "<worksheet><sheetData>" + Rows(5) +
                                                      "<!-- <row r=\"99\"><c><v>1</v></c></row> -->" +
                                                      Rows(5) + "</sheetData></worksheet>"},
        EventCase{"a row start inside CDATA",
                  kDecl + "<worksheet><sheetData>" + Rows(5) +
                      "<row r=\"6\"><c t=\"str\"><v><![CDATA[a<row r=\"7\">b]]></v></c></row>" + Rows(5) +
                      "</sheetData></worksheet>"},
        EventCase{"a processing instruction between rows", kDecl + "<worksheet><sheetData>" + Rows(5) +
                                                               "<?pi <row ?>" + Rows(5) +
                                                               "</sheetData></worksheet>"},
        EventCase{"a row nested in a row", kDecl + "<worksheet><sheetData>" + Rows(5) +
                                               "<row r=\"6\"><ext><row r=\"7\"/></ext></row>" + Rows(5) +
                                               "</sheetData></worksheet>"},
        EventCase{"a '>' inside the container's attributes",
                  kDecl + "<worksheet><sheetData a=\"x>y\">" + Rows(10) + "</sheetData></worksheet>"},
        EventCase{"an empty container",
                  kDecl + "<worksheet><sheetData/><row r=\"1\"/><row r=\"2\"/></worksheet>"},
        EventCase{"a container inside a skipped extension",
                  kDecl + "<worksheet><extLst><ext><sheetData>" + Rows(10) +
                      "</sheetData></ext></extLst><sheetData>" + Rows(10) + "</sheetData></worksheet>"},
        EventCase{"a comment before the container",
                  kDecl + "<worksheet><!-- <sheetData> <row r=\"1\"/> --><sheetData>" + Rows(10) +
                      "</sheetData></worksheet>"},
        EventCase{"another encoding",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData>" + Rows(5) +
                      "<row><c t=\"str\"><v>caf\xE9</v></c></row>" + Rows(5) + "</sheetData></worksheet>"},
        EventCase{"malformed XML after many rows", kDecl + "<worksheet><sheetData>" + Rows(20) +
                                                       "<row><c></row>" + Rows(5) +
                                                       "</sheetData></worksheet>"},
        EventCase{"an undefined entity", kDecl + "<worksheet><sheetData>" + Rows(10) + "<row>&bad;</row>" +
                                             Rows(10) + "</sheetData></worksheet>"},
        EventCase{"no container at all", kDecl + "<worksheet><rows>" + Rows(10) + "</rows></worksheet>"},
        EventCase{"UTF-16 with a byte-order mark",
                  Utf16(kDecl16 + "<worksheet><sheetData>" + Rows(10) +
                            "<row><c t=\"str\"><v>\xE4\xB8\xAD\xF0\x9F\x98\x80</v></c></row>" + Rows(5) +
                            "</sheetData></worksheet>",
                        false, true)},
        EventCase{
            "UTF-16 big-endian without a mark",
            Utf16(kDecl16 + "<worksheet><sheetData>" + Rows(10) + "</sheetData></worksheet>", true, false)},
        EventCase{"a document cut short", kDecl + "<worksheet><sheetData>" + Rows(10)}),
    [](const auto& instance) { return std::to_string(instance.index); });

// libxml2 hands an ampersand in an attribute value on as "&#38;"; a sheet named "R&D" is "R&D".
TEST(XmlStream, AttributeValuesKeepTheirAmpersands) {
    TRecorder recorder;
    TXmlStream stream(recorder);
    // Three spellings of an ampersand all give "&". The fourth, "&amp;#38;", gives the text
    // "&#38;", because its entity is expanded only once.
    stream.ParseDocument("<sheet name=\"R&amp;D &#38; &#x26; &amp;#38;\" v=\"&lt;\"/>", "p.xml");
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"<sheet name=R&D & & &#38; v=<", "</sheet"}));
}

// A GB2312 part whose value ends in bytes the encoding cannot convert. On one thread and on two,
// the import must fail with its own message and write nothing to standard error.
TEST(XmlStream, BytesTheDeclaredEncodingCannotConvertFailWithAMessageAndPrintNothing) {
    std::vector<uint8_t> bytes =
        Zip({{"p.xml",
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><worksheet><sheetData><row><c t=\"str\"><v>"
              "\xE5\xB9\xB4&amp;\xFF\xFF</v></c></row></sheetData></worksheet>"}});
    for (int threads : {1, 2}) {
        std::string message;
        // StandardErrorOf captures what the lambda prints to standard error, and `err` is compared
        // with "" below.
        std::string err = test::StandardErrorOf([&] {
            TXlsxPackage package(bytes, "p");
            package.SetParallelism({threads, 1});
            TRecorder recorder;
            // The merge callback discards the fragments, because only the failure is checked here.
            TXmlSplit split{"sheetData",
                            "row",
                            [](size_t) { return std::make_unique<TRecordingFragment>(); },
                            [](TXmlFragment&) {},
                            {}};
            try {
                package.ParsePart("p.xml", recorder, split);
            } catch (const EFileError& e) {
                message = e.what();
            }
        });
        // The message must contain the invalid-XML text, whichever number of threads met the
        // fault.
        EXPECT_NE(message.find("XML 无效"), std::string::npos) << message;
        EXPECT_EQ(err, "") << threads << " threads";
    }
}

// The SpreadsheetML main namespace, given to the workbook, sheet, shared strings and styles parts.
const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of one sheet from its part's bytes, with shared strings and, unless empty, the content of
// a styles part.
std::vector<uint8_t> WorkbookOfSheetPart(const std::string& sheetPart, const std::string& strings,
                                         const std::string& styles = "") {
    // Builds the smallest package the reader follows: root relationships to xl/workbook.xml, one
    // sheet "S" linked by r1 to worksheets/sheet1.xml, and r2 to the shared strings. The two "r1"
    // ids are in different relationship parts, so they do not clash.
    const std::string& ns = kMainNs;
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::map<std::string, std::string> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"" +
             rel +
             "/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
             "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"r1\" Type=\"" +
             rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"r2\" Type=\"" +
             rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>" +
             (styles.empty()
                  ? std::string()
                  : "<Relationship Id=\"r3\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>") +
             "</Relationships>"},
        {"xl/sharedStrings.xml", kDecl + "<sst xmlns=\"" + ns + "\">" + strings + "</sst>"},
        {"xl/worksheets/sheet1.xml", sheetPart}};
    // The styles part is added only together with the r3 relationship built above, so the two
    // always agree.
    if (!styles.empty())
        parts["xl/styles.xml"] = kDecl + "<styleSheet xmlns=\"" + ns + "\">" + styles + "</styleSheet>";
    return Zip(parts);
}

// A workbook of one sheet from its sheetData's content, with shared strings.
std::vector<uint8_t> Workbook(const std::string& sheetData, const std::string& strings,
                              const std::string& styles = "") {
    // Wraps the rows in a worksheet and adds one merged area, B1:C2, after sheetData. Every import
    // therefore has a merged area for ExpectSameImport to count.
    return WorkbookOfSheetPart(
        kDecl + "<worksheet xmlns=\"" + kMainNs + "\"><sheetData>" + sheetData +
            "</sheetData><mergeCells><mergeCell ref=\"B1:C2\"/></mergeCells></worksheet>",
        strings, styles);
}

// The sheet imported by one thread and by three with fragments of the given size: the same grid, or
// the same message with the same cells imported before it. Returns the message, empty when none.
std::string ExpectSameImport(const std::vector<uint8_t>& bytes, size_t fragmentBytes,
                             const std::string& where) {
    // Both grids are compared even when the imports fail, so the cells written before a fault must
    // match as well as the messages. The one-thread error is returned, empty on success.
    TDezeDataGrid whole, split;
    std::string wholeError, splitError;
    try {
        // Both readers get the same fragment size, so the only difference between them is one
        // thread against three.
        TXlsxReader reader(bytes, {1, fragmentBytes});
        reader.ImportSheet(whole, 0);
    } catch (const EFileError& e) {
        wholeError = e.what();
    }
    try {
        TXlsxReader reader(bytes, {3, fragmentBytes});
        reader.ImportSheet(split, 0);
    } catch (const EFileError& e) {
        splitError = e.what();
    }
    EXPECT_EQ(splitError, wholeError) << where;
    ExpectSameGrid(whole, split, where);
    // Only the number of merged areas is compared, not their ranges.
    EXPECT_EQ(whole.MergedAreas().size(), split.MergedAreas().size()) << where;
    return wholeError;
}

TEST(SplitImport, RowsAndCellsWithoutReferencesFollowThoseBeforeThemAcrossFragments) {
    std::string rows;
    // Every third row has no number, and the others are numbered r * 2 + 1, so numbers jump around
    // and sometimes go back.
    for (int r = 0; r < 40; ++r) {
        rows += r % 3 == 0 ? "<row>"
                           : "<row r=\"" + std::to_string(r * 2 + 1) + "\" ht=\"30\" customHeight=\"1\">";
        // Neither cell has a reference, so they fall in columns A and B of the row just placed.
        rows += "<c><v>" + std::to_string(r) + "</v></c><c t=\"s\"><v>" + std::to_string(r % 4) + "</v></c>";
        // Every fifth row also places a cell in F of a row further down, then an unreferenced cell
        // that lands after it in G.
        if (r % 5 == 0)
            rows += "<c r=\"F" + std::to_string(r * 2 + 7) +
                    "\" t=\"inlineStr\"><is><t>moved</t></is></c><c><v>1</v></c>";
        if (r % 7 == 0)
            rows += "<mergeCell ref=\"H1:I3\"/>";  // out of place, but read wherever it stands
        rows += "</row>";
    }
    // The shared strings cover a plain text, two runs with a phonetic run, preserved whitespace
    // with an escaped carriage return, and an empty item. These give the four values in `shared`
    // below.
    std::string strings =
        "<si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r><rPh><t>x</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> d_x000D_</t></si><si/>";
    // Fragment sizes of 1 and 64 bytes cut between nearly every row, while 100000 keeps the whole
    // part in one fragment.
    for (size_t fragmentBytes : {size_t{1}, size_t{64}, size_t{100000}})
        ExpectSameImport(Workbook(rows, strings), fragmentBytes,
                         "fragments of " + std::to_string(fragmentBytes));

    // Where the cells land: a row without a number is the one after the last row read (that of a cell
    // placed in another row included), a cell without a reference the one after the cell before it; a
    // later cell at the same place replaces an earlier one.
    std::map<std::pair<int, int>, std::u16string> expected;
    // The runs join to "bc" and the phonetic text is dropped. The _x000D_ escape becomes "\r", and
    // the leading space stays because of xml:space.
    const std::u16string shared[] = {u"a", u"bc", u" d\r", u""};
    int row = 0;
    for (int r = 0; r < 40; ++r) {
        // Mirrors the rule for rows. For example, r = 0 gives row 1 (none read yet), r = 1 gives
        // 3, r = 2 gives 5, and r = 3 gives 6, one after 5.
        row = r % 3 == 0 ? row + 1 : r * 2 + 1;
        expected[{1, row}] = Utf8ToUtf16(std::to_string(r));
        expected[{2, row}] = shared[r % 4];
        // For r = 0, F7 is "moved" and G7 is "1", and the next unnumbered row follows 7 rather
        // than 1.
        if (r % 5 == 0) {
            row = r * 2 + 7;
            expected[{6, row}] = u"moved";
            expected[{7, row}] = u"1";
        }
    }
    TDezeDataGrid grid;
    // Three threads with 64-byte fragments, the most split of the settings compared above.
    TXlsxReader(Workbook(rows, strings), {3, 64}).ImportSheet(grid, 0);
    // Later assignments to the same key in `expected` overwrite earlier ones, just as a later cell
    // replaces an earlier one in the grid.
    for (const auto& [at, text] : expected)
        EXPECT_EQ(grid.Cells(at.first, at.second).AsString(), text)
            << "cell (" << at.first << ", " << at.second << ")";
    // The last row, r = 39, is unnumbered and follows row 77, which r = 38 placed. It lands on 78,
    // and RowCount is one past the highest row number.
    EXPECT_EQ(grid.RowCount(), row + 1);
}

// Rows in the form writers give them, numbered from..to (every `step`-th): cells of every kind with
// formats first named here and there, some rows with a format, a height, or hidden.
std::string PlainRows(int from, int to, int step = 1) {
    // Row attributes depend on r: every 17th row gets format r % 5, every 13th gets a height of
    // 30, and every 11th is hidden.
    std::string rows;
    for (int r = from; r <= to; r += step) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"" +
                (r % 17 == 0 ? " customFormat=\"1\" s=\"" + std::to_string(r % 5) + "\"" : "") +
                (r % 13 == 0 ? " ht=\"30\" customHeight=\"1\"" : "") + (r % 11 == 0 ? " hidden=\"1\"" : "") +
                ">";
        // Format 4 first appears far down, after the others.
        auto s = [&](int c) { return std::to_string((r * 7 + c) % (r > 250 ? 5 : 4)); };
        // Cell formats range over 0..3 up to row 250 and over 0..4 after it. Row 251's H cell gets
        // (251 * 7 + 7) % 5 = 4. A row format can still be 4 earlier, for example row 34, since 34
        // % 5 is 4.
        rows += "<c r=\"A" + n + "\" s=\"" + s(0) + "\"><v>" + n + ".5</v></c>";
        rows += "<c r=\"B" + n + "\" s=\"" + s(1) + "\" t=\"s\"><v>" + std::to_string(r % 3) + "</v></c>";
        // Every fourth row has no C cell, and column E never has one, so rows have gaps.
        if (r % 4 != 0)  // a gap
            rows += "<c r=\"C" + n + "\" t=\"inlineStr\"><is><t>i" + n + "</t></is></c>";
        rows += "<c r=\"D" + n + "\" s=\"" + s(3) + "\" t=\"b\"><v>1</v></c>";
        rows +=
            "<c r=\"F" + n + "\" t=\"e\"><v>#N/A</v></c><c r=\"G" + n + "\" t=\"str\"><v>t" + n + "</v></c>";
        // H holds only a format and no value, yet the grid still gets a cell there, as the later
        // CellAt check shows.
        rows += "<c r=\"H" + n + "\" s=\"" + s(7) + "\"/>";
        rows += "</row>";
    }
    return rows;
}

// The ids of formats and fonts of cells and rows, given in the order the sheet first names them.
void ExpectSameFormatIds(TDezeDataGrid& a, TDezeDataGrid& b, const std::string& where) {
    // An ASSERT returns from this function on the first mismatch, so one broken row is reported
    // instead of thousands. Row 0 is skipped because rows are numbered from 1.
    ASSERT_EQ(a.RowCount(), b.RowCount()) << where;
    for (int r = 1; r < a.RowCount(); ++r) {
        ASSERT_EQ(a.Rows(r).StyleId(), b.Rows(r).StyleId()) << where << " row " << r;
        ASSERT_EQ(a.Rows(r).FontId(), b.Rows(r).FontId()) << where << " row " << r;
        ASSERT_EQ(a.Rows(r).Visible(), b.Rows(r).Visible()) << where << " row " << r;
        ASSERT_EQ(a.RowCells(r).Size(), b.RowCells(r).Size()) << where << " row " << r;
        // Cells are matched by their column, and the equal cell counts checked above rule out
        // extra cells in b.
        for (const TZcCell& x : a.RowCells(r)) {
            const int c = TZcRowCells::Column(x);
            const TZcCell* y = b.CellAt(c, r);
            ASSERT_NE(y, nullptr) << where << " cell (" << c << ", " << r << ")";
            ASSERT_EQ(x.StyleId(), y->StyleId()) << where << " cell (" << c << ", " << r << ")";
            ASSERT_EQ(x.FontId(), y->FontId()) << where << " cell (" << c << ", " << r << ")";
        }
    }
}

// With threads to parse on, the cells of runs of plain fresh rows are placed on a thread of their own;
// rows that come back, or come before rows already read, and anything else are applied in their place.
// Every way gives the grid of one thread, formats and their ids included, and the same message.
TEST(SplitImport, RowsPlacedOnAThreadOfTheirOwnGiveTheGridOfOneThread) {
    // Five cell formats over two fonts and three fills. Formats 1 to 4 differ in number format,
    // font, fill or several of these at once.
    const std::string styles =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"14\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill><fill><patternFill patternType=\"solid\"><fgColor "
        "rgb=\"FFFF0000\"/></patternFill></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/></border></borders>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyFont=\"1\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\" applyFill=\"1\"/>"
        "<xf numFmtId=\"14\" fontId=\"1\" fillId=\"2\" borderId=\"0\"/></cellXfs>";
    // Three shared strings, so only indices 0 to 2 are valid. Index 3 and -1 below fall outside.
    const std::string strings = "<si><t>x</t></si><si><t>y</t></si><si><t>z</t></si>";
    const std::string sharedFormula =
        "<row r=\"95\"><c r=\"A95\"><f t=\"shared\" ref=\"A95:A96\" si=\"0\">B95+1</f><v>2</v></c></row>"
        "<row r=\"96\"><c r=\"A96\"><f t=\"shared\" si=\"0\"/><v>3</v></c></row>";
    const struct {
        const char* name;
        std::string rows;
        const char* message;  // a part of the message, or "" for none
        // The row numbered 1048576 makes the grid a million rows tall, so that case is run for a
        // single fragment size.
        bool large = false;   // a grid of a million rows: compared for one size of fragments
    } cases[] = {
        {"plain rows", PlainRows(1, 300), ""},
        {"empty rows between and gaps in the numbers",
         PlainRows(1, 40) + "<row r=\"41\"/><row r=\"45\" ht=\"40\" customHeight=\"1\"></row>" +
             PlainRows(50, 120, 3) + "<row r=\"130\" customFormat=\"1\" s=\"4\"/>",
         ""},
        {"a row coming back after later ones",
         PlainRows(1, 100) +
             "<row r=\"50\"><c r=\"B50\"><v>7</v></c><c r=\"J50\" s=\"4\"><v>8</v></c></row>" +
             PlainRows(101, 150),
         ""},
        {"a row given twice in a row",
         PlainRows(1, 40) + "<row r=\"40\" ht=\"50\" customHeight=\"1\"><c r=\"A40\"><v>9</v></c></row>" +
             PlainRows(41, 60),
         ""},
        {"a cell below its row",
         PlainRows(1, 60) + "<row r=\"61\"><c r=\"C200\" s=\"2\"><v>5</v></c></row>" + PlainRows(150, 260),
         ""},
        {"cells out of order and repeated in a row",
         PlainRows(1, 30) +
             "<row r=\"31\"><c r=\"D31\"><v>1</v></c><c r=\"B31\"><v>2</v></c>"
             "<c r=\"B31\" s=\"3\"><v>3</v></c></row>" +
             PlainRows(32, 70),
         ""},
        {"shared formulas among plain rows", PlainRows(1, 94) + sharedFormula + PlainRows(97, 140), ""},
        {"one row", "<row r=\"1\"><c r=\"A1\" s=\"2\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>2</v></c></row>",
         ""},
        {"the last row of a sheet",
         PlainRows(1, 3) + "<row r=\"1048576\" s=\"3\" customFormat=\"1\"><c r=\"A1048576\" "
                           "s=\"4\"><v>1</v></c><c r=\"B1048576\"><v>2</v></c></row>",
         "", true},
        {"a shared string past the table",
         PlainRows(1, 120) +
             "<row r=\"121\"><c r=\"A121\"><v>1</v></c><c r=\"B121\" t=\"s\"><v>3</v></c></row>" +
             PlainRows(122, 130),
         "第 3 个共享字符串"},
        {"a shared string of a negative number",
         PlainRows(1, 120) + "<row r=\"121\"><c r=\"B121\" t=\"s\"><v>-1</v></c></row>" + PlainRows(122, 130),
         "共享字符串编号无效"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Workbook(c.rows, strings, styles);
        // Sizes range from one byte, which cuts at every row, to 100000, which holds most of these
        // parts whole.
        for (size_t fragmentBytes : {size_t{1}, size_t{700}, size_t{4096}, size_t{100000}}) {
            if (c.large && fragmentBytes != 700)
                continue;
            const std::string where = std::string(c.name) + ", fragments of " + std::to_string(fragmentBytes);
            const std::string message = ExpectSameImport(bytes, fragmentBytes, where);
            EXPECT_NE(message.find(c.message), std::string::npos) << where << ": " << message;
            // Format ids are compared only when the import succeeds, this time one thread against
            // two.
            if (!message.empty())
                continue;
            TDezeDataGrid whole, split;
            TXlsxReader(bytes, {1, fragmentBytes}).ImportSheet(whole, 0);
            TXlsxReader(bytes, {2, fragmentBytes}).ImportSheet(split, 0);
            ExpectSameFormatIds(whole, split, where);
        }
    }
    // What the rows hold, read on threads.
    TDezeDataGrid grid;
    TXlsxReader(Workbook(PlainRows(1, 300), strings, styles), {2, 700}).ImportSheet(grid, 0);
    // RowCount is one past the last row, 300, and ColCount is one past column H, 8.
    ASSERT_EQ(grid.RowCount(), 301);
    EXPECT_EQ(grid.ColCount(), 9);
    // These rows cover a gap in C (4), a row with a format (17), the first rows with cell format 4
    // (251) and the last row.
    for (int r : {1, 4, 17, 251, 300}) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_DOUBLE_EQ(grid.Cells(1, r).AsFloat(), r + 0.5);
        // Column B holds shared string r % 3 of "x", "y", "z".
        EXPECT_EQ(grid.Cells(2, r).AsString(), std::u16string(1, u"xyz"[r % 3]));
        EXPECT_EQ(grid.Cells(3, r).AsString(), r % 4 ? u"i" + Utf8ToUtf16(std::to_string(r)) : u"");
        EXPECT_EQ(grid.Cells(4, r).AsString(), u"TRUE");
        EXPECT_EQ(grid.Cells(6, r).AsString(), u"#N/A");
        EXPECT_EQ(grid.Cells(7, r).AsString(), u"t" + Utf8ToUtf16(std::to_string(r)));
        EXPECT_TRUE(grid.CellAt(8, r) != nullptr);
        EXPECT_EQ(grid.Rows(r).Visible(), r % 11 != 0);
    }
    // Rows 13 and 26 are both multiples of 13 and share the custom height. Row 12 keeps the
    // default.
    EXPECT_EQ(grid.RowHeight(13), grid.RowHeight(26));
    EXPECT_NE(grid.RowHeight(13), grid.RowHeight(12));
}

// A sheet part of some megabytes is inflated ahead on a thread of its own while its fragments are
// parsed, the rows after the last cut among them.
TEST(SplitImport, ALargeSheetInflatedAheadGivesTheGridOfOneThread) {
    // 12000 rows of five cells each, with entities and a character reference in the inline
    // strings, so the sheet part runs to megabytes.
    std::string rows;
    for (int r = 1; r <= 12000; ++r) {
        std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\" spans=\"1:5\"><c r=\"A" + n + "\" s=\"1\"><v>" + n +
                ".25</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(r % 3) + "</v></c><c r=\"C" +
                n + "\" t=\"inlineStr\"><is><t>a &amp; b &#x4E2D; " + n + "</t></is></c><c r=\"D" + n +
                "\" t=\"b\"><v>1</v></c><c r=\"E" + n + "\" t=\"str\"><v>-0</v></c></row>\n";
    }
    std::vector<uint8_t> bytes = Workbook(rows, "<si><t>x</t></si><si><t>y</t></si><si><t>z</t></si>");
    // Both fragment sizes compare one thread against three.
    for (size_t fragmentBytes : {size_t{0}, size_t{64 * 1024}})
        ExpectSameImport(bytes, fragmentBytes, "fragments of " + std::to_string(fragmentBytes));

    TDezeDataGrid grid;
    TXlsxReader(bytes, {3, 64 * 1024}).ImportSheet(grid, 0);
    ASSERT_EQ(grid.RowCount(), 12001);
    for (int r : {1, 2, 4095, 6000, 11999, 12000}) {
        const std::string n = std::to_string(r);
        SCOPED_TRACE("row " + n);
        EXPECT_DOUBLE_EQ(grid.Cells(1, r).AsFloat(), r + 0.25);
        EXPECT_EQ(grid.Cells(2, r).AsString(), std::u16string(1, u"xyz"[r % 3]));
        EXPECT_EQ(grid.Cells(3, r).AsString(), u"a & b \u4E2D " + Utf8ToUtf16(n));
        EXPECT_EQ(grid.Cells(4, r).AsString(), u"TRUE");
        // A "str" cell keeps "-0" as text instead of reading it as a number.
        EXPECT_EQ(grid.Cells(5, r).AsString(), u"-0");
    }
}

// The headers of a zip entry as they lie in the archive's bytes.
struct TEntryHeaders {
    // `local` and `central` hold the offsets of the entry's local header and central directory
    // header. `data` is where the compressed bytes start.
    size_t local = 0, central = 0;  // offsets of their signatures
    size_t data = 0, compressedSize = 0;
};

// Reads `bytes` bytes at `at` as a little-endian number. For example, 50 4B 03 04 reads as
// 0x04034b50.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// Scans every offset for a local header (0x04034b50, name length at +26, name at +30) and a
// central header (0x02014b50, name length at +28, name at +46) that carry `name`. A later match
// overwrites an earlier one.
TEntryHeaders FindEntry(const std::vector<uint8_t>& zip, const std::string& name) {
    TEntryHeaders h;
    for (size_t at = 0; at + 46 < zip.size(); ++at) {
        if (Le(zip, at, 4) == 0x04034b50 && Le(zip, at + 26, 2) == name.size() &&
            std::equal(name.begin(), name.end(), zip.begin() + static_cast<std::ptrdiff_t>(at + 30)))
            h.local = at;
        if (Le(zip, at, 4) == 0x02014b50 && Le(zip, at + 28, 2) == name.size() &&
            std::equal(name.begin(), name.end(), zip.begin() + static_cast<std::ptrdiff_t>(at + 46))) {
            h.central = at;
            // The compressed size sits at +20 in the central header.
            h.compressedSize = Le(zip, at + 20, 4);
        }
    }
    // The data follows the 30-byte local header, the name, and the extra field, whose length is at
    // +28.
    h.data = h.local + 30 + name.size() + Le(zip, h.local + 28, 2);
    return h;
}

// Imports on three threads with 64 KiB fragments, which reads this sheet ahead. Returns the
// failure message, or "" on success.
std::string ImportMessage(const std::vector<uint8_t>& bytes) {
    try {
        TDezeDataGrid grid;
        TXlsxReader(bytes, {3, 64 * 1024}).ImportSheet(grid, 0);
    } catch (const EFileError& e) {
        return e.what();
    }
    return "";
}

// A sheet read ahead is inflated by igzip: its data must still match the CRC-32 the archive gives it.
TEST(SplitImport, ALargeSheetThatIsNotWhatItsZipEntrySaysFailsCleanly) {
    std::string rows;
    for (int r = 1; r <= 12000; ++r) {
        std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + ".25</v></c><c r=\"B" + n +
                "\" t=\"s\"><v>0</v></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>a &amp; b " + n +
                "</t></is></c></row>\n";
    }
    const std::vector<uint8_t> bytes = Workbook(rows, "<si><t>x</t></si>");
    const std::string sheet = "xl/worksheets/sheet1.xml";
    const TEntryHeaders h = FindEntry(bytes, sheet);
    // The entry must be large enough that the damaged offsets below fall well inside its
    // compressed data.
    ASSERT_GT(h.compressedSize, 1000u);
    ASSERT_EQ(ImportMessage(bytes), "");

    std::vector<uint8_t> wrongCrc = bytes;
    // Flips one bit of the CRC-32 in the central header (+16). The local copy at +14 is flipped
    // only when flag bit 3 is clear. When that bit is set, the CRC lies in a data descriptor and
    // the local field is not used.
    wrongCrc[h.central + 16] ^= 0x40;
    if ((Le(bytes, h.local + 6, 2) & 8) == 0)
        wrongCrc[h.local + 14] ^= 0x40;
    EXPECT_NE(ImportMessage(wrongCrc).find("工作簿部件 " + sheet + " 已损坏"), std::string::npos)
        << ImportMessage(wrongCrc);

    // One damaged byte near the start, the middle and the end of the deflate data. Any message is
    // accepted, since what the damage causes depends on where it falls.
    for (size_t at : {h.data + 2, h.data + h.compressedSize / 2, h.data + h.compressedSize - 3}) {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x11;
        EXPECT_NE(ImportMessage(damaged), "") << "a byte changed at " << at - h.data;
    }
    std::vector<uint8_t> cut = bytes;
    // Zeroing the two low bytes of the central compressed size shrinks it to a multiple of 65536,
    // or to 0, so the inflater runs out of input before the stream ends.
    cut[h.central + 20] = 0;
    cut[h.central + 21] = 0;
    EXPECT_NE(ImportMessage(cut), "") << "a part whose deflate data ends short";
}

// The message of importing the sheet, whole on one thread and in fragments of these sizes on three: one
// message for all, with the same cells imported before it.
std::string ImportError(const std::vector<uint8_t>& bytes) {
    // Grids are held by pointer, so each stays at one address while the vector grows.
    std::vector<std::string> messages;
    std::vector<std::unique_ptr<TDezeDataGrid>> grids;
    // One whole thread as the reference, then three threads with fragments of 1 byte, 700 bytes,
    // 64 KiB and 0.
    for (TXlsxParallelism p : {TXlsxParallelism{1, 0}, TXlsxParallelism{3, 1}, TXlsxParallelism{3, 700},
                               TXlsxParallelism{3, 64 * 1024}, TXlsxParallelism{3, 0}}) {
        grids.push_back(std::make_unique<TDezeDataGrid>());
        messages.emplace_back();
        try {
            TXlsxReader reader(bytes, p);
            reader.ImportSheet(*grids.back(), 0);
        } catch (const EFileError& e) {
            messages.back() = e.what();
        }
        std::string where =
            std::to_string(p.Threads) + " threads, fragments of " + std::to_string(p.FragmentBytes);
        // Every setting must give the first setting's message and grid, so a fault stops each path
        // at the same cell.
        EXPECT_EQ(messages.back(), messages.front()) << where;
        ExpectSameGrid(*grids.front(), *grids.back(), where);
    }
    return messages.front();
}

// A sheet part of `rows` rows, one per line after two lines of head, in the given encoding; row
// `faulty` (from 1) gets `fault` as its cell's text.
std::string SheetLines(int rows, const char* encoding, int faulty, const std::string& fault) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
                      "\"?>\n<worksheet xmlns=\"" + kMainNs + "\"><sheetData>\n";
    for (int r = 1; r <= rows; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
               "\" t=\"inlineStr\"><is><t>" + (r == faulty ? fault : "r" + std::to_string(r)) +
               "</t></is></c></row>\n";
    return xml + "</sheetData></worksheet>\n";
}

TEST(XmlFaults, AreReportedAtTheirLineInThePartWhereverTheFragmentsAreCut) {
    struct Case {
        const char* name;
        int rows;
        const char* encoding;
        std::string fault;
        const char* reason;
        int faulty = 100;  // the row, on line faulty + 2
    };
    // Large parts (10000 and 20000 rows) are split into many fragments. Small ones (150 rows) show
    // the same fault in a part of few fragments. The last two cases put the fault in the final
    // row.
    const Case cases[] = {
        {"a byte pair GBK cannot convert, large", 10000, "GBK", "\xC4\xEA\xFF\xFF", "GBK cannot convert"},
        {"a byte pair GBK cannot convert, small", 150, "GBK", "\xC4\xEA\xFF\xFF", "GBK cannot convert"},
        {"malformed XML in UTF-8, large", 10000, "UTF-8", "<b>", "mismatch"},
        {"malformed XML in GBK, small", 150, "GBK", "\xC4\xEA<b>", "mismatch"},
        {"malformed XML in the last row", 20000, "UTF-8", "<b>", "mismatch", 20000},
        {"a bare ampersand in the last row", 20000, "UTF-8", "R & D", "EntityRef", 20000},
    };
    for (const Case& c : cases) {
        std::string message =
            ImportError(WorkbookOfSheetPart(SheetLines(c.rows, c.encoding, c.faulty, c.fault), ""));
        // The line number counts from the start of the part, not from the start of the fragment in
        // which the fault was met.
        const std::string line = "第 " + std::to_string(c.faulty + 2) + " 行";
        EXPECT_NE(message.find("xl/worksheets/sheet1.xml 的 XML 无效 (" + line), std::string::npos)
            << c.name << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    }
}

// A fault before the rows that the parser meets only once it has looked far ahead (a bare "&" waits
// for a ";"): every path stops before the rows, and the grid stays empty.
TEST(XmlFaults, AFaultBeforeTheRowsLeavesNoRowOnAnyPath) {
    std::string xml = kDecl + "<worksheet xmlns=\"" + kMainNs +
                      "\"><sheetViews><sheetView workbookViewId=\"0\">R & D</sheetView></sheetViews>"
                      "<sheetData>\n";
    for (int r = 1; r <= 3000; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
               std::to_string(r) + "</v></c></row>\n";
    xml += "</sheetData></worksheet>\n";
    const std::vector<uint8_t> bytes = WorkbookOfSheetPart(xml, "");
    const std::string message = ImportError(bytes);
    EXPECT_NE(message.find("xl/worksheets/sheet1.xml 的 XML 无效 (第 2 行"), std::string::npos) << message;
    TDezeDataGrid grid;
    // The three-thread path must throw before placing any row, so neither the first nor the last
    // row reaches the grid.
    EXPECT_THROW(TXlsxReader(bytes, {3, 700}).ImportSheet(grid, 0), EFileError);
    EXPECT_EQ(grid.CellAt(1, 1), nullptr);
    EXPECT_EQ(grid.CellAt(1, 3000), nullptr);
}

TEST(XmlFaults, APartInAnotherEncodingIsReadWhole) {
    // A GBK part of 3000 rows, with a non-ASCII text in row 2999, that all five settings of
    // ImportError must read without a message.
    std::vector<uint8_t> bytes = WorkbookOfSheetPart(SheetLines(3000, "GBK", 2999, "\xC4\xEA"), "");
    EXPECT_EQ(ImportError(bytes), "");
    TDezeDataGrid grid;
    TXlsxReader reader(bytes, {3, 700});
    reader.ImportSheet(grid, 0);
    // The text of row 2999 must come back converted from GBK, and the rows after it are still
    // read.
    EXPECT_EQ(grid.Cells(1, 2999).AsString(), u"年");
    EXPECT_EQ(grid.Cells(1, 3000).AsString(), u"r3000");
}

TEST(SplitImport, ARowBeyondTheSheetStopsAtTheSamePlace) {
    std::string rows;
    for (int r = 1; r <= 30; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
    // Row 1048577 lies past the last row of a sheet, and its cell has no reference. Row 40 after
    // it must never be read.
    rows += "<row r=\"1048577\"><c><v>2</v></c></row><row r=\"40\"><c r=\"A40\"><v>3</v></c></row>";
    // One-byte fragments give each row its own fragment, so the failing row is met on a worker
    // thread.
    const std::string error = ExpectSameImport(Workbook(rows, ""), 1, "one row per fragment");
    EXPECT_NE(error, "") << "a row past 1 048 576 must stop the import";
    TDezeDataGrid whole;
    try {
        TXlsxReader(Workbook(rows, ""), {1, 1}).ImportSheet(whole, 0);
    } catch (const EFileError&) {
    }
    EXPECT_EQ(whole.Cells(1, 30).AsString(), u"1") << "the rows before it are kept";
    EXPECT_EQ(whole.CellAt(1, 40), nullptr) << "nothing after it is read";
}

// The date cells must parse the same way when the C library uses a decimal comma.
TEST(XlsxDates, DateCellsAreReadAlikeUnderADecimalCommaLocale) {
    std::vector<uint8_t> bytes = Workbook(
        "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-02-29T18:00:30.5</v></c>"
        "<c r=\"B1\" t=\"d\"><v>2024-02-29</v></c>"
        "<c r=\"C1\" t=\"d\"><v>not a date</v></c></row>",
        "");
    test::TCommaLocale comma;
    // The test needs the comma locale to be active, and it is held by `comma` for the rest of the
    // test.
    PELSORA_REQUIRE(comma.Active(), "the de_DE.UTF-8 locale");
    TDezeDataGrid grid;
    TXlsxReader reader(bytes);
    reader.ImportSheet(grid, 0);
    // 45351 is the serial the test gives 2024-02-29. The time adds (18 * 3600 + 30.5) / 86400 of a
    // day, about 0.75383, and the ".5" must be read as a half second under the comma locale.
    EXPECT_DOUBLE_EQ(grid.Cells(1, 1).AsFloat(), 45351 + (18 * 3600 + 30.5) / 86400.0);
    EXPECT_DOUBLE_EQ(grid.Cells(2, 1).AsFloat(), 45351);
    // A "d" cell that does not parse keeps its text.
    EXPECT_EQ(grid.Cells(3, 1).AsString(), u"not a date");
}

TEST(XlsxDates, TimesOfDayAloneAreDayFractions) {
    struct Case {
        const char* text;
        double number;
    };
    // A time alone gives only the fraction of a day, with or without a leading "T". For example,
    // "18:30" gives 18.5 / 24, about 0.77083.
    const Case cases[] = {
        {"10:10:10", (10 * 3600 + 10 * 60 + 10) / 86400.0},
        {"T10:10:10.5", (10 * 3600 + 10 * 60 + 10.5) / 86400.0},
        {"18:30", 18.5 / 24},
        {"00:00:00", 0},
    };
    for (const Case& c : cases) {
        double number = -1;
        EXPECT_TRUE(IsoToSerial(c.text, false, number)) << c.text;
        EXPECT_DOUBLE_EQ(number, c.number) << c.text;
    }
    // Rejected forms: a missing field after a colon, hour 25, minute 61, trailing text, and a
    // missing hour.
    for (const char* text : {"10:", "10:10:", "25:00", "10:61", "10:10:10x", ":10"}) {
        double number = -1;
        EXPECT_FALSE(IsoToSerial(text, false, number)) << text;
    }
}

TEST(XlsxDates, DaysBeforeTheLeapDayOf1900KeepTheirSerials) {
    std::vector<uint8_t> bytes = Workbook(
        "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>1900-01-15</v></c>"
        "<c r=\"B1\" t=\"d\"><v>1900-02-28T12:00:00</v></c>"
        "<c r=\"C1\" t=\"d\"><v>1900-03-01</v></c></row>",
        "");
    TDezeDataGrid grid;
    TXlsxReader reader(bytes);
    reader.ImportSheet(grid, 0);
    // January 15, 1900 is serial 15, and the noon of February 28 is 59.5.
    EXPECT_DOUBLE_EQ(grid.Cells(1, 1).AsFloat(), 15);
    EXPECT_DOUBLE_EQ(grid.Cells(2, 1).AsFloat(), 59.5);
    // March 1, 1900 is 61, not 60, so serial 60 is left for the leap day the serials count in
    // 1900.
    EXPECT_DOUBLE_EQ(grid.Cells(3, 1).AsFloat(), 61);
}

// Every worksheet of the fixtures written by other programs.
TEST(SplitImport, FixturesOfOtherProgramsGiveTheSameGrids) {
    // Every worksheet of every .xlsx in the fixture folder, imported on one thread and on three
    // threads with one-byte fragments, must give the same grid.
    int sheetsCompared = 0;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(XlsxPath(""))) {
        if (entry.path().extension() != ".xlsx")
            continue;
        files.insert(entry.path().filename().string());
        std::string path = entry.path().string();
        // This reader is used only to count the worksheets. Each comparison below opens fresh
        // readers.
        TXlsxReader sheets(path);
        for (int sheet = 0; sheet < static_cast<int>(sheets.Worksheets().size()); ++sheet) {
            TDezeDataGrid whole, split;
            TXlsxReader one(path, {1, 1});
            one.ImportSheet(whole, sheet);
            TXlsxReader three(path, {3, 1});
            three.ImportSheet(split, sheet);
            ExpectSameGrid(whole, split,
                           entry.path().filename().string() + " sheet " + std::to_string(sheet));
            ++sheetsCompared;
        }
    }
    // The folder holds files of LibreOffice, Gnumeric, openpyxl, SheetJS and XlsxWriter.
    for (const char* name : {"lo_features.xlsx", "gnm_features.xlsx", "op_features.xlsx", "sjs_features.xlsx",
                             "xw_features.xlsx"})
        EXPECT_TRUE(files.count(name)) << name;
    // At least ten sheets must be compared in all across the fixtures.
    EXPECT_GE(sheetsCompared, 10);
}

}  // namespace
}  // namespace pelsora
