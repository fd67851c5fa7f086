/*
 * Opens .xlsb worksheets into grids: each entry point builds one TXlsbReader, which reads the
 * package's shared parts once, and ShowSheet then resets the pane, imports one worksheet and
 * applies the workbook's date system and look.
 */
#include "xlsb/grid_entry.h"

#include "grid/pane_look.h"
#include "xlsb/reader.h"

namespace pelsora {

namespace {

void ShowSheet(TXlsbReader& reader, TDezeDataGrid& grid, int sheetIndex) {
    ClearPane(grid);
    grid.ClearGrid();
    reader.ImportSheet(grid, sheetIndex);
    // The 1904 flag belongs to the whole workbook, so every sheet shown from one reader gets the
    // same flag.
    grid.SetDate1904(reader.Date1904());
    ApplyPaneLook(grid);
}

}  // namespace

void OpenXlsbSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                         std::vector<std::u16string>* sheetNames) {
    TXlsbReader reader(fileNameUtf8);
    if (sheetNames) {
        sheetNames->clear();
        for (const TXlsbSheetInfo& s : reader.Worksheets())
            sheetNames->push_back(s.Name);
    }
    ShowSheet(reader, grid, sheetIndex);
}

void OpenAllXlsbSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                              const std::function<TDezeDataGrid&(int sheet)>& grid) {
    TXlsbReader reader(fileNameUtf8);
    names.clear();
    for (const TXlsbSheetInfo& s : reader.Worksheets())
        names.push_back(s.Name);
    // names is complete before the first call to grid, which is asked once for each index in
    // order.
    for (size_t i = 0; i < names.size(); ++i)
        ShowSheet(reader, grid(static_cast<int>(i)), static_cast<int>(i));
}

}  // namespace pelsora
