/*
 * Writes one worksheet's substream in a fixed record order. The sequence runs BOF, INDEX, the
 * calculation and print settings, default sizes, column settings, DIMENSIONS, the cell table in
 * row blocks each closed by a DBCELL, then window, pane, merged ranges, selection, phonetic
 * settings and EOF. INDEX is written early with empty position fields. As DEFCOLWIDTH and each
 * DBCELL land, their positions are patched into it, so those writes must follow
 * IndexRecord->WriteTo.
 */
#include <vector>

#include "platform/file_error.h"
#include "xls/record_ids.h"
#include "xls/worksheet.h"

namespace pelsora {

namespace {

constexpr int kRowsPerBlock = 32;

void WriteWordRecord(TXlsWriter& w, uint16_t id, uint16_t value) {
    w.WriteHeader(id, 2);
    w.WriteWord(value);
}

}  // namespace

void TWorkSheet::Write(TXlsWriter& writer) {
    if (!BofRecord)
        BofRecord = TBOFRecord::Make(kBofWorksheet);
    BofRecord->WriteTo(writer);

    TRowExtent extent = CellStore.GetExtent();
    // One INDEX slot per row block; WriteCellTable fills the slots in block order.
    IndexRecord = TIndexRecord::Make(extent.FirstRow, extent.LastRowPlus1, extent.Blocks);
    IndexRecord->WriteTo(writer);

    WriteWordRecord(writer, kRecCalcMode, 1);  // automatic
    WriteWordRecord(writer, kRecCalcCount, 100);
    WriteWordRecord(writer, kRecRefMode, 1);  // A1 references
    WriteWordRecord(writer, kRecIteration, 0);
    static constexpr uint8_t kDelta[8] = {0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F};  // 0.001
    writer.WriteHeader(kRecDelta, 8);
    writer.WriteBytes(kDelta, 8);
    WriteWordRecord(writer, kRecSaveRecalc, 1);
    WriteWordRecord(writer, kRecPrintHeaders, 0);
    WriteWordRecord(writer, kRecPrintGridLines, 0);
    WriteWordRecord(writer, kRecGridSet, 1);
    static constexpr uint8_t kGuts[8] = {};
    writer.WriteHeader(kRecGuts, 8);
    writer.WriteBytes(kGuts, 8);

    // DefRowHeight must already be set, since it is used without a check.
    DefRowHeight->WriteTo(writer);
    WriteWordRecord(writer, kRecWsBool, 0x04C1);

    if (!DefColWidth)
        DefColWidth = TDefaultColWidthRecord::Make(8);
    // Taken before DEFCOLWIDTH is written, so it is the position of that record's header.
    IndexRecord->SetDefColWidthPosition(writer, static_cast<uint32_t>(writer.Position()));
    DefColWidth->WriteTo(writer);

    ColInfos.WriteTo(writer);

    Dimensions =
        TDimensionsRecord::Make(extent.FirstRow, extent.LastRowPlus1, static_cast<uint16_t>(extent.FirstCol),
                                static_cast<uint16_t>(extent.LastColPlus1));
    Dimensions->WriteTo(writer);

    WriteCellTable(writer);

    // An existing WINDOW2 is kept as it is, so GridLinesHidden affects only one made here. The
    // frozen bit is added to either kind whenever a PANE exists.
    if (!Window2) {
        Window2 = TWindow2Record::Make(0x06B6, 0, 0, 64);
        if (GridLinesHidden)
            Window2->HideGridLines();
    }
    if (Pane)
        Window2->SetFrozen();
    Window2->WriteTo(writer);
    if (Pane)
        Pane->WriteTo(writer);

    MergedRanges.WriteTo(writer);

    // SELECTION: a sheet without a selection of its own selects its active cell.
    TCellRange range = SelectedRange
                           ? *SelectedRange
                           : TCellRange{static_cast<uint16_t>(ActiveRow), static_cast<uint16_t>(ActiveRow),
                                        static_cast<uint16_t>(ActiveCol), static_cast<uint16_t>(ActiveCol)};
    // A 15-byte body: the pane, the active row and column, active range index 0, a range count of
    // 1, then that range. Its columns take one byte each, so only their low 8 bits are kept.
    writer.WriteHeader(kRecSelection, 15);
    writer.WriteByte(Pane ? static_cast<uint8_t>(Pane->GetActivePane()) : 3);
    writer.WriteWord(static_cast<uint16_t>(ActiveRow));
    writer.WriteWord(static_cast<uint16_t>(ActiveCol));
    writer.WriteWord(0);
    writer.WriteWord(1);
    writer.WriteWord(range.FirstRow);
    writer.WriteWord(range.LastRow);
    writer.WriteByte(static_cast<uint8_t>(range.FirstCol));
    writer.WriteByte(static_cast<uint8_t>(range.LastCol));

    static constexpr uint8_t kPhonetic[6] = {0x06, 0x00, 0x37, 0x00, 0x00, 0x00};
    writer.WriteHeader(kRecPhonetic, 6);
    writer.WriteBytes(kPhonetic, 6);

    if (!EofRecord)
        EofRecord = TEOFRecord::Make();
    EofRecord->WriteTo(writer);
}

void TWorkSheet::WriteCellTable(TXlsWriter& writer) {
    const TRowRecordList& rows = CellStore.RowRecords;
    const TOwningList<TRow>& cellRows = CellStore.CellRows;
    // Places beyond the ROW records are never visited by the block loop, so more cell rows than
    // ROW records fails the save here.
    if (cellRows.Count() > rows.Count() || WrittenCells.RowCount() > rows.Count())
        throw EFileError(TR_FORM("Engine", "ROW记录数与单元格数不相同"), TFileErrorKind::SaveFailed);

    size_t i = 0;
    uint32_t block = 0;
    std::vector<int64_t> offsets;  // per ROW record of the block: where its cells start
    std::vector<size_t> rowPositions;
    while (i < rows.Count()) {
        int64_t blockStart = writer.Position();
        int64_t afterFirstRow = 0;
        offsets.clear();
        rowPositions.clear();
        size_t end = i;
        // A block takes up to 32 present ROW records. Empty places are skipped but still advance
        // end, so the block also takes in their cells.
        while (end < rows.Count() && rowPositions.size() < kRowsPerBlock) {
            if (TRowRecord* row = rows.Get(static_cast<int64_t>(end))) {
                row->WriteTo(writer);
                if (rowPositions.empty())
                    afterFirstRow = writer.Position();
                rowPositions.push_back(end);
            }
            ++end;
        }
        if (rowPositions.empty())
            break;  // only empty places left: no block, so no DBCELL either
        size_t next = 0;
        for (size_t p = i; p < end; ++p) {
            if (next < rowPositions.size() && rowPositions[next] == p) {
                // Offsets are measured from the end of the block's first ROW record. For example,
                // with three 20-byte ROW records the first row's cells start 40 bytes later; if
                // those cells take 30 bytes, the second offset is 70, which is written as the step
                // 30.
                offsets.push_back(writer.Position() - afterFirstRow);
                ++next;
            }
            if (const TRow* cells = cellRows.Get(static_cast<int64_t>(p)))
                for (const auto& cell : *cells)
                    if (cell)
                        cell->WriteTo(writer);
            WrittenCells.WriteRow(writer, p);
        }
        int64_t dbcell = writer.Position();
        IndexRecord->SetBlockPosition(writer, block, static_cast<uint32_t>(dbcell));
        writer.WriteHeader(kRecDbCell, static_cast<uint16_t>(4 + 2 * offsets.size()));
        // The first DBCELL field is the distance back from this DBCELL to the block's first ROW
        // record.
        writer.WriteLong(static_cast<uint32_t>(dbcell - blockStart));
        for (size_t n = 0; n < offsets.size(); ++n)
            writer.WriteWord(static_cast<uint16_t>(n == 0 ? offsets[0] : offsets[n] - offsets[n - 1]));
        ++block;
        i = end;
    }
}

}  // namespace pelsora
