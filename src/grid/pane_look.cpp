#include "grid/pane_look.h"

namespace pelsora {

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
    grid.SetGridLinesShown(true);
}

void ApplyPaneLook(TDezeDataGrid& grid) {
    int ppi = grid.PixelsPerInch();
    TZcFont font = grid.Font();
    font.SetSize(grid.Cells(1, 1).Font().Size(ppi), ppi);
    grid.SetFont(font);
    grid.SetColor(kColorWhite);
}

}  // namespace pelsora
