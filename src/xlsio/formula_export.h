#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "grid/cell.h"
#include "xls/ej_workbook.h"

namespace pelsora {

// Writes the formula cells of a grid into a worksheet as FORMULA records with their cached values:
// the cell's own BIFF8 tokens when it came from an .xls and they need nothing of that workbook's
// tables, else its formula text compiled. Sheet references are written to the sheets of the
// workbook being written, by name. A formula that neither way can keep is lost: the caller writes the
// cell's value and Lost names the cell.
class TFormulaExport {
  public:
    // sheetNames: the sheets of the workbook being written, in their order.
    TFormulaExport(TEjWorkbook& book, std::vector<std::u16string> sheetNames);

    // Writes cell as a formula at sheet cell (col, row); false when the caller writes its value
    // (no formula, or one that is lost). colShift and rowShift move grid positions (an array
    // formula's range) to sheet positions. Cells are given row by row, left to right.
    bool Write(TEjWorksheet& sheet, const TZcCell& cell, int col, int row, uint16_t xf, int colShift,
               int rowShift);
    // False when Write would return false for the cell without doing anything: it has no formula and
    // no array formula's range is open. Kept inline: asked for every cell of a sheet.
    bool MayWrite(const TZcCell& cell) const { return cell.HasFormula() || !arrays_.empty(); }

    // Starts a sheet: the array ranges of the one before are done, its lost cells forgotten.
    void BeginSheet();

    // Sheet cells (column, row) whose formulas were lost, in the order written.
    std::vector<std::pair<int, int>> Lost;

  private:
    int ResolveSheet(std::u16string_view first, std::u16string_view last);
    // A cell inside an array formula's range written before: the FORMULA that points to its first
    // cell, with the cell's own value.
    bool WriteArrayPart(TEjWorksheet& sheet, const TZcCell& cell, int col, int row, uint16_t xf);

    TEjWorkbook& book_;
    std::vector<std::u16string> sheetNames_;
    std::vector<TArrayRange> arrays_;  // ranges of this sheet whose first cell was written
};

}  // namespace pelsora
