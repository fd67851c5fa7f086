/*
 * Opens an OpenDocument file through TOdsReader and loads its tables into grids, holding a
 * TBulkUpdate on each grid while its cells arrive. Read calls the callback as each table's content
 * begins; the callback clears and returns the grid to fill, or returns nullptr to skip the table.
 * The sheet names and the 1904 date flag are known only after Read returns, so they are applied
 * afterwards, once the bulk update has ended.
 */
#include "ods/grid_entry.h"

#include <optional>

#include "grid/bulk_update.h"
#include "grid/pane_look.h"
#include "ods/reader.h"
#include "platform/file_error.h"

namespace pelsora {

void LoadFromOds(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                 std::vector<std::u16string>* sheetNames) {
    TOdsReader reader(fileNameUtf8);
    std::optional<TBulkUpdate> bulk;
    std::vector<std::u16string> names;
    bool date1904 = false;
    reader.Read(
        [&](int table, const std::u16string&) -> TDezeDataGrid* {
            // Only the wanted table is loaded; returning nullptr lets the handler pass the other
            // tables by while still collecting every name.
            if (table != sheetIndex)
                return nullptr;
            grid.ClearGrid();
            bulk.emplace(grid, TBulkUpdate::kLoad);
            return &grid;
        },
        names, date1904);
    // The table count is known only after the whole read. An out-of-range index therefore raises
    // here, and the grid is left untouched because the callback never matched.
    bulk.reset();
    if (sheetNames)
        *sheetNames = names;
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= names.size())
        throw EFileError(TR_FORM("Engine", "工作表索引越界 (%1)"), {sheetIndex}, TFileErrorKind::NoSuchSheet);
    grid.SetDate1904(date1904);
}

void OpenOdsSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                        std::vector<std::u16string>* sheetNames) {
    ClearPane(grid);
    LoadFromOds(grid, fileNameUtf8, sheetIndex, sheetNames);
    ApplyPaneLook(grid);
}

void OpenOdsSheetsAsPanes(const std::string& fileNameUtf8, std::vector<std::u16string>& names,
                          const std::function<TDezeDataGrid&(int sheet)>& grid) {
    TOdsReader reader(fileNameUtf8);
    std::vector<TDezeDataGrid*> grids;
    std::optional<TBulkUpdate> bulk;
    bool date1904 = false;
    reader.Read(
        [&](int table, const std::u16string&) -> TDezeDataGrid* {
            // Ends the previous table's bulk update before the next grid is prepared, so at most
            // one is open at a time.
            bulk.reset();
            TDezeDataGrid& g = grid(table);
            ClearPane(g);
            g.ClearGrid();
            grids.push_back(&g);
            bulk.emplace(g, TBulkUpdate::kLoad);
            return &g;
        },
        names, date1904);
    bulk.reset();
    // Look and date system are applied only after the whole read, once date1904 is known.
    for (TDezeDataGrid* g : grids) {
        g->SetDate1904(date1904);
        ApplyPaneLook(*g);
    }
}

}  // namespace pelsora
