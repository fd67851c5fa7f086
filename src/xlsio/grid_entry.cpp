#include "xlsio/grid_entry.h"

#include <set>

#include "grid/cell_list_note.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xlsio/excel_helper.h"
#include "xlsio/export.h"
#include "xlsio/formula_export.h"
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

// The one line naming the cells of range whose formulas an .xls file could not hold (lost, sheet
// positions from the range's first cell): their values were saved instead; empty when there are none.
TText LostFormulasNote(const TDezeDataGrid& grid, const TZcRange& range,
                       const std::vector<std::pair<int, int>>& lost) {
    if (lost.empty())
        return {};
    const std::set<std::pair<int, int>> cells(lost.begin(), lost.end());
    TText named = CellListNote(grid, range, [&](const TZcCell&, int col, int row) {
        return cells.count({col - range.Left, row - range.Top}) != 0;
    });
    return named.Empty() ? named
                         : TText(TR_FORM("Engine", "%1 的公式无法存入 .xls 文件，已存为其值"), {named});
}

void LoadFromXls(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex) {
    Load(grid, fileNameUtf8, sheetIndex, nullptr);
}

namespace {

// The part of the grid an .xls sheet holds: all of it, or the part within 65 536 rows and 256 columns
// when all that lies beyond is empty; note then says so. A value beyond refuses the save.
TZcRange XlsSheetRange(const TDezeDataGrid& grid, TText& note) {
    const int rows = grid.RowCount() - grid.FixedRowCount();
    const int cols = grid.ColCount() - grid.FixedColCount();
    TZcRange range{grid.FixedColCount(), grid.FixedRowCount(), grid.ColCount() - 1, grid.RowCount() - 1};
    if (rows > kXlsMaxRows || cols > kXlsMaxCols) {
        const int firstRowBeyond = grid.FixedRowCount() + kXlsMaxRows;
        const int firstColBeyond = grid.FixedColCount() + kXlsMaxCols;
        if (HasValueBeyond(grid, firstRowBeyond, firstColBeyond))
            throw EFileError(
                TR_FORM("Engine", "表格有 %1 行、%2 列，.xls 文件最多 65536 行、256 列，请另存为 .xlsx 文件"),
                {rows, cols}, TFileErrorKind::TooLargeForFormat);
        range.Right = std::min(range.Right, firstColBeyond - 1);
        range.Bottom = std::min(range.Bottom, firstRowBeyond - 1);
        note = TR_FORM("Engine", "已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列");
    }
    return range;
}

// The note of one sheet: what was cut, then the cells that lost their formulas.
TText SheetNote(const TDezeDataGrid& grid, const TZcRange& range,
                const std::vector<std::pair<int, int>>& lost, TText cut) {
    TText formulas = LostFormulasNote(grid, range, lost);
    if (formulas.Empty())
        return cut;
    return cut.Empty() ? formulas : TText(TR_FORM("Engine", "%1；%2"), {cut, formulas});
}

// Writes the sheets into one workbook; the note names the sheet of each part when sheetNames is set.
TText SaveXls(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
              const std::string& fileNameUtf8, bool sheetNames) {
    // Every sheet is measured before anything is written: one that an .xls file cannot hold leaves
    // no file behind.
    std::vector<std::pair<TZcRange, TText>> ranges;
    std::vector<std::u16string> names;
    for (const auto& [grid, name] : sheets) {
        TText cut;
        const TZcRange range = XlsSheetRange(*grid, cut);
        ranges.emplace_back(range, cut);
        names.push_back(name);
    }
    // Formulas refer to the other sheets by name, also to the ones written after them.
    TDuvoRaroExcelHelper helper;
    helper.Book().StreamsCells = true;  // the cells are written once and never read back
    TFormulaExport formulas(helper.Book(), names);
    TText note;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const auto& [grid, name] = sheets[i];
        TGridExporter exporter(helper.Book(), *grid, false);
        exporter.SetFormulaExport(&formulas);
        exporter.ExportRange(name, ranges[i].first, 0, 0, kColorNone, kColorNone);
        const TText sheetNote = SheetNote(*grid, ranges[i].first, formulas.Lost, ranges[i].second);
        if (!sheetNames) {
            note = sheetNote;
        } else if (!sheetNote.Empty()) {
            const TText named(TR_FORM("Engine", "%1：%2"), {Utf16ToUtf8(name), sheetNote});
            note = note.Empty() ? named : TText(TR_FORM("Engine", "%1；%2"), {note, named});
        }
    }
    helper.SaveWorkbook(fileNameUtf8);
    return note;
}

}  // namespace

TText SaveToXls(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName) {
    return SaveXls({{&grid, sheetName}}, fileNameUtf8, false);
}

TText SaveSheetsToXls(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                      const std::string& fileNameUtf8) {
    return SaveXls(sheets, fileNameUtf8, true);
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
