// Real files written by other programs: every cell record's text must match the texts xlrd gives.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "test_support.h"
#include "xls/workbook.h"
#include "xlsio/excel_helper.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::ParseCsv;
using test::ReadFile;

// One real file to check. The note is printed on a failure so that the report says what the file
// exercises.
struct Fixture {
    const char* file;  // below tests/data/xls, without ".xls"
    const char* note;
};

const Fixture kFixtures[] = {
    {"xlwt_values", "xlwt: RK, MULRK, MULBLANK, GBK and non-BMP text"},
    {"lo_values", "LibreOffice: rich-text SST entries"},
    {"gnm_values", "Gnumeric: NUMBER/RK, surrogate pairs"},
    {"sjs_values", "SheetJS: LABEL records instead of the SST"},
    {"lo_sst", "LibreOffice: SST over CONTINUE, strings split inside characters"},
    {"xlwt_sst", "xlwt: strings longer than a record"},
    {"lo_from_csv", "LibreOffice from CSV: CJK, emoji, quotes"},
    {"lo_chart", "LibreOffice: an embedded chart on a sheet of its own"},
    {"gnm_chart", "Gnumeric: a chart sheet between two worksheets"},
    {"lo_formulas", "LibreOffice: shared formulas and STRING records"},
    {"gnm_formulas", "Gnumeric: formulas with cached results"},
    {"xlwt_formats", "xlwt: formats, merges, panes, protection"},
    {"lo_resaved_panes", "LibreOffice: panes and merges"},
    {"excel/Formate", "Excel: non-ASCII sheet names, an embedded chart, merged cells"},
    {"excel/namesdemo", "Excel: names and formulas with STRING records"},
    {"excel/formula_test_sjmachin", "Excel: formula results of every kind"},
    {"excel/issue20", "Excel: merged ranges, BLANK cells"},
    {"lying_dimensions", "DIMENSIONS of 0 x 0 and shorter than the cells"},
    {"macro_dialog", "a worksheet between an Excel 4 macro sheet and a dialog sheet"},
    {"sst_short", "an SST that holds fewer strings than its count"},
    {"sst_continued", "an SST over seven records, a string header ending one of them"},
    {"gnm_biff5", "Gnumeric Excel 95: stream Book, LABEL in code page 1252, MULBLANK"},
    {"sjs_biff5", "SheetJS Excel 5.0: stream Book, FORMAT and XF records of BIFF5, dates"},
    {"sjs_biff4", "SheetJS Excel 4.0: a bare record stream of BIFF2 cells"},
    {"sjs_biff3", "SheetJS Excel 3.0: a bare record stream of BIFF2 cells"},
    {"sjs_biff2", "SheetJS Excel 2.1: cell attribute bytes instead of XF records"},
};

// googletest prints the parameter with this, so failure reports show the file name instead of the
// struct's raw bytes.
void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.file;
}

class FixtureTest : public testing::TestWithParam<Fixture> {};

TEST_P(FixtureTest, CellTextsMatchTheExpectedCsv) {
    const Fixture& f = GetParam();
    TDuvoRaroExcelHelper helper;
    // An exception from LoadWorkbook fails this test. The failure tests below show that it throws
    // EFileError for files it cannot open.
    helper.LoadWorkbook(DataPath(std::string(f.file) + ".xls"));
    TWorkbook& wb = *helper.Book().Workbook;

    // Worksheets in order, with their names (chart sheets get no CSV and no worksheet).
    auto sheets = ParseCsv(ReadFile(DataPath(std::string(f.file) + ".sheets.csv")));
    // Row 0 of the sheet list is a header and is skipped. Field 1 is the name and field 2 the
    // kind. at() throws on a row with too few fields.
    std::vector<std::string> names;
    for (size_t i = 1; i < sheets.size(); ++i)
        if (sheets[i].at(2) == "worksheet")
            names.push_back(sheets[i].at(1));
    // The counts must agree, so that index s names the same sheet in the model and in the list.
    ASSERT_EQ(wb.Sheets.Count(), names.size()) << f.note;

    int compared = 0;
    for (size_t s = 0; s < names.size(); ++s) {
        const TWorkSheet& sheet = *wb.Sheets.GetSheet(static_cast<int64_t>(s));
        EXPECT_EQ(Utf16ToUtf8(sheet.Name()), names[s]) << f.note;
        auto csv =
            ParseCsv(ReadFile(DataPath(std::string(f.file) + ".sheet" + std::to_string(s + 1) + ".csv")));
        // Positions beyond the CSV's rows or fields expect empty text. This way a CSV whose writer
        // dropped trailing empty fields still matches.
        auto expected = [&](size_t r, size_t c) -> std::string {
            return r < csv.size() && c < csv[r].size() ? csv[r][c] : std::string();
        };
        // Get can return null for a row with no cells, and those rows are skipped.
        const auto& rows = sheet.CellStore.CellRows;
        for (size_t r = 0; r < rows.Count(); ++r) {
            const TRow* row = rows.Get(static_cast<int64_t>(r));
            if (!row)
                continue;
            for (const auto& cell : *row) {
                // Row and column indices go into the CSV unchanged, so both the model and the CSV
                // count from 0.
                size_t c = cell->GetColIndex();
                // Formula cells are left out of the text comparison.
                if (cell->IsFormula())
                    continue;
                EXPECT_EQ(Utf16ToUtf8(cell->GetText()), expected(r, c))
                    << f.file << " sheet " << s + 1 << " row " << r << " col " << c;
                // This counts the cells actually compared.
                ++compared;
            }
        }
        // The other way round: every text of the CSV comes from a cell record of the model.
        for (size_t r = 0; r < csv.size(); ++r) {
            for (size_t c = 0; c < csv[r].size(); ++c) {
                if (!csv[r][c].empty()) {
                    // Only fields that are not empty must have a cell. An empty field may or may
                    // not have one.
                    EXPECT_NE(sheet.GetCell(static_cast<int64_t>(c), static_cast<int64_t>(r)), nullptr)
                        << f.file << " sheet " << s + 1 << " row " << r << " col " << c << " '" << csv[r][c]
                        << "'";
                }
            }
        }
    }
    // A fixture where nothing was compared would otherwise pass without checking anything.
    EXPECT_GT(compared, 0) << f.file;
}

// Test names may hold only letters, digits and underscores, so "excel/Formate" becomes
// "excel_Formate".
INSTANTIATE_TEST_SUITE_P(RealFiles, FixtureTest, testing::ValuesIn(kFixtures), [](const auto& test) {
    std::string name = test.param.file;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(FixtureFailures, FilesThatCannotBeOpenedFailWithAMessage) {
    struct Case {
        const char* file;
        const char* expectedPart;
    };
    const Case cases[] = {
        {"bad.xls", "不是有效的 Excel 文件"},    // an image named .xls
        {"empty.xls", "不是有效的 Excel 文件"},  // 0 bytes
        {"no_such_file.xls", "文件不存在"},
    };
    for (const Case& c : cases) {
        TDuvoRaroExcelHelper helper;
        try {
            helper.LoadWorkbook(DataPath(c.file));
            // Reached only if the file opened. Any exception other than EFileError escapes the
            // loop and fails the test.
            ADD_FAILURE() << c.file << " opened";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expectedPart), std::string::npos)
                << c.file << ": " << e.what();
            // The message must also contain the name as given, which DataPath keeps within the
            // full path.
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << "the message names the file";
        }
    }
}

TEST(FixtureFailures, AnEncryptedWorkbookFailsAsEncrypted) {
    TDuvoRaroExcelHelper helper;
    try {
        helper.LoadWorkbook(DataPath("encrypted.xls"));  // FILEPASS after the globals' BOF
        ADD_FAILURE() << "opened";
    } catch (const EFileError& e) {
        // Kind tells an encrypted file apart from other reasons a file cannot be opened.
        EXPECT_EQ(e.Kind(), TFileErrorKind::Encrypted) << e.what();
    }
}

TEST(FixtureFailures, SheetsThatAreNotWorksheetsAreListedApart) {
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(DataPath("macro_dialog.xls"));
    // The names are compared in order, so the macro sheet must come before the dialog sheet.
    EXPECT_EQ(helper.Book().Workbook->OtherSheets, (std::vector<std::u16string>{u"Macro1", u"Dialog1"}));
}

}  // namespace
}  // namespace pelsora
