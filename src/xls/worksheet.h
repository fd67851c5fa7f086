#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "xls/base_stream.h"
#include "xls/cells.h"
#include "xls/deferred_cells.h"
#include "xls/records_cell.h"
#include "xls/records_sheet.h"
#include "xls/sheet_lists.h"
#include "xls/written_cells.h"

namespace pelsora {

class TWorkbook;

// One worksheet: its cells, rows, column settings, merged ranges and window records.
class TWorkSheet : public TBaseStream {
  public:
    explicit TWorkSheet(TWorkbook* workbook);

    // Reads up to the sheet's own EOF; a chart embedded in the sheet (its own BOF ... EOF) is skipped.
    void Read(TXlsReader& reader) override;
    // The worksheet substream with INDEX, the cell table in blocks with DBCELL records, and the window
    // records.
    void Write(TXlsWriter& writer) override;

    TCellRecord* GetCell(int64_t col, int64_t row) const { return CellStore.GetCell(col, row); }
    TRowRecordList& GetRows() { return CellStore.RowRecords; }
    bool IsSheetProtected() const { return Protect && Protect->IsProtected(); }
    const std::u16string& Name() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    void SetPane(uint16_t frozenCols, uint16_t frozenRows, uint16_t activePane, uint16_t topRow,
                 uint16_t leftCol);
    void SetSelection(int32_t activeRow, int32_t activeCol, uint16_t firstRow, uint16_t lastRow,
                      uint16_t firstCol, uint16_t lastCol);
    // The first shared formula whose range holds the cell, or none.
    const TShrFmlaRecord* SharedFormulaAt(int col, int row) const;
    // The ARRAY record of the array formula whose first cell is (col, row), or nullptr.
    const TXlsRecord* ArrayFormulaAt(int col, int row) const;

    // The cells left in the workbook's stream (a workbook read with LoadKeepingCells), each given to
    // visit in stream order; the record is valid during the call only.
    void ForEachDeferredCell(const std::function<void(const TCellRecord&)>& visit) const;
    // The same cells in the same order, those of the common kinds given to fields as their bytes read
    // (TDeferredCells::ForEach), the others to record as ForEachDeferredCell gives them.
    template <typename Fields>
    void ForEachDeferredCell(Fields&& fields, const std::function<void(const TCellRecord&)>& record) const {
        if (DeferredCells.Empty())
            return;
        TScratchRecords scratch;
        DeferredCells.ForEach(KeptBytes(), fields,
                              [&](uint32_t entry) { VisitDeferredEntry(entry, scratch, record); });
    }
    // Moves the cells left in the stream into the cell store, as an ordinary read places them.
    void MaterializeDeferredCells();

    TCells CellStore;
    TDeferredCells DeferredCells;
    // Cells added for a save as their records' bytes (TEjWorkbook::StreamsCells); the cell store is
    // then empty. Written after the cell store's cells of each row.
    TWrittenCells WrittenCells;
    std::unique_ptr<TXlsRecord> EofRecord;
    std::unique_ptr<TBOFRecord> BofRecord;
    TColInfoList ColInfos;
    std::unique_ptr<TIndexRecord> IndexRecord;
    TWorkbook* Workbook;
    std::unique_ptr<TDefaultRowHeightRecord> DefRowHeight;
    std::unique_ptr<TDefaultColWidthRecord> DefColWidth;
    std::unique_ptr<TStandardWidthRecord> StandardWidth;
    std::unique_ptr<TDimensionsRecord> Dimensions;
    std::unique_ptr<TWindow2Record> Window2;
    bool GridLinesHidden = false;  // a WINDOW2 written anew hides the gridlines
    std::unique_ptr<TPaneRecord> Pane;
    std::vector<std::unique_ptr<TShrFmlaRecord>> SharedFormulas;
    // ARRAY: u16 first and last row at 0 and 2, u8 first and last column at 4 and 5, u16 token length
    // at 12, tokens from 14, then their constant data.
    std::vector<std::unique_ptr<TXlsRecord>> ArrayFormulas;
    std::unique_ptr<TProtectRecord> Protect;
    TMergedRangeList MergedRanges;
    std::unique_ptr<TCellRange> SelectedRange;
    int32_t ActiveCol = 0;
    int32_t ActiveRow = 0;
    // WSBOOL marks the substream a dialog sheet (a worksheet substream of Excel 5 dialogs).
    bool IsDialog = false;

  private:
    void WriteCellTable(TXlsWriter& writer);
    std::span<const uint8_t> KeptBytes() const;
    // The cell or cells of one entry of DeferredCells, read as record objects.
    void VisitDeferredEntry(uint32_t entry, TScratchRecords& scratch,
                            const std::function<void(const TCellRecord&)>& visit) const;
    // A cell record, MULRK or MULBLANK read while the workbook keeps its cells in the stream.
    void NoteDeferred(const TXlsRecord& record, int64_t position, TScratchRecords& scratch);
    // The same without reading the record, where its bytes tell all the read would (see the .cpp);
    // false when the record must be read.
    bool NoteCellInPlace(TXlsReader& reader, int64_t position);

    std::u16string name_;
};

}  // namespace pelsora
