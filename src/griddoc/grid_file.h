#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "grid/grid.h"
#include "griddoc/document.h"

namespace pelsora {

// Positions a document may address in a grid. Documents name rows and columns with 32 bits; a damaged
// one must not make the grid allocate billions of rows, so records beyond these bounds are skipped
// and larger dimensions are cut to them (the grid's own sizes, counted with the fixed row and column).
constexpr int kZcMaxGridRows = kMaxGridRows;
constexpr int kZcMaxGridCols = kMaxGridCols;

// One load or save of a grid document.
class TZcGridFile {
  public:
    TZcWorkbook Workbook;
    uint16_t GridFontIndex = 0;  // the font index of the grid's own font, while saving

    // Reads a document. A damaged document is no error: its fault is handed to onMessage and the
    // document keeps what was read before it.
    void LoadFromStream(std::istream& in, const std::function<void(const TText&)>& onMessage);
    // Throws EFileError when the file cannot be opened.
    void LoadFromFile(const std::string& pathUtf8, const std::function<void(const TText&)>& onMessage);
    // Throws EFileError when the stream fails.
    void SaveToStream(std::ostream& out) const;
    // Writes next to the target and replaces it only once the document is complete, so a failed
    // save leaves an existing file as it was. Throws EFileError when the file cannot be written.
    void SaveToFile(const std::string& pathUtf8) const;

    // Builds the document of a grid: one sheet named "DuvoRaro". With includeFixed 0 the fixed rows
    // and columns are left out (their sizes and the counts are still written).
    void BuildFromGrid(TDezeDataGrid& grid, int includeFixed);
    // Applies the first sheet to the grid. Throws EFileError when a check-box, radio-box or combo-box
    // record finds a cell of another kind (what was applied before stays).
    void ApplyToGrid(TDezeDataGrid& grid) const;

  private:
    // Saving: memos over the append-unique lists, so each grid style and font is turned into a record
    // once per document rather than once per cell.
    uint16_t FontIndexOf(const TZcFont& font);
    uint16_t FontIndexOfId(const TDezeDataGrid& grid, uint32_t fontId);
    uint16_t StyleIndexOf(TDezeDataGrid& grid, const TZcStyle& style, uint16_t fontIndex, TColor fontColor);
    uint16_t StyleIndexOfId(TDezeDataGrid& grid, uint32_t styleId, uint16_t fontIndex, TColor fontColor);
    void WriteCell(TDezeDataGrid& grid, TZcWorkSheet& sheet, int col, int row);

    std::map<uint32_t, uint16_t> fontMemo_;
    std::map<std::tuple<uint32_t, uint16_t, TColor>, uint16_t> styleMemo_;
};

// The grid's own document operations. Every load keeps the grid in its loading state (bulk update,
// automatic row heights off) and restores it afterwards, also when the load fails. A damaged
// document is reported through the grid's OnMessage and what was read before the fault is applied.

// Clears the values of the data area, then reads the file and applies it. Throws EFileError when the
// file cannot be opened (the values are already cleared then).
void LoadFromFile(TDezeDataGrid& grid, const std::string& pathUtf8);
// Empties the grid completely (cells, kinds, merged ranges, pictures, sizes), then reads and applies.
void LoadFromStream(TDezeDataGrid& grid, std::istream& in);
// includeFixed 1 writes the fixed rows and columns as well (settings files always do).
void SaveToFile(TDezeDataGrid& grid, const std::string& pathUtf8, int includeFixed);
void SaveToStream(TDezeDataGrid& grid, std::ostream& out, int includeFixed);

}  // namespace pelsora
