#pragma once
// A sheet's items into a grid: values, formats, row heights, column widths, merges, panes and
// protection, with the sheet's A1 on the grid's first non-fixed cell.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/grid.h"
#include "xlsx/serial_worker.h"
#include "xlsx/sheet_items.h"
#include "xlsx/styles.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

// The grid is in a bulk update while a handler works on it: cells are filled without telling a view.
class TSheetHandler : public TXmlHandler {
  public:
    TSheetHandler(TDezeDataGrid& grid, const TXlsxStyles& styles, const std::vector<TZcText>& strings,
                  bool date1904, const std::u16string& sheetName);

    void Start(std::string_view name, const TXmlAttrs& a) override;
    void End(std::string_view name) override;
    void Text(std::string_view s) override;

    // The items of a fragment parsed elsewhere, in their place among this handler's own events.
    void Apply(TSheetItems& items);

    // Apply for the items of a fragment of whole rows, which it may take. With placeElsewhere, the
    // cells of a run of fresh rows in the plain form writers give them (every row and cell with its
    // reference, rows after every row before, cells left to right, no formula, shared strings that
    // exist) are placed on a thread of the handler's own while the next fragments are read; the rows
    // themselves and their cells' formats are set up here, in document order, as Apply does. Taken
    // items are handed to recycle once placed. Anything else is applied as Apply applies it.
    void ApplyFragment(TSheetItems& items);
    void PlaceElsewhere(std::function<void(std::vector<TSheetItem>&&)> recycle);

    void Finish();

  private:
    // what: "单元格 XFE1 " or "第 1000000000 行".
    [[noreturn]] void Beyond(const TText& what);
    void Flush();
    void Replay(const TSheetElement& element);
    void ApplyRow(const TSheetItem& item);
    void ApplyCell(const TSheetItem& item, const TSheetItems& items);
    void ApplyFormula(TZcCell& cell, const TSheetFormula& f);
    // The value of a cell item at col and row of the sheet.
    void SetValue(TZcCell& cell, const TSheetItem& item, const TSheetItems& items, int col, int row) const;
    // The last row of a fragment that ApplyFragment can place elsewhere; -1 for any other.
    int PlaceableRows(const TSheetItems& items) const;
    // The cells of a fragment ApplyFragment handed on, into the rows it set up for them (one a row item,
    // with the number of its cells).
    struct TRowToFill {
        TZcRowCells* Cells;
        int Count;
    };
    void PlaceCells(const TSheetItems& items, const std::vector<TRowToFill>& rows) const;
    // Waits for the cells handed on to be placed.
    void WaitPlaced();
    // Column information is applied once the cells are known (see Finish).
    void Column(const TXmlAttrs& a);
    void ApplyColumns();
    void Merge(const char* ref);
    void Pane(const TXmlAttrs& a);

    TDezeDataGrid& grid_;
    const TXlsxStyles& styles_;
    const std::vector<TZcText>& strings_;
    const std::u16string& sheetName_;
    int rowOffset_, colOffset_;
    int charWidth_;
    TXlsxFormatIds formats_;
    TSheetRowsParser rows_;
    std::function<void(std::vector<TSheetItem>&&)> recycle_;
    std::unique_ptr<TSerialWorker> placer_;  // made when a fragment is first handed on
    bool placing_ = false;                   // cells handed on may still be placed

    struct TColumnInfo {
        int First, Last;
        bool HasWidth;
        double Width;
        bool Hidden, HasStyle;
        uint32_t Style;
    };
    std::vector<TColumnInfo> columns_;
    // A shared formula's master cell by its index: the text its other cells move to themselves.
    struct TSharedMaster {
        std::u16string Text;
        int Col = 0, Row = 0;
    };
    std::unordered_map<int64_t, TSharedMaster> shared_;
    double defaultRowHeight_ = -1;
    int row_ = -1, nextCol_ = 0, col_ = 0;
    int maxRow_ = -1, maxCol_ = -1;

    int sheetViews_ = 0;
    bool paneSeen_ = false, frozen_ = false, protected_ = false;
    bool gridLines_ = true;  // showGridLines of the first sheetView
    int paneCols_ = 0, paneRows_ = 0, leftCol_ = 0, topRow_ = 0;
};

}  // namespace pelsora
