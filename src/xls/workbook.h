#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "xls/base_stream.h"
#include "xls/container.h"
#include "xls/globals.h"
#include "xls/worksheet.h"

namespace pelsora {

class TWorkbook;

// The workbook's worksheets, in stream order.
class TWorkSheetList {
  public:
    explicit TWorkSheetList(TWorkbook* workbook) : Workbook(workbook) {}

    // A new worksheet of the workbook, appended (index -1 or the count) or inserted at index.
    TWorkSheet* AddSheet(int64_t index);
    // Fails with "工作表索引越界 (%d)" for an index outside the list.
    TWorkSheet* GetSheet(int64_t index) const;
    size_t Count() const { return sheets_.size(); }
    void RemoveSheet(size_t index) { sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(index)); }

    TWorkbook* Workbook;

  private:
    std::vector<std::unique_ptr<TWorkSheet>> sheets_;
};

// A BIFF8 workbook: the globals and the worksheets.
class TWorkbook : public TBaseStream {
  public:
    TWorkbook();
    ~TWorkbook() override;

    // Reads a "Workbook" stream: the globals, then every worksheet. Chart sheets, Excel 4 macro sheets
    // and dialog sheets are passed over (their names go to OtherSheets).
    void Read(TXlsReader& reader) override;
    // Writes the globals, each worksheet, and four zero bytes after the last EOF.
    void Write(TXlsWriter& writer) override;
    // Reads a BIFF8 stream, or the stream of Excel 2.1 to 95 rewritten as BIFF8 (UpgradeToBiff8).
    void LoadFromStream(TStream& stream) override;
    // Reads a "Workbook" stream that the workbook keeps, leaving the worksheets' cells in it
    // (TWorkSheet::DeferredCells): for a workbook opened to show a sheet once, which then never holds
    // a record object per cell. A stream too long for the kept positions is read the ordinary way.
    // The stream of an older version is kept as its BIFF8 rewrite.
    void LoadKeepingCells(TWorkbookStreamView stream);
    bool KeepsCellsInStream() const { return keepsCells_; }
    std::span<const uint8_t> KeptStream() const {
        return upgraded_.empty() ? kept_.Bytes() : std::span<const uint8_t>(upgraded_);
    }

    std::unique_ptr<TWorkbookGlobals> Globals;
    TWorkSheetList Sheets;
    // Pixel width of "0" in the first font: the unit of column widths. Until a font is known it is the
    // width in a 12-point font at 96 pixels per inch.
    int32_t DefaultCharWidth = 8;
    // The sheets of a read file that are not worksheets (chart, macro and dialog sheets, VBA modules),
    // in the file's order: they hold nothing to compare.
    std::vector<std::u16string> OtherSheets;

  private:
    TWorkbookStreamView kept_;
    std::vector<uint8_t> upgraded_;  // the BIFF8 rewrite of an older stream, while it is read from
    bool keepsCells_ = false;
};

// The pixel width of "0" in the screen font of a FONT record.
int32_t MeasureCharWidth(const TFontRecord& font);

}  // namespace pelsora
