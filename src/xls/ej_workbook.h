#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xls/formula_cell.h"
#include "xls/workbook.h"

namespace pelsora {

class TEjWorkbook;

// A worksheet as the grid import and export see it: pixels instead of twips and character units,
// and cell helpers that keep the ROW records in step.
class TEjWorksheet {
  public:
    TEjWorksheet(TWorkSheet* sheet, TEjWorkbook* book) : Sheet(sheet), Book(book) {}

    const std::u16string& Name() const { return Sheet->Name(); }
    void SetName(std::u16string name) { Sheet->SetName(std::move(name)); }
    void SetDefaultRowHeight(int pixels);
    // DEFCOLWIDTH characters (8 without the record) times the character width.
    int DefaultColumnWidth() const;
    // A NUMBER record; the row's ROW record is made or widened to hold the column.
    void AddNumber(int col, int row, uint16_t xf, double value);
    // A LABELSST record whose string goes into the shared string table, or a BLANK for an empty text.
    void AddText(int col, int row, uint16_t xf, std::u16string_view text);
    // A BOOLERR cell: a boolean (value 1 or 0) or, with isError, an error code.
    void AddBoolErr(int col, int row, uint16_t xf, uint8_t value, bool isError);
    // A formula cell made by TFormulaCellRecord::Make at its own row and column.
    void AddFormula(std::unique_ptr<TFormulaCellRecord> cell);
    void AddMergedRange(int firstCol, int firstRow, int lastCol, int lastRow);
    // The column's settings, made when missing.
    TColInfo& ColumnInfo(int col);
    // The row's ROW record (made when missing) gets the height, the XF and the height-set-by-hand
    // option unless automatic.
    void SetRowInfo(int row, int pixels, bool autoHeight, uint16_t xf, bool hidden = false);

    TWorkSheet* Sheet;  // owned by the workbook
    TEjWorkbook* Book;

  private:
    void KeepRow(int col, int row);
    // Whether the cell goes to the sheet's written cells (the book streams cells, the cell store is
    // empty and the cell follows the ones written); when it does not, the cells written so far move
    // into the cell store, which takes this cell and the rest.
    bool Streams(int col, int row);
};

// One wrapper per worksheet of the workbook, in the same order.
class TEjWorksheets {
  public:
    TEjWorksheets(TEjWorkbook* owner, TWorkbook* workbook) : Owner(owner), Workbook(workbook) {}

    size_t Count() const { return items_.size(); }
    // Fails with "工作表索引越界 (%d)" outside the list.
    TEjWorksheet& Item(int64_t index) const;
    // A new sheet at index; -1 or the count appends.
    TEjWorksheet& Add(int64_t index);
    // The first sheet whose name matches without regard to letter case, or -1.
    int IndexOfName(std::u16string_view name) const;
    // One wrapper per sheet of the workbook, made again.
    void Rebuild();

    TEjWorkbook* Owner;
    TWorkbook* Workbook;

  private:
    std::vector<std::unique_ptr<TEjWorksheet>> items_;
};

class TEjWorkbook {
  public:
    TEjWorkbook();
    TEjWorkbook(const TEjWorkbook&) = delete;
    TEjWorkbook& operator=(const TEjWorkbook&) = delete;

    // The fonts, XFs, styles and formats every new workbook starts with; added once.
    void AddDefaults();
    // After a load: character width from the first font, sheet wrappers made again.
    void AfterLoad();
    // Starts over with an empty workbook.
    void Reset();

    std::unique_ptr<TWorkbook> Workbook;
    TEjWorksheets Sheets;
    int32_t CharWidth = 8;  // pixel width of "0" in the first font
    bool DefaultsAdded = false;
    // Cells added through the sheet wrappers are kept as the bytes of their records (TWrittenCells)
    // while they come in order: for a workbook made to be saved, whose cells are not read again.
    bool StreamsCells = false;
};

// Twips (1/20 point) and screen pixels at the screen's pixels per inch.
int TwipsToScreenPixels(int twips);
int ScreenPixelsToTwips(int pixels);

// Unicode comparison without regard to letter case.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace pelsora
