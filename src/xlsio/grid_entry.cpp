#include "xlsio/grid_entry.h"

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

void LoadFromXls(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex) {
    Load(grid, fileNameUtf8, sheetIndex, nullptr);
}

void SaveToXls(const TDezeDataGrid& grid, const std::string& fileNameUtf8, const std::u16string& sheetName) {
    std::shared_ptr<IGridExcelHelper> helper = CreateGridExcelHelper();
    helper->ExportGrid(sheetName, grid, false);
    helper->SaveWorkbook(fileNameUtf8);
}

void SaveSheetsToXls(const std::vector<std::pair<const TDezeDataGrid*, std::u16string>>& sheets,
                     const std::string& fileNameUtf8) {
    std::shared_ptr<IGridExcelHelper> helper = CreateGridExcelHelper();
    for (const auto& [grid, name] : sheets)
        helper->ExportGrid(name, *grid, false);
    helper->SaveWorkbook(fileNameUtf8);
}

void OpenAllSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                          const std::function<TDezeDataGrid&(int sheet)>& grid) {
    // The cells stay in the kept workbook stream: every import reads its sheet's from there.
    TDuvoRaroExcelHelper helper;
    helper.LoadWorkbookToImportOnce(fileNameUtf8);
    names.clear();
    for (int i = 0; i < helper.SheetCount(); ++i)
        names.push_back(helper.SheetName(i));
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

void ClearPane(TDezeDataGrid& grid) {
    // Nothing of the sheet shown before stays: hidden or sized rows and columns, styles, frozen panes
    // and the column count all start afresh.
    grid.SetRowCount(1);
    grid.SetColCount(grid.FixedColCount() + 1);
    grid.ClearAll();
    grid.SetViewLockCol(0);
    grid.SetViewLockRow(0);
    grid.SetLeftCol(grid.FixedColCount());
    grid.SetTopRow(grid.FixedRowCount());
}

void ApplyPaneLook(TDezeDataGrid& grid) {
    int ppi = grid.PixelsPerInch();
    TZcFont font = grid.Font();
    font.SetSize(grid.Cells(1, 1).Font().Size(ppi), ppi);
    grid.SetFont(font);
    grid.SetColor(kColorWhite);
}

}  // namespace pelsora
