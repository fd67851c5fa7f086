/*
 * Implements the 16-byte TZcCell: its copies and moves, the heap box it grows into, the formula
 * packed into the box's tail, and the typed value setters and readers. A cell keeps its value and
 * font id inline until it needs a font id of kBoxedFont or more, extra data or a formula. MakeBox
 * or StoreFormula then moves the payload into a malloc'd Box, and font_ becomes kBoxedFont, the
 * sign that box_ rather than payload_ holds the value. UnboxIfPlain and ClearFormula move it back
 * once none of those remain. Text blocks are counted and shared between cells through
 * TZcTextBlock::Share and Drop, and errors map to their spreadsheet texts through one table.
 */
#include "grid/cell.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/number_grammar.h"
#include "platform/number_text.h"

namespace pelsora {

TZcCell::TZcCell(const TZcCell& other) {
    CopyFrom(other);
}

// Self-assignment is skipped because Release would free the text and box that CopyFrom then reads.
// Otherwise Release empties this cell first, so CopyFrom always starts from an unboxed cell.
TZcCell& TZcCell::operator=(const TZcCell& other) {
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

TZcCell::TZcCell(TZcCell&& other) noexcept {
    TakeFrom(other);
}

// TakeFrom leaves other with no type, font 0 and a zero payload, so its later Release frees
// nothing this cell now owns.
TZcCell& TZcCell::operator=(TZcCell&& other) noexcept {
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

void TZcCell::CopyFrom(const TZcCell& other) {
    payload_.Number = 0;
    font_ = 0;
    // Copies the other cell's kind and exists bits, with the type bits cleared until the value is
    // in place; col_ is not touched.
    bits_ = static_cast<uint8_t>(other.bits_ & ~kTypeMask);
    styleId_ = other.styleId_;
    // A boxed source is copied with one memcpy of the box plus its formula tail, so the text,
    // tokens and array range come along. The copied Value and Extra pointers are then cleared, so
    // the new box never points at the source's text block or extra data before they are shared or
    // deep-copied below.
    if (other.font_ == kBoxedFont) {
        const Box& from = *other.box_;
        size_t bytes = sizeof(Box) + FormulaBytes(from);
        auto* box = static_cast<Box*>(std::malloc(bytes));
        if (!box)
            throw std::bad_alloc();
        std::memcpy(box, &from, bytes);
        box->Value.Number = 0;
        box->Extra = nullptr;
        box_ = box;
        font_ = kBoxedFont;
        if (from.Extra)
            box->Extra = new TZcCellExtra(*from.Extra);
    } else {
        font_ = other.font_;
    }
    // A text is shared by counting one more use of the source's block, not by copying characters.
    // Val() already resolves to the new box when boxed.
    if (other.HasText())
        Val().Text = TZcTextBlock::Share(other.Val().Text);
    else
        Val() = other.Val();
    SetType(other.ValueType());
}

void TZcCell::TakeFrom(TZcCell& other) {
    // The box pointer moves with the payload, so the box changes owner without being copied.
    payload_ = other.payload_;  // the box pointer when boxed: both are 8 bytes of the same union
    styleId_ = other.styleId_;
    bits_ = other.bits_;
    font_ = other.font_;
    other.payload_.Number = 0;
    // Only the type bits are cleared, so other keeps its kind and exists bits but holds no value.
    other.bits_ = static_cast<uint8_t>(other.bits_ & ~kTypeMask);
    other.font_ = 0;
}

// Size of the tail behind a box. For example, a non-array formula with 5 characters and 12 token
// bytes takes 4 + 10 + 12 = 26 bytes, because FormulaHead is 4 bytes; an array formula adds the
// 16-byte ArrayRange.
size_t TZcCell::FormulaBytes(const Box& box) {
    if (!HoldsFormula(box))
        return 0;
    // The tail starts right after the Box itself.
    auto* head = reinterpret_cast<const FormulaHead*>(&box + 1);
    return sizeof(FormulaHead) + (head->IsArray ? sizeof(ArrayRange) : 0) +
           sizeof(char16_t) * box.FormulaLength + box.Biff8Length;
}

// Meaningful only when Head()->IsArray; the range sits right after the head.
const TZcCell::ArrayRange* TZcCell::Range() const {
    return reinterpret_cast<const ArrayRange*>(Head() + 1);
}

// When the formula has no text (FormulaLength 0), this points straight at the tokens.
const char16_t* TZcCell::FormulaChars() const {
    auto* at = reinterpret_cast<const char*>(Head() + 1);
    if (Head()->IsArray)
        at += sizeof(ArrayRange);
    return reinterpret_cast<const char16_t*>(at);
}

// The new box has no formula tail, so it is only sizeof(Box) bytes, and the inline payload and
// font id move into it. An already boxed cell is returned as it is.
TZcCell::Box& TZcCell::MakeBox() {
    if (font_ == kBoxedFont)
        return *box_;
    auto* box = static_cast<Box*>(std::malloc(sizeof(Box)));
    if (!box)
        throw std::bad_alloc();
    box->Value = payload_;
    box->Extra = nullptr;
    box->FontId = font_;
    box->FormulaLength = 0;
    box->Biff8Length = 0;
    box_ = box;
    font_ = kBoxedFont;
    return *box;
}

// A box holding neither a large font id, extra data nor a formula goes back into the cell.
void TZcCell::UnboxIfPlain() {
    // A FontId of kBoxedFont or more cannot be kept in font_, because 0xFF is the boxed marker, so
    // such a box stays.
    if (font_ != kBoxedFont || box_->FontId >= kBoxedFont || box_->Extra || HoldsFormula(*box_))
        return;
    Box* box = box_;
    payload_ = box->Value;
    font_ = static_cast<uint8_t>(box->FontId);
    std::free(box);
}

// For example, id 300 on an unboxed cell makes a box, and so does id 0xFF. A boxed cell set back
// to id 2, with no extra data and no formula, is unboxed again.
void TZcCell::SetBoxedFontId(uint32_t id) {
    if (font_ == kBoxedFont) {
        box_->FontId = id;
        UnboxIfPlain();
    } else if (id < kBoxedFont) {
        font_ = static_cast<uint8_t>(id);
    } else {
        MakeBox().FontId = id;
    }
}

// Boxes the cell even when the caller writes nothing into the extra data. The box stays until
// Release, because UnboxIfPlain keeps any box whose Extra is set.
TZcCellExtra& TZcCell::MutableExtra() {
    Box& box = MakeBox();
    if (!box.Extra)
        box.Extra = new TZcCellExtra();
    return *box.Extra;
}

std::u16string TZcCell::FormulaText() const {
    if (HasKeptFormula()) {
        if (box_->FormulaLength)
            return {FormulaChars(), box_->FormulaLength};
        // A formula kept as tokens alone is rendered from its Biff8Length bytes on each call, with
        // Biff8Size as the count of token bytes before their extra data.
        auto* tokens = reinterpret_cast<const uint8_t*>(FormulaChars());
        return RenderBiff8Formula({tokens, box_->Biff8Length}, Head()->Biff8Size);
    }
    if (ValueType() == zvtFormula && IsFormulaText(TextView()))
        return std::u16string(TextView());
    return {};
}

TZcFormula TZcCell::Formula() const {
    TZcFormula f = StoredFormula();
    // StoredFormula leaves Text empty for a formula kept as tokens alone, so the rendered text is
    // filled in here.
    if (f.Text.empty() && HasKeptFormula())
        f.Text = FormulaText();
    return f;
}

TZcFormula TZcCell::StoredFormula() const {
    TZcFormula f;
    // With no kept formula there are no tokens, only the text of a zvtFormula value, when it has
    // one.
    if (!HasKeptFormula()) {
        f.Text = FormulaText();
        return f;
    }
    f.Text.assign(FormulaChars(), box_->FormulaLength);
    const FormulaHead* head = Head();
    // The tokens follow the FormulaLength characters of text.
    auto* tokens = reinterpret_cast<const uint8_t*>(FormulaChars() + box_->FormulaLength);
    f.Biff8.assign(tokens, tokens + box_->Biff8Length);
    f.Biff8Size = head->Biff8Size;
    if (head->IsArray) {
        const ArrayRange* r = Range();
        f.IsArray = true;
        f.ArrayLeft = r->Left;
        f.ArrayTop = r->Top;
        f.ArrayRight = r->Right;
        f.ArrayBottom = r->Bottom;
    }
    return f;
}

bool TZcCell::SetCellFormula(TZcFormula f) {
    if (f.Text.empty()) {
        ClearFormula();
        return true;
    }
    // FormulaLength is a uint16_t, so a text longer than 0xFFFF characters cannot be kept.
    if (f.Text.size() > kMaxFormulaLength)
        return false;
    // For example, Biff8Size 20 over 12 token bytes makes the tokens unusable, so they are cleared
    // and only the text is stored.
    if (f.Biff8.size() > kMaxFormulaLength || f.Biff8Size > f.Biff8.size()) {
        f.Biff8.clear();  // tokens that do not fit are not kept; the text is
        f.Biff8Size = 0;
    }
    return StoreFormula({f.Text, f.Biff8, f.Biff8Size, f.IsArray ? &f : nullptr});
}

bool TZcCell::SetCellFormulaTokens(std::span<const uint8_t> bytes, uint16_t cce) {
    if (bytes.empty() || bytes.size() > kMaxFormulaLength || cce > bytes.size())
        return false;
    return StoreFormula({{}, bytes, cce, nullptr});
}

bool TZcCell::StoreFormula(const FormulaParts& f) {
    // The header carries the current value, extra data and font, from the box when boxed, into the
    // new block. The box's old formula lengths are overwritten below.
    Box header{payload_, nullptr, font_, 0, 0};
    if (font_ == kBoxedFont)
        header = *box_;
    // For example, an array formula with 7 characters and no tokens takes 4 + 16 + 14 = 34 bytes
    // after the Box.
    size_t tail = sizeof(FormulaHead) + (f.Array ? sizeof(ArrayRange) : 0) +
                  sizeof(char16_t) * f.Text.size() + f.Biff8.size();
    auto* box = static_cast<Box*>(std::malloc(sizeof(Box) + tail));
    if (!box)
        throw std::bad_alloc();
    *box = header;
    box->FormulaLength = static_cast<uint16_t>(f.Text.size());
    box->Biff8Length = static_cast<uint16_t>(f.Biff8.size());
    auto* head = reinterpret_cast<FormulaHead*>(box + 1);
    *head = FormulaHead{f.Biff8Size, static_cast<uint8_t>(f.Array ? 1 : 0), 0};
    auto* at = reinterpret_cast<char*>(head + 1);
    if (f.Array) {
        ArrayRange r{f.Array->ArrayLeft, f.Array->ArrayTop, f.Array->ArrayRight, f.Array->ArrayBottom};
        std::memcpy(at, &r, sizeof r);
        at += sizeof r;
    }
    if (!f.Text.empty())
        std::memcpy(at, f.Text.data(), sizeof(char16_t) * f.Text.size());
    at += sizeof(char16_t) * f.Text.size();
    if (!f.Biff8.empty())
        std::memcpy(at, f.Biff8.data(), f.Biff8.size());
    // The parts may have been this cell's own: the old box goes once they are copied.
    if (font_ == kBoxedFont)
        std::free(box_);
    box_ = box;
    font_ = kBoxedFont;
    return true;
}

void TZcCell::ClearFormula() {
    if (!HasKeptFormula())
        return;
    // With both lengths at zero, HoldsFormula is false, so UnboxIfPlain may free the box.
    box_->FormulaLength = 0;
    box_->Biff8Length = 0;
    UnboxIfPlain();
    // A box kept for its font or extra data is shrunk to drop the tail. If realloc fails, the
    // larger block stays in use, and it is still valid.
    if (font_ == kBoxedFont) {
        if (void* smaller = std::realloc(box_, sizeof(Box)))
            box_ = static_cast<Box*>(smaller);
    }
}

void TZcCell::FreeText() {
    if (HasText()) {
        // Val() reads the box's value when boxed, so this drops the one use this cell holds,
        // wherever it is stored.
        TZcTextBlock::Drop(Val().Text);
        SetType(zvtNull);
        Val().Number = 0;
    }
}

void TZcCell::Release() {
    FreeText();
    if (font_ == kBoxedFont) {
        // The pointer is saved first because payload_ shares its storage with box_. Zeroing
        // payload_ and font_ makes a second Release do nothing.
        Box* box = box_;
        payload_.Number = 0;
        font_ = 0;
        delete box->Extra;
        std::free(box);
    }
}

// The new block is made before the old text and a formula go: it may be a copy of either.
void TZcCell::SetTextBlock(TZcTextBlock* block, TZcCellValueType type) {
    TZcTextBlock* old = HasText() ? Val().Text : nullptr;
    Val().Text = block;
    SetType(type);
    TZcTextBlock::Drop(old);
    DropFormula();
}

std::u16string_view TZcCell::TextView() const {
    if (!HasText())
        return {};
    return Val().Text->View();
}

TZcText TZcCell::SharedText() const {
    TZcText text;
    if (HasText())
        text.block_ = TZcTextBlock::Share(Val().Text);
    return text;
}

std::u16string TZcCell::AsString() const {
    switch (ValueType()) {
        case zvtNull:
            return {};
        case zvtNumber:
            return NumberToText16(Val().Number);
        case zvtInteger: {
            // The digits of to_string are ASCII, so widening each char gives the same UTF-16 text.
            std::string s = std::to_string(Val().Integer);
            return std::u16string(s.begin(), s.end());
        }
        case zvtString:
        case zvtFormula:
            return std::u16string(TextView());
        case zvtBoolean:
            return Val().Integer ? u"TRUE" : u"FALSE";
        case zvtError:
            return std::u16string(ErrorValueText(static_cast<uint8_t>(Val().Integer)));
    }
    return {};
}

double TZcCell::AsFloat() const {
    switch (ValueType()) {
        case zvtNull:
            return 0;
        case zvtNumber:
            return Val().Number;
        case zvtInteger:
            return Val().Integer;
        case zvtString:
        case zvtFormula: {
            double v;
            // An unparsable text throws, and so do booleans and errors below, with their shown
            // text, such as TRUE or #N/A, in the message.
            if (!ParseFloat(TextView(), v))
                throw EConvertError("'" + std::string(TextView().begin(), TextView().end()) +
                                    "' is not a valid floating point value");
            return v;
        }
        case zvtBoolean:
        case zvtError: {
            std::u16string text = AsString();
            throw EConvertError("'" + std::string(text.begin(), text.end()) +
                                "' is not a valid floating point value");
        }
    }
    return 0;
}

int32_t TZcCell::AsInteger() const {
    switch (ValueType()) {
        case zvtNull:
            return 0;
        case zvtInteger:
            return Val().Integer;
        case zvtNumber: {
            double number = Val().Number;
            // Only whole, finite numbers within int32_t convert. For example, 3.0 gives 3, while
            // 3.5 and 2147483648.0 throw.
            if (std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0 &&
                number <= 2147483647.0)
                return static_cast<int32_t>(number);
            break;
        }
        case zvtString:
        case zvtFormula: {
            int32_t v;
            if (ParseInteger(TextView(), v))
                return v;
            break;
        }
        case zvtBoolean:
        case zvtError:
            break;
    }
    throw EConvertError("not a valid integer value");
}

TZcValue TZcCell::Value() const {
    switch (ValueType()) {
        case zvtNull:
            return TZcValue::Null();
        case zvtNumber:
            return TZcValue::FromNumber(Val().Number);
        case zvtInteger:
            return TZcValue::FromInteger(Val().Integer);
        case zvtString:
            return TZcValue::FromString(std::u16string(TextView()));
        case zvtFormula:
            return TZcValue::FromFormula(std::u16string(TextView()));
        case zvtBoolean:
            return TZcValue::FromBoolean(Val().Integer != 0);
        case zvtError:
            return TZcValue::FromError(static_cast<uint8_t>(Val().Integer));
    }
    return {};
}

void TZcCell::SetNull() {
    DropFormula();
    FreeText();
    SetType(zvtNull);
    Val().Number = 0;
}

void TZcCell::ReplaceWithNumber(double v) {
    DropFormula();
    FreeText();
    SetType(zvtNumber);
    Val().Number = v;
}

void TZcCell::SetInteger(int32_t v) {
    DropFormula();
    FreeText();
    // Zeroes all 8 payload bytes before the 4-byte Integer is written, so no bytes of an earlier
    // double stay behind it.
    Val().Number = 0;
    SetType(zvtInteger);
    Val().Integer = v;
}

void TZcCell::SetString(std::u16string_view v) {
    if (v.empty()) {
        SetNull();
        return;
    }
    // v may point into this cell's own text or formula: the new block is filled before they go.
    SetTextBlock(TZcTextBlock::Of(v), zvtString);
}

void TZcCell::SetString(const TZcText& v) {
    if (v.Empty()) {
        SetNull();
        return;
    }
    SetTextBlock(TZcTextBlock::Share(v.block_), zvtString);
}

char16_t* TZcCell::SetStringOfLength(size_t length) {
    DropFormula();
    // The block is made before the old text goes, so when New throws, the cell keeps its old text,
    // with its formula already dropped.
    TZcTextBlock* block = TZcTextBlock::New(length);
    FreeText();
    Val().Text = block;
    SetType(zvtString);
    return block->Data();
}

bool TZcCell::ShareStringOf(const TZcCell& from) {
    // Only a zvtString source shares; a zvtFormula text, or this cell itself, gives false.
    if (from.ValueType() != zvtString || &from == this)
        return false;
    TZcTextBlock* block = from.Val().Text;
    // Only this thread reaches the block (the caller's promise): a plain read and write count the use.
    const uint16_t uses = block->Uses.load(std::memory_order_relaxed);
    // A block already at kMaxUses is not counted further: this cell gets its own copy of the
    // characters instead.
    if (uses >= TZcTextBlock::kMaxUses) {
        block = TZcTextBlock::Of(block->View());
    } else {
        block->Uses.store(static_cast<uint16_t>(uses + 1), std::memory_order_relaxed);
    }
    SetTextBlock(block, zvtString);
    return true;
}

void TZcCell::SetFormula(std::u16string_view v) {
    SetTextBlock(TZcTextBlock::Of(v), zvtFormula);
}

void TZcCell::SetBoolean(bool v) {
    DropFormula();
    FreeText();
    SetType(zvtBoolean);
    Val().Integer = v ? 1 : 0;
}

void TZcCell::SetError(uint8_t code) {
    DropFormula();
    FreeText();
    SetType(zvtError);
    Val().Integer = code;
}

void TZcCell::SetValue(const TZcValue& v) {
    switch (v.Type) {
        case zvtBoolean:
            SetBoolean(v.Integer != 0);
            break;
        case zvtError:
            SetError(static_cast<uint8_t>(v.Integer));
            break;
        case zvtNull:
            SetNull();
            break;
        case zvtNumber:
            SetNumber(v.Number);
            break;
        case zvtInteger:
            SetInteger(v.Integer);
            break;
        case zvtFormula:
            SetFormula(v.Text);
            break;
        case zvtString:
            // Only an "=" followed by at least one character becomes a formula value. "=A1" goes
            // to SetFormula, while "=" alone stays a string.
            if (v.Text.size() >= 2 && v.Text[0] == u'=')
                SetFormula(v.Text);
            else
                SetString(v.Text);
            break;
    }
}

namespace {

struct TErrorName {
    uint8_t Code;
    std::u16string_view Text;
};

constexpr TErrorName kErrorNames[] = {
    {kErrorNull, u"#NULL!"}, {kErrorDiv0, u"#DIV/0!"}, {kErrorValue, u"#VALUE!"}, {kErrorRef, u"#REF!"},
    {kErrorName, u"#NAME?"}, {kErrorNum, u"#NUM!"},    {kErrorNA, u"#N/A"},
};

}  // namespace

std::u16string_view ErrorValueText(uint8_t code) {
    // A code missing from the table, such as 0x01, shows as "#N/A", which ErrorValueCode reads
    // back as kErrorNA.
    for (const TErrorName& e : kErrorNames)
        if (e.Code == code)
            return e.Text;
    return u"#N/A";
}

bool ErrorValueCode(std::u16string_view text, uint8_t& code) {
    // The match is exact, so "#n/a" or "#N/A " gives false.
    for (const TErrorName& e : kErrorNames) {
        if (e.Text == text) {
            code = e.Code;
            return true;
        }
    }
    return false;
}

// The cell dialects of platform/number_grammar.h.
bool ParseInteger(std::u16string_view text, int32_t& out) {
    return ReadCellInteger(text, out);
}

bool ParseFloat(std::u16string_view text, double& out) {
    return ReadCellNumber(text, out);
}

}  // namespace pelsora
// 8 payload bytes (the box pointer shares them), 4 for the style, 2 for the column and 1 each for
// the bits and font make 16.
static_assert(sizeof(pelsora::TZcCell) == 16, "a cell is 16 bytes");
