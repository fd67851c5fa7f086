#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "xlsx/package.h"
#include "xlsx/styles.h"

namespace pelsora {

class TDezeDataGrid;

struct TXlsbSheetInfo {
    std::u16string Name;
    std::string Part;   // the worksheet's part; empty when its relationship names none
    std::string RelId;  // for the message when Part is empty
};

// The workbook part of an .xlsb package (xl/workbook.bin where the package's relationships do not
// say otherwise); nothing when the package holds an XML workbook or none.
std::optional<std::string> XlsbWorkbookPart(TXlsxPackage& package);

// An .xlsb workbook opened for import: the package, the workbook part with its worksheets in order
// (chart, dialog and macro sheets are passed over, as for .xlsx), the styles and the shared strings
// are read when it is made; a worksheet is read into a grid on request. Every part is read whole into
// memory, counted against the package's inflate budget. Failures raise EFileError with a message for
// the user.
class TXlsbReader {
  public:
    explicit TXlsbReader(const std::string& pathUtf8);
    // A package in memory (the bytes must outlive the reader).
    explicit TXlsbReader(std::span<const uint8_t> bytes);

    const std::vector<TXlsbSheetInfo>& Worksheets() const { return sheets_; }
    bool Date1904() const { return date1904_; }

    // The worksheet (0-based among worksheets) into the grid with A1 on the first non-fixed cell. The
    // grid is not cleared. A worksheet whose part is missing fails with EFileError (Damaged), the
    // others keep their numbers.
    void ImportSheet(TDezeDataGrid& grid, int sheetIndex);

  private:
    void ReadParts();
    std::string ReadPart(const std::string& part);

    TXlsxPackage package_;
    std::vector<TXlsbSheetInfo> sheets_;
    TXlsxStyles styles_;
    std::vector<std::u16string> strings_;
    bool date1904_ = false;
};

}  // namespace pelsora
