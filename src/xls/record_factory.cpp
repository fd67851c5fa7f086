#include <memory>

#include "xls/record.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"
#include "xls/records_globals.h"
#include "xls/records_sheet.h"
#include "xls/sst.h"

namespace pelsora {

namespace {

template <typename T>
std::unique_ptr<TXlsRecord> Make(uint16_t id, int32_t size) {
    auto r = std::make_unique<T>();
    r->Create(id, size);
    return r;
}

}  // namespace

// STYLE, DBCELL and INDEX are only written: read ones stay plain records and are dropped.
std::unique_ptr<TXlsRecord> CreateRecord(uint16_t id, int32_t size) {
    switch (id) {
        case kRecContinue:
            return Make<TContinueRecord>(id, size);
        case kRecBof:
            return Make<TBOFRecord>(id, size);
        case kRecEof:
            return Make<TEOFRecord>(id, size);
        case kRecBlank:
            return Make<TBlankRecord>(id, size);
        case kRecNumber:
            return Make<TNumberRecord>(id, size);
        case kRecBoolErr:
            return Make<TBoolErrRecord>(id, size);
        case kRecLabel:
            return Make<TLabelRecord>(id, size);
        case kRecRk:
            return Make<TRKRecord>(id, size);
        case kRecInteger:
            return Make<TIntegerRecord>(id, size);
        case kRecLabelSst:
            return Make<TLabelSSTRecord>(id, size);
        case kRecFormula:
            return Make<TFormulaRecord>(id, size);
        case kRecString:
            return Make<TStringRecord>(id, size);
        case kRecTable:
            return Make<TTableRecord>(id, size);
        case kRecShrFmla:
            return Make<TShrFmlaRecord>(id, size);
        case kRecMulRk:
            return Make<TMulRKRecord>(id, size);
        case kRecMulBlank:
            return Make<TMulBlankRecord>(id, size);
        case kRecMergedCells:
            return Make<TMergedCellsRecord>(id, size);
        case kRecSst:
            return Make<TSSTRecord>(id, size);
        case kRecFont:
            return Make<TFontRecord>(id, size);
        case kRecFormat:
            return Make<TFormatRecord>(id, size);
        case kRecXf:
            return Make<TXFRecord>(id, size);
        case kRecPalette:
            return Make<TPaletteRecord>(id, size);
        case kRecBoundSheet:
            return Make<TBoundSheetRecord>(id, size);
        case kRecColInfo:
            return Make<TColInfoRecord>(id, size);
        case kRecRow:
            return Make<TRowRecord>(id, size);
        case kRecDimensions:
            return Make<TDimensionsRecord>(id, size);
        case kRecDefaultRowHeight:
            return Make<TDefaultRowHeightRecord>(id, size);
        case kRecDefColWidth:
            return Make<TDefaultColWidthRecord>(id, size);
        case kRecStandardWidth:
            return Make<TStandardWidthRecord>(id, size);
        case kRecWindow2:
            return Make<TWindow2Record>(id, size);
        case kRecPane:
            return Make<TPaneRecord>(id, size);
        case kRecProtect:
            return Make<TProtectRecord>(id, size);
        default:
            return Make<TXlsRecord>(id, size);
    }
}

}  // namespace pelsora
