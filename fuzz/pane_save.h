#pragma once
// What a user does with a pane after opening it: save it as .xlsx and as .xls (where the sheet fits
// the format) and open the saved file again. A save may fail with its message; a file that saved must
// open again.
#include <unistd.h>

#include <string>

#include "fuzz/fuzz_checks.h"
#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

namespace pelsora::fuzz {

inline void SaveBothWaysAndReadBack(const TDezeDataGrid& grid) {
    const std::string xlsx = SaveFolder() + "/pane.xlsx";
    const std::string xls = SaveFolder() + "/pane.xls";
    bool saved = false;
    try {
        SaveToXlsx(grid, xlsx, u"Sheet1");
        saved = true;
        TDezeDataGrid back;
        back.SetRowCount(1);
        LoadFromXlsx(back, xlsx, 0);
    } catch (const EFileError& e) {
        if (saved)
            Fail(std::string("a saved .xlsx does not open again: ") + e.what());
    }
    // An .xls sheet has at most 65 536 rows and 256 columns; the pane refuses to save more.
    saved = false;
    if (grid.RowCount() - grid.FixedRowCount() <= 65536 && grid.ColCount() - grid.FixedColCount() <= 256) {
        try {
            SaveToXls(grid, xls, u"Sheet1");
            saved = true;
            TDezeDataGrid back;
            OpenSheetAsPane(back, xls, 0);
        } catch (const EFileError& e) {
            if (saved)
                Fail(std::string("a saved .xls does not open again: ") + e.what());
        }
    }
    ::unlink(xlsx.c_str());
    ::unlink(xls.c_str());
}

}  // namespace pelsora::fuzz
