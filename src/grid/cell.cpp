#include "grid/cell.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/number_text.h"

namespace pelsora {

TZcCell::TZcCell(const TZcCell& other) : number_(0) {
    CopyFrom(other);
}

TZcCell& TZcCell::operator=(const TZcCell& other) {
    if (this != &other) {
        FreeText();
        CopyFrom(other);
    }
    return *this;
}

TZcCell::TZcCell(TZcCell&& other) noexcept
    : number_(other.number_),
      extra_(std::move(other.extra_)),
      styleId_(other.styleId_),
      fontId_(other.fontId_),
      type_(other.type_),
      cellType_(other.cellType_),
      exists_(other.exists_) {
    if (type_ == zvtString || type_ == zvtFormula)
        text_ = other.text_;
    other.type_ = zvtNull;
    other.number_ = 0;
}

TZcCell& TZcCell::operator=(TZcCell&& other) noexcept {
    if (this != &other) {
        FreeText();
        type_ = other.type_;
        if (type_ == zvtString || type_ == zvtFormula)
            text_ = other.text_;
        else
            number_ = other.number_;
        extra_ = std::move(other.extra_);
        styleId_ = other.styleId_;
        fontId_ = other.fontId_;
        cellType_ = other.cellType_;
        exists_ = other.exists_;
        other.type_ = zvtNull;
        other.number_ = 0;
    }
    return *this;
}

void TZcCell::CopyFrom(const TZcCell& other) {
    type_ = zvtNull;
    number_ = 0;
    if (other.type_ == zvtString || other.type_ == zvtFormula) {
        StoreText(other.TextView());
        type_ = other.type_;
    } else {
        number_ = other.number_;
        type_ = other.type_;
    }
    extra_ = other.extra_ ? std::make_unique<TZcCellExtra>(*other.extra_) : nullptr;
    styleId_ = other.styleId_;
    fontId_ = other.fontId_;
    cellType_ = other.cellType_;
    exists_ = other.exists_;
}

void TZcCell::FreeText() {
    if (type_ == zvtString || type_ == zvtFormula) {
        std::free(text_);
        type_ = zvtNull;
        number_ = 0;
    }
}

void TZcCell::StoreText(std::u16string_view v) {
    size_t bytes = offsetof(TextBlock, Chars) + sizeof(char16_t) * (v.size() ? v.size() : 1);
    auto* block = static_cast<TextBlock*>(std::malloc(bytes));
    if (!block)
        throw std::bad_alloc();
    block->Length = static_cast<uint32_t>(v.size());
    if (!v.empty())
        std::memcpy(block->Chars, v.data(), v.size() * sizeof(char16_t));
    text_ = block;
}

std::u16string_view TZcCell::TextView() const {
    if (type_ != zvtString && type_ != zvtFormula)
        return {};
    return {text_->Chars, text_->Length};
}

std::u16string TZcCell::AsString() const {
    switch (type_) {
        case zvtNull:
            return {};
        case zvtNumber:
            return NumberToText16(number_);
        case zvtInteger: {
            std::string s = std::to_string(integer_);
            return std::u16string(s.begin(), s.end());
        }
        case zvtString:
        case zvtFormula:
            return std::u16string(TextView());
    }
    return {};
}

double TZcCell::AsFloat() const {
    switch (type_) {
        case zvtNull:
            return 0;
        case zvtNumber:
            return number_;
        case zvtInteger:
            return integer_;
        case zvtString:
        case zvtFormula: {
            double v;
            if (!ParseFloat(TextView(), v))
                throw EConvertError("'" + std::string(TextView().begin(), TextView().end()) +
                                    "' is not a valid floating point value");
            return v;
        }
    }
    return 0;
}

int32_t TZcCell::AsInteger() const {
    switch (type_) {
        case zvtNull:
            return 0;
        case zvtInteger:
            return integer_;
        case zvtNumber:
            if (std::isfinite(number_) && number_ == std::floor(number_) && number_ >= -2147483648.0 &&
                number_ <= 2147483647.0)
                return static_cast<int32_t>(number_);
            break;
        case zvtString:
        case zvtFormula: {
            int32_t v;
            if (ParseInteger(TextView(), v))
                return v;
            break;
        }
    }
    throw EConvertError("not a valid integer value");
}

TZcValue TZcCell::Value() const {
    switch (type_) {
        case zvtNull:
            return TZcValue::Null();
        case zvtNumber:
            return TZcValue::FromNumber(number_);
        case zvtInteger:
            return TZcValue::FromInteger(integer_);
        case zvtString:
            return TZcValue::FromString(std::u16string(TextView()));
        case zvtFormula:
            return TZcValue::FromFormula(std::u16string(TextView()));
    }
    return {};
}

void TZcCell::SetNull() {
    FreeText();
    type_ = zvtNull;
    number_ = 0;
}

void TZcCell::SetNumber(double v) {
    FreeText();
    type_ = zvtNumber;
    number_ = v;
}

void TZcCell::SetInteger(int32_t v) {
    FreeText();
    number_ = 0;
    type_ = zvtInteger;
    integer_ = v;
}

void TZcCell::SetString(std::u16string_view v) {
    if (v.empty()) {
        SetNull();
        return;
    }
    std::u16string copy(v);  // v may point into this cell's own text
    FreeText();
    StoreText(copy);
    type_ = zvtString;
}

void TZcCell::SetFormula(std::u16string_view v) {
    std::u16string copy(v);
    FreeText();
    StoreText(copy);
    type_ = zvtFormula;
}

void TZcCell::SetValue(const TZcValue& v) {
    switch (v.Type) {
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

std::u16string_view Trim(std::u16string_view t) {
    while (!t.empty() && t.front() <= u' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() <= u' ')
        t.remove_suffix(1);
    return t;
}

}  // namespace

bool ParseInteger(std::u16string_view text, int32_t& out) {
    text = Trim(text);
    if (text.empty())
        return false;
    bool negative = false;
    size_t i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch < u'0' || ch > u'9')
            return false;
        v = v * 10 + (ch - u'0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseFloat(std::u16string_view text, double& out) {
    text = Trim(text);
    if (text.empty() || text.size() > 64)
        return false;
    std::string ascii;
    for (char16_t ch : text) {
        if (!((ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-' || ch == u'+' || ch == u'e' ||
              ch == u'E'))
            return false;
        ascii += static_cast<char>(ch);
    }
    return TextToNumber(ascii, out);
}

}  // namespace pelsora
