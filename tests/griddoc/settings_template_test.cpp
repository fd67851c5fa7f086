// The settings template: built in code, saved with the fixed cells, loaded into an emptied sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "grid/settings_layout.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

using namespace pelsora;

namespace {

// What the comparison and the window read from the template: the captions beside the values, the
// values a fresh sheet holds, the default colours, the merged value cells, and where pair rows begin.
// How each cell looks (fonts, lines, backgrounds) is pinned byte for byte by the stored copy below.
void ExpectTemplateLayout(TDezeDataGrid& g) {
    ASSERT_EQ(g.RowCount(), kSetFirstPairRow) << "no pair row yet";
    ASSERT_EQ(g.ColCount(), kSetColLast + 1);
    EXPECT_EQ(g.FixedRowCount(), 1);
    EXPECT_EQ(g.FixedColCount(), 1);
    struct Caption {
        int col, row;
        const char16_t* text;
    };
    const Caption captions[] = {
        {kSetColLabel, kSetRowMode, u"处理方式"},
        {kSetColFirst, kSetRowRangeHeadings, u"起始"},
        {kSetColLast, kSetRowRangeHeadings, u"终止"},
        {kSetColLabel, kSetRowFile1Rows, u"比较文件比较行"},
        {kSetColLabel, kSetRowFile2Rows, u"对照数据比较行"},
        {kSetColLabel, kSetRowFile1Cols, u"比较文件关键字段列"},
        {kSetColLabel, kSetRowFile2Cols, u"对照数据关键字段列"},
        {kSetColLabel, kSetRowDifferColor, u"不同标示颜色"},
        {kSetColLabel, kSetRowNoPartnerColor, u"无对应记录标示"},
        {kSetColLabel, kSetRowSameColor, u"相同设置颜色"},
        {kSetColLabel, kSetRowPairTitle, u"比较内容设置"},
        {kPairColFile1, kSetRowPairHeadings, u"比较文件字段"},
        {kPairColFile2, kSetRowPairHeadings, u"对照数据字段"},
        {kPairColAction, kSetRowPairHeadings, u"处理方式"},
    };
    for (const Caption& c : captions)
        EXPECT_EQ(g.Cells(c.col, c.row).AsString(), c.text) << "cell (" << c.col << "," << c.row << ")";
    // A fresh sheet compares row 1 with row 1, keyed on column 1 of both files; no mode is chosen yet.
    for (int row : {kSetRowFile1Rows, kSetRowFile2Rows})
        for (int col : {kSetColFirst, kSetColLast}) {
            EXPECT_EQ(g.Cells(col, row).ValueType(), zvtInteger) << "cell (" << col << "," << row << ")";
            EXPECT_EQ(g.Cells(col, row).AsInteger(), 1) << "cell (" << col << "," << row << ")";
        }
    for (int row : {kSetRowFile1Cols, kSetRowFile2Cols}) {
        EXPECT_EQ(g.Cells(kSetColFirst, row).ValueType(), zvtInteger) << "row " << row;
        EXPECT_EQ(g.Cells(kSetColFirst, row).AsInteger(), 1) << "row " << row;
        EXPECT_EQ(g.Cells(kSetColLast, row).ValueType(), zvtNull) << "no second key column, row " << row;
    }
    EXPECT_EQ(g.Cells(kSetColFirst, kSetRowMode).AsString(), u"");
    EXPECT_EQ(g.Cells(kSetColFirst, kSetRowRegionAction).AsString(), u"");
    // The colours a comparison marks with unless the person picks others.
    EXPECT_EQ(g.Cells(kSetColFirst, kSetRowDifferColor).Color(), 0x0092FFFFu);
    EXPECT_EQ(g.Cells(kSetColFirst, kSetRowNoPartnerColor).Color(), 0x00FFCC99u);
    EXPECT_EQ(g.Cells(kSetColFirst, kSetRowSameColor).Color(), 0x0000FF00u);
    const std::vector<TZcRange> merged = {
        {kSetColFirst, kSetRowMode, kSetColLast, kSetRowMode},
        {kSetColFirst, kSetRowRegionAction, kSetColLast, kSetRowRegionAction},
        {kSetColFirst, kSetRowDifferColor, kSetColLast, kSetRowDifferColor},
        {kSetColFirst, kSetRowSameColor, kSetColLast, kSetRowSameColor},
        {kSetColLabel, kSetRowPairTitle, kSetColLast, kSetRowPairTitle}};
    EXPECT_EQ(g.MergedAreas(), merged);
    for (int c = 0; c < g.ColCount(); ++c)
        EXPECT_FALSE(g.FindCell(c, kSetRowOptions).Exists()) << "no comparison option is on";
    for (int r = 0; r < g.RowCount(); ++r)
        EXPECT_TRUE(g.Rows(r).Visible()) << "row " << r;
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
    sheet.OnMessage = [&messages](const TText& m) { messages.push_back(m.Chinese()); };
    LoadFromFile(sheet, path);
    std::filesystem::remove(path);

    EXPECT_TRUE(messages.empty());
    ExpectTemplateLayout(sheet);
    EXPECT_EQ(sheet.Cells(2, 8).Color(), 0x0092FFFFu);
    EXPECT_EQ(sheet.Cells(2, 9).Color(), 0x00FFCC99u);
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
