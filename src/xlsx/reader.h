#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "grid/cell_text.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"
#include "xlsx/styles.h"

namespace pelsora {

class TDezeDataGrid;

// A sheet of the workbook that is no worksheet: a chart sheet, dialog sheet or macro sheet. Kind is
// the last word of its relationship type ("chartsheet", "dialogsheet", "xlMacrosheet").
struct TXlsxOtherSheet {
    std::u16string Name;
    std::string Kind;
};

struct TXlsxSheetInfo {
    std::u16string Name;
    std::string Part;   // the worksheet's part name; empty when its relationship names none
    std::string RelId;  // the workbook's relationship to it (r:id)
};

// An .xlsx or .xlsm workbook opened for import: the package, the workbook part with its worksheets
// in order (chart sheets and other kinds are passed over, as for .xls; a sheet whose relationship
// is missing is listed, and fails to import), the styles, the theme colours
// and the shared strings are read when it is made; a worksheet is streamed into a grid on request.
// Failures raise EFileError with a message for the user.
class TXlsxReader {
  public:
    explicit TXlsxReader(const std::string& pathUtf8, const TXlsxParallelism& parallelism = {});
    // A package in memory (the bytes must outlive the reader).
    explicit TXlsxReader(std::span<const uint8_t> bytes, const TXlsxParallelism& parallelism = {});

    const std::vector<TXlsxSheetInfo>& Worksheets() const { return sheets_; }
    // The sheets that are no worksheets, in the workbook's order.
    const std::vector<TXlsxOtherSheet>& OtherSheets() const { return others_; }
    bool Date1904() const { return date1904_; }

    // The worksheet (0-based among worksheets) into the grid with A1 on the first non-fixed cell, as
    // the .xls import does: values, formats, row heights, column widths, hidden rows and columns,
    // merged ranges, frozen panes and protection. The grid is not cleared. Cells beyond 1 048 576
    // rows or 16 384 columns fail the import; what was imported stays.
    void ImportSheet(TDezeDataGrid& grid, int sheetIndex);

  private:
    void ReadParts();
    void ReadSharedStrings(const std::string& part);

    TXlsxPackage package_;
    std::string workbookPart_;
    std::vector<TXlsxSheetInfo> sheets_;
    std::vector<TXlsxOtherSheet> others_;
    TXlsxStyles styles_;
    std::vector<TZcText> strings_;
    bool date1904_ = false;
};

}  // namespace pelsora
