/*
 * Builds FORMULA records for writing together with the records that follow them: an ARRAY record
 * for the first cell of an array formula and a STRING record for a text result. Make checks the
 * sizes and fills the fixed head, SetArray adds the ARRAY part, and WriteTo emits FORMULA, then
 * ARRAY, then STRING with any CONTINUE records. ArrayPartTokens gives the other cells of an array
 * range their tExp token list.
 */
#include "xls/formula_cell.h"

#include <algorithm>

#include "platform/file_error.h"
#include "platform/messages.h"
#include "xls/record_ids.h"
#include "xls/writer.h"

namespace pelsora {

namespace {

// 2+2+2+8+2+4+2 = 22 bytes, which puts the result at offset 6, the options at 14 and the token
// length at 20.
constexpr size_t kFormulaHead = 22;  // row, column, XF, result, options, unused u32, token length
// 2+2+1+1+2+4+2 = 14 bytes, which puts the options at 6 and the token length at 12.
constexpr size_t kArrayHead = 14;    // range, options, unused u32, token length

}  // namespace

bool FormulaFitsRecord(size_t tokenBytes) {
    // With an 8224-byte record body, up to 8202 token bytes fit.
    return tokenBytes <= kMaxRecordBody - kFormulaHead;
}

std::unique_ptr<TFormulaCellRecord> TFormulaCellRecord::Make(uint16_t row, uint16_t col, uint16_t xf,
                                                             const TFormulaResult& result, uint16_t options,
                                                             std::span<const uint8_t> tokens,
                                                             uint16_t tokenLength) {
    // tokenLength may be shorter than tokens because the tArray constant data follows the token
    // list; it can never be longer.
    if (!FormulaFitsRecord(tokens.size()) || tokenLength > tokens.size())
        throw EFileError(InvalidRecordText(kRecFormula), TFileErrorKind::SaveFailed);
    auto r = std::make_unique<TFormulaCellRecord>();
    // The body holds the head plus every token byte, including the tArray constants.
    r->Create(kRecFormula, static_cast<int32_t>(kFormulaHead + tokens.size()));
    r->SetRowIndex(row);
    r->SetColIndex(col);
    r->SetXF(xf);
    // A result other than a number: its kind in byte 6, its value in byte 8, 0xFFFF in bytes 12-13
    // (no double has those high bytes).
    switch (result.Kind) {
        case TFormulaResult::TKind::Number:
            r->SetDouble(6, result.Number);
            break;
        case TFormulaResult::TKind::Text:
            r->SetByte(6, 0);
            // The text is kept here only for the STRING record that WriteTo emits.
            r->textResult_ = true;
            r->text_ = result.Text;
            break;
        case TFormulaResult::TKind::Boolean:
            r->SetByte(6, 1);
            r->SetByte(8, result.Code ? 1 : 0);
            break;
        case TFormulaResult::TKind::Error:
            r->SetByte(6, 2);
            r->SetByte(8, result.Code);
            break;
        case TFormulaResult::TKind::EmptyText:
            r->SetByte(6, 3);
            break;
    }
    if (result.Kind != TFormulaResult::TKind::Number)
        r->SetWord(12, 0xFFFF);
    r->SetWord(14, options);
    r->SetWord(20, tokenLength);
    if (!tokens.empty())
        r->WriteData(tokens.data(), static_cast<int32_t>(kFormulaHead), static_cast<int32_t>(tokens.size()));
    r->AfterRead();
    return r;
}

void TFormulaCellRecord::SetArray(const TArrayRange& range, uint16_t options, std::span<const uint8_t> tokens,
                                  uint16_t tokenLength) {
    // Uses the same limit as FormulaFitsRecord, but with the 14-byte ARRAY head.
    if (tokens.size() > kMaxRecordBody - kArrayHead || tokenLength > tokens.size())
        throw EFileError(InvalidRecordText(kRecArray), TFileErrorKind::SaveFailed);
    array_ = std::make_unique<TXlsRecord>();
    array_->Create(kRecArray, static_cast<int32_t>(kArrayHead + tokens.size()));
    array_->SetWord(0, range.FirstRow);
    array_->SetWord(2, range.LastRow);
    array_->SetByte(4, range.FirstCol);
    array_->SetByte(5, range.LastCol);
    array_->SetWord(6, options);
    array_->SetWord(12, tokenLength);
    if (!tokens.empty())
        array_->WriteData(tokens.data(), static_cast<int32_t>(kArrayHead),
                          static_cast<int32_t>(tokens.size()));
}

void TFormulaCellRecord::WriteTo(TXlsWriter& writer) {
    writer.WriteRecord(*this);
    if (array_)
        writer.WriteRecord(*array_);
    if (!textResult_)
        return;
    // STRING: u16 character count, option byte, characters: one byte each only when all are ASCII,
    // since a reader without a CODEPAGE record (ours among them) reads single bytes in its code page.
    const bool wide = std::any_of(text_.begin(), text_.end(), [](char16_t c) { return c > 0x7F; });
    const size_t unit = wide ? 2 : 1;
    // Counts above 65535 are capped because the count is a u16; the characters beyond the cap are
    // not written.
    const size_t count = std::min<size_t>(text_.size(), 0xFFFF);
    size_t done = 0;
    bool first = true;
    // A do-while, so an empty text still writes one STRING with a count of 0 and 3 bytes of body.
    do {
        size_t head = first ? 3 : 1;
        // For 5000 wide characters, the STRING takes (8224-3)/2 = 4110 of them and one CONTINUE
        // takes the remaining 890.
        size_t chars = std::min(count - done, (kMaxRecordBody - head) / unit);
        writer.WriteHeader(first ? kRecString : kRecContinue, static_cast<uint16_t>(head + chars * unit));
        if (first)
            writer.WriteWord(static_cast<uint16_t>(count));
        // Every CONTINUE repeats the option byte, while only the first record carries the count.
        writer.WriteByte(wide ? 0x01 : 0x00);
        for (size_t i = done; i < done + chars; ++i) {
            if (wide)
                writer.WriteWord(static_cast<uint16_t>(text_[i]));
            else
                writer.WriteByte(static_cast<uint8_t>(text_[i]));
        }
        done += chars;
        first = false;
    } while (done < count);
}

std::vector<uint8_t> ArrayPartTokens(uint16_t firstRow, uint16_t firstCol) {
    // Row and column are stored little-endian, so row 300 and column 2 give 01 2C 01 02 00.
    return {0x01, static_cast<uint8_t>(firstRow), static_cast<uint8_t>(firstRow >> 8),
            static_cast<uint8_t>(firstCol), static_cast<uint8_t>(firstCol >> 8)};
}

}  // namespace pelsora
