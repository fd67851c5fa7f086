/*
 * Builds the sheet-level records for export: each Make creates a record of fixed body size through
 * Create and fills its fields. The INDEX record also patches stream positions back into bytes it
 * has already written. INDEX must go through WriteTo first, so that it knows where its position
 * fields lie. SetDefColWidthPosition and SetBlockPosition then update both the in-memory body and
 * the written stream.
 */
#include "xls/records_sheet.h"

#include "xls/record_ids.h"
#include "xls/writer.h"

namespace pelsora {

void TRowRecord::Create(uint16_t id, int32_t size) {
    TXlsRecord::Create(id, size);
    // Zeroes the word at offset 8 whenever the body reaches it, so a 16-byte ROW from Make starts
    // with it cleared; shorter bodies stay as the base Create left them.
    if (HasBytes(8, 2))
        SetWord(8, 0);
}

std::unique_ptr<TRowRecord> TRowRecord::Make(uint16_t row, uint16_t xf, uint16_t height, uint16_t lastCol,
                                             uint16_t firstCol) {
    auto r = std::make_unique<TRowRecord>();
    r->Create(kRecRow, 16);
    r->SetFirstCol(firstCol);
    r->SetLastCol(lastCol);
    r->SetHeight(height);
    r->SetXF(xf);
    r->SetWord(0, row);
    // Runs after SetXF and only ORs its own bit in, so the format bits SetXF chose are kept.
    r->SetCustomHeight();
    return r;
}

void TRowRecord::SetXF(uint16_t xf) {
    uint16_t options = GetOptions();
    // The format bit follows the XF. A value of 0 clears it, so GetXF then answers 0; any other
    // value sets it. The always-set bit is added either way, and the XF word is stored as given.
    options = xf != 0 ? (options | kRowHasFormat) : (options & ~kRowHasFormat);
    SetWord(12, options | kRowAlwaysSet);
    SetWord(14, xf);
}

std::unique_ptr<TDimensionsRecord> TDimensionsRecord::Make(uint32_t firstRow, uint32_t lastRowPlus1,
                                                           uint16_t firstCol, uint16_t lastColPlus1) {
    auto r = std::make_unique<TDimensionsRecord>();
    r->Create(kRecDimensions, 14);
    r->SetLong(0, firstRow);
    r->SetLong(4, lastRowPlus1);
    r->SetWord(8, firstCol);
    r->SetWord(10, lastColPlus1);
    return r;
}

std::unique_ptr<TDefaultRowHeightRecord> TDefaultRowHeightRecord::Make(uint16_t options, uint16_t twips) {
    auto r = std::make_unique<TDefaultRowHeightRecord>();
    r->Create(kRecDefaultRowHeight, 4);
    r->SetWord(0, options);
    r->SetWord(2, twips);
    return r;
}

std::unique_ptr<TDefaultColWidthRecord> TDefaultColWidthRecord::Make(uint16_t characters) {
    auto r = std::make_unique<TDefaultColWidthRecord>();
    r->Create(kRecDefColWidth, 2);
    r->SetWord(0, characters);
    return r;
}

std::unique_ptr<TWindow2Record> TWindow2Record::Make(uint16_t options, uint16_t topRow, uint16_t leftCol,
                                                     uint16_t gridColor) {
    auto r = std::make_unique<TWindow2Record>();
    r->Create(kRecWindow2, 18);
    r->SetWord(0, options);
    r->SetWord(2, topRow);
    r->SetWord(4, leftCol);
    r->SetWord(6, gridColor);
    return r;
}

std::unique_ptr<TPaneRecord> TPaneRecord::Make() {
    auto r = std::make_unique<TPaneRecord>();
    r->Create(kRecPane, 10);
    return r;
}

std::unique_ptr<TIndexRecord> TIndexRecord::Make(uint32_t firstRow, uint32_t lastRowPlus1, uint32_t blocks) {
    auto r = std::make_unique<TIndexRecord>();
    // The body is 16 fixed bytes plus one 4-byte DBCELL slot per block, so 3 blocks give 28 bytes.
    r->Create(kRecIndex, static_cast<int32_t>(16 + 4 * blocks));
    r->SetLong(4, firstRow);
    r->SetLong(8, lastRowPlus1);
    return r;
}

void TIndexRecord::WriteTo(TXlsWriter& writer) {
    int64_t start = writer.Position();
    // The 4-byte record header comes first, so body offset 12 lies at start + 16 and the first
    // DBCELL slot (body offset 16) at start + 20; the slot of block n is then at start + 20 + 4n.
    DefColWidthFieldPosition = start + 16;
    FirstBlockFieldPosition = start + 20;
    writer.WriteRecord(*this);
}

void TIndexRecord::SetDefColWidthPosition(TXlsWriter& writer, uint32_t position) {
    SetLong(12, position);
    writer.PatchLong(position, DefColWidthFieldPosition);
}

void TIndexRecord::SetBlockPosition(TXlsWriter& writer, uint32_t block, uint32_t position) {
    SetLong(static_cast<int32_t>(16 + 4 * block), position);
    writer.PatchLong(position, FirstBlockFieldPosition + 4 * static_cast<int64_t>(block));
}

}  // namespace pelsora
