// Damaged .xlsb packages (tests/data/gen/make_xlsb_faults.py), one fault each: the reader fails with an
// EFileError of the kind the fault is, where the fault is met, and the sheets around it keep opening.
#include <gtest/gtest.h>

#include <optional>

#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsb/reader.h"

namespace pelsora {
namespace {

std::string FaultPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/xlsb/faults/" + name;
}

struct FaultCase {
    const char* file;
    std::optional<TFileErrorKind> opening;  // the kind reading the workbook fails with, if it does
    int sheet;                              // the sheet that fails, when opening does not
    TFileErrorKind kind;
    const char* words;  // a piece of the message
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.file;
}

class XlsbFault : public testing::TestWithParam<FaultCase> {};

TEST_P(XlsbFault, GivesItsKindWhereItIsMet) {
    const FaultCase& c = GetParam();
    const std::string path = FaultPath(c.file);
    TXlsxPackage package(path);
    ASSERT_TRUE(XlsbWorkbookPart(package));
    std::optional<TXlsbReader> reader;
    try {
        reader.emplace(path);
    } catch (const EFileError& e) {
        ASSERT_TRUE(c.opening) << e.what();
        EXPECT_EQ(e.Kind(), *c.opening) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        return;
    }
    ASSERT_FALSE(c.opening);
    ASSERT_EQ(reader->Worksheets().size(), 4u);  // the later sheets keep their numbers
    for (int sheet = 0; sheet < 4; ++sheet) {
        TDezeDataGrid grid;
        try {
            reader->ImportSheet(grid, sheet);
            EXPECT_NE(sheet, c.sheet) << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(sheet, c.sheet) << e.what();
            EXPECT_EQ(e.Kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

constexpr auto kDamaged = TFileErrorKind::Damaged;

INSTANTIATE_TEST_SUITE_P(
    Packages, XlsbFault,
    testing::Values(FaultCase{"missing_strings.xlsb", kDamaged, 0, kDamaged, "xl/sharedStrings.bin"},
                    FaultCase{"missing_styles.xlsb", kDamaged, 0, kDamaged, "xl/styles.bin"},
                    FaultCase{"huge_string_count.xlsb", kDamaged, 0, kDamaged, "xl/sharedStrings.bin"},
                    FaultCase{"workbook_size_past_end.xlsb", kDamaged, 0, kDamaged, "超出部件末尾"},
                    FaultCase{"missing_sheet2.xlsb", std::nullopt, 1, kDamaged, "xl/worksheets/sheet2.bin"},
                    FaultCase{"truncated_sheet1.xlsb", std::nullopt, 0, kDamaged, "xl/worksheets/sheet1.bin"},
                    FaultCase{"sheet1_size_past_end.xlsb", std::nullopt, 0, kDamaged, "超出部件末尾"},
                    FaultCase{"sheet2_dangling_rel.xlsb", std::nullopt, 1, kDamaged, "rId99"},
                    FaultCase{"row_beyond_limit.xlsb", std::nullopt, 0, TFileErrorKind::TooLarge,
                              "第 1048577 行"},
                    // Relationships that are no XML: the workbook is where every writer puts it.
                    FaultCase{"package_rels_not_xml.xlsb", std::nullopt, -1, kDamaged, ""}),
    [](const auto& instance) {
        std::string name = instance.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace pelsora
