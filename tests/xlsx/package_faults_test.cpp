// Packages with a fault of their relationships or parts (tests/data/gen/make_xlsx_package_faults.py):
// each opens whole, or fails with a message that names what is missing; never with blank cells.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "support/test_files.h"
#include "xlsx/reader.h"
#include "xlsx_support.h"

using namespace pelsora;
using namespace pelsora::test;

namespace {

// Builds the path of a package below the faults folder of the xlsx test data, so "spreadsheet.ods"
// gives XlsxPath("faults/spreadsheet.ods").
std::string Fault(const std::string& name) {
    return XlsxPath("faults/" + name);
}

// Holds the result of one open: either the first row's texts joined with "|", or the error's
// message and kind. Kind stays Count when nothing was thrown, so a test can tell a clean open from
// any real error kind.
struct TOutcome {
    std::string Cells;  // "a|b|5" for the first row
    std::string Error;
    TFileErrorKind Kind = TFileErrorKind::Count;
};

// Reads sheet 0 into a grid with one fixed row and one fixed column, so the sheet's A1 lands in
// grid cell (1,1). On an EFileError it returns at once, leaving Cells empty.
TOutcome Open(const std::string& path, const TXlsxParallelism& parallelism = {}) {
    TOutcome out;
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    try {
        TXlsxReader reader(path, parallelism);
        reader.ImportSheet(grid, 0);
    } catch (const EFileError& e) {
        out.Error = e.what();
        out.Kind = e.Kind();
        return out;
    }
    // Joins row 1 from column 1 up to ColCount()-1 with "|": cells a, b and 5 give "a|b|5", and an
    // empty first cell gives "|b|5".
    for (int c = 1; c < grid.ColCount(); ++c)
        out.Cells += (c > 1 ? "|" : "") + Utf16ToUtf8(grid.Cells(c, 1).AsString());
    return out;
}

TEST(XlsxPackageFaults, EachOpensWholeOrNamesWhatIsMissing) {
    struct Case {
        const char* file;
        const char* cells;                  // when it opens
        std::vector<std::string> mentions;  // when it fails
    };
    const Case cases[] = {
        {"empty_package_rels.xlsx", "a|b|5", {}},
        {"corrupted_package_rels.xlsx", "a|b|5", {}},
        {"empty_shared_string_value.xlsx", "|b|5", {}},
        {"invalid_dos_date.xlsx", "a|b|5", {}},
        {"missing_shared_strings.xlsx", "", {"共享字符串", "xl/sharedStrings.xml"}},
        {"missing_styles.xlsx", "", {"样式", "xl/styles.xml"}},
        {"no_shared_strings.xlsx", "", {"Sheet1", "A1", "没有共享字符串"}},
        {"string_index_past_table.xlsx", "", {"Sheet1", "B1", "第 5 个", "只有 2 个"}},
    };
    // A case with no mentions must open without an error and give its cells. Any other case must
    // fail as Damaged, with every mention found in the message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string err;
        TOutcome outcome;
        // Standard error is captured around the open, so the libraries must stay silent whether
        // the package opens or fails.
        err = StandardErrorOf([&] { outcome = Open(Fault(c.file)); });
        EXPECT_EQ(err, "") << "nothing of the libraries reaches standard error";
        EXPECT_EQ(outcome.Cells, c.cells);
        if (c.mentions.empty()) {
            EXPECT_EQ(outcome.Error, "");
            continue;
        }
        EXPECT_EQ(outcome.Kind, TFileErrorKind::Damaged);
        for (const std::string& m : c.mentions)
            EXPECT_NE(outcome.Error.find(m), std::string::npos) << m << " in " << outcome.Error;
    }
}

// A sheet whose relationship the workbook lacks stays in the list, so the sheets after it keep their
// numbers; opening it says which sheet and which relationship.
TEST(XlsxPackageFaults, ASheetWithoutATargetKeepsItsPlaceAndSaysWhyItDoesNotOpen) {
    // One reader serves both imports below, so the list of worksheets comes from a single read of
    // the workbook.
    TXlsxReader reader(Fault("missing_sheet_target.xlsx"));
    std::vector<std::string> names;
    for (const TXlsxSheetInfo& info : reader.Worksheets())
        names.push_back(Utf16ToUtf8(info.Name));
    EXPECT_EQ(names, (std::vector<std::string>{"Sheet1", "Gone", "Sheet3"}));
    TDezeDataGrid grid;
    grid.SetFixedRowCount(1);
    grid.SetFixedColCount(1);
    // Sheet 2 opens before the broken sheet is tried, showing that the sheet after the gap keeps
    // its own index and reads its A1 as "3".
    reader.ImportSheet(grid, 2);
    EXPECT_EQ(grid.Cells(1, 1).AsString(), u"3");
    try {
        // Index 1 is "Gone", whose relationship rId9 has no part. The error must be Damaged and
        // name both the sheet and the relationship.
        reader.ImportSheet(grid, 1);
        ADD_FAILURE() << "the sheet without a part opened";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::Damaged);
        for (const char* m : {"\"Gone\"", "rId9"})
            EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << m << " in " << e.what();
    }
}

TEST(XlsxPackageFaults, AnOpenDocumentSpreadsheetSaysSoAndSuggestsXlsx) {
    const TOutcome outcome = Open(Fault("spreadsheet.ods"));
    EXPECT_EQ(outcome.Kind, TFileErrorKind::OpenDocument);
    EXPECT_NE(outcome.Error.find("OpenDocument"), std::string::npos) << outcome.Error;
    EXPECT_NE(outcome.Error.find(".xlsx"), std::string::npos) << outcome.Error;
    // The general text for this kind must also suggest saving as .xlsx, not only the thrown
    // message.
    EXPECT_NE(std::string(FileErrorText(TFileErrorKind::OpenDocument)).find("另存为 .xlsx"),
              std::string::npos);
}

TEST(XlsxPackageFaults, AnXmlFaultBeforeTheRowsIsReportedAtItsLineOfThePart) {
    // Whole on one thread, and cut into fragments of several sizes on three.
    for (TXlsxParallelism p : {TXlsxParallelism{1, 0}, TXlsxParallelism{3, 0}, TXlsxParallelism{3, 700},
                               TXlsxParallelism{3, 64 * 1024}}) {
        SCOPED_TRACE(std::to_string(p.Threads) + " threads, fragments of " + std::to_string(p.FragmentBytes));
        const TOutcome outcome = Open(Fault("fault_before_sheet_data.xlsx"), p);
        EXPECT_NE(outcome.Error.find("xl/worksheets/sheet1.xml 的 XML 无效 (第 2 行"), std::string::npos)
            << outcome.Error;
    }
}

}  // namespace
