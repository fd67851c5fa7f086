// The OpenDocument reader on small flat documents held in memory: values and their types, cell texts,
// number formats, repeats within and past the sheet's limits, merged ranges, and hostile repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "grid/shown_text.h"
#include "ods/reader.h"
#include "platform/file_error.h"
#include "xlsx/package.h"

namespace pelsora {
namespace {

// Declares every prefix the test documents use, so each fragment parses without declaring its own.
const std::string kNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";

// Wraps table elements, and any automatic styles, in a complete flat spreadsheet document, so a
// test only writes the parts it checks.
std::string Flat(const std::string& tables, const std::string& styles = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document " + kNamespaces +
           " office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:automatic-styles>" +
           styles + "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
           "</office:spreadsheet></office:body></office:document>";
}

// One table, named S unless a name is given.
std::string Table(const std::string& rows, const std::string& name = "S") {
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

// Reads the document's first table; A1 is the grid's first non-fixed cell.
struct Read {
    TDezeDataGrid grid;
    // names receives each table's name in order; date1904 is set from the document's null date.
    std::vector<std::u16string> names;
    bool date1904 = false;
    explicit Read(const std::string& doc) {
        TOdsReader reader(std::span(reinterpret_cast<const uint8_t*>(doc.data()), doc.size()), "doc.fods");
        // Only table 0 gets a grid; for the others the callback returns null, so their names are
        // still collected but none of their cells are loaded.
        reader.Read([this](int table, const std::u16string&) { return table == 0 ? &grid : nullptr; }, names,
                    date1904);
    }
    // Column and row count from the first non-fixed cell, so (0, 0) is A1; a null result means no
    // cell exists there.
    const TZcCell* At(int col, int row) const {
        return grid.CellAt(grid.FixedColCount() + col, grid.FixedRowCount() + row);
    }
    std::u16string Text(int col, int row) const {
        const TZcCell* c = At(col, row);
        return c ? c->AsString() : u"";
    }
    std::u16string Shown(int col, int row) const {
        std::u16string out;
        // The colour a format may choose is filled in but not checked by these tests.
        TColor color = kColorNone;
        if (const TZcCell* c = At(col, row))
            CellShownText(*c, grid.CellStyle(grid.FixedColCount() + col, grid.FixedRowCount() + row),
                          date1904, out, color);
        return out;
    }
};

TEST(OdsReader, CellsKeepTheirValuesTypesAndTexts) {
    struct Case {
        const char* name;
        std::string cell;
        TZcCellValueType type;
        std::u16string text;
    };
    // Each case is the attributes and content of one table-cell placed at A1. Dates count days
    // from 1899-12-30, so 2024-01-15 is 45306 and 18:00 adds 0.75. Times are fractions of a day,
    // so PT12H is 0.5 and PT36H runs past a day to 1.5. office:value and office:string-value win
    // over the paragraph text.
    const Case cases[] = {
        {"float", R"(office:value-type="float" office:value="-2.75"><text:p>-2,75</text:p>)", zvtNumber,
         u"-2.75"},
        {"percentage", R"(office:value-type="percentage" office:value="0.125">)", zvtNumber, u"0.125"},
        {"currency", R"(office:value-type="currency" office:currency="EUR" office:value="1234.5">)",
         zvtNumber, u"1234.5"},
        {"date", R"(office:value-type="date" office:date-value="2024-01-15">)", zvtNumber, u"45306"},
        {"date and time", R"(office:value-type="date" office:date-value="2024-01-15T18:00:00">)", zvtNumber,
         u"45306.75"},
        {"time", R"(office:value-type="time" office:time-value="PT12H00M00S">)", zvtNumber, u"0.5"},
        {"time past a day", R"(office:value-type="time" office:time-value="PT36H">)", zvtNumber, u"1.5"},
        {"boolean", R"(office:value-type="boolean" office:boolean-value="true">)", zvtBoolean, u"TRUE"},
        {"string from its paragraphs",
         R"(office:value-type="string"><text:p>a<text:s text:c="2"/>b<text:tab/>c</text:p><text:p>d<text:line-break/>e</text:p>)",
         zvtString, u"a  b\tc\nd\ne"},
        {"string in spans, a comment left out",
         R"(office:value-type="string"><office:annotation><text:p>note</text:p></office:annotation><text:p><text:span>x</text:span>y</text:p>)",
         zvtString, u"xy"},
        {"string value before the paragraph",
         R"(office:value-type="string" office:string-value="own"><text:p>shown</text:p>)", zvtString, u"own"},
        {"error result", R"(office:value-type="string" calcext:value-type="error"><text:p>#DIV/0!</text:p>)",
         zvtError, u"#DIV/0!"},
        {"text without a type is no value", R"(><text:p>loose</text:p>)", zvtNull, u""},
        {"a number that is none", R"(office:value-type="float" office:value="x">)", zvtNull, u""},
    };
    // In paragraphs, text:s with c=2 gives two spaces, text:tab a tab, and text:line-break and
    // each new paragraph a newline; annotation text is left out. A missing value-type, or a value
    // that does not parse, leaves no value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(Flat(
            Table("<table:table-row><table:table-cell " + c.cell + "</table:table-cell></table:table-row>")));
        const TZcCell* cell = r.At(0, 0);
        // Whole numbers are stored as integers: both are numbers.
        const TZcCellValueType type = cell ? cell->ValueType() : zvtNull;
        EXPECT_EQ(type == zvtInteger ? zvtNumber : type, c.type);
        EXPECT_EQ(r.Text(0, 0), c.text);
    }
}

TEST(OdsReader, NumberFormatsComeFromTheDataStyleOfTheCellColumnOrRow) {
    const std::string styles = R"(
        <number:date-style style:name="D"><number:year number:style="long"/><number:text>-</number:text>
          <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
        <number:percentage-style style:name="P"><number:number number:decimal-places="1" number:min-integer-digits="1"/>
          <number:text>%</number:text></number:percentage-style>
        <number:number-style style:name="G"><number:number number:decimal-places="2" number:min-integer-digits="1"
          number:grouping="true"/></number:number-style>
        <number:time-style style:name="T"><number:hours number:style="long"/><number:text>:</number:text>
          <number:minutes number:style="long"/></number:time-style>
        <number:number-style style:name="Pos"><number:number number:decimal-places="0" number:min-integer-digits="1"/></number:number-style>
        <number:number-style style:name="Neg"><number:text>(</number:text><number:number number:decimal-places="0"
          number:min-integer-digits="1"/><number:text>)</number:text><style:map style:condition="value()&gt;=0"
          style:apply-style-name="Pos"/></number:number-style>
        <style:style style:name="cd" style:family="table-cell" style:data-style-name="D"/>
        <style:style style:name="cp" style:family="table-cell" style:data-style-name="P"/>
        <style:style style:name="cg" style:family="table-cell" style:data-style-name="G"/>
        <style:style style:name="ct" style:family="table-cell" style:data-style-name="T"/>
        <style:style style:name="cn" style:family="table-cell" style:data-style-name="Neg"/>
        <style:style style:name="child" style:family="table-cell" style:parent-style-name="cd"/>)";
    // Builds a float cell, adding a style name only when one is given.
    auto num = [](const std::string& value, const std::string& style = "") {
        return "<table:table-cell" + (style.empty() ? "" : " table:style-name=\"" + style + "\"") +
               " office:value-type=\"float\" office:value=\"" + value + "\"/>";
    };
    // Three columns are declared: the first defaults to style cd, the next two, repeated, to none.
    // Row 1 makes ct its default, and row 2 uses the style child.
    const std::string rows =
        "<table:table-column table:default-cell-style-name=\"cd\"/><table:table-column "
        "table:number-columns-repeated=\"2\"/>"
        "<table:table-row>" +
        num("45306") + num("0.125", "cp") + num("1234.5", "cg") +
        "</table:table-row>"
        "<table:table-row table:default-cell-style-name=\"ct\">" +
        num("45306") + num("0.75") + num("-3", "cn") + num("3", "cn") +
        "</table:table-row>"
        "<table:table-row>" +
        num("45306", "child") + num("7") + "</table:table-row>";
    Read r(Flat(Table(rows), styles));
    struct Case {
        const char* name;
        int col, row;
        std::u16string shown;
    };
    // Row 1's default ct beats column 0's cd, so 45306, a whole number of days, shows 00:00. Neg's
    // map applies Pos only when value() >= 0, so -3 keeps Neg's parentheses while 3 takes Pos.
    // child has no data style of its own and inherits D from cd.
    const Case cases[] = {
        {"the column's default style", 0, 0, u"2024-01-15"},
        {"the cell's own style", 1, 0, u"12.5%"},
        {"grouped decimals", 2, 0, u"1,234.50"},
        {"the row's default before the column's", 0, 1, u"00:00"},
        {"a time", 1, 1, u"18:00"},
        {"a negative form mapped from the positive one", 2, 1, u"(3)"},
        {"the positive form", 3, 1, u"3"},
        {"a style's parent", 0, 2, u"2024-01-15"},
        {"no style: General", 1, 2, u"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Shown(c.col, c.row), c.shown);
    }
}

TEST(OdsReader, RepeatsAreWrittenOutAndCutAtTheSheetsLimits) {
    const std::string value = R"(office:value-type="float" office:value="5")";
    Read r(Flat(
        Table("<table:table-row table:number-rows-repeated=\"2\"><table:table-cell " + value +
              " table:number-columns-repeated=\"3\"/></table:table-row>"
              "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
              "table:number-columns-repeated=\"16384\"/></table:table-row>"
              "<table:table-row table:number-rows-repeated=\"100\"><table:table-cell/><table:table-cell " +
              value + " table:number-columns-repeated=\"99999\"/></table:table-row>")));
    // The first row, repeated twice, with its valued cell repeated three times, fills columns 0 to
    // 2 of rows 0 and 1 and nothing beyond.
    EXPECT_EQ(r.Text(2, 1), u"5");
    EXPECT_EQ(r.Text(3, 1), u"");
    // Four copies of the last row fit below row 1 048 572, each cut at column 16 384.
    EXPECT_EQ(r.grid.RowCount() - r.grid.FixedRowCount(), kXlsxMaxRows);
    // One empty cell followed by a valued cell repeated 99999 times is cut to the columns the
    // sheet allows.
    EXPECT_EQ(r.grid.ColCount() - r.grid.FixedColCount(), kXlsxMaxCols);
    // The last copy lands on the final row, so the 1 048 570 blank repeated rows above it still
    // took up row positions.
    EXPECT_EQ(r.Text(kXlsxMaxCols - 1, kXlsxMaxRows - 1), u"5");
    // Column 0 of each copy is the empty cell that came first.
    EXPECT_EQ(r.Text(0, kXlsxMaxRows - 1), u"");
}

TEST(OdsReader, SpannedCellsAreMergedAndCoveredCellsShowNothing) {
    // The anchor spans two columns and two rows; the covered cells, one of them with its own text,
    // fill the rest of that 2 by 2 block.
    Read r(Flat(Table(
        R"(<table:table-row><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2"
            office:value-type="string"><text:p>top</text:p></table:table-cell><table:covered-table-cell
            office:value-type="string"><text:p>hidden</text:p></table:covered-table-cell></table:table-row>
           <table:table-row><table:covered-table-cell table:number-columns-repeated="2"/></table:table-row>)")));
    EXPECT_EQ(r.Text(0, 0), u"top");
    // The covered cell's own text is not kept.
    EXPECT_EQ(r.Text(1, 0), u"");
    const int c = r.grid.FixedColCount(), row = r.grid.FixedRowCount();
    // Asking at the bottom-right covered cell still gives the whole area anchored at A1.
    const TZcRange* area = r.grid.MergedAreaAt(c + 1, row + 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Left, c);
    EXPECT_EQ(area->Top, row);
    EXPECT_EQ(area->Right, c + 1);
    EXPECT_EQ(area->Bottom, row + 1);
}

TEST(OdsReader, TablesAreSheetsInOrderAndTheNullDateChoosesTheDateSystem) {
    const std::string settings =
        R"(<table:calculation-settings><table:null-date table:date-value="1904-01-01"/></table:calculation-settings>)";
    // The null date 1904-01-01 sets date1904, and 1904-01-02 then counts as day 1 from it.
    Read r(Flat(settings +
                Table("<table:table-row><table:table-cell office:value-type=\"date\" "
                      "office:date-value=\"1904-01-02\"/></table:table-row>",
                      "一") +
                Table("", "Two")));
    // Names come back in document order, including a table with no rows and a name outside ASCII.
    EXPECT_EQ(r.names, (std::vector<std::u16string>{u"一", u"Two"}));
    EXPECT_TRUE(r.date1904);
    EXPECT_EQ(r.Text(0, 0), u"1");
}

TEST(OdsReader, RepeatsAskingForMoreCellsThanTheBudgetAreRefusedBeforeAllocating) {
    // Each of the 1048576 rows repeats a valued cell 16384 times: 2^20 × 2^14 = 2^34 cells, which
    // the reader must refuse as hostile.
    const std::string doc =
        Flat(Table("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
                   "office:value-type=\"float\" "
                   "office:value=\"1\" table:number-columns-repeated=\"16384\"/></table:table-row>"));
    try {
        Read r(doc);
        // Reaching this line means the whole document was read without an error.
        FAIL() << "read";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::Hostile) << e.what();
    }
}

}  // namespace
}  // namespace pelsora
