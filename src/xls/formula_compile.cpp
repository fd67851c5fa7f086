#include "xls/formula_compile.h"

#include <cmath>
#include <cstring>

#include "platform/formula_tokens.h"
#include "xls/formula_text.h"

namespace pelsora {
namespace {

constexpr int kMaxRows = 65536;  // BIFF8 sheet: rows 1..65536, columns A..IV
constexpr int kMaxCols = 256;
constexpr size_t kMaxText = 255;  // tStr keeps its character count in a byte
constexpr int kMaxArgs = 30;      // tFuncVar's argument count
constexpr int kMaxDepth = 100;    // nested parentheses and calls; deeper texts are not compiled

// Token ids of the reference class; the value class adds 0x20.
constexpr uint8_t kClassValue = 0x20;
constexpr uint8_t tAdd = 0x03, tSub = 0x04, tMul = 0x05, tDiv = 0x06, tPower = 0x07, tConcat = 0x08;
constexpr uint8_t tLT = 0x09, tLE = 0x0A, tEQ = 0x0B, tGE = 0x0C, tGT = 0x0D, tNE = 0x0E;
constexpr uint8_t tIsect = 0x0F, tUnion = 0x10, tRange = 0x11, tUplus = 0x12, tUminus = 0x13;
constexpr uint8_t tPercent = 0x14, tParen = 0x15, tMissArg = 0x16, tStr = 0x17, tAttr = 0x19;
constexpr uint8_t tErr = 0x1C, tBool = 0x1D, tInt = 0x1E, tNum = 0x1F;
constexpr uint8_t tFunc = 0x21, tFuncVar = 0x22, tRef = 0x24, tArea = 0x25, tRef3d = 0x3A, tArea3d = 0x3B;

// Functions whose result depends on more than their arguments: Excel marks their formulas to be
// recalculated on every load (tAttrVolatile and the FORMULA's fAlwaysCalc).
bool IsVolatileFunction(int index) {
    switch (index) {
        case 63:   // RAND
        case 74:   // NOW
        case 78:   // OFFSET
        case 125:  // CELL
        case 148:  // INDIRECT
        case 221:  // TODAY
        case 244:  // INFO
            return true;
        default:
            return false;
    }
}

// Functions that return a reference, so that a range or a reference argument can take their result.
bool ReturnsReference(int index) {
    return index == 1 || index == 29 || index == 78 || index == 100 ||
           index == 148;  // IF INDEX OFFSET CHOOSE INDIRECT
}

bool SameName(std::u16string_view text, const char* name) {
    size_t n = std::strlen(name);
    if (text.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(name[i]))
            return false;
    }
    return true;
}

int FunctionIndex(std::u16string_view name) {
    for (int i = 0; i < kFormulaFunctionCount; ++i) {
        const char* n = FormulaFunction(i)->name;
        if (n[0] >= '0' && n[0] <= '9')
            continue;  // table slots without a function of their own
        if (SameName(name, n))
            return i;
    }
    return -1;
}

int ErrorCode(std::u16string_view text) {
    static constexpr uint8_t kCodes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    for (uint8_t code : kCodes)
        if (SameName(text, ErrorText(code).c_str()))
            return code;
    return -1;
}

// The bytes of a column field: the column with bit 14 set where the column is relative and bit 15
// where the row is.
uint16_t ColumnField(const TFormulaCell& c) {
    return static_cast<uint16_t>(c.Col | (c.ColAbsolute ? 0 : 0x4000) | (c.RowAbsolute ? 0 : 0x8000));
}

using Kind = TFormulaTokenKind;
using Op = TFormulaOperator;

// A recursive descent over the shared tokenizer's tokens (blanks dropped), writing the tokens in
// reverse Polish order as it goes.
class TFormulaCompiler {
  public:
    TFormulaCompiler(std::u16string_view text, const FormulaSheetResolver& sheets, TCompiledFormula& out)
        : sheets_(sheets), out_(out) {
        for (TFormulaToken& t : TokenizeFormula(text, TFormulaLimits{kMaxRows, kMaxCols}))
            if (t.Kind != Kind::Space)
                tokens_.push_back(std::move(t));
    }

    bool Run() {
        out_.Tokens.clear();
        out_.Volatile = false;
        if (!Expression(kClassValue) || pos_ != tokens_.size() || out_.Tokens.size() > kMaxFormulaTokenBytes)
            return false;
        if (out_.Volatile)
            out_.Tokens.insert(out_.Tokens.begin(), {tAttr, 0x01, 0x00, 0x00});
        return out_.Tokens.size() <= kMaxFormulaTokenBytes;
    }

  private:
    const TFormulaToken* Peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
    bool TakeKind(Kind kind) {
        if (!Peek() || Peek()->Kind != kind)
            return false;
        ++pos_;
        return true;
    }
    // The operator at the current token when it is one of ops; Op::None otherwise.
    Op TakeOperator(std::initializer_list<Op> ops) {
        const TFormulaToken* t = Peek();
        if (!t || t->Kind != Kind::Operator)
            return Op::None;
        for (Op op : ops)
            if (t->Op == op) {
                ++pos_;
                return op;
            }
        return Op::None;
    }

    void Emit(uint8_t b) { out_.Tokens.push_back(b); }
    void EmitWord(uint16_t w) {
        Emit(static_cast<uint8_t>(w));
        Emit(static_cast<uint8_t>(w >> 8));
    }

    // One level of left-associative binary operators; cls is the class the context takes
    // (kClassValue for operands of operators, 0 for references).
    template <typename Next>
    bool Binary(uint8_t cls, std::initializer_list<std::pair<Op, uint8_t>> ops, Next next) {
        size_t start = out_.Tokens.size();
        if (!next(cls))
            return false;
        for (;;) {
            const TFormulaToken* t = Peek();
            uint8_t id = 0;
            if (t && t->Kind == Kind::Operator)
                for (auto [op, token] : ops)
                    if (t->Op == op)
                        id = token;
            if (!id)
                return true;
            ++pos_;
            ValueOperand(start);
            if (!next(kClassValue))
                return false;
            Emit(id);
        }
    }

    // ---- the grammar, lowest precedence first ----
    bool Expression(uint8_t cls) {
        if (++depth_ > kMaxDepth)
            return false;
        bool ok = Binary(cls,
                         {{Op::Equal, tEQ},
                          {Op::NotEqual, tNE},
                          {Op::Less, tLT},
                          {Op::Greater, tGT},
                          {Op::LessEq, tLE},
                          {Op::GreaterEq, tGE}},
                         [this](uint8_t c) { return Concatenation(c); });
        --depth_;
        return ok;
    }
    bool Concatenation(uint8_t cls) {
        return Binary(cls, {{Op::Concat, tConcat}}, [this](uint8_t c) { return Additive(c); });
    }
    bool Additive(uint8_t cls) {
        return Binary(cls, {{Op::Add, tAdd}, {Op::Subtract, tSub}},
                      [this](uint8_t c) { return Multiplicative(c); });
    }
    bool Multiplicative(uint8_t cls) {
        return Binary(cls, {{Op::Multiply, tMul}, {Op::Divide, tDiv}},
                      [this](uint8_t c) { return Power(c); });
    }
    // ^ is left-associative in spreadsheets: 2^3^2 is 64.
    bool Power(uint8_t cls) {
        return Binary(cls, {{Op::Power, tPower}}, [this](uint8_t c) { return Percent(c); });
    }

    bool Percent(uint8_t cls) {
        size_t start = out_.Tokens.size();
        if (!Unary(cls))
            return false;
        while (TakeOperator({Op::Percent}) != Op::None) {
            ValueOperand(start);
            Emit(tPercent);
        }
        return true;
    }

    // Negation binds tighter than ^ and %: -2^2 is 4.
    bool Unary(uint8_t cls) {
        Op op = TakeOperator({Op::Minus, Op::Plus});
        if (op == Op::None)
            return Union(cls);
        if (++depth_ > kMaxDepth || !Unary(kClassValue))
            return false;
        --depth_;
        Emit(op == Op::Minus ? tUminus : tUplus);
        return true;
    }

    // The reference operators join references: their operands keep the reference class.
    bool Union(uint8_t cls) {
        return ReferenceOperators(cls, Op::Union, tUnion, [this](uint8_t c) { return Intersection(c); });
    }
    bool Intersection(uint8_t cls) {
        return ReferenceOperators(cls, Op::Intersect, tIsect, [this](uint8_t c) { return RangeOperator(c); });
    }
    bool RangeOperator(uint8_t cls) {
        return ReferenceOperators(cls, Op::Range, tRange, [this](uint8_t c) { return Primary(c); });
    }

    template <typename Next>
    bool ReferenceOperators(uint8_t cls, Op op, uint8_t id, Next next) {
        size_t start = out_.Tokens.size();
        if (!next(cls))
            return false;
        bool joined = false;
        while (TakeOperator({op}) != Op::None) {
            if (!joined)
                ReferenceOperand(start);
            joined = true;
            if (!next(0))
                return false;
            Emit(id);
        }
        return true;
    }

    // A lone reference or call from start on, found to be an operand of an arithmetic operator,
    // takes the value class, as Excel writes it.
    void ValueOperand(size_t start) {
        if (start < out_.Tokens.size() && OperandSize(out_.Tokens[start]) == out_.Tokens.size() - start)
            out_.Tokens[start] = static_cast<uint8_t>(out_.Tokens[start] + kClassValue);
    }
    // A lone reference or call from start on, found to be the operand of a reference operator,
    // takes the reference class.
    void ReferenceOperand(size_t start) {
        if (start >= out_.Tokens.size())
            return;
        uint8_t id = out_.Tokens[start];
        if (id >= 0x40 && id < 0x60 &&
            OperandSize(static_cast<uint8_t>(id - kClassValue)) == out_.Tokens.size() - start)
            out_.Tokens[start] = static_cast<uint8_t>(id - kClassValue);
    }
    // Size of a reference-class reference or call token; 0 for any other.
    static size_t OperandSize(uint8_t id) {
        switch (id) {
            case tRef:
                return 5;
            case tArea:
                return 9;
            case tRef3d:
                return 7;
            case tArea3d:
                return 11;
            case tFunc:
                return 3;
            case tFuncVar:
                return 4;
            default:
                return 0;
        }
    }

    bool Primary(uint8_t cls) {
        const TFormulaToken* t = Peek();
        if (!t)
            return false;
        ++pos_;
        switch (t->Kind) {
            case Kind::Number:
                return Number(t->Number);
            case Kind::String:
                return Closed(*t) && String(t->Value);
            case Kind::Boolean:
                Emit(tBool);
                Emit(t->Boolean ? 1 : 0);
                return true;
            case Kind::Error: {
                int code = ErrorCode(t->Value);
                if (t->SheetQualified || code < 0)
                    return false;
                Emit(tErr);
                Emit(static_cast<uint8_t>(code));
                return true;
            }
            case Kind::Reference:
                return Reference(*t, cls);
            case Kind::Function:
                return Call(t->Value, cls);
            case Kind::Open: {
                if (++depth_ > kMaxDepth || !Expression(cls) || !TakeKind(Kind::Close))
                    return false;
                --depth_;
                Emit(tParen);
                return true;
            }
            default:
                // Defined names, array constants and what starts no operand.
                return false;
        }
    }

    // A string the text does not close runs to its end; the tokenizer takes it, the compiler not:
    // a closed one spells each quote of its value twice between its own two.
    static bool Closed(const TFormulaToken& t) {
        size_t quotes = 0;
        for (char16_t c : t.Value)
            quotes += c == u'"';
        return t.Length == 2 + t.Value.size() + quotes;
    }

    bool Number(double value) {
        if (!std::isfinite(value))
            return false;
        if (value == std::floor(value) && value >= 0 && value <= 65535) {
            Emit(tInt);
            EmitWord(static_cast<uint16_t>(value));
            return true;
        }
        Emit(tNum);
        uint8_t bytes[8];
        std::memcpy(bytes, &value, sizeof bytes);
        for (uint8_t b : bytes)
            Emit(b);
        return true;
    }

    // tStr: character count (a byte), option byte, then the characters.
    bool String(const std::u16string& s) {
        if (s.size() > kMaxText)
            return false;
        bool wide = false;  // single bytes only for ASCII, as in the STRING record
        for (char16_t ch : s)
            wide |= ch > 0x7F;
        Emit(tStr);
        Emit(static_cast<uint8_t>(s.size()));
        Emit(wide ? 0x01 : 0x00);
        for (char16_t ch : s) {
            Emit(static_cast<uint8_t>(ch));
            if (wide)
                Emit(static_cast<uint8_t>(ch >> 8));
        }
        return true;
    }

    bool Reference(const TFormulaToken& t, uint8_t cls) {
        int externSheet = -1;
        if (t.SheetQualified) {
            if (!t.Book.empty() || t.Sheet.empty() || !sheets_)
                return false;
            externSheet = sheets_(t.Sheet, t.LastSheet.empty() ? t.Sheet : t.LastSheet);
            if (externSheet < 0 || externSheet > 0xFFFF)
                return false;
        }
        TFormulaCell first = t.First, last = t.Last;
        switch (t.Shape) {
            case TFormulaRefShape::Cell:
                Emit(static_cast<uint8_t>((externSheet >= 0 ? tRef3d : tRef) + cls));
                if (externSheet >= 0)
                    EmitWord(static_cast<uint16_t>(externSheet));
                EmitWord(static_cast<uint16_t>(first.Row));
                EmitWord(ColumnField(first));
                return true;
            case TFormulaRefShape::Columns:  // A:C is A1:C65536
                first.Row = 0, last.Row = kMaxRows - 1;
                first.RowAbsolute = last.RowAbsolute = true;
                break;
            case TFormulaRefShape::Rows:  // 1:3 is A1:IV3
                first.Col = 0, last.Col = kMaxCols - 1;
                first.ColAbsolute = last.ColAbsolute = true;
                break;
            case TFormulaRefShape::Area:
                break;
        }
        if (first.Row < 0 || last.Row < 0 || first.Col < 0 || last.Col < 0)
            return false;
        Emit(static_cast<uint8_t>((externSheet >= 0 ? tArea3d : tArea) + cls));
        if (externSheet >= 0)
            EmitWord(static_cast<uint16_t>(externSheet));
        EmitWord(static_cast<uint16_t>(first.Row));
        EmitWord(static_cast<uint16_t>(last.Row));
        EmitWord(ColumnField(first));
        EmitWord(ColumnField(last));
        return true;
    }

    // After the function token (its "(" included): arguments separated by ",", up to ")". An empty
    // argument is tMissArg.
    bool Call(const std::u16string& name, uint8_t cls) {
        int index = FunctionIndex(name);
        if (index < 0 || ++depth_ > kMaxDepth)
            return false;
        int count = 0;
        if (!TakeKind(Kind::Close)) {
            for (;;) {
                const TFormulaToken* t = Peek();
                if (t && (t->Kind == Kind::ArgSeparator || t->Kind == Kind::Close))
                    Emit(tMissArg);
                else if (!Expression(0))
                    return false;
                ++count;
                if (TakeKind(Kind::Close))
                    break;
                if (!TakeKind(Kind::ArgSeparator))
                    return false;
            }
        }
        --depth_;
        const TFormulaFunction& f = *FormulaFunction(index);
        if (count < f.minArgs || count > f.maxArgs || count > kMaxArgs)
            return false;
        uint8_t callCls = cls == 0 && ReturnsReference(index) ? 0 : kClassValue;
        if (f.minArgs == f.maxArgs) {
            Emit(static_cast<uint8_t>(tFunc + callCls));
            EmitWord(static_cast<uint16_t>(index));
        } else {
            Emit(static_cast<uint8_t>(tFuncVar + callCls));
            Emit(static_cast<uint8_t>(count));
            EmitWord(static_cast<uint16_t>(index));
        }
        out_.Volatile |= IsVolatileFunction(index);
        return true;
    }

    std::vector<TFormulaToken> tokens_;
    const FormulaSheetResolver& sheets_;
    TCompiledFormula& out_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Walks a token list; visit(id, position) is called for each token with its class folded into
// the reference class ids (0x20..0x3F). False when a token runs past the list or is unknown.
template <typename Visit>
bool WalkTokens(std::span<const uint8_t> bytes, size_t length, Visit visit) {
    if (length > bytes.size())
        return false;
    size_t pos = 0;
    auto word = [&](size_t at) { return static_cast<size_t>(bytes[at] | bytes[at + 1] << 8); };
    while (pos < length) {
        uint8_t raw = bytes[pos];
        uint8_t id = raw >= 0x40 && raw < 0x80 ? static_cast<uint8_t>((raw & 0x1F) | 0x20) : raw;
        size_t size = 0;
        if (id >= 0x03 && id <= 0x16)
            size = 1;
        else
            switch (id) {
                case 0x01:
                case 0x02:
                case 0x23:
                case 0x24:
                case 0x2A:
                case 0x2C:
                    size = 5;
                    break;
                case 0x17:
                    if (pos + 3 > length)
                        return false;
                    size = 3 + static_cast<size_t>(bytes[pos + 1]) * ((bytes[pos + 2] & 0x01) ? 2 : 1);
                    break;
                case 0x19:
                    if (pos + 4 > length)
                        return false;
                    size = (bytes[pos + 1] & 0x04) ? 4 + 2 * (word(pos + 2) + 1) : 4;
                    break;
                case 0x1C:
                case 0x1D:
                    size = 2;
                    break;
                case 0x1E:
                case 0x21:
                case 0x29:
                    size = 3;
                    break;
                case 0x1F:
                case 0x25:
                case 0x2B:
                case 0x2D:
                    size = 9;
                    break;
                case 0x20:
                    size = 8;
                    break;
                case 0x22:
                    size = 4;
                    break;
                case 0x26:
                case 0x27:
                case 0x28:
                case 0x39:
                case 0x3A:
                case 0x3C:
                    size = 7;
                    break;
                case 0x3B:
                case 0x3D:
                    size = 11;
                    break;
                default:
                    return false;
            }
        if (size > length - pos)
            return false;
        if (!visit(id, pos))
            return false;
        pos += size;
    }
    return true;
}

}  // namespace

bool CompileFormula(std::u16string_view text, const FormulaSheetResolver& sheets, TCompiledFormula& out) {
    return TFormulaCompiler(text, sheets, out).Run();
}

bool TokensStandAlone(std::span<const uint8_t> tokens, size_t tokenLength) {
    return WalkTokens(tokens, tokenLength, [](uint8_t id, size_t) {
        switch (id) {
            case 0x01:  // tExp
            case 0x02:  // tTbl
            case 0x23:  // tName
            case 0x2C:  // tRefN
            case 0x2D:  // tAreaN
            case 0x39:  // tNameX
            case 0x3A:  // tRef3d
            case 0x3B:  // tArea3d
            case 0x3C:  // tRefErr3d
            case 0x3D:  // tAreaErr3d
                return false;
            default:
                return true;
        }
    });
}

bool TokensVolatile(std::span<const uint8_t> tokens, size_t tokenLength) {
    bool found = false;
    WalkTokens(tokens, tokenLength, [&](uint8_t id, size_t pos) {
        if (id == 0x19 && (tokens[pos + 1] & 0x01))
            found = true;
        else if (id == 0x21 && IsVolatileFunction(tokens[pos + 1] | tokens[pos + 2] << 8))
            found = true;
        else if (id == 0x22 && IsVolatileFunction(tokens[pos + 2] | tokens[pos + 3] << 8))
            found = true;
        return true;
    });
    return found;
}

}  // namespace pelsora
