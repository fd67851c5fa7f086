#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "grid/style.h"
#include "platform/colors.h"
#include "xls/ej_workbook.h"
#include "xls/stream.h"

namespace pelsora {

// The workbook side of a grid's load and save. The grid holds a helper by reference count (a
// shared_ptr) and speaks to it only through this interface.
class IGridExcelHelper {
  public:
    virtual ~IGridExcelHelper() = default;

    virtual uint16_t TabRatio() const = 0;
    virtual int SheetCount() const = 0;
    // An index outside the workbook fails with "工作表索引越界 (<index>)".
    virtual std::u16string SheetName(int index) const = 0;
    // file names are file-system paths (UTF-8)
    virtual void SaveWorkbook(const std::string& fileName) = 0;
    virtual void LoadWorkbook(const std::string& fileName) = 0;
    // The BIFF8 record stream without a container; the load starts at the stream's current position.
    virtual void SaveWorkbookToStream(TStream& stream) = 0;
    virtual void LoadWorkbookFromStream(TStream& stream) = 0;
    // The first sheet whose name matches without regard to letter case, or -1.
    virtual int IndexOfSheet(std::u16string_view name) const = 0;
    virtual void ExportRange(std::u16string_view sheetName, const TDezeDataGrid& grid, const TZcRange& range,
                             int destCol, int destRow, bool gridLines, TColor fixedRowColor,
                             TColor fixedColColor) = 0;
    virtual void ExportGrid(std::u16string_view sheetName, const TDezeDataGrid& grid, bool gridLines) = 0;
    virtual void ImportSheet(TDezeDataGrid& grid, int sheetIndex, int rowOffset, int colOffset) = 0;
    virtual bool GetFrozenPanes(int sheetIndex, int& frozenRows, int& frozenCols) = 0;
    virtual void ImportSheetAt(TDezeDataGrid& grid, int sheetIndex, int col, int row) = 0;
    virtual void ImportSheetByName(TDezeDataGrid& grid, std::u16string_view sheetName) = 0;
    virtual void BeginFormulaFixup() = 0;
    virtual void EndFormulaFixup() = 0;
};

// A formula text waiting for EndFormulaFixup.
struct TPendingFormula {
    TDezeDataGrid* Grid = nullptr;  // the grid the formula's cell belongs to
    int Col = 0;
    int Row = 0;
    std::string Text;  // 8-bit, the user's code page
};

// One helper per load or save: owns the workbook it reads or builds.
class TDuvoRaroExcelHelper : public IGridExcelHelper {
  public:
    TDuvoRaroExcelHelper();

    uint16_t TabRatio() const override { return tabRatio_; }
    int SheetCount() const override;
    std::u16string SheetName(int index) const override;
    void SaveWorkbook(const std::string& fileName) override;
    void LoadWorkbook(const std::string& fileName) override;
    void SaveWorkbookToStream(TStream& stream) override;
    void LoadWorkbookFromStream(TStream& stream) override;
    int IndexOfSheet(std::u16string_view name) const override;

    // Export from a grid and import into one.
    void ExportRange(std::u16string_view sheetName, const TDezeDataGrid& grid, const TZcRange& range,
                     int destCol, int destRow, bool gridLines, TColor fixedRowColor,
                     TColor fixedColColor) override;
    void ExportGrid(std::u16string_view sheetName, const TDezeDataGrid& grid, bool gridLines) override;
    void ImportSheet(TDezeDataGrid& grid, int sheetIndex, int rowOffset, int colOffset) override;
    bool GetFrozenPanes(int sheetIndex, int& frozenRows, int& frozenCols) override;
    void ImportSheetAt(TDezeDataGrid& grid, int sheetIndex, int col, int row) override;
    void ImportSheetByName(TDezeDataGrid& grid, std::u16string_view sheetName) override;
    void BeginFormulaFixup() override;
    void EndFormulaFixup() override;

    // LoadWorkbook for a helper that imports one sheet and is dropped (ImportSheetOnce): the cells stay
    // in the workbook stream until the import reads them from there.
    void LoadWorkbookToImportOnce(const std::string& fileName);

    TEjWorkbook& Book() { return *book_; }

    // Noted after a load.
    TFormatList* Formats = nullptr;
    TWorkbookGlobals* Globals = nullptr;
    // Import caches: each XF and FONT record is decoded once per helper.
    std::vector<std::optional<TZcStyle>> StyleByXF;
    std::vector<int> FontPositionByXF;
    std::vector<std::optional<TZcFont>> FontByPosition;
    std::unique_ptr<std::vector<TPendingFormula>> PendingFormulas;

  private:
    void AfterLoad();

    std::unique_ptr<TEjWorkbook> book_;
    uint16_t tabRatio_ = 0;
};

// A new helper with an empty workbook.
std::shared_ptr<IGridExcelHelper> CreateGridExcelHelper();

}  // namespace pelsora
