// Saving grids as documents and loading documents into grids.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "doc_bytes.h"
#include "griddoc/grid_file.h"
#include "platform/file_error.h"
#include "support/test_files.h"

using namespace pelsora;
using pelsora::test::Bytes;
using pelsora::test::DocBytes;
using pelsora::test::ReadFile;
using pelsora::test::TempDir;

namespace {

// Saves the grid to a string. includeFixed decides whether the fixed row and column are written.
std::string Save(TDezeDataGrid& grid, int includeFixed) {
    std::ostringstream out;
    SaveToStream(grid, out, includeFixed);
    return out.str();
}

// Reads into the document model without a grid. Any message fails the check, so only documents
// that read cleanly pass through here.
std::unique_ptr<TZcGridFile> Parse(const std::string& bytes) {
    auto file = std::make_unique<TZcGridFile>();
    std::istringstream in(bytes);
    file->LoadFromStream(in, [](const TText& m) { ADD_FAILURE() << m.Chinese(); });
    return file;
}

void Load(TDezeDataGrid& grid, const std::string& bytes) {
    std::istringstream in(bytes);
    LoadFromStream(grid, in);
}

// A grid with one fixed row and column: headers in the fixed cells, data from (1,1).
void FillSmallGrid(TDezeDataGrid& g) {
    g.SetRowCount(4);
    g.SetColCount(3);
    // Cells takes the column first: (1, 0) lies in the fixed row, (0, 1) in the fixed column, and
    // (2, 3) in the last row.
    g.Cells(1, 0).SetAsString(u"head");
    g.Cells(0, 1).SetAsString(u"1");
    g.Cells(1, 1).SetAsString(u"x");
    g.Cells(2, 3).SetAsFloat(2.5);
}

}  // namespace

// With flag 1, all four cells are written, starting from row and column 0. With flag 0, only the
// two data cells are written, starting from 1. The dimensions are the same either way.
TEST(GridDocSave, FlagDecidesWhetherFixedCellsAreWritten) {
    struct Case {
        int flag;
        uint16_t firstRow, firstCol;
        size_t cells;
    };
    for (const Case& c : {Case{1, 0, 0, 4}, Case{0, 1, 1, 2}}) {
        TDezeDataGrid g;
        FillSmallGrid(g);
        auto file = Parse(Save(g, c.flag));
        ASSERT_EQ(file->Workbook.Sheets.size(), 1u);
        const TZcWorkSheet& s = *file->Workbook.Sheets[0];
        EXPECT_EQ(s.Name, u"DuvoRaro");
        ASSERT_TRUE(s.Dimensions);
        EXPECT_EQ(s.Dimensions->FixedRows(), 1u);
        EXPECT_EQ(s.Dimensions->LastRow(), 3u);
        EXPECT_EQ(s.Dimensions->FixedCols(), 1);
        EXPECT_EQ(s.Dimensions->LastCol(), 2);
        // Rows are written from the first written row: 4 with the fixed row, 3 without it.
        ASSERT_EQ(s.Rows.Count(), 4u - c.firstRow) << "flag " << c.flag;
        EXPECT_EQ(s.Rows[0]->RowIndex(), c.firstRow);
        for (const auto& row : s.Rows) {
            EXPECT_EQ(row->FirstCol(), c.firstCol);
            // Each row record keeps the full column count of 3, even when it starts at column 1.
            EXPECT_EQ(row->ColCount(), 3);
        }
        ASSERT_EQ(s.Cells.Cells.Count(), c.cells) << "flag " << c.flag;
        for (const auto& cell : s.Cells.Cells) {
            EXPECT_GE(cell->Row(), c.firstRow);
            EXPECT_GE(cell->Col(), c.firstCol);
        }
        // Column entries cover every column whatever the flag (here none: default widths).
        EXPECT_TRUE(s.ColInfos.Entries().empty());
        // The merged list is written even when it is empty.
        ASSERT_TRUE(s.Cells.Merged);
        EXPECT_EQ(s.Cells.Merged->Count(), 0u);
    }
}

TEST(GridDocSave, DropDownListIsSavedAsItsKindWithoutItems) {
    TDezeDataGrid g;
    g.SetRowCount(3);
    g.SetColCount(4);
    g.SetCellType(2, 1, cellDropDownList);
    g.AddItem(2, 1, u"区域比较");
    g.AddItem(2, 1, u"列式比较");
    auto file = Parse(Save(g, 1));
    const TZcWorkSheet& s = *file->Workbook.Sheets[0];
    // Only the drop-down cell is written, as a blank record of kind 11 with style 0. Its items are
    // stored nowhere: there is no combo-box data, and the shared-string count stays at 1.
    ASSERT_EQ(s.Cells.Cells.Count(), 1u);
    const TZcCellRecord& cell = *s.Cells.Cells[0];
    EXPECT_EQ(cell.Id(), kZcBlank);
    EXPECT_EQ(cell.CellType(), 11);
    EXPECT_EQ(cell.StyleIndex(), 0);
    EXPECT_TRUE(s.ComboBoxData.Empty());
    EXPECT_EQ(file->Workbook.Globals.ShareStrings.Count(), 1u);

    TDezeDataGrid back;
    Load(back, Save(g, 1));
    // Loading the document back restores the kind, but the items are gone.
    EXPECT_EQ(back.Cells(2, 1).CellType(), cellDropDownList);
    EXPECT_TRUE(back.Items(2, 1).empty());
}

TEST(GridDocSave, EmptyCellsAreWrittenOnlyWhenTheyCarrySomething) {
    struct Case {
        const char* name;
        std::function<void(TDezeDataGrid&)> setUp;
        bool written;
    };
    // A cell is written only when it carries something of its own. A bare cell object or an empty
    // text is not written; a colour, a font or a kind is. A kind equal to its column's kind counts
    // as nothing.
    const Case cases[] = {
        {"a plain cell object", [](TDezeDataGrid& g) { g.EnsureCell(1, 1); }, false},
        {"an empty text", [](TDezeDataGrid& g) { g.Cells(1, 1).SetAsString(u""); }, false},
        {"a background of its own", [](TDezeDataGrid& g) { g.Cells(1, 1).SetColor(0x123456); }, true},
        {"a font of its own",
         [](TDezeDataGrid& g) {
             TZcFont f;
             f.Height = -20;
             g.Cells(1, 1).SetFont(f);
         },
         true},
        {"a kind of its own", [](TDezeDataGrid& g) { g.SetCellType(1, 1, cellTextBox); }, true},
        {"the column's kind",
         [](TDezeDataGrid& g) {
             g.Columns(1).SetCellType(cellTextBox);
             g.SetCellType(1, 1, cellTextBox);
         },
         false},
    };
    for (const Case& c : cases) {
        TDezeDataGrid g;
        g.SetRowCount(3);
        g.SetColCount(3);
        c.setUp(g);
        auto file = Parse(Save(g, 1));
        const auto& cells = file->Workbook.Sheets[0]->Cells.Cells;
        ASSERT_EQ(cells.Count(), c.written ? 1u : 0u) << c.name;
        if (c.written) {
            EXPECT_EQ(cells[0]->Id(), kZcBlank) << c.name;
        }
    }
}

TEST(GridDocSave, StyleWithoutBackgroundStoresTheDefaultBackground) {
    TDezeDataGrid g;
    g.SetRowCount(4);
    g.SetColCount(3);
    TZcStyle rowStyle;
    // This row background is what the cell is expected to show after reloading.
    rowStyle.SetBgColor(0x00C8FFC8);
    g.Rows(2).SetStyle(rowStyle);
    TZcStyle cellStyle;
    cellStyle.HorzAlign = haRight;
    // Mask names only alignment, so the cell's style carries no background of its own.
    cellStyle.Mask = kAttrAlign;
    g.Cells(1, 2).SetStyle(cellStyle);
    g.Cells(1, 2).SetAsString(u"v");

    auto file = Parse(Save(g, 1));
    const TZcCellRecord& cell = *file->Workbook.Sheets[0]->Cells.Cells[0];
    const TZcXFRecord& xf = *file->Workbook.Globals.XFs[cell.StyleIndex()];
    // The saved XF still holds a background value, kColorWindow, with the background bit clear; XF
    // 0 holds the same value.
    EXPECT_EQ(xf.Background(), kColorWindow);
    EXPECT_EQ(xf.Mask() & kAttrBackground, 0);
    EXPECT_EQ(file->Workbook.Globals.XFs[0]->Background(), kColorWindow);

    TDezeDataGrid back;
    Load(back, Save(g, 1));
    EXPECT_FALSE(back.Cells(1, 2).Style().HasBackground());
    // Without a background of its own, the reloaded cell shows the row's colour, while its own
    // alignment survives.
    EXPECT_EQ(back.Cells(1, 2).Color(), 0x00C8FFC8u);
    EXPECT_EQ(back.CellStyle(1, 2).HorzAlign, haRight);
}

TEST(GridDocSave, ColumnEntriesShareARecordOnlyOverAdjacentColumns) {
    TDezeDataGrid g;
    g.SetRowCount(2);
    g.SetColCount(6);
    g.SetColWidth(1, 100);
    g.SetColWidth(3, 100);
    g.SetColWidth(4, 100);
    auto file = Parse(Save(g, 1));
    const auto& entries = file->Workbook.Sheets[0]->ColInfos.Entries();
    // Columns 1, 3 and 4 each get an entry, and column 2 between them gets none, so no record was
    // written over 1 to 4.
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.count(2), 0u);  // column 2 kept no entry: the records were 1..1 and 3..4

    TDezeDataGrid back;
    Load(back, Save(g, 1));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(back.ColWidth(c), c == 1 || c == 3 || c == 4 ? 100 : back.DefaultColWidth()) << c;

    // A record over columns 1 to 3 gives column 2 the same settings.
    DocBytes d;
    // A record written by hand over columns 1 to 3, with width 1500 and kind cellTextBox.
    d.EmptyGlobals()
        .Bof(0x0800, kZcBofSheet)
        .Add(TZcColInfoRecord(1, 3, 1500, 0, 0, cellTextBox))
        .Eof()
        .End();
    TDezeDataGrid read;
    Load(read, d.Str());
    // Column 2, inside that range, loads with width 100 and with the record's kind.
    EXPECT_EQ(read.ColWidth(2), 100);
    EXPECT_EQ(read.Columns(2).CellType(), cellTextBox);
}

TEST(GridDocSave, RoundTripKeepsWhatADocumentCarries) {
    TDezeDataGrid g;
    g.SetRowCount(8);
    g.SetColCount(6);
    g.Cells(1, 1).SetAsFloat(1.5);
    // A tiny negative double, which must come back exactly.
    g.Cells(2, 1).SetAsFloat(-1e-300);
    // An integer, which must stay distinct from a number after reloading.
    g.Cells(3, 1).SetAsInteger(-42);
    g.Cells(4, 1).SetValue(TZcValue::FromFormula(u"=A1+1"));
    g.Cells(5, 1).SetAsString(u"=not a formula");  // a text is loaded as a text
    g.Cells(1, 2).SetAsString(u"文字 text");
    TZcStyle s;
    s.SetBgColor(0x00112233);
    s.FormatString = u"0.000";
    s.HorzAlign = haRight;
    s.VertAlign = vaBottom;
    s.Options = gcoLocked | gcoWrapText;
    s.Lines[kLineTop] = {2, 0x00FF0000};
    s.Lines[7] = {5, 0x00ABCDEF};
    s.Extra = 0xDEADBEEF;
    // |= keeps the bits already in Mask and adds alignment, lines and format, so the whole style
    // must come back equal.
    s.Mask |= kAttrAlign | kAttrLines | kAttrFormat;
    g.Cells(1, 1).SetStyle(s);
    TZcFont f;
    f.Name = u"宋体";
    f.Height = -16;
    f.Charset = 134;
    f.Pitch = 2;
    f.StyleBits = fsBold | fsItalic;
    f.Color = 0x000000FF;
    g.Cells(1, 1).SetFont(f);
    auto& extra = g.Cells(2, 2).MutableExtra();
    extra.Tag = u"tag";
    extra.Hint = u"hint";
    extra.Postil = u"note";
    extra.Name = u"name";
    g.Columns(2).SetName(u"col name");
    g.Columns(2).SetTag(u"col tag");
    g.Columns(3).SetFormula(u"=B1");
    g.Columns(4).SetCellType(cellCurrency);
    g.Columns(5).SetStyle(s);
    g.SetColWidth(5, 150);
    // Row flags are spread over separate rows: 3 hidden, 4 with a custom height and a page break,
    // 5 with level 2 and height 40.
    g.Rows(3).SetVisible(false);
    g.Rows(4).SetCustomHeight(true);
    g.Rows(4).SetPageBreak(true);
    g.Rows(5).SetLevel(2);
    g.SetRowHeight(5, 40);
    TZcStyle rowStyle;
    rowStyle.SetBgColor(0x00445566);
    g.Rows(6).SetStyle(rowStyle);
    // Must come back as one range with the same four numbers.
    g.MergeCells(1, 6, 3, 7);
    g.Pictures().push_back({1, {'B', 'M', 1, 2, 3}});
    g.Pictures().push_back({7, {1, 2}});  // a kind the document does not know
    g.SetCellType(1, 3, cellCheckBox);
    g.Cells(1, 3).MutableExtra().Caption = u"caption";
    g.Cells(1, 3).MutableExtra().GroupName = u"group";
    g.SetCellType(2, 3, cellRadioBox);
    g.Cells(2, 3).SetAsInteger(1);
    // A radio box with value 1, two button columns and three items.
    g.Cells(2, 3).MutableExtra().ButtonColumns = 2;
    g.Cells(2, 3).MutableExtra().Items = {u"a", u"b", u"c"};
    g.SetCellType(3, 3, cellComboBox);
    g.Cells(3, 3).MutableExtra().Items = {u"x", u"caption"};
    // A combo box with the second item selected, five drop-down rows and typing allowed.
    g.Cells(3, 3).MutableExtra().ItemIndex = 1;
    g.Cells(3, 3).MutableExtra().DropDownRows = 5;
    g.Cells(3, 3).MutableExtra().AllowTyping = true;
    TZcPrintSettings& p = g.PrintSettings;
    p.Margins = {1, 2, 3, 4, 5, 6};
    p.ReportTitles.push_back({u"title", f, haRight, 30, true});
    TZcPageHeaderFooter header;
    header.Caption = u"page header";
    header.Style.HorzAlign = haLeft;
    header.Font = f;
    header.Row = 1;
    header.Col = 2;
    header.Height = 20;
    p.PageHeaders.push_back(header);
    header.Caption = u"page footer";
    p.PageFooters.push_back(header);
    // A partial print range, so the comparison covers more than WholeSheet.
    p.PrintRange.WholeSheet = false;
    p.PrintRange.TopRow = 2;
    p.PrintRange.RowCount = 5;
    p.PrintRange.RightTitleColCount = 3;
    p.PageSetup.Zoom = 80;
    p.PageSetup.Flags = kPagePrintGridLines;
    p.PageSetup.PaperWidth = 297;
    p.PageSetup.Options = kPageMonochrome;

    // Saved with the fixed cells. The final check compares saved with a second save of the loaded
    // grid, so any field the loader drops or alters shows up there as well.
    const std::string saved = Save(g, 1);
    TDezeDataGrid b;
    b.Pictures().push_back({2, {9}});  // LoadFromStream starts from an empty picture list
    Load(b, saved);

    // Each value keeps its type: 1.5 and -1e-300 stay numbers, -42 stays an integer, the formula
    // stays a formula and "=not a formula" stays a text.
    EXPECT_EQ(b.Cells(1, 1).Value(), TZcValue::FromNumber(1.5));
    EXPECT_EQ(b.Cells(2, 1).Value(), TZcValue::FromNumber(-1e-300));
    EXPECT_EQ(b.Cells(3, 1).Value(), TZcValue::FromInteger(-42));
    EXPECT_EQ(b.Cells(4, 1).Value(), TZcValue::FromFormula(u"=A1+1"));
    EXPECT_EQ(b.Cells(5, 1).Value(), TZcValue::FromString(u"=not a formula"));
    EXPECT_EQ(b.Cells(1, 2).AsString(), u"文字 text");
    EXPECT_EQ(b.Cells(1, 1).Style(), s);
    EXPECT_EQ(b.Cells(1, 1).Font(), f);
    ASSERT_NE(b.Cells(2, 2).Extra(), nullptr);
    EXPECT_EQ(b.Cells(2, 2).Extra()->Tag, u"tag");
    EXPECT_EQ(b.Cells(2, 2).Extra()->Hint, u"hint");
    EXPECT_EQ(b.Cells(2, 2).Extra()->Postil, u"note");
    EXPECT_EQ(b.Cells(2, 2).Extra()->Name, u"name");
    EXPECT_EQ(b.Columns(2).Name(), u"col name");
    EXPECT_EQ(b.Columns(2).Tag(), u"col tag");
    EXPECT_EQ(b.Columns(3).Formula(), u"=B1");
    EXPECT_EQ(b.Columns(4).CellType(), cellCurrency);
    EXPECT_EQ(b.Columns(5).Style(), s);
    EXPECT_EQ(b.ColWidth(5), 150);
    EXPECT_FALSE(b.Rows(3).Visible());
    // Row 4 was never hidden and row 3 has no custom height, so row flags must not leak between
    // rows.
    EXPECT_TRUE(b.Rows(4).Visible());
    EXPECT_TRUE(b.Rows(4).CustomHeight());
    EXPECT_TRUE(b.Rows(4).PageBreak());
    EXPECT_FALSE(b.Rows(3).CustomHeight());
    EXPECT_EQ(b.Rows(5).Level(), 2);
    EXPECT_EQ(b.RowHeight(5), 40);
    // Cell (1, 6) has no style of its own and shows row 6's background.
    EXPECT_EQ(b.Cells(1, 6).Color(), 0x00445566u);
    EXPECT_EQ(b.MergedAreas(), (std::vector<TZcRange>{{1, 6, 3, 7}}));
    ASSERT_EQ(b.Pictures().size(), 2u);
    EXPECT_EQ(b.Pictures()[0].Kind, 1);
    EXPECT_EQ(b.Pictures()[0].Data, Bytes({'B', 'M', 1, 2, 3}));
    // The picture of unknown kind 7 is kept, but it comes back with kind 0.
    EXPECT_EQ(b.Pictures()[1].Kind, 0);
    EXPECT_EQ(b.Cells(1, 3).CellType(), cellCheckBox);
    EXPECT_EQ(b.Cells(1, 3).Extra()->Caption, u"caption");
    EXPECT_EQ(b.Cells(1, 3).Extra()->GroupName, u"group");
    EXPECT_EQ(b.Cells(2, 3).AsInteger(), 1);
    EXPECT_EQ(b.Cells(2, 3).Extra()->ButtonColumns, 2);
    EXPECT_EQ(b.Cells(2, 3).Extra()->Items, (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(b.Cells(3, 3).Extra()->Items, (std::vector<std::u16string>{u"x", u"caption"}));
    EXPECT_EQ(b.Cells(3, 3).Extra()->ItemIndex, 1);
    EXPECT_EQ(b.Cells(3, 3).Extra()->DropDownRows, 5);
    EXPECT_TRUE(b.Cells(3, 3).Extra()->AllowTyping);
    const TZcPrintSettings& q = b.PrintSettings;
    EXPECT_EQ(q.Margins, p.Margins);
    EXPECT_EQ(q.ReportTitles, p.ReportTitles);
    ASSERT_EQ(q.PageHeaders.size(), 1u);
    EXPECT_EQ(q.PageHeaders[0].Caption, u"page header");
    EXPECT_EQ(q.PageHeaders[0].Style.HorzAlign, haLeft);
    EXPECT_EQ(q.PageHeaders[0].Font, f);
    EXPECT_EQ(q.PageHeaders[0].Row, 1);
    EXPECT_EQ(q.PageHeaders[0].Col, 2);
    EXPECT_EQ(q.PageHeaders[0].Height, 20);
    ASSERT_EQ(q.PageFooters.size(), 1u);
    EXPECT_EQ(q.PageFooters[0].Caption, u"page footer");
    EXPECT_EQ(q.PrintRange, p.PrintRange);
    EXPECT_EQ(q.PageSetup, p.PageSetup);

    // Saving the loaded grid again gives the same document.
    EXPECT_EQ(Save(b, 1), saved);
}

TEST(GridDocLoad, RowRecordsOfOlderLengthsLoadWithoutLevelAndFlags) {
    TZcRowRecord full(2, 0, 4, 600, 0, 3, kZcRowHidden | kZcRowCustomHeight);
    std::vector<uint8_t> body16 = pelsora::test::BodyOf(full);
    // Cut to 16 bytes, the body has the older length, which carries no level and no flags.
    body16.resize(16);
    std::string bytes = DocBytes()
                            .EmptyGlobals()
                            .Bof(0x0800, kZcBofSheet)
                            .Add(TZcDimensionsRecord(1, 4, 1, 3))
                            .Add(full)            // hidden, custom height, level 3 ...
                            .Raw(kZcRow, body16)  // ... then the same row without level and flags
                            .Eof()
                            .End()
                            .Str();
    TDezeDataGrid h;
    // The later, shorter record wins: row 2 becomes visible, not custom-height and level 0, while
    // its height still comes through as 40.
    Load(h, bytes);
    EXPECT_TRUE(h.Rows(2).Visible());
    EXPECT_FALSE(h.Rows(2).CustomHeight());
    EXPECT_EQ(h.Rows(2).Level(), 0);
    EXPECT_EQ(h.RowHeight(2), 40);
}

TEST(GridDocLoad, FromFileClearsValuesAndAddsMergedRanges) {
    TempDir dir;
    TDezeDataGrid doc;
    doc.SetRowCount(4);
    doc.SetColCount(4);
    doc.Cells(1, 1).SetAsString(u"new");
    doc.MergeCells(1, 2, 2, 2);
    const std::string path = dir.File("doc.cong");
    // Saved with the fixed cells, as LoadFromFile reads them below.
    SaveToFile(doc, path, 1);

    TDezeDataGrid g;
    g.SetRowCount(6);
    g.SetColCount(4);
    g.Cells(3, 3).SetAsString(u"old");
    g.Cells(3, 3).SetColor(0x00ABCDEF);
    g.Cells(0, 1).SetAsString(u"fixed");
    g.MergeCells(1, 5, 3, 5);
    // Loading a file over a grid that has content clears its values, keeps its styles and takes
    // the row count from the file. The file's merges are then added to the grid's merges that
    // still fit the new row count.
    LoadFromFile(g, path);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"new");
    EXPECT_EQ(g.Cells(3, 3).AsString(), u"");  // the value went, its style stays
    EXPECT_EQ(g.Cells(3, 3).Color(), 0x00ABCDEFu);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.MergedAreas(), (std::vector<TZcRange>{{1, 2, 2, 2}}));  // row 5 went with the row count

    TDezeDataGrid h;
    h.SetRowCount(4);
    h.SetColCount(4);
    h.MergeCells(2, 3, 3, 3);
    LoadFromFile(h, path);
    // The grid's existing merges come first, and the file's merges follow them.
    EXPECT_EQ(h.MergedAreas(), (std::vector<TZcRange>{{2, 3, 3, 3}, {1, 2, 2, 2}}));

    std::istringstream in(ReadFile(path));
    h.Cells(3, 1).SetColor(0x00ABCDEF);
    // LoadFromStream, unlike LoadFromFile, replaces the merged areas. The colour set just before
    // comes back as kColorWindow.
    LoadFromStream(h, in);
    EXPECT_EQ(h.MergedAreas(), (std::vector<TZcRange>{{1, 2, 2, 2}}));
    EXPECT_EQ(h.Cells(3, 1).Color(), kColorWindow);
}

TEST(GridDocLoad, LoadingStateHoldsDuringTheLoadAndIsRestoredOnEveryExit) {
    TempDir dir;
    TDezeDataGrid g;
    g.SetRowCount(4);
    g.SetColCount(4);
    g.SetAutoRowHeight(true);
    g.Cells(1, 1).SetAsString(u"kept?");
    int edits = 0;
    // Counts text-change notifications. The count must stay 0 through the direct SetAsString below
    // and through all three loads.
    g.OnCellTextChanged = [&edits](int, int) { ++edits; };

    // A damaged document: the message comes while the grid is still loading.
    std::string doc = Save(g, 1);
    bool loadingDuringMessage = false;
    // Records whether updates are held (UpdateCount above 0) and automatic row heights are off at
    // the moment the message arrives.
    g.OnMessage = [&](const TText&) { loadingDuringMessage = g.UpdateCount() > 0 && !g.AutoRowHeight(); };
    // Half of the document, so the load fails part way and reports.
    std::istringstream cut(doc.substr(0, doc.size() / 2));
    LoadFromStream(g, cut);
    EXPECT_TRUE(loadingDuringMessage);
    // Both return to their earlier values once the load ends.
    EXPECT_EQ(g.UpdateCount(), 0);
    EXPECT_TRUE(g.AutoRowHeight());

    // A file that cannot be opened: the error reaches the caller, the values are already cleared.
    g.Cells(1, 1).SetAsString(u"cleared");
    // A missing file and a directory both throw EFileError out of LoadFromFile. The values are
    // already cleared before the open fails, as the check on (1, 1) shows.
    EXPECT_THROW(LoadFromFile(g, dir.File("missing.cong")), EFileError);
    EXPECT_THROW(LoadFromFile(g, dir.File(".")), EFileError);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"");
    EXPECT_EQ(g.UpdateCount(), 0);
    EXPECT_TRUE(g.AutoRowHeight());

    // A data record for a cell of another kind: the grid's error reaches the caller after the cells.
    DocBytes d;
    TZcShareStrList strings;
    d.EmptyGlobals().Bof(0x0800, kZcBofSheet).Add(TZcDimensionsRecord(1, 3, 1, 3));
    // The label is applied first; the check-box data then meets a cell of another kind and throws,
    // and the cells read before the error stay.
    d.Add(TZcLabelRecord(1, 1, 0, 0, u"applied"))
        .Add(TZcCheckBoxDataRecord(2, 2, u"c", u"g", strings))
        .Eof()
        .End();
    std::istringstream bad(d.Str());
    EXPECT_THROW(LoadFromStream(g, bad), EFileError);
    EXPECT_EQ(g.Cells(1, 1).AsString(), u"applied");
    EXPECT_EQ(g.UpdateCount(), 0);
    EXPECT_TRUE(g.AutoRowHeight());
    EXPECT_EQ(edits, 0);
}

TEST(GridDocLoad, DataRecordsNeedTheirCellKind) {
    TZcShareStrList strings;
    struct Case {
        const char* name;
        TZcCellType kind;
        std::function<void(DocBytes&)> add;
        bool throws;
    };
    const Case cases[] = {
        {"check box on a check-box cell", cellCheckBox,
         [&](DocBytes& d) { d.Add(TZcCheckBoxDataRecord(1, 1, u"c", u"g", strings)); }, false},
        {"check box on a combo-box cell", cellComboBox,
         [&](DocBytes& d) { d.Add(TZcCheckBoxDataRecord(1, 1, u"c", u"g", strings)); }, true},
        {"radio box with two columns", cellRadioBox,
         [&](DocBytes& d) { d.Add(TZcRadioBoxDataRecord(1, 1, 0, 2, {u"a"}, strings)); }, false},
        {"radio box without button columns", cellRadioBox,
         [&](DocBytes& d) { d.Add(TZcRadioBoxDataRecord(1, 1, 0, 0, {u"a"}, strings)); }, true},
        {"combo box on a default cell", cellDefault,
         [&](DocBytes& d) { d.Add(TZcComboBoxDataRecord(1, 1, false, -1, 8, {u"a"}, strings)); }, true},
    };
    for (const Case& c : cases) {
        DocBytes d;
        // A blank record first sets the cell's kind, and the data record after it must match that
        // kind. Check-box data fits only check-box cells, radio-box data needs more than zero
        // button columns, and combo-box data on a default cell throws.
        d.EmptyGlobals().Bof(0x0800, kZcBofSheet).Add(TZcBlankRecord(1, 1, 0, c.kind));
        c.add(d);
        d.Eof().End();
        TDezeDataGrid g;
        std::istringstream in(d.Str());
        if (c.throws)
            EXPECT_THROW(LoadFromStream(g, in), EFileError) << c.name;
        else
            EXPECT_NO_THROW(LoadFromStream(g, in)) << c.name;
    }
}

TEST(GridDocFile, SaveReplacesTheTargetOnlyWhenComplete) {
    TempDir dir;
    const std::string path = dir.File("settings.cong");
    TDezeDataGrid g;
    FillSmallGrid(g);
    SaveToFile(g, path, 1);
    const std::string first = ReadFile(path);
    // The file holds exactly the bytes SaveToStream gives.
    EXPECT_EQ(first, Save(g, 1));

    g.Cells(2, 2).SetAsString(u"second");
    SaveToFile(g, path, 1);
    EXPECT_EQ(ReadFile(path), Save(g, 1));
    // Overwriting the file leaves only one file in the directory, so nothing temporary is left
    // beside it.
    EXPECT_EQ(dir.Files().size(), 1u);

    // A directory that does not exist makes the save throw EFileError.
    EXPECT_THROW(SaveToFile(g, dir.File("no/such/dir/x.cong"), 1), EFileError);

    // A save that fails half-way (the file size limit stops the write) keeps the old file and leaves
    // nothing else behind. Run in a child so the limit does not touch this process.
    const std::string before = ReadFile(path);
    // Long texts in 199 rows make the document far larger than the 1024-byte limit set in the
    // child.
    for (int r = 1; r < 200; ++r)
        g.Cells(1, r).SetAsString(u"a longer text so the document outgrows the limit");
    pid_t child = fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing
        // the child, so SaveToFile can report it as EFileError.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code tells the parent the outcome: 0 if the save succeeded, 1 if it threw
        // EFileError.
        int code = 3;
        try {
            SaveToFile(g, path, 1);
            code = 0;
        } catch (const EFileError&) {
            code = 1;
        }
        // _exit skips the atexit handlers and the stdio buffers the child inherited from the test
        // process.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have exited normally, not died from a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The old file is untouched, and no partial or temporary file remains beside it.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(dir.Files().size(), 1u);
}
