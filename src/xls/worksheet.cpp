#include "xls/worksheet.h"

#include <algorithm>

#include "platform/file_error.h"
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

// The records a workbook that keeps its cells in the stream leaves there.
bool IsDeferrable(uint32_t id) {
    switch (id) {
        case kRecBlank:
        case kRecBoolErr:
        case kRecNumber:
        case kRecLabel:
        case kRecRk:
        case kRecInteger:
        case kRecLabelSst:
        case kRecMulRk:
        case kRecMulBlank:
            return true;
        default:
            return false;
    }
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
    const bool defer = Workbook && Workbook->KeepsCellsInStream();
    TScratchRecords scratch;
    while (true) {
        if (defer && (reader.HasPeeked || reader.PeekHeader(kMsgReadFailed)) &&
            IsDeferrable(reader.PeekedId)) {
            awaitingText = nullptr;
            int64_t position = reader.RecordPosition();
            if (!NoteCellInPlace(reader, position))
                NoteDeferred(*reader.ReadRecordInto(scratch, kMsgReadFailed), position, scratch);
            continue;
        }
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            continue;  // the end of the stream: the next read delivers an EOF
        switch (record->Id()) {
            case kRecEof:
                return;
            case kRecString:
                if (awaitingText) {
                    awaitingText->CachedValue =
                        static_cast<TStringRecord&>(*record).GetString(reader.NarrowIsLatin1);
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
                if (!defer)
                    CellStore.AddCell(std::move(formula));
                else if (kept)
                    DeferredCells.NoteFormula(std::move(formula));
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
            case kRecWsBool:
                IsDialog = record->DataSize() >= 2 && (record->GetWord(0) & kWsBoolDialog) != 0;
                break;
            case kRecShrFmla:
                SharedFormulas.push_back(As<TShrFmlaRecord>(record));
                break;
            case kRecArray:
                ArrayFormulas.push_back(std::move(record));
                break;
            case kRecBof:
                SkipSubstream(reader);
                break;
            default:
                break;  // STRING not taken by a formula, SELECTION, notes, drawings, ...
        }
    }
}

void TWorkSheet::NoteDeferred(const TXlsRecord& record, int64_t position, TScratchRecords& scratch) {
    // The checks the cell store makes when it takes the records: a damaged one fails the read as then.
    if (record.Id() == kRecMulRk || record.Id() == kRecMulBlank) {
        const auto& multiple = static_cast<const TMultipleValueRecord&>(record);
        uint32_t first = multiple.GetFirstCol();
        uint32_t last = std::min<uint32_t>(multiple.GetLastCol(), kSheetColumns - 1);
        for (uint32_t col = first; col <= last; ++col)
            multiple.CellAt(static_cast<uint16_t>(col), scratch);
        if (first <= last)
            DeferredCells.NoteRecord(position, multiple.GetRow(), static_cast<uint16_t>(first),
                                     static_cast<uint16_t>(last));
        return;
    }
    const auto& cell = static_cast<const TCellRecord&>(record);
    uint16_t col = cell.GetColIndex();
    if (col < kSheetColumns)
        DeferredCells.NoteRecord(position, cell.GetRowIndex(), col, col);
}

// A single cell record, read, gives nothing its bytes do not show: the size check made when the
// record object is made, and its row and column (cell records do nothing after their body is read).
// What the reader would attach to it (a CONTINUE, or a STRING or TABLE that fails the read) is left
// to the reader: such a record, a MULRK or MULBLANK (whose entries are checked one by one), and one at
// the very end of the stream are read the ordinary way.
// The records after it that the same holds for are noted in the same way, as the reading loop would
// note them one by one, joining the first one's entry: the reader then goes on after the last of them.
bool TWorkSheet::NoteCellInPlace(TXlsReader& reader, int64_t position) {
    // Locals, not the span: the notes' stores could otherwise change them for all the compiler knows.
    const uint8_t* const data = Workbook->KeptStream().data();
    const size_t end = Workbook->KeptStream().size();
    auto word = [data](size_t at) { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); };
    auto at = static_cast<size_t>(position);
    uint16_t id = static_cast<uint16_t>(reader.PeekedId);
    size_t size = reader.PeekedSize;
    size_t taken = 0;
    TDeferredCells::TRunNotes run(DeferredCells);
    while (id != kRecMulRk && id != kRecMulBlank && IsDeferrable(id)) {
        size_t next = at + 4 + size;
        if (next + 4 > end || TXlsReader::AttachesToRecordBefore(word(next)))
            break;
        if (size <= 3)
            TBaseRowColRecord::CheckBodySize(id, static_cast<int32_t>(size));
        uint16_t col = word(at + 6);
        if (col < kSheetColumns)
            run.Note(at, word(at + 4), col);
        else
            run.End();  // not noted: the records after it start another entry
        ++taken;
        at = next;
        id = word(at);
        size = word(at + 2);
    }
    run.End();
    if (taken == 0)
        return false;
    reader.SeekRecord(static_cast<int64_t>(at));
    return true;
}

void TWorkSheet::ForEachDeferredCell(const std::function<void(const TCellRecord&)>& visit) const {
    if (DeferredCells.Empty())
        return;
    TScratchRecords scratch;
    DeferredCells.ForEachPosition(KeptBytes(),
                                  [&](uint32_t entry) { VisitDeferredEntry(entry, scratch, visit); });
}

std::span<const uint8_t> TWorkSheet::KeptBytes() const {
    return Workbook->KeptStream();
}

void TWorkSheet::VisitDeferredEntry(uint32_t entry, TScratchRecords& scratch,
                                    const std::function<void(const TCellRecord&)>& visit) const {
    if (entry & TDeferredCells::kFormulaEntry) {
        visit(*DeferredCells.Formulas[entry & ~TDeferredCells::kFormulaEntry]);
        return;
    }
    // The records were read once when the sheet was: here only their bodies are needed again.
    TXlsRecord* record = &scratch.ReadAt(KeptBytes(), entry);
    switch (record->Id()) {
        case kRecMulRk:
        case kRecMulBlank: {
            const auto& multiple = static_cast<const TMultipleValueRecord&>(*record);
            uint32_t last = std::min<uint32_t>(multiple.GetLastCol(), kSheetColumns - 1);
            for (uint32_t col = multiple.GetFirstCol(); col <= last; ++col)
                visit(multiple.CellAt(static_cast<uint16_t>(col), scratch));
            break;
        }
        case kRecLabelSst:
            static_cast<TLabelSSTRecord&>(*record).SetStringList(&Workbook->Globals->SharedStrings);
            visit(static_cast<const TCellRecord&>(*record));
            break;
        default:
            visit(static_cast<const TCellRecord&>(*record));
    }
}

void TWorkSheet::MaterializeDeferredCells() {
    if (DeferredCells.Empty())
        return;
    TBytesStream stream(Workbook->KeptStream());
    TXlsReader reader(stream);
    TShareStrList* strings = &Workbook->Globals->SharedStrings;
    DeferredCells.ForEachPosition(Workbook->KeptStream(), [&](uint32_t entry) {
        if (entry & TDeferredCells::kFormulaEntry) {
            CellStore.AddCell(std::move(DeferredCells.Formulas[entry & ~TDeferredCells::kFormulaEntry]));
            return;
        }
        reader.SeekRecord(entry);
        std::unique_ptr<TXlsRecord> record = reader.ReadRecord(kMsgReadFailed);
        if (!record)
            throw EFileError(kMsgReadFailed, TFileErrorKind::Damaged);
        if (record->Id() == kRecLabelSst)
            static_cast<TLabelSSTRecord&>(*record).SetStringList(strings);
        CellStore.AddRecord(std::move(record));
    });
    DeferredCells.Clear();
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

const TXlsRecord* TWorkSheet::ArrayFormulaAt(int col, int row) const {
    for (const auto& f : ArrayFormulas)
        if (f->HasBytes(0, 6) && f->GetWord(0) == row && f->GetByte(4) == col)
            return f.get();
    return nullptr;
}

}  // namespace pelsora
