#include "xlsio/grid_entry.h"

#include "grid/cell_list_note.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xlsio/excel_helper.h"
#include "xlsio/import.h"

namespace pelsora {

namespace {

void Load(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
          std::vector<std::u16string>* sheetNames) {
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbookToImportOnce(fileNameUtf8);
    if (sheetNames) {
        sheetNames->clear();
        for (int i = 0; i < helper.SheetCount(); ++i)
            sheetNames->push_back(helper.SheetName(i));
    }
    grid.ClearGrid();
    ImportSheetOnce(helper, grid, sheetIndex);
}

}  // namespace

// True when a cell of the grid from firstRow down, or from firstCol rightwards in the rows above,
// holds a value.
bool HasValueBeyond(const TDezeDataGrid& grid, int firstRow, int firstCol) {
    for (int r = grid.FixedRowCount(); r < grid.RowCount(); ++r) {
        int from = r >= firstRow ? grid.FixedColCount() : firstCol;
        for (int c = from; c < grid.RowCellSpan(r); ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (!cell || cell->ValueType() == zvtNull)
                continue;
            return true;
        }
    }
    return false;
}

// The one line naming the cells of range whose formulas an .xls file cannot hold (there is no
// formula compiler here: they are saved as their texts); empty when there are none.
std::string LostFormulasNote(const TDezeDataGrid& grid, const TZcRange& range) {
    std::string cells = CellListNote(grid, range, [](const TZcCell& cell, int, int) {
        return cell.ValueType() == zvtFormula && IsFormulaText(cell.TextView());
    });
    return cells.empty() ? cells : cells + " 的公式无法存入 .xls 文件，已存为公式文本";
}

void LoadFromXls(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex) {
    Load(grid, fileNameUtf8, sheetIndex, nullptr);
}

namespace {

// The part of the grid an .xls sheet holds: all of it, or the part within 65 536 rows and 256 columns
// when all that lies beyond is empty; note then says so. A value beyond refuses the save.
TZcRange XlsSheetRange(const TDezeDataGrid& grid, std::string& note) {
    const int rows = grid.RowCount() - grid.FixedRowCount();
    const int cols = grid.ColCount() - grid.FixedColCount();
    TZcRange range{grid.FixedColCount(), grid.FixedRowCount(), grid.ColCount() - 1, grid.RowCount() - 1};
    if (rows > kXlsMaxRows || cols > kXlsMaxCols) {
        const int firstRowBeyond = grid.FixedRowCount() + kXlsMaxRows;
        const int firstColBeyond = grid.FixedColCount() + kXlsMaxCols;
        if (HasValueBeyond(grid, firstRowBeyond, firstColBeyond))
            throw EFileError("表格有 " + std::to_string(rows) + " 行、" + std::to_string(cols) +
                                 " 列，.xls 文件最多 65536 行、256 列，请另存为 .xlsx 文件",
                             TFileErrorKind::TooLargeForFormat);
        range.Right = std::min(range.Right, firstColBeyond - 1);
        range.Bottom = std::min(range.Bottom, firstRowBeyond - 1);
        note = "已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列";
    }
    return range;
}

// The note of one sheet: what was cut, then the formulas saved as texts.
std::string SheetNote(const TDezeDataGrid& grid, const TZcRange& range, std::string cut) {
    std::string formulas = LostFormulasNote(grid, range);
    if (formulas.empty())
        return cut;
    return cut.empty() ? formulas : cut + "；" + formulas;
}

}  // namespace

std::string SaveToXls(const TDezeDataGrid& grid, const std::string& fileNameUtf8,
                      const std::u16string& sheetName) {
    std::string cut;
    const TZcRange range = XlsSheetRange(grid, cut);
    std::shared_ptr<IGridExcelHelper> helper = CreateGridExcelHelper();
    helper->ExportRange(sheetName, grid, range, 0, 0, false, kColorNone, kColorNone);
    helper->SaveWorkbook(fileNameUtf8);
    return SheetNote(grid, range, cut);
}

std::string SaveSheetsToXls(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                            const std::string& fileNameUtf8) {
    // Every sheet is measured before anything is written: one that an .xls file cannot hold leaves
    // no file behind.
    std::vector<std::pair<TZcRange, std::string>> ranges;
    for (const auto& [grid, name] : sheets) {
        std::string cut;
        const TZcRange range = XlsSheetRange(*grid, cut);
        ranges.emplace_back(range, cut);
    }
    std::shared_ptr<IGridExcelHelper> helper = CreateGridExcelHelper();
    std::string note;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto& [grid, name] = sheets[i];
        helper->ExportRange(name, *grid, ranges[i].first, 0, 0, false, kColorNone, kColorNone);
        const std::string sheetNote = SheetNote(*grid, ranges[i].first, ranges[i].second);
        if (!sheetNote.empty())
            note += (note.empty() ? "" : "；") + Utf16ToUtf8(name) + "：" + sheetNote;
    }
    helper->SaveWorkbook(fileNameUtf8);
    return note;
}

void OpenAllSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                          const std::function<TDezeDataGrid&(int sheet)>& grid,
                          std::vector<std::u16string>* otherSheets) {
    // The cells stay in the kept workbook stream: every import reads its sheet's from there.
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbookToImportOnce(fileNameUtf8);
    names.clear();
    for (int i = 0; i < helper.SheetCount(); ++i)
        names.push_back(helper.SheetName(i));
    if (otherSheets)
        *otherSheets = helper.Book().Workbook->OtherSheets;
    for (int i = 0; i < helper.SheetCount(); ++i) {
        TDezeDataGrid& g = grid(i);
        ClearPane(g);
        g.ClearGrid();
        ImportSheetOnce(helper, g, i);
        ApplyPaneLook(g);
    }
}

void OpenSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                     std::vector<std::u16string>* sheetNames) {
    ClearPane(grid);
    Load(grid, fileNameUtf8, sheetIndex, sheetNames);
    ApplyPaneLook(grid);
}

}  // namespace pelsora
