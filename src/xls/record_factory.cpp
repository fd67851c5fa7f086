/*
 * Maps a record id to the class that reads it, giving a plain TXlsRecord for any id without a
 * case, and CreateRecord adds a zero-filled body of a given size. Readers rely on this mapping:
 * TXlsReader casts records of the CONTINUE, STRING, TABLE and FORMULA ids to their classes with
 * static_cast, and TScratchRecords keeps one object per id made here, so each case must keep
 * making the class its id names.
 */
#include <memory>

#include "xls/record.h"
#include "xls/record_ids.h"
#include "xls/records_cell.h"
#include "xls/records_globals.h"
#include "xls/records_sheet.h"
#include "xls/sst.h"

namespace pelsora {

namespace {

// Returns the object as its base so that every case of the switch has the same type.
template <typename T>
std::unique_ptr<TXlsRecord> Make() {
    return std::make_unique<T>();
}

}  // namespace

// STYLE, DBCELL and INDEX are only written: read ones stay plain records and are dropped.
std::unique_ptr<TXlsRecord> NewRecordObject(uint16_t id) {
    // The BIFF3 and BIFF4 FORMULA ids have no case: TXlsReader::PeekHeader turns them into FORMULA
    // before a record object is made.
    switch (id) {
        case kRecContinue:
            return Make<TContinueRecord>();
        case kRecBof:
            return Make<TBOFRecord>();
        case kRecEof:
            return Make<TEOFRecord>();
        case kRecBlank:
            return Make<TBlankRecord>();
        case kRecNumber:
            return Make<TNumberRecord>();
        case kRecBoolErr:
            return Make<TBoolErrRecord>();
        case kRecLabel:
            return Make<TLabelRecord>();
        case kRecRk:
            return Make<TRKRecord>();
        case kRecInteger:
            return Make<TIntegerRecord>();
        case kRecLabelSst:
            return Make<TLabelSSTRecord>();
        case kRecFormula:
            return Make<TFormulaRecord>();
        case kRecString:
            return Make<TStringRecord>();
        case kRecTable:
            return Make<TTableRecord>();
        case kRecShrFmla:
            return Make<TShrFmlaRecord>();
        case kRecMulRk:
            return Make<TMulRKRecord>();
        case kRecMulBlank:
            return Make<TMulBlankRecord>();
        case kRecMergedCells:
            return Make<TMergedCellsRecord>();
        case kRecSst:
            return Make<TSSTRecord>();
        case kRecFont:
            return Make<TFontRecord>();
        case kRecFormat:
            return Make<TFormatRecord>();
        case kRecXf:
            return Make<TXFRecord>();
        case kRecPalette:
            return Make<TPaletteRecord>();
        case kRecBoundSheet:
            return Make<TBoundSheetRecord>();
        case kRecColInfo:
            return Make<TColInfoRecord>();
        case kRecRow:
            return Make<TRowRecord>();
        case kRecDimensions:
            return Make<TDimensionsRecord>();
        case kRecDefaultRowHeight:
            return Make<TDefaultRowHeightRecord>();
        case kRecDefColWidth:
            return Make<TDefaultColWidthRecord>();
        case kRecStandardWidth:
            return Make<TStandardWidthRecord>();
        case kRecWindow2:
            return Make<TWindow2Record>();
        case kRecPane:
            return Make<TPaneRecord>();
        case kRecProtect:
            return Make<TProtectRecord>();
        // A plain record keeps its body as raw bytes with only the bounds-checked access of the
        // base class.
        default:
            return Make<TXlsRecord>();
    }
}

std::unique_ptr<TXlsRecord> CreateRecord(uint16_t id, int32_t size) {
    // The size is set by Create after construction; a size of zero or less gives no body.
    std::unique_ptr<TXlsRecord> r = NewRecordObject(id);
    r->Create(id, size);
    return r;
}

}  // namespace pelsora
