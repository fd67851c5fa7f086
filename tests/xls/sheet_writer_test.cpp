// The worksheet substream as the writer emits it.
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "test_support.h"
#include "xls/record_ids.h"
#include "xls/workbook.h"

namespace pelsora {
namespace {

using test::LongAt;
using test::SplitRecords;
using test::StreamRecord;
using test::WordAt;

// Runs the sheet's own Write into an empty memory stream and splits the bytes back, so every
// offset below is measured from the sheet's BOF at 0.
std::vector<StreamRecord> WriteSheet(TWorkSheet& sheet) {
    TMemoryStream s;
    TXlsWriter w(s);
    sheet.Write(w);
    return SplitRecords(s.Bytes());
}

std::vector<StreamRecord> Only(const std::vector<StreamRecord>& all, uint16_t id) {
    // Keeps the matching records in stream order, so element 0 is the first record with that id.
    std::vector<StreamRecord> out;
    for (const auto& r : all)
        if (r.id == id)
            out.push_back(r);
    return out;
}

// Adds a row as the export does: a ROW record holding its first and last column, and NUMBER cells.
void AddRow(TWorkSheet& sheet, uint16_t row, uint16_t firstCol, uint16_t lastCol) {
    // Each row gets height 285 and XF 15, and each NUMBER's value equals its column, so firstCol
    // to lastCol adds lastCol - firstCol + 1 cells.
    sheet.CellStore.AddRow(TRowRecord::Make(row, 0, 285, lastCol, firstCol));
    for (uint16_t c = firstCol; c <= lastCol; ++c)
        sheet.CellStore.AddCell(TNumberRecord::Make(row, c, 15, c));
}

TEST(SheetWriter, AnEmptySheetWritesTheFullSequence) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    auto records = WriteSheet(sheet);
    std::vector<uint16_t> ids;
    for (const auto& r : records)
        ids.push_back(r.id);
    // The exact record order for a sheet with no rows, columns or merges; the positions used below
    // (1 INDEX, 6 DELTA, 12 DEFAULTROWHEIGHT, 14 DEFCOLWIDTH, 15 DIMENSIONS, 16 WINDOW2, 18
    // PHONETIC) follow from this list.
    EXPECT_EQ(ids,
              (std::vector<uint16_t>{
                  kRecBof,        kRecIndex,   kRecCalcMode,         kRecCalcCount,    kRecRefMode,
                  kRecIteration,  kRecDelta,   kRecSaveRecalc,       kRecPrintHeaders, kRecPrintGridLines,
                  kRecGridSet,    kRecGuts,    kRecDefaultRowHeight, kRecWsBool,       kRecDefColWidth,
                  kRecDimensions, kRecWindow2, kRecSelection,        kRecPhonetic,     kRecEof}));
    const StreamRecord& index = records[1];
    // With no rows there are no DBCELL offsets, only the 16 fixed bytes; the first row at 4 and
    // the row after the last at 8 are both 0.
    EXPECT_EQ(index.body.size(), 16u);
    EXPECT_EQ(LongAt(index.body, 4), 0u);
    EXPECT_EQ(LongAt(index.body, 8), 0u);
    EXPECT_EQ(LongAt(index.body, 12), records[14].offset) << "INDEX points at DEFCOLWIDTH";
    // All 14 bytes are zero: first row, row after the last, first column, column after the last
    // and the reserved word.
    EXPECT_EQ(records[15].body, std::vector<uint8_t>(14, 0)) << "DIMENSIONS";
    EXPECT_EQ(records[6].body, (std::vector<uint8_t>{0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F}));
    EXPECT_EQ(records[12].body, (std::vector<uint8_t>{0, 0, 0x1D, 0x01})) << "DEFAULTROWHEIGHT 285 twips";
    // DEFCOLWIDTH of 8 as a little-endian word.
    EXPECT_EQ(records[14].body, (std::vector<uint8_t>{8, 0}));
    EXPECT_EQ(WordAt(records[16].body, 0), 0x06B6);
    EXPECT_EQ(records[18].body, (std::vector<uint8_t>{0x06, 0x00, 0x37, 0x00, 0x00, 0x00}));
}

TEST(SheetWriter, RowsGoInBlocksOf32WithDbCellAndIndexPositions) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    // 33 rows fill one block of 32 and start a second block of one, hence two DBCELL records.
    for (uint16_t r = 0; r < 33; ++r)
        AddRow(sheet, r, 0, r == 0 ? 2 : 0);  // row 0 has 3 cells, the others 1
    auto records = WriteSheet(sheet);
    auto rows = Only(records, kRecRow);
    auto dbcells = Only(records, kRecDbCell);
    ASSERT_EQ(rows.size(), 33u);
    ASSERT_EQ(dbcells.size(), 2u);

    const StreamRecord& index = records[1];
    // 16 fixed bytes plus one 4-byte DBCELL offset per block.
    ASSERT_EQ(index.body.size(), 16u + 2 * 4);
    EXPECT_EQ(LongAt(index.body, 4), 0u);
    EXPECT_EQ(LongAt(index.body, 8), 33u);
    EXPECT_EQ(LongAt(index.body, 16), dbcells[0].offset);
    EXPECT_EQ(LongAt(index.body, 20), dbcells[1].offset);

    // Block 1: 32 ROW records of 20 bytes, then the cells (NUMBER records of 18 bytes).
    ASSERT_EQ(dbcells[0].body.size(), 4u + 2 * 32);
    // A DBCELL first holds the distance from its own header back to the header of its block's
    // first ROW.
    EXPECT_EQ(LongAt(dbcells[0].body, 0), dbcells[0].offset - rows[0].offset)
        << "back to the block's first ROW";
    // Cell offsets count from the second ROW record: 31 ROW records of 4 + 16 bytes lie between it
    // and row 0's first cell, so 31 * 20 = 620.
    EXPECT_EQ(WordAt(dbcells[0].body, 4), 31 * 20) << "the ROW records after the first";
    // Each later word steps over the previous row's cells: row 0 has three NUMBER records of 4 +
    // 14 bytes, 54 in all.
    EXPECT_EQ(WordAt(dbcells[0].body, 6), 3 * 18) << "the cells of row 0";
    EXPECT_EQ(WordAt(dbcells[0].body, 8), 18);
    ASSERT_EQ(dbcells[1].body.size(), 4u + 2);
    // Row 32 stands alone: its cell follows its ROW directly, so the single word is 0 and the back
    // distance is 20 + 18 = 38.
    EXPECT_EQ(WordAt(dbcells[1].body, 4), 0);
    EXPECT_EQ(LongAt(dbcells[1].body, 0), 20u + 18);

    auto dims = Only(records, kRecDimensions);
    // The extent comes from the ROW records: rows 0 to 32 give 33, and row 0's last column 2 gives
    // 3.
    EXPECT_EQ(LongAt(dims[0].body, 4), 33u);
    EXPECT_EQ(WordAt(dims[0].body, 10), 3) << "last column 2, plus 1";
}

TEST(SheetWriter, DimensionsTakeRowsBuiltForExport) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    // Row 4 with columns 2 to 7 gives first row 4, row after 5, first column 2, column after 8.
    AddRow(sheet, 4, 2, 7);
    auto dims = Only(WriteSheet(sheet), kRecDimensions);
    EXPECT_EQ(LongAt(dims[0].body, 0), 4u);
    EXPECT_EQ(LongAt(dims[0].body, 4), 5u);
    EXPECT_EQ(WordAt(dims[0].body, 8), 2);
    EXPECT_EQ(WordAt(dims[0].body, 10), 8);
}

TEST(SheetWriter, CellsBeyondTheLastRowRecordFail) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    AddRow(sheet, 0, 0, 0);
    // Only row 0 has a ROW record, so this cell in row 5 makes Write throw EFileError with the
    // message compared below.
    sheet.CellStore.AddCell(TNumberRecord::Make(5, 0, 15, 1));
    TMemoryStream s;
    TXlsWriter w(s);
    try {
        sheet.Write(w);
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), "ROW记录数与单元格数不相同");
    }
}

TEST(SheetWriter, MergedRangesGoInRecordsOf500) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    for (uint16_t i = 0; i < 1200; ++i)
        sheet.MergedRanges.AddRange(i, i, 0, 1);
    auto merged = Only(WriteSheet(sheet), kRecMergedCells);
    ASSERT_EQ(merged.size(), 3u);
    const size_t counts[] = {500, 500, 200};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(WordAt(merged[i].body, 0), counts[i]);
        // A word count, then 8 bytes per range.
        EXPECT_EQ(merged[i].body.size(), 2 + 8 * counts[i]);
    }
    // Range 1199 is entry 199 of the third record, with its first row at the entry's start and its
    // last column 6 bytes in.
    EXPECT_EQ(WordAt(merged[2].body, 2 + 8 * 199), 1199) << "in list order";
    EXPECT_EQ(WordAt(merged[2].body, 2 + 8 * 199 + 6), 1);
}

TEST(SheetWriter, ColumnSettingsAreGroupedIntoColInfoRecords) {
    TWorkbook wb;
    // Widths are stored in 1/256 of the character width, so PixelWidth * 256 / 8: 64 gives 2048
    // and 80 gives 2560.
    wb.DefaultCharWidth = 8;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    for (uint16_t c = 0; c < 10; ++c)
        sheet.ColInfos.GetOrAdd(c).PixelWidth = c == 3 ? 80 : 64;
    auto colinfos = Only(WriteSheet(sheet), kRecColInfo);
    ASSERT_EQ(colinfos.size(), 3u);
    struct Group {
        uint16_t first, last, width;
    };
    const Group groups[] = {{0, 2, 64 * 256 / 8}, {3, 3, 80 * 256 / 8}, {4, 9, 64 * 256 / 8}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(colinfos[i].body.size(), 12u);
        EXPECT_EQ(WordAt(colinfos[i].body, 0), groups[i].first);
        EXPECT_EQ(WordAt(colinfos[i].body, 2), groups[i].last);
        EXPECT_EQ(WordAt(colinfos[i].body, 4), groups[i].width);
    }

    // A gap in the columns ends a group: each COLINFO names the columns of its entries.
    TWorkSheet& gaps = *wb.Sheets.AddSheet(-1);
    gaps.ColInfos.GetOrAdd(2).PixelWidth = 64;
    gaps.ColInfos.GetOrAdd(3).PixelWidth = 64;
    gaps.ColInfos.GetOrAdd(7).PixelWidth = 64;
    // Columns 2 and 3 are adjacent and equal; column 7 is equal but not adjacent, so it gets a
    // record of its own.
    colinfos = Only(WriteSheet(gaps), kRecColInfo);
    ASSERT_EQ(colinfos.size(), 2u);
    EXPECT_EQ(WordAt(colinfos[0].body, 0), 2);
    EXPECT_EQ(WordAt(colinfos[0].body, 2), 3);
    EXPECT_EQ(WordAt(colinfos[1].body, 0), 7);
    EXPECT_EQ(WordAt(colinfos[1].body, 2), 7);
}

TEST(SheetWriter, FrozenPanesAndSelection) {
    TWorkbook wb;
    TWorkSheet& sheet = *wb.Sheets.AddSheet(-1);
    sheet.SetPane(0, 1, 2, 1, 0);
    sheet.SetSelection(4, 3, 4, 6, 3, 5);
    auto records = WriteSheet(sheet);
    auto window2 = Only(records, kRecWindow2);
    // Once a pane is set, WINDOW2's option word has bit 0x0008 set and a PANE record sits between
    // WINDOW2 and SELECTION.
    EXPECT_TRUE(WordAt(window2[0].body, 0) & 0x0008);
    size_t w2 = 0;
    while (records[w2].id != kRecWindow2)
        ++w2;
    EXPECT_EQ(records[w2 + 1].id, kRecPane);
    EXPECT_EQ(records[w2 + 2].id, kRecSelection);
    // Pane byte 2, active row 4, active column 3, reference index 0, one reference, then rows 4
    // and 6 as words and columns 3 and 5 as bytes.
    EXPECT_EQ(records[w2 + 2].body, (std::vector<uint8_t>{2, 4, 0, 3, 0, 0, 0, 1, 0, 4, 0, 6, 0, 3, 5}));

    TWorkSheet& plain = *wb.Sheets.AddSheet(-1);
    auto selection = Only(WriteSheet(plain), kRecSelection);
    // Without SetPane the selection names pane 3 and no PANE record is written.
    EXPECT_EQ(selection[0].body[0], 3) << "pane 3 without a PANE record";
}

}  // namespace
}  // namespace pelsora
