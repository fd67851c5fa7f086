/*
 * Frames records on byte streams. Each record is a little-endian u16 id, a u16 length and the
 * body; a length of 0xFFFF means a u32 length follows. TZcReader splits reading into two steps:
 * ReadHeader leaves a header pending, and ReadRecord or SkipRecord consumes its body and clears
 * the pending flag. This lets a caller check PendingId and PendingLength before deciding what to
 * do with the body. CreateZcRecord picks the record class for an id, falling back to a plain
 * TZcDataRecord for unknown ids, and the reader then fills that record's body. TZcWriter writes
 * the same framing, and both sides work on the stream buffer directly.
 */
#include "griddoc/stream.h"

#include <algorithm>

#include "griddoc/records_cell.h"
#include "griddoc/records_data.h"
#include "griddoc/records_globals.h"
#include "griddoc/records_sheet.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

// Bodies are read in slices of this size, so a damaged length field cannot make the reader reserve
// more memory than the stream actually holds.
constexpr size_t kReadSlice = size_t{1} << 20;

// These ids have a row and a column at the start of the body, which is why CreateZcRecord requires
// at least 4 bytes for them.
bool StartsWithRowAndColumn(uint16_t id) {
    switch (id) {
        case kZcInteger:
        case kZcFormula:
        case kZcBlank:
        case kZcNumber:
        case kZcLabel:
        case kZcCheckBoxCell:
        case kZcTag:
        case kZcHint:
        case kZcPostil:
        case kZcCellName:
        case kZcComboBoxData:
        case kZcCheckBoxData:
        case kZcRadioBoxData:
            return true;
        default:
            return false;
    }
}

// Reads straight from the buffer: records are small and many, and the stream's sentry on every read
// would cost more than the copy.
size_t ReadSome(std::istream& in, void* into, size_t count) {
    // Returns the number of bytes actually read: 0 for a missing buffer, a zero count, or an sgetn
    // result of 0 or less. It never sets the stream's state flags, so callers must go by the
    // returned count.
    std::streambuf* buf = in.rdbuf();
    if (!buf || count == 0)
        return 0;
    auto got = buf->sgetn(static_cast<char*>(into), static_cast<std::streamsize>(count));
    return got > 0 ? static_cast<size_t>(got) : 0;
}

void WriteAll(std::ostream& out, const void* from, size_t count) {
    std::streambuf* buf = out.rdbuf();
    // Once the stream is not good, nothing more is written. After one short write every later call
    // returns at once, and the badbit stays set for the caller to check.
    if (count == 0 || !out.good())
        return;
    auto put = buf ? buf->sputn(static_cast<const char*>(from), static_cast<std::streamsize>(count)) : 0;
    // A missing buffer counts as zero bytes written and also sets badbit.
    if (put != static_cast<std::streamsize>(count))
        out.setstate(std::ios::badbit);
}

}  // namespace

// The length is used only for the size check; every record is created with an empty body.
TZcRecordPtr CreateZcRecord(uint16_t id, uint32_t length) {
    // This throws before any record exists. A label with a declared length of 2 fails as damaged,
    // while a font record with length 2 is created.
    if (length < 4 && StartsWithRowAndColumn(id))
        throw EFileError(InvalidRecordText(id), TFileErrorKind::Damaged);
    switch (id) {
        case kZcInteger:
            return std::make_unique<TZcIntegerRecord>();
        case kZcFormula:
            return std::make_unique<TZcFormulaRecord>();
        case kZcEOF:
            return std::make_unique<TZcEOFRecord>();
        case kZcFont:
            return std::make_unique<TZcFontRecord>();
        case kZcColInfo:
            return std::make_unique<TZcColInfoRecord>();
        case kZcBoundSheet:
            return std::make_unique<TZcBoundSheetRecord>();
        case kZcXF:
            return std::make_unique<TZcXFRecord>();
        case kZcMergedCells:
            return std::make_unique<TZcMergedCellsRecord>();
        case kZcDimensions:
            return std::make_unique<TZcDimensionsRecord>();
        case kZcBlank:
            return std::make_unique<TZcBlankRecord>();
        case kZcNumber:
            return std::make_unique<TZcNumberRecord>();
        case kZcLabel:
            return std::make_unique<TZcLabelRecord>();
        case kZcRow:
            return std::make_unique<TZcRowRecord>();
        case kZcFormat:
            return std::make_unique<TZcFormatRecord>();
        case kZcBOF:
            return std::make_unique<TZcBOFRecord>();
        case kZcImage:
            return std::make_unique<TZcImageRecord>();
        case kZcCheckBoxCell:
            return std::make_unique<TZcCheckBoxCellRecord>();
        case kZcTag:
            return std::make_unique<TZcTagRecord>();
        case kZcHint:
            return std::make_unique<TZcHintRecord>();
        case kZcPostil:
            return std::make_unique<TZcPostilRecord>();
        case kZcPageMargin:
            return std::make_unique<TZcPageMarginRecord>();
        case kZcReportTitle:
            return std::make_unique<TZcReportTitleRecord>();
        case kZcPageHeader:
            return std::make_unique<TZcPageHeaderRecord>();
        case kZcPageFooter:
            return std::make_unique<TZcPageFooterRecord>();
        case kZcPageSetup:
            return std::make_unique<TZcPageSetupRecord>();
        case kZcPrintRange:
            return std::make_unique<TZcPrintRangeRecord>();
        case kZcComboBoxData:
            return std::make_unique<TZcComboBoxDataRecord>();
        case kZcCheckBoxData:
            return std::make_unique<TZcCheckBoxDataRecord>();
        case kZcRadioBoxData:
            return std::make_unique<TZcRadioBoxDataRecord>();
        case kZcShareString:
            return std::make_unique<TZcShareStringRecord>();
        case kZcCellName:
            return std::make_unique<TZcCellNameRecord>();
        case kZcColName:
            return std::make_unique<TZcColNameRecord>();
        case kZcColTag:
            return std::make_unique<TZcColTagRecord>();
        case kZcColFormula:
            return std::make_unique<TZcColFormulaRecord>();
        default:
            // Unknown ids still yield a record, so their bodies are read like any other and the
            // stream stays in step.
            return std::make_unique<TZcDataRecord>(id, 0);
    }
}

bool TZcReader::ReadHeader(const char* message) {
    // A header left pending by an earlier call has its body skipped first, so the next bytes read
    // are a header and not leftover body.
    if (pending_)
        SkipRecord();
    uint8_t head[4];
    // With a null message, a short read is the normal end of the stream. One to three leftover
    // bytes are consumed and treated the same as none.
    if (ReadSome(in_, head, 4) < 4) {
        if (message)
            throw EFileError(message, TFileErrorKind::Damaged);
        return false;
    }
    id_ = static_cast<uint16_t>(head[0] | (head[1] << 8));
    // Little-endian: the bytes 34 12 give 0x1234, for the id as well as the length.
    length_ = static_cast<uint16_t>(head[2] | (head[3] << 8));
    // A missing extended length always counts as damage, even without a message, because the
    // header has already promised it.
    if (length_ == 0xFFFF) {
        uint8_t ext[4];
        if (ReadSome(in_, ext, 4) < 4)
            throw EFileError(kZcMsgStreamRead, TFileErrorKind::Damaged);
        length_ = static_cast<uint32_t>(ext[0]) | (static_cast<uint32_t>(ext[1]) << 8) |
                  (static_cast<uint32_t>(ext[2]) << 16) | (static_cast<uint32_t>(ext[3]) << 24);
    }
    pending_ = true;
    return true;
}

TZcRecordPtr TZcReader::ReadRecord(const char* message) {
    // The header may come from an earlier ReadHeader call (pending) or be read here. The pending
    // flag is cleared before the body is read.
    if (!pending_ && !ReadHeader(message))
        return nullptr;
    pending_ = false;
    TZcRecordPtr record = CreateZcRecord(id_, length_);
    TZcBody& body = record->MutableBody();
    body.clear();
    size_t wanted = length_;
    // The body grows by at most kReadSlice per step. A declared length of 0xFFFFFFFF on a stream
    // with 10 bytes left resizes once to 1 MiB, then shrinks to the 10 bytes that came.
    while (wanted > 0) {
        size_t slice = std::min(wanted, kReadSlice);
        size_t old = body.size();
        body.resize(old + slice);
        size_t got = ReadSome(in_, body.data() + old, slice);
        if (got < slice) {
            body.resize(old + got);
            break;
        }
        wanted -= slice;
    }
    return record;
}

// Reads and discards in 4096-byte chunks instead of seeking, and stops early at the end of the
// stream.
void TZcReader::SkipRecord() {
    if (!pending_)
        return;
    pending_ = false;
    char scratch[4096];
    for (size_t left = length_; left > 0;) {
        size_t got = ReadSome(in_, scratch, std::min(left, sizeof scratch));
        if (got == 0)
            break;
        left -= got;
    }
}

void TZcWriter::WriteRecord(const TZcDataRecord& record) {
    // Size() is the body's current length, so a record whose body was cut short when it was read
    // is written out with that shorter length.
    WriteRecord(record.Id(), record.Body().data(), record.Size());
}

void TZcWriter::WriteRecord(uint16_t id, const uint8_t* body, size_t size) {
    // Bytes 2 to 7 start as zero, and only the first 4 or all 8 are written.
    uint8_t head[8] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    size_t headSize = 4;
    // A body of exactly 65535 bytes must take the long form, because a short length of 0xFFFF is
    // the marker. It is written as FF FF, then FF FF 00 00. A 65534-byte body gets the short
    // length FE FF.
    if (size >= 0xFFFF) {
        head[2] = head[3] = 0xFF;
        auto n = static_cast<uint32_t>(size);
        head[4] = static_cast<uint8_t>(n);
        head[5] = static_cast<uint8_t>(n >> 8);
        head[6] = static_cast<uint8_t>(n >> 16);
        head[7] = static_cast<uint8_t>(n >> 24);
        headSize = 8;
    } else {
        head[2] = static_cast<uint8_t>(size);
        head[3] = static_cast<uint8_t>(size >> 8);
    }
    WriteAll(out_, head, headSize);
    WriteAll(out_, body, size);
}

}  // namespace pelsora
