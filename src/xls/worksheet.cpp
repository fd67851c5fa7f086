#include "xls/worksheet.h"

#include "xls/globals.h"
#include "xls/record_ids.h"
#include "xls/workbook.h"

namespace pelsora {

namespace {

template <typename T>
std::unique_ptr<T> As(std::unique_ptr<TXlsRecord>& record) {
    // The factory makes the class of each id, so the id the caller switched on tells the class.
    return std::unique_ptr<T>(static_cast<T*>(record.release()));
}

// Skips a substream nested in a worksheet (an embedded chart: LibreOffice and Excel write one after
// the chart's OBJ record) up to and including its EOF, inner substreams included.
void SkipSubstream(TXlsReader& reader) {
    int depth = 1;
    while (depth > 0) {
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            continue;
        if (record->Id() == kRecBof)
            ++depth;
        else if (record->Id() == kRecEof)
            --depth;
    }
}

}  // namespace

TWorkSheet::TWorkSheet(TWorkbook* workbook)
    : CellStore(this),
      ColInfos(workbook ? workbook->DefaultCharWidth : 0),
      Workbook(workbook),
      DefRowHeight(TDefaultRowHeightRecord::Make(0, 285)) {}  // 285 twips = 14.25 pt

void TWorkSheet::Read(TXlsReader& reader) {
    TShareStrList* strings = Workbook ? &Workbook->Globals->SharedStrings : nullptr;
    // A formula whose text result has not come yet: its STRING follows the SHRFMLA, ARRAY or TABLE
    // record that follows the formula. Any other cell ends the wait (the cell store owns the formula,
    // and a cell at its place would free it).
    TFormulaRecord* awaitingText = nullptr;
    while (true) {
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            continue;  // the end of the stream: the next read delivers an EOF
        switch (record->Id()) {
            case kRecEof:
                return;
            case kRecString:
                if (awaitingText) {
                    awaitingText->CachedValue = static_cast<TStringRecord&>(*record).GetString();
                    awaitingText->StringPending = false;
                    awaitingText = nullptr;
                }
                break;
            case kRecLabelSst: {
                awaitingText = nullptr;
                auto cell = As<TLabelSSTRecord>(record);
                cell->SetStringList(strings);
                CellStore.AddCell(std::move(cell));
                break;
            }
            case kRecBlank:
            case kRecBoolErr:
            case kRecNumber:
            case kRecLabel:
            case kRecRk:
            case kRecInteger:
                awaitingText = nullptr;
                CellStore.AddCell(As<TCellRecord>(record));
                break;
            case kRecFormula: {
                auto formula = As<TFormulaRecord>(record);
                bool kept = formula->GetColIndex() < kSheetColumns;
                awaitingText = formula->StringPending && kept ? formula.get() : nullptr;
                CellStore.AddCell(std::move(formula));
                break;
            }
            case kRecRow:
                CellStore.AddRow(As<TRowRecord>(record));
                break;
            case kRecMergedCells:
                MergedRanges.AddFromRecord(static_cast<TMergedCellsRecord&>(*record));
                break;
            case kRecMulRk:
            case kRecMulBlank:
                awaitingText = nullptr;
                CellStore.AddMultiple(static_cast<TMultipleValueRecord&>(*record));
                break;
            case kRecColInfo:
                ColInfos.AddFromRecord(static_cast<TColInfoRecord&>(*record));
                break;
            case kRecDefaultRowHeight:
                DefRowHeight = As<TDefaultRowHeightRecord>(record);
                break;
            case kRecDefColWidth:
                DefColWidth = As<TDefaultColWidthRecord>(record);
                break;
            case kRecStandardWidth:
                StandardWidth = As<TStandardWidthRecord>(record);
                break;
            case kRecDimensions:
                Dimensions = As<TDimensionsRecord>(record);
                break;
            case kRecPane:
                Pane = As<TPaneRecord>(record);
                break;
            case kRecWindow2:
                Window2 = As<TWindow2Record>(record);
                break;
            case kRecProtect:
                Protect = As<TProtectRecord>(record);
                break;
            case kRecShrFmla:
                SharedFormulas.push_back(As<TShrFmlaRecord>(record));
                break;
            case kRecBof:
                SkipSubstream(reader);
                break;
            default:
                break;  // STRING not taken by a formula, SELECTION, notes, drawings, ...
        }
    }
}

void TWorkSheet::SetPane(uint16_t frozenCols, uint16_t frozenRows, uint16_t activePane, uint16_t topRow,
                         uint16_t leftCol) {
    if (!Pane)
        Pane = TPaneRecord::Make();
    Pane->SetWord(0, frozenCols);
    Pane->SetWord(2, frozenRows);
    Pane->SetWord(4, topRow);
    Pane->SetWord(6, leftCol);
    Pane->SetWord(8, activePane);
}

void TWorkSheet::SetSelection(int32_t activeRow, int32_t activeCol, uint16_t firstRow, uint16_t lastRow,
                              uint16_t firstCol, uint16_t lastCol) {
    ActiveRow = activeRow;
    ActiveCol = activeCol;
    if (!SelectedRange)
        SelectedRange = std::make_unique<TCellRange>();
    *SelectedRange = TCellRange{firstRow, lastRow, firstCol, lastCol};
}

const TShrFmlaRecord* TWorkSheet::SharedFormulaAt(int col, int row) const {
    for (const auto& f : SharedFormulas)
        if (f->HasBytes(0, 6) && f->Contains(col, row))
            return f.get();
    return nullptr;
}

}  // namespace pelsora
