// A workbook made to be saved keeps its cells as the bytes of their records (TEjWorkbook::StreamsCells):
// the file is byte for byte the one the cell records write, for real sheets, every kind of cell, and
// cells that stop coming in order.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "xls/container.h"
#include "xls/stream.h"
#include "xlsio/excel_helper.h"
#include "xlsio/grid_entry.h"
#include "xlsio_support.h"

namespace pelsora {
namespace {

using test::TempDir;

// One export of a grid into a sheet: the whole grid, or the given range placed at (destCol, destRow).
struct Part {
    const TDezeDataGrid* Grid;
    std::u16string Sheet;
    std::optional<TZcRange> Range = std::nullopt;
    int DestCol = 0, DestRow = 0;
};

// The workbook stream of the parts exported one after the other, with cells as bytes or as records.
std::vector<uint8_t> Saved(const std::vector<Part>& parts, bool streams) {
    TDuvoRaroExcelHelper helper;
    helper.Book().StreamsCells = streams;
    for (const Part& p : parts) {
        if (p.Range)
            helper.ExportRange(p.Sheet, *p.Grid, *p.Range, p.DestCol, p.DestRow, false, kColorNone,
                               kColorNone);
        else
            helper.ExportGrid(p.Sheet, *p.Grid, false);
    }
    TMemoryStream out;
    helper.SaveWorkbookToStream(out);
    return out.Bytes();
}

// Every kind of value a pane cell holds, styled and unstyled empty cells, gaps, formulas (one with a
// text result, which writes a STRING after its FORMULA) and, with beyond, a cell past the sheet's 256
// columns.
void FillMixed(TDezeDataGrid& grid, bool beyond = true) {
    grid.SetColCount(beyond ? 302 : 12);  // SaveToXls leaves out empty columns past the sheet's
    grid.SetRowCount(12);
    TZcStyle bold;
    bold.HorzAlign = haRight;
    const uint32_t styled = grid.InternStyle(bold);
    grid.Cells(1, 1).SetAsFloat(1.5);
    grid.Cells(2, 1).SetAsInteger(-7);
    grid.Cells(3, 1).SetAsFloat(std::nan(""));
    grid.Cells(4, 1).SetAsString(u"text");
    grid.Cells(5, 1).SetAsString(u"文本 wide");
    grid.Cells(6, 1).SetValue(TZcValue::FromBoolean(true));
    grid.Cells(7, 1).SetValue(TZcValue::FromError(kErrorDiv0));
    grid.Cells(8, 1).SetStyleId(styled);  // empty, with a style of its own: a BLANK
    grid.Cells(2, 4).SetAsFloat(2);
    grid.Cells(3, 4).SetAsFloat(3);
    TZcFormula sum;
    sum.Text = u"=A4+B4";
    grid.Cells(4, 4).SetValue(TZcValue::FromNumber(5));
    ASSERT_TRUE(grid.SetCellFormula(4, 4, sum));
    TZcFormula text;
    text.Text = u"=REPT(\"ab\",2)";
    grid.Cells(5, 4).SetValue(TZcValue::FromString(u"abab"));
    ASSERT_TRUE(grid.SetCellFormula(5, 4, text));
    grid.Cells(6, 4).SetAsString(u"after the formulas");
    if (beyond)
        grid.Cells(300, 7).SetAsFloat(9);
    grid.Cells(1, 11).SetAsString(u"last");
}

TEST(StreamedCells, EveryKindOfCellWritesTheBytesOfItsRecord) {
    TDezeDataGrid grid;
    FillMixed(grid);
    EXPECT_EQ(Saved({{&grid, u"S"}}, true), Saved({{&grid, u"S"}}, false));
}

// A second export into the same sheet (found by its name, whatever the case of its letters) starts
// before the cells written: those then move into records, and the rest goes on as records.
TEST(StreamedCells, CellsThatStopComingInOrderGoOnAsRecords) {
    TDezeDataGrid a, b;
    FillMixed(a);
    b.SetColCount(4);
    b.SetRowCount(4);
    b.Cells(1, 1).SetAsString(u"over A1");
    b.Cells(3, 3).SetAsFloat(4);
    const TZcRange all{1, 1, 3, 3};
    const std::vector<std::vector<Part>> cases = {
        {{&a, u"Sheet"}, {&b, u"SHEET"}},
        {{&a, u"Sheet", all, 0, 5}, {&b, u"Sheet", all, 0, 0}},
        {{&b, u"Sheet", all, 2, 0}, {&b, u"Sheet", all, 0, 1}, {&a, u"Other"}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Saved(cases[i], true), Saved(cases[i], false)) << "case " << i;
}

// The sheets of the test workbooks (formats, formulas, merged cells, several writers) as panes, saved
// again.
TEST(StreamedCells, SheetsOfTheTestWorkbooksSaveAsTheirRecordsDo) {
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::DataPath(""))) {
        if (entry.path().extension() != ".xls")
            continue;
        TDezeDataGrid grid;
        try {
            OpenSheetAsPane(grid, entry.path().string(), 0);
        } catch (const std::exception&) {
            continue;  // damaged or encrypted on purpose
        }
        EXPECT_EQ(Saved({{&grid, u"Sheet1"}}, true), Saved({{&grid, u"Sheet1"}}, false)) << entry.path();
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// SaveToXls, which streams its cells, writes what the records write.
TEST(StreamedCells, SaveToXlsWritesTheRecordsBytes) {
    TDezeDataGrid grid;
    FillMixed(grid, false);
    TempDir dir;
    const std::string path = dir.File("mixed.xls");
    SaveToXls(grid, path, u"S");
    EXPECT_EQ(ReadWorkbookStream(path), Saved({{&grid, u"S"}}, false));
}

}  // namespace
}  // namespace pelsora
