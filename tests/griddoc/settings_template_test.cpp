// The settings template: built in code, saved with the fixed cells, loaded into an emptied sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

using namespace pelsora;

namespace {

enum Font { GridFont, Song, SongBold };
constexpr uint8_t L = 1, T = 2, R = 4, B = 8, All = L | T | R | B;
constexpr TColor Win = kColorWindow, WinText = kColorWindowText;

struct Expected {
    int col, row;
    std::u16string text;  // AsString
    bool integer;
    TColor background;
    Font font;
    TColor fontColor;
    uint8_t align;
    uint8_t lines;
};

// The template's cells as the sheet shows them (effective background, font, alignment, lines).
const Expected kTable[] = {
    {1, 1, u"处理方式", false, 0x0000FF00, Song, WinText, haGeneral, 0},
    {2, 1, u"", false, 0x0000FF00, Song, WinText, haGeneral, B},
    {3, 1, u"", false, 0x0000FF00, Song, WinText, haGeneral, B},
    {1, 2, u"", false, 0x0000FF00, Song, WinText, haGeneral, 0},
    {2, 2, u"", false, Win, Song, WinText, haGeneral, T},
    {3, 2, u"", false, Win, Song, WinText, haGeneral, T},
    {1, 3, u"", false, 0x00C8FFC8, Song, 0x00000000, haGeneral, 0},
    {2, 3, u"起始", false, 0x00C8FFC8, Song, 0x00000000, haCenter, 0},
    {3, 3, u"终止", false, 0x00C8FFC8, Song, 0x00000000, haCenter, 0},
    {1, 4, u"比较文件比较行", false, 0x0092FFFF, GridFont, WinText, haGeneral, All},
    {2, 4, u"1", true, Win, GridFont, WinText, haLeft, All},
    {3, 4, u"1", true, Win, Song, WinText, haLeft, All},
    {1, 5, u"对照数据比较行", false, 0x0092FFFF, GridFont, WinText, haGeneral, All},
    {2, 5, u"1", true, 0x00C8FFC8, GridFont, WinText, haLeft, All},
    {3, 5, u"1", true, 0x00C8FFC8, Song, WinText, haLeft, All},
    {1, 6, u"比较文件关键字段列", false, 0x00C8FFFF, Song, WinText, haGeneral, All},
    {2, 6, u"1", true, 0x00C8FFFF, Song, WinText, haLeft, All},
    {3, 6, u"", false, 0x00FFFFFF, Song, WinText, haLeft, All},
    {1, 7, u"对照数据关键字段列", false, 0x00FFFFC8, Song, WinText, haGeneral, All},
    {2, 7, u"1", true, 0x00FFFFC8, Song, WinText, haLeft, All},
    {3, 7, u"", false, 0x00FFFFC8, Song, WinText, haLeft, All},
    {1, 8, u"不同标示颜色", false, 0x0092FFFF, Song, WinText, haGeneral, All},
    {2, 8, u"", false, 0x0092FFFF, Song, WinText, haGeneral, L | T | B},
    {3, 8, u"", false, 0x0092FFFF, Song, WinText, haGeneral, T | R | B},
    {1, 9, u"无对应记录标示", false, Win, Song, WinText, haGeneral, All},
    {2, 9, u"", false, 0x00C8FFC8, Song, WinText, haGeneral, L | T | B},
    {3, 9, u"", false, 0x00C8FFC8, Song, WinText, haGeneral, T | R | B},
    {1, 10, u"相同设置颜色", false, 0x0000FF00, Song, WinText, haGeneral, 0},
    {2, 10, u"", false, 0x0000FF00, Song, WinText, haGeneral, T | B},
    {3, 10, u"", false, 0x0000FF00, Song, WinText, haGeneral, T | B},
    {1, 11, u"比较内容设置", false, 0x00FF0000, SongBold, 0x00FFFFFF, haCenter, L | T | B},
    {2, 11, u"", false, 0x00FF0000, SongBold, 0x00FFFFFF, haCenter, T | B},
    {3, 11, u"", false, 0x00FF0000, SongBold, 0x00FFFFFF, haCenter, T | R | B},
    {1, 12, u"比较文件字段", false, 0x00FF0000, SongBold, 0x00FFFFFF, haGeneral, All},
    {2, 12, u"对照数据字段", false, 0x00FF0000, SongBold, 0x00FFFFFF, haGeneral, All},
    {3, 12, u"处理方式", false, 0x00FF0000, SongBold, 0x00FFFFFF, haCenter, All},
};

void ExpectTemplateLayout(TDezeDataGrid& g) {
    ASSERT_EQ(g.RowCount(), 13);
    ASSERT_EQ(g.ColCount(), 4);
    EXPECT_EQ(g.FixedRowCount(), 1);
    EXPECT_EQ(g.FixedColCount(), 1);
    const int widths[] = {31, 124, 84, 89};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g.ColWidth(c), widths[c]) << "column " << c;
    for (int r = 0; r < 13; ++r) {
        int expected = (r <= 3 || r == 10) ? 19 : 20;
        EXPECT_EQ(g.RowHeight(r), expected) << "row " << r;
        EXPECT_TRUE(g.Rows(r).Visible()) << "row " << r;
    }
    std::vector<TZcRange> merged = g.MergedAreas();
    std::vector<TZcRange> expectedMerged = {
        {2, 1, 3, 1}, {2, 2, 3, 2}, {2, 8, 3, 8}, {2, 10, 3, 10}, {1, 11, 3, 11}};
    EXPECT_EQ(merged, expectedMerged);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FALSE(g.FindCell(c, 0).Exists()) << "row 0 holds no cells";
        EXPECT_FALSE(g.FindCell(0, c).Exists()) << "column 0 holds no cells";
    }
    for (const Expected& e : kTable) {
        SCOPED_TRACE(testing::Message() << "cell (" << e.col << "," << e.row << ")");
        TZcCellRef cell = g.Cells(e.col, e.row);
        ASSERT_TRUE(cell.Exists());
        EXPECT_EQ(cell.CellType(), cellTextBox);
        EXPECT_EQ(cell.AsString(), e.text);
        EXPECT_EQ(cell.ValueType(), e.integer ? zvtInteger : e.text.empty() ? zvtNull : zvtString);
        EXPECT_EQ(cell.Color(), e.background);
        const TZcFont& font = g.CellFont(e.col, e.row);
        EXPECT_EQ(font.Name, e.font == GridFont ? u"Tahoma" : u"宋体");
        EXPECT_EQ(font.Height, e.font == GridFont ? -11 : -12);
        EXPECT_EQ(font.Bold(), e.font == SongBold);
        EXPECT_EQ(font.Color, e.fontColor);
        const TZcStyle& style = g.CellStyle(e.col, e.row);
        EXPECT_EQ(style.HorzAlign, e.align);
        const int edges[] = {kLineLeft, kLineTop, kLineRight, kLineBottom};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(style.Lines[static_cast<size_t>(edges[i])].Style != 0, (e.lines >> i) & 1)
                << "edge " << i;
        EXPECT_TRUE(!cell.Extra() || cell.Extra()->Items.empty());
    }
    EXPECT_EQ(g.Rows(11).Style().HorzAlign, haCenter);
    EXPECT_TRUE(g.Pictures().empty());
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("pelsora_") + name)).string();
}

}  // namespace

TEST(SettingsTemplate, BuiltInCodeHasTheLayout) {
    TDezeDataGrid g;
    BuildSettingsTemplate(g);
    ExpectTemplateLayout(g);
}

TEST(SettingsTemplate, SavedWithFixedCellsAndLoadedIntoAnEmptiedSheet) {
    TDezeDataGrid source;
    BuildSettingsTemplate(source);
    const std::string path = TempPath("template_roundtrip.con");
    SaveToFile(source, path, 1);

    // The settings reset: every row but row 0 deleted, then the template loaded.
    TDezeDataGrid sheet;
    sheet.SetRowCount(20);
    sheet.SetColCount(4);
    sheet.Cells(2, 5).SetAsString(u"old");
    for (int r = sheet.RowCount() - 1; r >= 1; --r)
        sheet.DeleteRows(r, 1);
    ASSERT_EQ(sheet.RowCount(), 1);
    std::vector<std::string> messages;
    sheet.OnMessage = [&messages](const std::string& m) { messages.push_back(m); };
    LoadFromFile(sheet, path);
    std::filesystem::remove(path);

    EXPECT_TRUE(messages.empty());
    ExpectTemplateLayout(sheet);
    EXPECT_EQ(sheet.Cells(2, 8).Color(), 0x0092FFFFu);
    EXPECT_EQ(sheet.Cells(2, 9).Color(), 0x00C8FFC8u);
    EXPECT_EQ(sheet.Cells(2, 10).Color(), 0x0000FF00u);
}

TEST(SettingsTemplate, SeedCopyMatchesTheBuiltTemplate) {
    // tests/data keeps a saved template as a fuzzing seed; it must stay what the tool writes.
    TDezeDataGrid source;
    BuildSettingsTemplate(source);
    std::ostringstream out;
    SaveToStream(source, out, 1);
    std::ifstream in(PELSORA_TEST_DATA "/fuzz_griddoc_seeds/baseset.con", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, out.str());
}
