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
    bits_ = static_cast<uint8_t>(other.bits_ & ~kTypeMask);
    styleId_ = other.styleId_;
    if (other.font_ == kBoxedFont) {
        Box& box = MakeBox();
        box.FontId = other.box_->FontId;
        if (other.box_->Extra)
            box.Extra = std::make_unique<TZcCellExtra>(*other.box_->Extra);
    } else {
        font_ = other.font_;
    }
    if (other.HasText())
        StoreText(other.TextView());
    else
        Val() = other.Val();
    SetType(other.ValueType());
}

void TZcCell::TakeFrom(TZcCell& other) {
    payload_ = other.payload_;  // the box pointer when boxed: both are 8 bytes of the same union
    styleId_ = other.styleId_;
    bits_ = other.bits_;
    font_ = other.font_;
    other.payload_.Number = 0;
    other.bits_ = static_cast<uint8_t>(other.bits_ & ~kTypeMask);
    other.font_ = 0;
}

TZcCell::Box& TZcCell::MakeBox() {
    if (font_ == kBoxedFont)
        return *box_;
    auto* box = new Box;
    box->Value = payload_;
    box->FontId = font_;
    box_ = box;
    font_ = kBoxedFont;
    return *box;
}

// A box holding neither a large font id nor extra data goes back into the cell.
void TZcCell::UnboxIfPlain() {
    if (font_ != kBoxedFont || box_->FontId >= kBoxedFont || box_->Extra)
        return;
    Box* box = box_;
    payload_ = box->Value;
    font_ = static_cast<uint8_t>(box->FontId);
    delete box;
}

void TZcCell::SetFontId(uint32_t id) {
    if (font_ == kBoxedFont) {
        box_->FontId = id;
        UnboxIfPlain();
    } else if (id < kBoxedFont) {
        font_ = static_cast<uint8_t>(id);
    } else {
        MakeBox().FontId = id;
    }
}

TZcCellExtra& TZcCell::MutableExtra() {
    Box& box = MakeBox();
    if (!box.Extra)
        box.Extra = std::make_unique<TZcCellExtra>();
    return *box.Extra;
}

void TZcCell::FreeText() {
    if (HasText()) {
        std::free(Val().Text);
        SetType(zvtNull);
        Val().Number = 0;
    }
}

void TZcCell::Release() {
    FreeText();
    if (font_ == kBoxedFont) {
        Box* box = box_;
        payload_.Number = 0;
        font_ = 0;
        delete box;
    }
}

TZcCell::TextBlock* TZcCell::NewTextBlock(size_t length) {
    size_t bytes = offsetof(TextBlock, Chars) + sizeof(char16_t) * (length ? length : 1);
    auto* block = static_cast<TextBlock*>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    block->Length = static_cast<uint32_t>(length);
    return block;
}

void TZcCell::StoreText(std::u16string_view v) {
    TextBlock* block = NewTextBlock(v.size());
    if (!v.empty())
        std::memcpy(block->Chars, v.data(), v.size() * sizeof(char16_t));
    Val().Text = block;
}

std::u16string_view TZcCell::TextView() const {
    if (!HasText())
        return {};
    const TextBlock* text = Val().Text;
    return {text->Chars, text->Length};
}

std::u16string TZcCell::AsString() const {
    switch (ValueType()) {
        case zvtNull:
            return {};
        case zvtNumber:
            return NumberToText16(Val().Number);
        case zvtInteger: {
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
    FreeText();
    SetType(zvtNull);
    Val().Number = 0;
}

void TZcCell::SetNumber(double v) {
    FreeText();
    SetType(zvtNumber);
    Val().Number = v;
}

void TZcCell::SetInteger(int32_t v) {
    FreeText();
    Val().Number = 0;
    SetType(zvtInteger);
    Val().Integer = v;
}

void TZcCell::SetString(std::u16string_view v) {
    if (v.empty()) {
        SetNull();
        return;
    }
    // v may point into this cell's own text: the new block is filled before the old one goes.
    TextBlock* old = HasText() ? Val().Text : nullptr;
    StoreText(v);
    std::free(old);
    SetType(zvtString);
}

char16_t* TZcCell::SetStringOfLength(size_t length) {
    TextBlock* block = NewTextBlock(length);
    FreeText();
    Val().Text = block;
    SetType(zvtString);
    return block->Chars;
}

void TZcCell::SetFormula(std::u16string_view v) {
    TextBlock* old = HasText() ? Val().Text : nullptr;
    StoreText(v);
    std::free(old);
    SetType(zvtFormula);
}

void TZcCell::SetBoolean(bool v) {
    FreeText();
    SetType(zvtBoolean);
    Val().Integer = v ? 1 : 0;
}

void TZcCell::SetError(uint8_t code) {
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
    for (const TErrorName& e : kErrorNames)
        if (e.Code == code)
            return e.Text;
    return u"#N/A";
}

bool ErrorValueCode(std::u16string_view text, uint8_t& code) {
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
static_assert(sizeof(pelsora::TZcCell) == 16, "a cell is 16 bytes");
