#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grid/cell_text.h"
#include "grid/formula.h"

namespace pelsora {

// zvtBoolean and zvtError are the booleans and error values of spreadsheets (TRUE, #N/A): shown, and
// compared, by the text spreadsheets show for them.
enum TZcCellValueType : uint8_t {
    zvtNull,
    zvtNumber,
    zvtString,
    zvtFormula,
    zvtInteger,
    zvtBoolean,
    zvtError
};

// The error values by their BIFF codes (BOOLERR, a FORMULA's error result).
inline constexpr uint8_t kErrorNull = 0x00;   // #NULL!
inline constexpr uint8_t kErrorDiv0 = 0x07;   // #DIV/0!
inline constexpr uint8_t kErrorValue = 0x0F;  // #VALUE!
inline constexpr uint8_t kErrorRef = 0x17;    // #REF!
inline constexpr uint8_t kErrorName = 0x1D;   // #NAME?
inline constexpr uint8_t kErrorNum = 0x24;    // #NUM! (also what a NaN is saved as)
inline constexpr uint8_t kErrorNA = 0x2A;     // #N/A

// The text of an error code as spreadsheets show it; "#N/A" for a code that names no error.
std::u16string_view ErrorValueText(uint8_t code);
// The code of an error text ("#DIV/0!"); false for any other text.
bool ErrorValueCode(std::u16string_view text, uint8_t& code);

// Whether a zvtFormula cell's text is a formula a workbook can hold ("=SUM(A1:A3)": an "=" and more),
// as a formula read without its calculated result is kept; other formula texts are saved as values.
inline bool IsFormulaText(std::u16string_view text) {
    return text.size() >= 2 && text[0] == u'=';
}

enum TZcCellType : uint8_t {
    cellDefault,
    cellTextBox,
    cellCheckBox,
    cellRadioBox,
    cellComboBox,
    cellNumberSpin,
    cellChart,
    cellEllipsisBtn,
    cellImageBox,
    cellCalendar,
    cellCurrency,
    cellDropDownList,
};

// A typed value, as `Value` reads and writes it.
struct TZcValue {
    TZcCellValueType Type = zvtNull;
    double Number = 0;    // zvtNumber
    int32_t Integer = 0;  // zvtInteger; 1 or 0 for zvtBoolean; the error code for zvtError
    std::u16string Text;  // zvtString; the formula text for zvtFormula

    static TZcValue Null() { return {}; }
    static TZcValue FromNumber(double v) { return {zvtNumber, v, 0, {}}; }
    static TZcValue FromInteger(int32_t v) { return {zvtInteger, 0, v, {}}; }
    static TZcValue FromString(std::u16string v) { return {zvtString, 0, 0, std::move(v)}; }
    static TZcValue FromFormula(std::u16string v) { return {zvtFormula, 0, 0, std::move(v)}; }
    static TZcValue FromBoolean(bool v) { return {zvtBoolean, 0, v ? 1 : 0, {}}; }
    static TZcValue FromError(uint8_t code) { return {zvtError, 0, code, {}}; }
    bool operator==(const TZcValue&) const = default;
};

// Raised by AsInteger/AsFloat when a text is not a number. what() is UTF-8.
class EConvertError : public std::runtime_error {
  public:
    explicit EConvertError(const std::string& m) : std::runtime_error(m) {}
};

// Rarely used per-cell data, allocated only for the cells that have it.
struct TZcCellExtra {
    std::vector<std::u16string> Items;  // drop-down and combo-box list items
    std::u16string Tag, Hint, Postil, Name;
    // Check-box, radio-box and combo-box settings carried by grid documents.
    std::u16string Caption, GroupName;
    int32_t ItemIndex = -1;
    int32_t DropDownRows = 8;
    int32_t ButtonColumns = 1;
    bool AllowTyping = false;
    bool Empty() const {
        return Items.empty() && Tag.empty() && Hint.empty() && Postil.empty() && Name.empty() &&
               Caption.empty() && GroupName.empty() && ItemIndex == -1 && DropDownRows == 8 &&
               ButtonColumns == 1 && !AllowTyping;
    }
};

// The stored form of one cell, 16 bytes: the value (a number, or a pointer to the text's block, which
// the cell may share with other cells and their copies: TZcText), the style id, the column the cell sits in
// within its row's storage, the value and cell kinds, and the font id when it is below kBoxedFont. A cell
// with a larger font id, with extra data or with a formula (all rare next to plain values) keeps its value,
// font id, extra data and formula in a box on the heap: one block whose tail holds the formula's text and
// tokens.
//
// A formula is kept beside the cached value; any value setter drops it (a cell given a new value no
// longer holds what its formula computed), style and font changes keep it, copies carry it. A
// zvtFormula value (a formula read without a cached value) is a formula too: HasFormula and
// FormulaText report its text, and a formula set on such a cell takes its place there.
class TZcCell {
  public:
    TZcCell() = default;
    // Copies and assignments carry the value, style, font, kind and extra data, never the column:
    // assigning to a stored cell leaves it where it is.
    TZcCell(const TZcCell& other);
    TZcCell& operator=(const TZcCell& other);
    TZcCell(TZcCell&& other) noexcept;
    TZcCell& operator=(TZcCell&& other) noexcept;
    ~TZcCell() { Release(); }

    bool Exists() const { return (bits_ & kExistsBit) != 0; }
    TZcCellValueType ValueType() const { return static_cast<TZcCellValueType>(bits_ & kTypeMask); }
    TZcCellType CellType() const { return static_cast<TZcCellType>((bits_ >> kKindShift) & kKindMask); }
    uint32_t StyleId() const { return styleId_; }
    uint32_t FontId() const { return font_ == kBoxedFont ? box_->FontId : font_; }
    const TZcCellExtra* Extra() const { return font_ == kBoxedFont ? box_->Extra : nullptr; }

    // Text of the value: empty for zvtNull, the number as General shows it, the formula text, TRUE or
    // FALSE, the error's text. A boolean or an error converts to a number as its text does (not at all).
    std::u16string AsString() const;
    std::u16string_view TextView() const;  // zvtString and zvtFormula only; empty otherwise
    // The same text as one other cells can be given, sharing this cell's block.
    TZcText SharedText() const;
    double AsFloat() const;     // throws EConvertError for a text that is no number
    int32_t AsInteger() const;  // 0 when empty; throws EConvertError when not a whole number
    TZcValue Value() const;

    void SetNull();
    void SetNumber(double v) {
        // A cell holding no text and nothing boxed (a new one) takes the number in place.
        if (font_ != kBoxedFont && !HasText()) {
            SetType(zvtNumber);
            payload_.Number = v;
            return;
        }
        ReplaceWithNumber(v);
    }
    void SetInteger(int32_t v);
    void SetString(std::u16string_view v);  // the empty text makes the cell empty
    // The same, the cell sharing the text's block: a text many cells hold is stored once.
    void SetString(const TZcText& v);
    // Makes the value a text of length (> 0) characters and returns them to be written, for a reader
    // that decodes a text straight into the cell; they hold nothing defined until written.
    char16_t* SetStringOfLength(size_t length);
    // For a reader filling the cells of a grid that no other thread reaches yet: this cell takes the
    // text from holds (a zvtString value the reader set in that grid), the two sharing its block as
    // SetString(from.SharedText()) would make them, its use counted without the synchronised add a
    // TZcText pays. False, this cell unchanged, when from holds no text.
    bool ShareStringOf(const TZcCell& from);
    void SetFormula(std::u16string_view v);
    void SetBoolean(bool v);
    void SetError(uint8_t code);
    void SetValue(const TZcValue& v);

    // The kept formula, or a zvtFormula value's formula text.
    bool HasFormula() const {
        return HasKeptFormula() || (ValueType() == zvtFormula && IsFormulaText(TextView()));
    }
    // A formula kept beside the value by SetCellFormula (not a zvtFormula value's text alone).
    bool HasKeptFormula() const { return font_ == kBoxedFont && HoldsFormula(*box_); }
    // Empty when none. A formula kept as its tokens alone has its text made here each time.
    std::u16string FormulaText() const;
    TZcFormula Formula() const;  // empty when none
    // Formula() without the text of a formula kept as its tokens alone (Text then empty, the tokens
    // need no table of a workbook): for a writer that wants the text only when it cannot use those.
    TZcFormula StoredFormula() const;
    // Keeps f beside the value, which a reader sets first. An empty text clears the formula; a text or
    // token list longer than kMaxFormulaLength is not kept (false), the value stays.
    bool SetCellFormula(TZcFormula f);
    // Keeps a formula as its BIFF8 tokens alone (cce bytes of tokens, then their extra data), for
    // tokens RenderBiff8Formula turns into text: a formula read from an .xls costs its token bytes
    // only. False (nothing kept) for an empty list or one longer than kMaxFormulaLength.
    bool SetCellFormulaTokens(std::span<const uint8_t> bytes, uint16_t cce);
    void ClearFormula();
    static constexpr size_t kMaxFormulaLength = 0xFFFF;

    // For a reader filling cells it holds from EnsureCell: the grid's TZcCellRef setters do the same
    // and also tell the view.
    void SetStyleId(uint32_t id) { styleId_ = id; }
    void SetFontId(uint32_t id) {
        if (font_ != kBoxedFont && id < kBoxedFont)
            font_ = static_cast<uint8_t>(id);
        else
            SetBoxedFontId(id);
    }

  private:
    friend class TDezeDataGrid;
    friend class TZcCellRef;
    friend class TZcRowCells;
    union Payload {
        double Number;
        int32_t Integer;
        TZcTextBlock* Text;
    };
    // Plain bytes (moved by realloc), made and freed by MakeBox and Release; a formula's bytes follow
    // it: FormulaHead, the array range when IsArray, the text, the tokens. A formula with tokens and
    // no text is kept as its tokens alone; neither: no formula.
    struct Box {
        Payload Value;
        TZcCellExtra* Extra;  // owned
        uint32_t FontId;
        uint16_t FormulaLength;  // characters of the formula text
        uint16_t Biff8Length;    // bytes of the BIFF8 tokens and extra data
    };
    static bool HoldsFormula(const Box& box) { return box.FormulaLength != 0 || box.Biff8Length != 0; }
    struct FormulaHead {
        uint16_t Biff8Size;
        uint8_t IsArray;
        uint8_t Unused;
    };
    struct ArrayRange {
        int32_t Left, Top, Right, Bottom;
    };
    static constexpr uint8_t kTypeMask = 0x07;
    static constexpr int kKindShift = 3;
    static constexpr uint8_t kKindMask = 0x0F;
    static constexpr uint8_t kExistsBit = 0x80;
    static constexpr uint8_t kBoxedFont = 0xFF;

    Payload& Val() { return font_ == kBoxedFont ? box_->Value : payload_; }
    const Payload& Val() const { return font_ == kBoxedFont ? box_->Value : payload_; }
    bool HasText() const { return ValueType() == zvtString || ValueType() == zvtFormula; }
    void SetType(TZcCellValueType t) { bits_ = static_cast<uint8_t>((bits_ & ~kTypeMask) | t); }
    void SetCellType(TZcCellType t) {
        bits_ = static_cast<uint8_t>((bits_ & ~(kKindMask << kKindShift)) | ((t & kKindMask) << kKindShift));
    }
    void MarkExists() { bits_ |= kExistsBit; }
    void ReplaceWithNumber(double v);  // SetNumber over a text, a formula or a box
    void SetBoxedFontId(uint32_t id);  // SetFontId for a boxed cell or a font id of kBoxedFont or more
    TZcCellExtra& MutableExtra();
    void FreeText();
    void Release();  // frees the text and the box
    void SetTextBlock(TZcTextBlock* block, TZcCellValueType type);
    void CopyFrom(const TZcCell& other);
    void TakeFrom(TZcCell& other);
    Box& MakeBox();
    void UnboxIfPlain();
    static size_t FormulaBytes(const Box& box);
    const FormulaHead* Head() const { return reinterpret_cast<const FormulaHead*>(box_ + 1); }
    const ArrayRange* Range() const;
    const char16_t* FormulaChars() const;
    void DropFormula() {
        if (HasKeptFormula())
            ClearFormula();
    }
    struct FormulaParts {
        std::u16string_view Text;
        std::span<const uint8_t> Biff8;
        uint16_t Biff8Size = 0;
        const TZcFormula* Array = nullptr;  // the range when an array formula
    };
    bool StoreFormula(const FormulaParts& f);

    union {
        Payload payload_{0.0};
        Box* box_;  // when font_ is kBoxedFont
    };
    uint32_t styleId_ = 0;  // 0: no style of its own
    uint16_t col_ = 0;      // the column, kept by the row storage
    uint8_t bits_ = 0;      // value type (3 bits), cell kind (4 bits), exists (top bit)
    uint8_t font_ = 0;      // the font id (0: the grid's font applies), or kBoxedFont
};

// Parses a whole decimal number with optional blanks around it and a sign.
bool ParseInteger(std::u16string_view text, int32_t& out);
bool ParseFloat(std::u16string_view text, double& out);

}  // namespace pelsora
