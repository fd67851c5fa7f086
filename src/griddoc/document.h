#pragma once
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "griddoc/record.h"
#include "griddoc/records_cell.h"
#include "griddoc/records_data.h"
#include "griddoc/records_globals.h"
#include "griddoc/records_sheet.h"
#include "griddoc/stream.h"
#include "platform/message_text.h"

namespace pelsora {

class TZcWorkbook;

// A part of a document that reads and writes itself as records.
class TZcBaseStream {
  public:
    virtual ~TZcBaseStream() = default;
    virtual void Read(TZcReader& reader) = 0;
    virtual void Write(TZcWriter& writer) const = 0;
    void LoadFromStream(std::istream& in);
    void SaveToStream(std::ostream& out) const;
};

// Number formats by their number, with empty slots; a later record replaces an earlier one.
class TZcFormatStrings {
  public:
    void Set(std::unique_ptr<TZcFormatRecord> record);
    const TZcFormatRecord* Get(uint16_t number) const;
    void WriteAll(TZcWriter& writer) const;  // ascending number, empty slots skipped

  private:
    std::vector<std::unique_ptr<TZcFormatRecord>> slots_;
};

class TZcWorkbookGlobals : public TZcBaseStream {
  public:
    std::unique_ptr<TZcBOFRecord> Bof;
    std::unique_ptr<TZcEOFRecord> Eof;
    TZcRecordList<TZcFontRecord> Fonts;
    TZcRecordList<TZcXFRecord> XFs;
    TZcRecordList<TZcImageRecord> Images;
    TZcRecordList<TZcBoundSheetRecord> BoundSheets;
    TZcFormatStrings Formats;
    TZcShareStrList ShareStrings;

    void Read(TZcReader& reader) override;
    void Write(TZcWriter& writer) const override;
};

// One column's settings in a sheet.
struct TZcColInfo {
    uint16_t Width = 0;  // twips
    uint16_t StyleIndex = 0;
    uint16_t Reserved = 0;
    uint16_t CellType = 0;
    bool operator==(const TZcColInfo&) const = default;
};

// At most one entry per column, in column order.
class TZcColInfoList {
  public:
    TZcColInfo& LookupOrInsert(uint16_t col) { return entries_[col]; }
    // Gives every column of the record's range the record's settings.
    void AddRecord(const TZcColInfoRecord& record);
    // One record per run of adjacent columns with equal settings.
    void WriteAll(TZcWriter& writer) const;
    const std::map<uint16_t, TZcColInfo>& Entries() const { return entries_; }

  private:
    std::map<uint16_t, TZcColInfo> entries_;
};

struct TZcSheetCells {
    TZcRecordList<TZcCellRecord> Cells;
    std::unique_ptr<TZcMergedCellsRecord> Merged;
};

class TZcWorkSheet : public TZcBaseStream {
  public:
    explicit TZcWorkSheet(TZcWorkbook& workbook) : workbook_(workbook) {}

    std::unique_ptr<TZcBOFRecord> Bof;
    std::u16string Name;
    std::unique_ptr<TZcDimensionsRecord> Dimensions;
    TZcRecordPtr DefRowHeight;  // 0x0225: kept and written back, never applied
    std::unique_ptr<TZcPageMarginRecord> Margins;
    std::unique_ptr<TZcPageSetupRecord> PageSetup;
    std::unique_ptr<TZcPrintRangeRecord> PrintRange;
    TZcRecordList<TZcReportTitleRecord> ReportTitles;
    TZcRecordList<TZcPageHeaderRecord> PageHeaders;
    TZcRecordList<TZcPageFooterRecord> PageFooters;
    TZcColInfoList ColInfos;
    TZcRecordList<TZcRowRecord> Rows;
    TZcSheetCells Cells;
    TZcRecordList<TZcTagRecord> Tags;
    TZcRecordList<TZcHintRecord> Hints;
    TZcRecordList<TZcPostilRecord> Postils;
    TZcRecordList<TZcCheckBoxDataRecord> CheckBoxData;
    TZcRecordList<TZcComboBoxDataRecord> ComboBoxData;
    TZcRecordList<TZcRadioBoxDataRecord> RadioBoxData;
    TZcRecordList<TZcCellNameRecord> CellNames;
    TZcRecordList<TZcColNameRecord> ColNames;
    TZcRecordList<TZcColTagRecord> ColTags;
    TZcRecordList<TZcColFormulaRecord> ColFormulas;

    // The BOF's version, which selects the layout of the cell records; 0 without a BOF body.
    uint16_t LayoutVersion() const;
    TZcWorkbook& Workbook() const { return workbook_; }

    void Read(TZcReader& reader) override;
    void Write(TZcWriter& writer) const override;

  private:
    TZcWorkbook& workbook_;
};

// A grid document: the globals and the sheets.
class TZcWorkbook : public TZcBaseStream {
  public:
    TZcWorkbookGlobals Globals;
    std::vector<std::unique_ptr<TZcWorkSheet>> Sheets;
    // Receives the message of a fault that ended the reading (a damaged document); whatever was read
    // before the fault stays in the document.
    std::function<void(const TText& message)> OnMessage;

    TZcWorkSheet& AddSheet();

    void Read(TZcReader& reader) override;
    void Write(TZcWriter& writer) const override;
};

}  // namespace pelsora
