#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

enum TZcCellValueType : uint8_t { zvtNull, zvtNumber, zvtString, zvtFormula, zvtInteger };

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
    int32_t Integer = 0;  // zvtInteger
    std::u16string Text;  // zvtString; the formula text for zvtFormula

    static TZcValue Null() { return {}; }
    static TZcValue FromNumber(double v) { return {zvtNumber, v, 0, {}}; }
    static TZcValue FromInteger(int32_t v) { return {zvtInteger, 0, v, {}}; }
    static TZcValue FromString(std::u16string v) { return {zvtString, 0, 0, std::move(v)}; }
    static TZcValue FromFormula(std::u16string v) { return {zvtFormula, 0, 0, std::move(v)}; }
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

// The stored form of one cell: 32 bytes plus the text, which has one heap block of its own.
class TZcCell {
  public:
    TZcCell() = default;
    TZcCell(const TZcCell& other);
    TZcCell& operator=(const TZcCell& other);
    TZcCell(TZcCell&& other) noexcept;
    TZcCell& operator=(TZcCell&& other) noexcept;
    ~TZcCell() { FreeText(); }

    bool Exists() const { return exists_; }
    TZcCellValueType ValueType() const { return type_; }
    TZcCellType CellType() const { return cellType_; }
    uint32_t StyleId() const { return styleId_; }
    uint32_t FontId() const { return fontId_; }
    const TZcCellExtra* Extra() const { return extra_.get(); }

    // Text of the value: empty for zvtNull, the number as General shows it, the formula text.
    std::u16string AsString() const;
    std::u16string_view TextView() const;  // zvtString and zvtFormula only; empty otherwise
    double AsFloat() const;                // throws EConvertError for a text that is no number
    int32_t AsInteger() const;             // 0 when empty; throws EConvertError when not a whole number
    TZcValue Value() const;

    void SetNull();
    void SetNumber(double v);
    void SetInteger(int32_t v);
    void SetString(std::u16string_view v);  // the empty text makes the cell empty
    void SetFormula(std::u16string_view v);
    void SetValue(const TZcValue& v);

  private:
    friend class TDezeDataGrid;
    friend class TZcCellRef;
    struct TextBlock {
        uint32_t Length;
        char16_t Chars[1];
    };
    void FreeText();
    void StoreText(std::u16string_view v);
    void CopyFrom(const TZcCell& other);

    union {
        double number_ = 0;
        int32_t integer_;
        TextBlock* text_;
    };
    std::unique_ptr<TZcCellExtra> extra_;
    uint32_t styleId_ = 0;  // 0: no style of its own
    uint32_t fontId_ = 0;   // 0: no font of its own (the grid's font applies)
    TZcCellValueType type_ = zvtNull;
    TZcCellType cellType_ = cellDefault;
    bool exists_ = false;
};

// Parses a whole decimal number with optional blanks around it and a sign.
bool ParseInteger(std::u16string_view text, int32_t& out);
bool ParseFloat(std::u16string_view text, double& out);

}  // namespace pelsora
