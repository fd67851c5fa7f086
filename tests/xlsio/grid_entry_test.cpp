// The grid's entry points: opening a sheet in a grid, saving a grid as a workbook, and the pane load.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xlsio/excel_helper.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::DataPath;
using test::TempDir;

// The names of the streams and storages at the root of a compound file.
std::vector<std::string> RootEntries(const std::string& path) {
    gsf_init();
    std::vector<std::string> names;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!input)
        return names;
    GsfInfile* root = gsf_infile_msole_new(input, nullptr);
    if (root) {
        for (int i = 0; i < gsf_infile_num_children(root); ++i)
            names.push_back(gsf_infile_name_by_index(root, i));
        g_object_unref(root);
    }
    g_object_unref(input);
    return names;
}

// A grid with something in it, to see whether a failed load touched it.
void Fill(TDezeDataGrid& grid) {
    grid.SetRowCount(9);
    grid.Cells(2, 3).SetAsString(u"before");
}

TEST(GridEntry, LoadFromXlsByWorksheetNumber) {
    struct Case {
        int sheet;
        const char* a1;  // grid cell (1, 1) afterwards
        bool fails;      // with the grid cleared
    } const cases[] = {{0, "kind", false}, {1, "ascii", false}, {2, "", true}, {-1, "", true}};
    for (const Case& c : cases) {
        TDezeDataGrid grid;
        Fill(grid);
        if (c.fails) {
            EXPECT_THROW(LoadFromXls(grid, DataPath("xlwt_values.xls"), c.sheet), EFileError) << c.sheet;
            EXPECT_FALSE(grid.Cells(2, 3).Exists()) << "the grid was cleared before the sheet was looked up";
        } else {
            LoadFromXls(grid, DataPath("xlwt_values.xls"), c.sheet);
        }
        EXPECT_EQ(Utf16ToUtf8(grid.Cells(1, 1).AsString()), c.a1) << c.sheet;
    }
}

TEST(GridEntry, LoadFromXlsGivesWhatImportSheetGives) {
    // LoadFromXls frees the workbook's cell records while it imports them; the grid is the same.
    TDezeDataGrid loaded;
    LoadFromXls(loaded, DataPath("lo_formulas.xls"), 0);
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(DataPath("lo_formulas.xls"));
    TDezeDataGrid imported;
    helper.ImportSheet(imported, 0, -1, -1);
    ASSERT_EQ(loaded.RowCount(), imported.RowCount());
    ASSERT_EQ(loaded.ColCount(), imported.ColCount());
    for (int r = 0; r < loaded.RowCount(); ++r) {
        EXPECT_EQ(loaded.Rows(r).Style(), imported.Rows(r).Style()) << r;
        for (int c = 0; c < loaded.ColCount(); ++c) {
            EXPECT_EQ(loaded.Cells(c, r).Value(), imported.Cells(c, r).Value()) << c << ", " << r;
            EXPECT_EQ(loaded.Cells(c, r).Style(), imported.Cells(c, r).Style()) << c << ", " << r;
            EXPECT_EQ(loaded.Cells(c, r).Font(), imported.Cells(c, r).Font()) << c << ", " << r;
        }
    }
}

TEST(GridEntry, FilesThatCannotBeReadLeaveTheGridUntouched) {
    for (const char* file : {"bad.xls", "empty.xls", "biff4_workbook.xls", "no_such_file.xls"}) {
        TDezeDataGrid grid;
        Fill(grid);
        EXPECT_THROW(LoadFromXls(grid, DataPath(file), 0), EFileError) << file;
        EXPECT_EQ(grid.Cells(2, 3).AsString(), u"before") << file;
        EXPECT_EQ(grid.RowCount(), 9) << file;
    }
}

TEST(GridEntry, SaveToXlsReplacesAFileWithOneWorkbookStreamAndOneSheet) {
    TempDir dir;
    std::string path = dir.File("文件 1.xls");  // file names are UTF-8 paths
    std::ofstream(path) << "an older file";
    TDezeDataGrid grid;
    grid.SetColCount(3);
    grid.Cells(1, 1).SetAsString(u"甲");
    grid.Cells(2, 2).SetAsFloat(2.5);
    SaveToXls(grid, path, u"文件变更1");

    EXPECT_EQ(RootEntries(path), std::vector<std::string>{"Workbook"});
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(path);
    EXPECT_EQ(helper.SheetCount(), 1);
    EXPECT_EQ(helper.SheetName(0), u"文件变更1");

    TDezeDataGrid back;
    LoadFromXls(back, path, 0);
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"甲");
    EXPECT_EQ(back.Cells(2, 2).AsFloat(), 2.5);
}

TEST(GridEntry, SaveToXlsIntoAMissingFolderFailsAndWritesNothing) {
    TempDir dir;
    TDezeDataGrid grid;
    grid.Cells(1, 1).SetAsString(u"x");
    EXPECT_THROW(SaveToXls(grid, dir.File("missing/out.xls"), u"S"), EFileError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(GridEntry, SaveToXlsLeavesOutEmptyRowsAndColumnsBeyondTheSheetAndRefusesValuesThere) {
    struct Case {
        int valueCol, valueRow;  // a second value's cell (grid position)
        bool saved;
    };
    const Case cases[] = {
        {3, 5, true},                      // inside: only the formatted empty row and column lie beyond
        {kXlsMaxCols, kXlsMaxRows, true},  // the sheet's last cell
        {2, kXlsMaxRows + 1, false},       // a value in the first row beyond
        {kXlsMaxCols + 1, 7, false},       // a value in the first column beyond
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File("cut.xls");
        TDezeDataGrid grid;
        grid.SetRowCount(1048577);
        grid.SetColCount(400);
        grid.Cells(1, 1).SetAsString(u"first");
        grid.Cells(c.valueCol, c.valueRow).SetAsFloat(7);
        grid.SetRowHeight(1048576, 40);       // a formatted row at the end of an .xlsx sheet
        grid.Cells(399, 2).SetAsString(u"");  // an empty text is no value
        const std::string where = std::to_string(c.valueCol) + "," + std::to_string(c.valueRow);
        if (!c.saved) {
            try {
                SaveToXls(grid, path, u"S");
                ADD_FAILURE() << where;
            } catch (const EFileError& e) {
                EXPECT_EQ(e.Kind(), TFileErrorKind::TooLargeForFormat) << where;
                EXPECT_NE(std::string(e.what()).find(".xlsx"), std::string::npos) << e.what();
            }
            EXPECT_FALSE(std::filesystem::exists(path)) << where;
            continue;
        }
        EXPECT_EQ(SaveToXls(grid, path, u"S").Chinese(),
                  "已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列")
            << where;
        TDezeDataGrid back;
        LoadFromXls(back, path, 0);
        EXPECT_EQ(back.Cells(1, 1).AsString(), u"first") << where;
        EXPECT_EQ(back.Cells(c.valueCol, c.valueRow).AsFloat(), 7) << where;
        EXPECT_LE(back.RowCount(), kXlsMaxRows + 1) << where;
        EXPECT_LE(back.ColCount(), kXlsMaxCols + 1) << where;
    }
    // A grid that fits is saved with no word.
    TempDir dir;
    TDezeDataGrid small;
    small.Cells(1, 1).SetAsString(u"x");
    EXPECT_EQ(SaveToXls(small, dir.File("small.xls"), u"S").Chinese(), "");
}

// A workbook's sheets follow the one sheet's rule, each: empty formatted rows beyond are cut, formulas
// that cannot be kept saved as their values, both named by sheet; a value beyond in any sheet writes no
// file at all.
TEST(GridEntry, EverySheetOfAWorkbookSavedAsXlsFollowsTheOneSheetRule) {
    TempDir dir;
    TDezeDataGrid plain, tall, formulas;
    plain.Cells(1, 1).SetAsString(u"a");
    tall.SetRowCount(kXlsMaxRows + 10);
    tall.Cells(1, 1).SetAsString(u"b");
    tall.SetRowHeight(kXlsMaxRows + 9, 40);
    formulas.Cells(1, 1).SetAsFloat(1);
    formulas.EnsureCell(2, 1).SetValue(TZcValue::FromFormula(u"=Total+1"));
    const std::string path = dir.File("book.xls");
    EXPECT_EQ(SaveSheetsToXls({{&plain, u"甲"}, {&tall, u"乙"}, {&formulas, u"丙"}}, path).Chinese(),
              "乙：已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列；"
              "丙：单元格 B1 的公式无法存入 .xls 文件，已存为其值");
    TDezeDataGrid back;
    LoadFromXls(back, path, 1);
    EXPECT_EQ(back.Cells(1, 1).AsString(), u"b");
    EXPECT_LE(back.RowCount(), kXlsMaxRows + 1);

    tall.Cells(1, kXlsMaxRows + 5).SetAsString(u"beyond");
    const std::string refused = dir.File("refused.xls");
    try {
        SaveSheetsToXls({{&plain, u"甲"}, {&tall, u"乙"}}, refused);
        ADD_FAILURE() << "a value beyond the sheet was saved";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Kind(), TFileErrorKind::TooLargeForFormat);
    }
    EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST(GridEntry, BooleansErrorsAndNaNAreSavedAsBooleanAndErrorCells) {
    TempDir dir;
    const std::string path = dir.File("kinds.xls");
    TDezeDataGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.EnsureCell(1, 1).SetBoolean(false);
    grid.EnsureCell(2, 1).SetError(kErrorRef);
    grid.Cells(3, 1).SetAsFloat(std::nan(""));
    SaveToXls(grid, path, u"S");
    TDezeDataGrid back;
    LoadFromXls(back, path, 0);
    EXPECT_EQ(back.CellAt(1, 1)->Value(), TZcValue::FromBoolean(false));
    EXPECT_EQ(back.CellAt(2, 1)->Value(), TZcValue::FromError(kErrorRef));
    EXPECT_EQ(back.CellAt(3, 1)->Value(), TZcValue::FromError(kErrorNum));
}

// Every row of the file also has a cell record claiming column 65 535 (made by
// tests/data/gen/make_wide_columns.py): a row sized by its last column took 512 KB each.
TEST(GridEntry, CellsBeyondTheSheetsColumnsAreSkippedAndTheRestOpens) {
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbook(DataPath("wide_columns.xls"));
    const TWorkSheet& sheet = *helper.Book().Sheets.Item(0).Sheet;
    for (int r = 0; r < 40; ++r) {
        const TRow* row = sheet.CellStore.CellRows.Get(r);
        ASSERT_NE(row, nullptr) << r;
        EXPECT_EQ(row->Count(), 1u) << "row " << r << " keeps only its cell in column A";
    }

    TDezeDataGrid grid;
    OpenSheetAsPane(grid, DataPath("wide_columns.xls"), 0);
    EXPECT_EQ(grid.RowCount(), 41);
    EXPECT_LE(grid.ColCount(), 257) << "the sheet's 256 columns at most";
    int values = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        EXPECT_EQ(Utf16ToUtf8(grid.Cells(1, r).AsString()), std::to_string(r - 1) + ".5");
        for (int c = 1; c < grid.ColCount(); ++c)
            values += grid.Cells(c, r).ValueType() != zvtNull;
    }
    EXPECT_EQ(values, 40);
}

TEST(GridEntry, OpenSheetAsPaneSetsRowsFontAndBackground) {
    TDezeDataGrid grid;
    grid.SetRowCount(500);
    std::vector<std::u16string> names;
    OpenSheetAsPane(grid, DataPath("xlwt_formats.xls"), 0, &names);

    EXPECT_EQ(names, (std::vector<std::u16string>{u"Formats", u"FreezeRows", u"FreezeCols", u"FreezeBoth",
                                                  u"Protected"}));
    EXPECT_LT(grid.RowCount(), 500) << "the pane starts from one row";
    int ppi = grid.PixelsPerInch();
    EXPECT_EQ(grid.Font().Size(ppi), grid.Cells(1, 1).Font().Size(ppi));
    EXPECT_EQ(grid.Font().Size(ppi), 10);
    EXPECT_EQ(grid.Color(), kColorWhite);
}

}  // namespace
}  // namespace pelsora
