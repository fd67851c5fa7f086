#pragma once
#include <string>

#include "xls/workbook.h"

namespace pelsora {

class TDezeDataGrid;
class TDuvoRaroExcelHelper;

// The cells a sheet says it uses, inclusive; empty when LastRow < FirstRow or LastCol < FirstCol.
struct TUsedRange {
    int FirstRow = 0, LastRow = -1, FirstCol = 0, LastCol = -1;
    bool Empty() const { return LastRow < FirstRow || LastCol < FirstCol; }
};

// The extent of the sheet's cells joined with the one it claims: the DIMENSIONS record (which stores
// limits one past the last row and column), without one the ROW records. The claim is a hint (cells
// outside it are read); its bounds are kept within the 16-bit positions of cell records, so a damaged
// DIMENSIONS cannot ask the grid for billions of rows.
TUsedRange GetUsedRange(const TWorkSheet& sheet);

// Formula text in A1 notation without "=", in the 8-bit code page, of a FORMULA record's own token
// list, with the cell of the record as base cell. Sheet prefixes of 3-D references come from the
// workbook's EXTERNSHEET table. Fails with EFileError when the token list is damaged.
std::string FormulaText(const TWorkbook& workbook, const TFormulaRecord& formula);

// The first shared formula of the sheet whose range holds the cell, rendered with that cell as base
// cell; empty when no shared formula holds it.
std::string SharedFormulaText(const TWorkSheet& sheet, int col, int row);
// The same with the shared formula that covers the cell already found (nullptr: none).
std::string SharedFormulaText(const TWorkSheet& sheet, const TShrFmlaRecord* shared, int col, int row);

// ImportSheet with both offsets -1 for a helper that is dropped right after it, as LoadFromXls drops
// it: each row's cell records are freed once imported, so the grid's cells reuse their memory and
// the peak stays near the size of the larger of the two. The sheet's other records stay. A workbook
// read with LoadWorkbookToImportOnce has no cell records to free: its cells come from its stream.
void ImportSheetOnce(TDuvoRaroExcelHelper& helper, TDezeDataGrid& grid, int sheetIndex);

// The text a grid shows for a FORMULA's cached result: the number in General form, the text of the
// STRING record, TRUE or FALSE, or the error text such as #DIV/0!. Empty when the file kept no
// result (xlwt writes none).
std::u16string FormulaResultText(const TFormulaRecord& formula);

}  // namespace pelsora
