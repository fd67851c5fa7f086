/*
 * Reads and builds the cell records of a worksheet. A shared helper makes blank, number, RK,
 * boolean/error and shared-string cells with row, column and XF set, and each class reads its
 * value from fixed body offsets. DecodeRK and EncodeRK convert between numbers and the packed RK
 * form. Text comes from LABEL bodies or from a STRING record and its CONTINUE chain, and a FORMULA
 * caches its result in AfterRead for later value calls. MULRK and MULBLANK give one cell per
 * column, either as a new object or in a reused scratch object.
 */
#include "xls/records_cell.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/number_text.h"
#include "xls/formula_text.h"
#include "xls/reader.h"
#include "xls/record_ids.h"
#include "xls/sst.h"
#include "xls/xls_string.h"

namespace pelsora {

void TBaseRowColRecord::CheckBodySize(uint16_t id, int32_t size) {
    // A 4-byte body is the smallest accepted, since the row and column words fill bytes 0 to 3.
    if (size <= 3)
        throw EFileError(InvalidRecordText(id), TFileErrorKind::Damaged);
}

void TBaseRowColRecord::Create(uint16_t id, int32_t size) {
    CheckBodySize(id, size);
    TXlsRecord::Create(id, size);
}

namespace {

template <typename T>
std::unique_ptr<T> MakeCell(uint16_t id, int32_t size, uint16_t row, uint16_t col, uint16_t xf) {
    // The sizes passed in count the 6-byte head plus the value, e.g. 14 for NUMBER is 6 plus an
    // 8-byte double.
    auto r = std::make_unique<T>();
    r->Create(id, size);
    r->SetRowIndex(row);
    r->SetColIndex(col);
    r->SetXF(xf);
    return r;
}

}  // namespace

std::unique_ptr<TBlankRecord> TBlankRecord::Make(uint16_t row, uint16_t col, uint16_t xf) {
    return MakeCell<TBlankRecord>(kRecBlank, 6, row, col, xf);
}

std::unique_ptr<TNumberRecord> TNumberRecord::Make(uint16_t row, uint16_t col, uint16_t xf, double value) {
    auto r = MakeCell<TNumberRecord>(kRecNumber, 14, row, col, xf);
    r->SetDouble(6, value);
    return r;
}

std::u16string TNumberRecord::GetText() const {
    return NumberToText16(GetNumber());
}

TXlsValue TBoolErrRecord::GetValue() const {
    if (!IsError())
        return GetByte(6) != 0;
    std::string text = ErrorText(GetByte(6));
    return std::u16string(text.begin(), text.end());
}

double DecodeRK(uint32_t rk) {
    double value;
    if (rk & 2) {
        // Bit 1 marks the integer form, a signed value in the upper 30 bits. Clearing bits 0 and 1
        // and dividing by 4 keeps the sign. For example, rk 495 ((123 << 2) | 3) gives 123, and
        // bit 0 then divides it to 1.23.
        value = static_cast<double>(static_cast<int32_t>(rk & ~3u) / 4);
    } else {
        // In the float form, the 30 bits become the high word of a double whose low 32 bits are
        // zero.
        uint64_t bits = static_cast<uint64_t>(rk & ~3u) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

bool EncodeRK(double value, uint32_t& rk) {
    for (int multiplier : {1, 100}) {
        double y = value * multiplier;
        uint32_t hundred = multiplier == 100 ? 1 : 0;
        uint64_t bits;
        std::memcpy(&bits, &y, sizeof bits);
        auto high = static_cast<uint32_t>(bits >> 32);
        // The float form fits only when the low 32 bits are zero and the two low bits of the high
        // word are free for the flags. For example, 0.5 has the bits 0x3FE0000000000000 and gives
        // rk 0x3FE00000.
        if (static_cast<uint32_t>(bits) == 0 && (high & 3) == 0) {
            rk = high | hundred;
            return true;
        }
        // The integer form needs a whole number in the signed 30-bit range. 123456789 needs more
        // mantissa bits than the high word holds, so it is stored here as (123456789 << 2) | 2.
        if (std::floor(y) == y && y >= -536870912.0 && y <= 536870911.0) {
            rk = (static_cast<uint32_t>(static_cast<int32_t>(y)) << 2) | 2 | hundred;
            return true;
        }
    }
    return false;
}

std::unique_ptr<TRKRecord> TRKRecord::Make(uint16_t row, uint16_t col, uint16_t xf, double value) {
    auto r = MakeCell<TRKRecord>(kRecRk, 10, row, col, xf);
    r->SetValue(value);
    return r;
}

void TRKRecord::SetValue(const TXlsValue& v) {
    double value = XlsValueToNumber(v);
    uint32_t rk = 0;
    if (!EncodeRK(value, rk))
        throw EFileError(TR_FORM("Engine", "无效的单元格值: \"%1\""), {NumberToText(value)},
                         TFileErrorKind::SaveFailed);
    SetLong(6, rk);
}

double TRKRecord::GetNumber() const {
    return DecodeRK(GetLong(6));
}

std::u16string TRKRecord::GetText() const {
    return NumberToText16(GetNumber());
}

std::u16string TIntegerRecord::GetText() const {
    return NumberToText16(GetNumber());
}

std::u16string TLabelRecord::TextOf(bool latin1) const {
    int32_t offset = 6;
    return GetRecordString(2, *this, offset, latin1);
}

std::unique_ptr<TBoolErrRecord> TBoolErrRecord::Make(uint16_t row, uint16_t col, uint16_t xf, uint8_t value,
                                                     bool isError) {
    auto r = MakeCell<TBoolErrRecord>(kRecBoolErr, 8, row, col, xf);
    r->SetByte(6, value);
    r->SetByte(7, isError ? 1 : 0);
    return r;
}

std::unique_ptr<TLabelSSTRecord> TLabelSSTRecord::Make(uint16_t row, uint16_t col, uint16_t xf,
                                                       uint32_t sstIndex) {
    auto r = MakeCell<TLabelSSTRecord>(kRecLabelSst, 10, row, col, xf);
    r->SetSSTIndex(sstIndex);
    return r;
}

std::u16string TLabelSSTRecord::GetText() const {
    // A record not yet tied to a string table reads as empty text.
    if (!StringList)
        return {};
    std::u16string text;
    StringList->GetText(GetSSTIndex(), text);
    return text;
}

std::u16string TStringRecord::GetString(bool latin1) const {
    const TXlsRecord* record = this;
    int32_t offset = 0;
    // Excel and LibreOffice open each CONTINUE of a long text with an option byte, as in the SST;
    // Gnumeric carries the bytes on without one. The sizes tell the two apart: without option bytes
    // the bodies after the 3-byte head hold exactly the characters.
    if (NextContinue() && HasBytes(0, 3) && !(GetByte(2) & (kStrRichText | kStrPhonetic))) {
        uint16_t count = GetWord(0);
        uint8_t options = GetByte(2);
        int64_t bytes = -3;
        for (const TXlsRecord* r = this; r; r = r->NextContinue())
            bytes += r->DataSize();
        int64_t needed = static_cast<int64_t>(count) * ((options & kStrUnicode) ? 2 : 1);
        // Starting at -3 makes the sum hold only the character bytes. With count 10 compressed,
        // bodies of 9 and 4 bytes sum to 10 and match. An option byte would make the second body 5
        // bytes and the sum 11, which sends the text to GetContinuedString.
        if (bytes == needed) {
            std::string raw(static_cast<size_t>(needed), '\0');
            offset = 3;
            ReadSpan(record, offset, needed, raw.data());
            if (!(options & kStrUnicode))
                return latin1 ? Latin1Text(raw) : Codepage::ToUnicode(raw);
            std::u16string out(count, u'\0');
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<char16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                               (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
            return out;
        }
    }
    // This path also takes a text with no CONTINUE and texts with rich or phonetic runs.
    return GetContinuedString(2, record, offset, latin1);
}

void TFormulaRecord::AfterRead() {
    CachedValue = std::monostate{};
    StringPending = false;
    ResultKind = 0;
    // When bytes 12 and 13 of the result are 0xFFFF, the result is not a number. Any other value
    // means all 8 bytes from offset 6 are a double.
    if (GetWord(12) != 0xFFFF) {
        CachedValue = GetDouble(6);
        ResultKind = kValueNumber;
        return;
    }
    switch (GetByte(6)) {
        case 0:  // text: the STRING record that follows carries it
            CachedValue = std::u16string();
            ResultKind = kValueText;
            StringPending = true;
            break;
        case 1:
            CachedValue = GetByte(8) == 1;
            ResultKind = kValueBoolean;
            break;
        case 2:  // error code
        case 3:  // empty text
            CachedValue = std::u16string();
            ResultKind = kValueText;
            break;
        default:
            break;
    }
}

bool TFormulaRecord::IsSharedFormulaRef(uint16_t& masterRow, uint16_t& masterCol) const {
    // Token 0x01 is followed by the row word of the master cell at 23 and its column word at 25.
    if (!(GetOptions() & 0x0008) || !HasBytes(22, 1) || GetByte(22) != 0x01)
        return false;
    masterRow = GetWord(23);
    masterCol = GetWord(25);
    return true;
}

std::span<const uint8_t> TFormulaRecord::Tokens() const {
    uint16_t length = GetWord(20);
    if (!HasBytes(22, length))
        throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
    return {Data() + 22, length};
}

std::span<const uint8_t> TShrFmlaRecord::Tokens() const {
    uint16_t length = GetWord(8);
    if (!HasBytes(10, length))
        throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
    return {Data() + 10, length};
}

int32_t TMultipleValueRecord::EntryOffset(uint16_t col) const {
    // Entries start at byte 4. In a MULRK with first column 2, column 4 sits at 4 + 6 * 2 = 16 and
    // needs bytes 16 to 23 for the entry and the last-column field. A column before the first
    // gives an entry below 4 and throws.
    int32_t entry = 4 + EntrySize() * (static_cast<int32_t>(col) - GetFirstCol());
    // Entries end where the last-column field starts.
    if (entry < 4 || !HasBytes(entry, EntrySize() + 2))
        throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
    return entry;
}

std::unique_ptr<TCellRecord> TMultipleValueRecord::CellAt(uint16_t col) const {
    // The factory makes the class of each id, and CellId names a cell class.
    std::unique_ptr<TCellRecord> cell(static_cast<TCellRecord*>(NewRecordObject(CellId()).release()));
    FillCell(col, *cell);
    return cell;
}

TCellRecord& TMultipleValueRecord::CellAt(uint16_t col, TScratchRecords& scratch) const {
    auto& cell = static_cast<TCellRecord&>(scratch.For(CellId()));
    // Continues left from an earlier use of the scratch object are dropped before it is refilled.
    cell.DropContinues();
    FillCell(col, cell);
    return cell;
}

void TMulRKRecord::FillCell(uint16_t col, TCellRecord& cell) const {
    int32_t entry = EntryOffset(col);
    cell.Create(kRecRk, 10);
    cell.SetRowIndex(GetRow());
    cell.SetColIndex(col);
    uint8_t bytes[6];
    // A MULRK entry is the XF word followed by the RK value, the same layout the cell has from
    // byte 4, so one copy sets both.
    ReadData(bytes, entry, 6);
    cell.WriteData(bytes, 4, 6);
}

void TMulBlankRecord::FillCell(uint16_t col, TCellRecord& cell) const {
    int32_t entry = EntryOffset(col);
    cell.Create(kRecBlank, 6);
    cell.SetRowIndex(GetRow());
    cell.SetColIndex(col);
    cell.SetXF(GetWord(entry));
}

}  // namespace pelsora
