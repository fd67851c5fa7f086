// Reading whole documents: dispatch, damaged streams and what survives them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "doc_bytes.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

using namespace pelsora;
using pelsora::test::Bytes;
using pelsora::test::DocBytes;

namespace {

// Collects the Chinese text of each message while the stream loads. OnMessage is cleared
// afterwards because its lambda refers to messages, a local that dies on return.
std::vector<std::string> LoadBytes(TDezeDataGrid& grid, const std::string& bytes) {
    std::vector<std::string> messages;
    grid.OnMessage = [&messages](const TText& m) { messages.push_back(m.Chinese()); };
    std::istringstream in(bytes);
    LoadFromStream(grid, in);
    grid.OnMessage = nullptr;
    return messages;
}

// A globals substream with one default font, one sheet name and one empty shared string; every
// case expects no message from it.
DocBytes& Globals(DocBytes& d) {
    return d.Bof(0x0600, kZcBofGlobals)
        .Add(TZcFontRecord(TZcFont{}))
        .Add(TZcBoundSheetRecord(u"DuvoRaro"))
        .Add(TZcShareStringRecord(u""))
        .Eof();
}

// Opens the sheet substream at version 0x0800 with dimensions (1, 5, 1, 3). Cases that read these
// dimensions expect 6 rows; those that never reach them keep the 9 rows the loop sets.
DocBytes& SheetHead(DocBytes& d) {
    return d.Bof(0x0800, kZcBofSheet).Add(TZcDimensionsRecord(1, 5, 1, 3));
}

// Expected whenever the stream ends, or breaks, before the terminating record.
const std::string kReadFailed = "读取记录失败. 文件无效";

}  // namespace

TEST(GridDocRead, DamagedDocumentsShowOneMessageAndApplyWhatWasRead) {
    const TZcLabelRecord a(1, 1, 0, 0, u"a");
    const TZcIntegerRecord seven(1, 2, 0, 0, 7);
    const TZcLabelRecord b(2, 1, 0, 0, u"b");
    auto full = [&](DocBytes& d) -> DocBytes& {
        return SheetHead(Globals(d)).Add(a).Add(seven).Add(b).Eof().End();
    };
    // The temporary DocBytes lives until the end of the full expression, so Str() copies its bytes
    // before it is destroyed.
    const std::string complete = full(*std::make_unique<DocBytes>()).Str();
    // The sheet's EOF and the terminating record take 4 bytes each, so cellsEnd is where b ends.
    // afterA steps back over the frames of b and seven to land just after a.
    const size_t cellsEnd = complete.size() - 4 /*EOF*/ - 4 /*end*/;
    const size_t afterA = cellsEnd - pelsora::test::FrameOf(b).size() - pelsora::test::FrameOf(seven).size();

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> messages;
        std::vector<std::u16string> texts;  // (1,1), (2,1), (1,2)
        int rowCount;
    };
    DocBytes unknown;
    // The reader does not know id 0x200E; it is expected to pass over it without a message.
    SheetHead(Globals(unknown)).Add(a).Raw(0x200E, Bytes({1, 2, 3})).Add(seven).Add(b).Eof().End();
    DocBytes skipped;
    // Everything inside a kZcBofSkipped substream must be ignored, including the label at (3, 3),
    // which the check on Cells(3, 3) would catch.
    Globals(skipped)
        .Bof(0x0800, kZcBofSkipped)
        .Add(TZcLabelRecord(3, 3, 0, 0, u"dropped"))
        .Raw(0x1234, Bytes({9, 9}))
        .Eof();
    SheetHead(skipped).Add(a).Add(seven).Add(b).Eof().End();
    DocBytes badBof;
    full(badBof);
    std::string badBofBytes = badBof.Str();
    // Inserted before the final 4-byte terminating record, that is after the sheet's EOF.
    badBofBytes.insert(badBofBytes.size() - 4, DocBytes().Bof(0x0800, 0x0040).Str());
    DocBytes shortCell;
    // A label record whose body is only two bytes long.
    SheetHead(Globals(shortCell)).Add(a).Raw(kZcLabel, Bytes({1, 0})).Add(b).Eof().End();
    DocBytes shortExtended;
    SheetHead(Globals(shortExtended)).Add(a);
    // Per the case name, the sheet ends in a record whose extended length is cut off.
    std::string shortExtendedBytes = shortExtended.Str() + std::string("\x04\x02\xFF\xFF\x10\x00", 6);
    DocBytes noSheet;
    Globals(noSheet).End();
    DocBytes cutAfterGlobals;
    Globals(cutAfterGlobals);

    // Damage keeps whatever came before it. A cut after a shows only a, a cut inside seven's
    // header also shows only a, and a cut after b shows all three.
    const Case cases[] = {
        {"complete document", complete, {}, {u"a", u"7", u"b"}, 6},
        {"unknown record id inside the sheet", unknown.Str(), {}, {u"a", u"7", u"b"}, 6},
        {"skipped substream before the sheet", skipped.Str(), {}, {u"a", u"7", u"b"}, 6},
        {"BOF of an unknown type after the sheet", badBofBytes, {kReadFailed}, {u"a", u"7", u"b"}, 6},
        {"cut after the first cell", complete.substr(0, afterA), {kReadFailed}, {u"a", u"", u""}, 6},
        {"cut inside the second cell's header",
         complete.substr(0, afterA + 3),
         {kReadFailed},
         {u"a", u"", u""},
         6},
        {"cut before the sheet's EOF", complete.substr(0, cellsEnd), {kReadFailed}, {u"a", u"7", u"b"}, 6},
        {"cut before the terminating record",
         complete.substr(0, complete.size() - 4),
         {kReadFailed},
         {u"a", u"7", u"b"},
         6},
        {"cell record shorter than 4 bytes", shortCell.Str(), {"0x204 记录无效"}, {u"a", u"", u""}, 6},
        {"extended length cut off", shortExtendedBytes, {"流读取错误"}, {u"a", u"", u""}, 6},
        {"no sheet substream", noSheet.Str(), {}, {u"", u"", u""}, 9},
        {"cut between the globals and the sheet", cutAfterGlobals.Str(), {kReadFailed}, {u"", u"", u""}, 9},
        {"empty stream", "", {kReadFailed}, {u"", u"", u""}, 9},
    };
    for (const Case& c : cases) {
        TDezeDataGrid grid;
        // Every case, the empty stream included, expects (2, 2) to lose "old", so values are
        // cleared before anything is read. Starting from 9 rows shows whether the sheet's
        // dimensions were applied.
        grid.SetRowCount(9);
        grid.Cells(2, 2).SetAsString(u"old");
        EXPECT_EQ(LoadBytes(grid, c.bytes), c.messages) << c.name;
        EXPECT_EQ(grid.Cells(1, 1).AsString(), c.texts[0]) << c.name;
        EXPECT_EQ(grid.Cells(2, 1).AsString(), c.texts[1]) << c.name;
        EXPECT_EQ(grid.Cells(1, 2).AsString(), c.texts[2]) << c.name;
        EXPECT_EQ(grid.Cells(2, 2).AsString(), u"") << c.name;
        EXPECT_EQ(grid.Cells(3, 3).AsString(), u"") << c.name;
        EXPECT_EQ(grid.RowCount(), c.rowCount) << c.name;
    }
}

// Cuts the saved settings template at every length from zero up to one byte short of the whole.
// Each prefix must give exactly one message and leave UpdateCount at 0, so no failure path leaves
// an update pending.
TEST(GridDocRead, EveryCutOfTheTemplateShowsExactlyOneMessage) {
    TDezeDataGrid source;
    BuildSettingsTemplate(source);
    std::ostringstream out;
    SaveToStream(source, out, 1);
    const std::string doc = out.str();
    for (size_t cut = 0; cut < doc.size(); ++cut) {
        TDezeDataGrid grid;
        auto messages = LoadBytes(grid, doc.substr(0, cut));
        ASSERT_EQ(messages.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(grid.UpdateCount(), 0);
    }
    TDezeDataGrid grid;
    // The whole document gives no message.
    EXPECT_TRUE(LoadBytes(grid, doc).empty());
}

TEST(GridDocRead, GlobalsCollapseSharedStringsAndKeepTheLaterFormat) {
    DocBytes d;
    d.Bof(0x0600, kZcBofGlobals)
        .Add(TZcShareStringRecord(u""))
        .Add(TZcShareStringRecord(u"x"))
        .Add(TZcShareStringRecord(u"x"))
        .Add(TZcShareStringRecord(u"X"))
        .Add(TZcFormatRecord(60, u"0.000"))
        .Add(TZcFormatRecord(60, u"0.0"))
        .Eof()
        .End();
    TZcGridFile file;
    std::istringstream in(d.Str());
    file.LoadFromStream(in, nullptr);
    const TZcWorkbookGlobals& g = file.Workbook.Globals;
    // Four string records collapse to three: the two "x" records become one, "X" stays separate
    // because case counts, and the empty text ends up at index 3.
    ASSERT_EQ(g.ShareStrings.Count(), 3u);
    EXPECT_EQ(g.ShareStrings.Get(1), u"x");
    EXPECT_EQ(g.ShareStrings.Get(2), u"X");
    EXPECT_EQ(g.ShareStrings.Get(3), u"");
    ASSERT_NE(g.Formats.Get(60), nullptr);
    // Of two formats with id 60, the later text wins.
    EXPECT_EQ(g.Formats.Get(60)->Text(), u"0.0");
}

TEST(GridDocRead, SheetsTakeTheirNamesInOrder) {
    DocBytes d;
    d.Bof(0x0600, kZcBofGlobals)
        .Add(TZcBoundSheetRecord(u"one"))
        .Add(TZcBoundSheetRecord(u"two"))
        .Add(TZcBoundSheetRecord(u"three"))
        .Eof();
    d.Bof(0x0800, kZcBofSheet).Eof().Bof(0x0800, kZcBofSheet).Eof().End();
    TZcGridFile file;
    std::istringstream in(d.Str());
    file.LoadFromStream(in, nullptr);
    // There are three names but only two sheet substreams: sheets take the names in order, and the
    // third name goes unused.
    ASSERT_EQ(file.Workbook.Sheets.size(), 2u);
    EXPECT_EQ(file.Workbook.Sheets[0]->Name, u"one");
    EXPECT_EQ(file.Workbook.Sheets[1]->Name, u"two");
}

TEST(GridDocRead, OlderSheetLayoutsLoadOnlyLabelValues) {
    // Version 0x0600: u16 row and column, style at 4, value at 6. Version 0x0700: u32, value at 10.
    struct Case {
        const char* name;
        uint16_t version;
        std::vector<uint8_t> label, integer;
    };
    // In both layouts the label is at row 1, column 2, and it loads into Cells(2, 1), which takes
    // the column first.
    const Case cases[] = {
        {"0x0600", 0x0600, Bytes({1, 0, 2, 0, 0, 0, 1, 0, 'q', 0}), Bytes({2, 0, 2, 0, 0, 0, 5, 0, 0, 0})},
        {"0x0700", 0x0700, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 'q', 0}),
         Bytes({2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 5, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        DocBytes d;
        d.EmptyGlobals().Bof(c.version, kZcBofSheet).Add(TZcDimensionsRecord(1, 3, 1, 3));
        d.Raw(kZcLabel, c.label).Raw(kZcInteger, c.integer).Eof().End();
        TDezeDataGrid grid;
        EXPECT_TRUE(LoadBytes(grid, d.Str()).empty()) << c.name;
        EXPECT_EQ(grid.Cells(2, 1).AsString(), u"q") << c.name;
        EXPECT_TRUE(grid.FindCell(2, 2).Exists()) << c.name;
        // Under 0x0600 the integer record creates the cell, but its value stays null; only 0x0700
        // and later load it.
        EXPECT_EQ(grid.Cells(2, 2).ValueType(), c.version >= 0x0700 ? zvtInteger : zvtNull) << c.name;
    }
}

TEST(GridDocRead, DamagedCoordinatesAreSkippedNotAllocated) {
    DocBytes d;
    // Dimensions far beyond the limits are expected to clamp to kZcMaxGridRows and kZcMaxGridCols
    // rather than fail.
    d.EmptyGlobals()
        .Bof(0x0800, kZcBofSheet)
        .Add(TZcDimensionsRecord(0xFFFFFFF0u, 0x7FFFFFF0, 0xFFFF, 0xFFFE));
    // Records at huge rows or columns, a tag at 0xFFFFFFFF and a column name past the limit must
    // be dropped without a message. Only "near", at row 2 and column 3, survives.
    d.Add(TZcLabelRecord(0x7FFFFFFF, 1, 0, 0, u"far"))
        .Add(TZcLabelRecord(1, 0x7FFFFFFF, 0, 0, u"far"))
        .Add(TZcTagRecord(0xFFFFFFFF, 0xFFFFFFFF, u"t"))
        .Add(TZcColNameRecord(0xFFFFFFFF, u"n"))
        .Add(TZcLabelRecord(2, 3, 0, 99, u"near"))
        .Eof()
        .End();
    TDezeDataGrid grid;
    EXPECT_TRUE(LoadBytes(grid, d.Str()).empty());
    EXPECT_EQ(grid.RowCount(), kZcMaxGridRows);
    EXPECT_EQ(grid.ColCount(), kZcMaxGridCols);
    EXPECT_EQ(grid.Cells(3, 2).AsString(), u"near");
    EXPECT_EQ(grid.Cells(3, 2).CellType(), cellDefault);  // kind 99 does not exist
}
