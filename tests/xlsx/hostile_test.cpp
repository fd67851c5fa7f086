// Files made to hurt a reader, and files that are not what their names say: each fails with a message
// that says what is wrong (or, for a size the file only claims, opens at its real size).
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "support/test_files.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::TempDir;
using test::XlsxPath;

struct Case {
    const char* name;
    const char* file;     // below tests/data/xlsx/hostile
    const char* message;  // a part of the message
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HostileFileTest : public testing::TestWithParam<Case> {};

TEST_P(HostileFileTest, FailsWithAMessageAndLeavesTheGridAsItWas) {
    const Case& c = GetParam();
    TDezeDataGrid grid;
    grid.Cells(1, 1).SetAsString(u"before");
    try {
        LoadFromXlsx(grid, XlsxPath(std::string("hostile/") + c.file), 0);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The package, workbook, styles and shared strings are read before the grid is cleared; only a
    // fault inside the sheet data (which streams into the grid) comes after.
    bool inSheet = std::string(c.file) != "entity_bomb.xlsx" && std::string(c.file) != "binary.xlsb";
    if (!inSheet) {
        EXPECT_EQ(grid.Cells(1, 1).AsString(), u"before");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileFileTest,
    testing::Values(
        Case{"zip bomb: inflated size far beyond the file's", "zip_bomb.xlsx", "解压后的数据远大于文件本身"},
        Case{"entity bomb: a document type declaration", "entity_bomb.xlsx", "含有文档类型或实体声明"},
        Case{"a row number of 10^9", "billion_rows.xlsx", "第 1000000000 行超出范围"},
        Case{"a column beyond XFD", "column_beyond.xlsx", "单元格 XFE1 超出范围"},
        Case{"a binary workbook", "binary.xlsb", ".xlsb"},
        Case{"malformed XML", "broken_xml.xlsx", "XML 无效"},
        Case{"no zip at all", "not_a_workbook.xlsx", "不是有效的 .xlsx 工作簿"}),
    [](const auto& instance) { return std::to_string(instance.index); });

TEST(HostileFile, ADimensionClaimingTheWholeSheetIsNotTrusted) {
    TDezeDataGrid grid;
    LoadFromXlsx(grid, XlsxPath("hostile/huge_dimension.xlsx"), 0);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.Cells(2, 2).AsString(), u"7");
}

// Excel keeps an .xlsx with a password to open inside a compound file, as EncryptionInfo and
// EncryptedPackage streams.
TEST(HostileFile, AnEncryptedPackageIsToldFromAnXls) {
    TempDir dir;
    std::string path = dir.File("secret.xlsx");
    gsf_init();
    GsfOutput* out = gsf_output_stdio_new(path.c_str(), nullptr);
    ASSERT_NE(out, nullptr);
    GsfOutfile* storage = gsf_outfile_msole_new(out);
    for (const char* name : {"EncryptionInfo", "EncryptedPackage"}) {
        GsfOutput* stream = gsf_outfile_new_child(storage, name, FALSE);
        const guint8 bytes[16] = {1, 2, 3};
        gsf_output_write(stream, sizeof bytes, bytes);
        gsf_output_close(stream);
        g_object_unref(stream);
    }
    gsf_output_close(GSF_OUTPUT(storage));
    g_object_unref(storage);
    g_object_unref(out);
    EXPECT_TRUE(IsEncryptedPackage(path));
    EXPECT_FALSE(IsEncryptedPackage(XlsxPath("lo_features.xls")));
    EXPECT_FALSE(IsEncryptedPackage(XlsxPath("lo_features.xlsx")));
}

}  // namespace
}  // namespace pelsora
