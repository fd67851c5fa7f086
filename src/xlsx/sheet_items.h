#pragma once
// The rows of a sheet as items, in document order: made where the XML is parsed (on a worker thread
// when the sheet is parsed in fragments) and applied to a grid by the sheet import. Nothing here
// knows the grid: a sheet's XML can be turned into items and looked at on its own.
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/message_text.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"
#include "xlsx/rich_text.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

// An ISO 8601 date-time ("2024-02-29T18:00:30.5") as a serial number, a time of day alone
// ("10:10:10") as the fraction of a day; false when unreadable. Read with from_chars, so that a
// decimal comma in the process's locale changes nothing.
bool IsoToSerial(std::string_view text, bool date1904, double& out);

// What the rows of a sheet say, in document order: made where the XML is parsed (on a worker thread
// when the sheet is parsed in fragments) and applied to the grid on the importing thread, which
// alone knows where a row or cell without a reference goes.
struct TSheetItem {
    enum TKind : uint8_t { kRow, kCell, kElement, kError };
    enum TValue : uint8_t {
        kEmpty,
        kNumber,
        kShared,
        kText,
        kTrue,
        kFalse,
        kErrorValue,
        kFormula
    };  // kText, kErrorValue, kFormula (its text with the "="): Index a text
    TKind Kind = kCell;
    TValue Value = kEmpty;
    bool HasRef = false;        // the row's r or the cell's reference is given
    bool Hidden = false;        // row
    bool CustomHeight = false;  // row
    uint32_t Xf = 0;
    int Col = 0, Row = 0;  // the cell's reference; the row's number (0-based)
    int32_t Formula = -1;  // a cell's <f>: what Formulas holds; -1 none (or its text is the value)
    double Number = 0;     // kNumber; a row's height in points, NaN when it gives none
    int64_t Index = 0;     // kShared: the shared string; kText, kElement, kError: what Texts/Elements hold
};

// A cell's <f>: its text with the "=" (empty in a shared formula's other cells), a shared formula's
// index, an array formula's range or a shared formula's (0-based, inclusive; Left -1 when none).
struct TSheetFormula {
    enum TType : uint8_t { kNormal, kShared, kArray };
    TType Type = kNormal;
    int64_t SharedIndex = -1;
    int Left = -1, Top = -1, Right = -1, Bottom = -1;
    std::u16string Text;
};

static_assert(sizeof(TSheetItem) == 40, "the formula index sits in what was padding");

struct TSheetElement {
    std::string Name;
    std::vector<std::string> Attrs;  // name, value, name, value, ...
};

// Whether items are rows in the plain form writers give them: a row first, every row and cell with its
// reference, each row below the one before, the cells of a row in it and left to right, no formula,
// no index of a shared string below 0. For such items, their first and last row and the highest
// shared string they refer to (-1 none).
struct TRowsForm {
    bool Plain = false;
    int FirstRow = 0, LastRow = 0;
    int64_t MostShared = -1;
};
TRowsForm RowsFormOf(const std::vector<TSheetItem>& items);

struct TSheetItems {
    std::vector<TSheetItem> Items;
    // RowsFormOf(Items) where it was found where the items were made (on the thread that made them).
    std::optional<TRowsForm> Form;
    std::vector<std::u16string> Texts;
    std::vector<TSheetElement> Elements;
    std::vector<TText> Errors;  // "单元格 XFE1 ", "第 0 行"
    std::vector<TSheetFormula> Formulas;

    void Clear() {
        Items.clear();
        Texts.clear();
        Formulas.clear();
        Elements.clear();
        Errors.clear();
        Form.reset();
    }
};

// Parses rows and cells into items. Elements outside cells other than rows and cells are kept for
// the importing thread when recordOthers is set (a fragment's parser); otherwise the owner handles
// them itself.
class TSheetRowsParser : public TXmlHandler {
  public:
    TSheetRowsParser(bool date1904, bool recordOthers) : date1904_(date1904), recordOthers_(recordOthers) {}

    TSheetItems& Items() { return items_; }
    bool InCell() const { return inCell_; }

    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (inCell_)
            CellChild(name, a);
        else if (name == "c")
            StartCell(a);
        else if (name == "row")
            StartRow(a);
        else if (recordOthers_)
            Other(name, a);
    }

    void End(std::string_view name) override {
        if (inCell_) {
            if (name == "c")
                EndCell();
            else
                CellChildEnd(name);
        }
    }

    void Text(std::string_view s) override {
        if (inValue_)
            value_.append(s);
        else if (inFormula_)
            formula_.append(s);
        else if (inInline_)
            inline_.Text(s);
    }

    // For ScanSheetRows, which reads the plain forms of rows straight from their bytes: a row's start
    // tag, and a cell without children or with one <v> (hasValue) of the text value, as the events of
    // the same XML would make them. False for a cell whose reference is refused: its children (none
    // when it has no <v>) would be read as other elements.
    // The attributes of a row's start tag that say something, by their local names; an absent one has
    // no data().
    struct TRowAttrs {
        std::string_view R, Ht, CustomHeight, Hidden, CustomFormat, S;
    };
    void PlainRow(const TRowAttrs& a) { Row(a); }
    bool PlainCell(std::string_view ref, std::string_view style, std::string_view type, bool hasValue,
                   std::string_view value) {
        BeginCell(ref, style, type);
        if (!inCell_)
            return !hasValue;
        hasValue_ = hasValue;
        FinishCell(value);
        return true;
    }

    // A cell item ScanSheetRows made itself, of a cell whose events would make the same item.
    void PlainItem(const TSheetItem& item) { items_.Items.push_back(item); }
    // The row or cell item made last; nullptr when there is none.
    const TSheetItem* LastItem() const { return items_.Items.empty() ? nullptr : &items_.Items.back(); }

    // A cell with an inline string of one run, <is><t>text</t></is>, as its events would make it.
    bool PlainInlineCell(std::string_view ref, std::string_view style, std::string_view type,
                         std::string_view text) {
        BeginCell(ref, style, type);
        if (!inCell_)
            return false;
        hasInline_ = true;
        inline_.Start("t");
        inline_.Text(text);
        inline_.End("t");
        FinishCell({});
        return true;
    }

  private:
    enum TType : uint8_t {
        kTypeNumber,
        kTypeShared,
        kTypeBool,
        kTypeText,
        kTypeDate,
        kTypeInline,
        kTypeError
    };

    void Error(TText what) {
        TSheetItem item;
        item.Kind = TSheetItem::kError;
        item.Index = static_cast<int64_t>(items_.Errors.size());
        items_.Errors.push_back(std::move(what));
        items_.Items.push_back(item);
    }

    void StartRow(const TXmlAttrs& a) {
        auto get = [&](std::string_view name) {
            const char* v = a.Get(name);
            return v ? std::string_view(v) : std::string_view();
        };
        Row({get("r"), get("ht"), get("customHeight"), get("hidden"), get("customFormat"), get("s")});
    }

    static bool True(std::string_view v) { return v.data() && (v == "1" || v == "true"); }

    void Row(const TRowAttrs& a) {
        TSheetItem item;
        item.Kind = TSheetItem::kRow;
        if (a.R.data()) {
            int64_t row = AttrInt(a.R, 0) - 1;
            if (row < 0 || row >= kXlsxMaxRows)
                return Error(TText(TR_FORM("Engine", "第 %1 行"), {std::string(a.R)}));
            item.HasRef = true;
            item.Row = static_cast<int>(row);
        }
        item.Number = std::numeric_limits<double>::quiet_NaN();
        if (a.Ht.data() && !ParseXmlDouble(a.Ht, item.Number))
            item.Number = std::numeric_limits<double>::quiet_NaN();
        item.CustomHeight = True(a.CustomHeight);
        item.Hidden = True(a.Hidden);
        item.Xf = True(a.CustomFormat) && a.S.data() ? static_cast<uint32_t>(AttrInt(a.S, 0)) : 0;
        items_.Items.push_back(item);
    }

    // Cells are most of a sheet: their attributes are read in one pass.
    void StartCell(const TXmlAttrs& a) {
        std::string_view ref, style, type = "n";
        a.ForEach([&](const char* name, std::string_view value) {
            if (name[0] == '\0' || name[1] != '\0')
                return;
            if (name[0] == 'r')
                ref = value;
            else if (name[0] == 's')
                style = value;
            else if (name[0] == 't')
                type = value;
        });
        BeginCell(ref, style, type);
    }

    // A cell's t: any other value than these is a number's.
    static TType TypeOf(std::string_view type) {
        if (type.size() == 1)
            return type[0] == 's'   ? kTypeShared
                   : type[0] == 'b' ? kTypeBool
                   : type[0] == 'e' ? kTypeError
                   : type[0] == 'd' ? kTypeDate
                                    : kTypeNumber;
        return type == "str" ? kTypeText : type == "inlineStr" ? kTypeInline : kTypeNumber;
    }

    // A cell's r, s and t as its attributes give them: an attribute that is absent has no data().
    void BeginCell(std::string_view ref, std::string_view style, std::string_view type) {
        cell_ = TSheetItem();
        if (ref.data()) {
            if (!ParseCellRef(ref, cell_.Col, cell_.Row))
                return Error(TText(TR_FORM("Engine", "单元格 %1 "), {std::string(ref)}));
            cell_.HasRef = true;
        }
        cell_.Xf = style.data() ? static_cast<uint32_t>(AttrInt(style, 0)) : 0;
        type_ = TypeOf(type);
        value_.clear();
        formula_.clear();
        hasValue_ = false;
        hasInline_ = false;
        inFormula_ = false;
        hasFormula_ = false;
        inCell_ = true;
    }

    void CellChild(std::string_view name, const TXmlAttrs& a) {
        if (inInline_) {
            inline_.Start(name);
        } else if (name == "v") {
            inValue_ = true;
            hasValue_ = true;
            value_.clear();
        } else if (name == "f") {
            // A cached result in <v> is the cell's value; the formula text tells an error constant
            // written as a formula, and is the value where no result is cached (see EndCell).
            value_.clear();
            inFormula_ = true;
            hasFormula_ = true;
            FormulaAttrs(a);
        } else if (name == "is") {
            inInline_ = true;
            hasInline_ = true;
        }
    }

    void CellChildEnd(std::string_view name) {
        if (name == "is") {
            inInline_ = false;
        } else if (inInline_) {
            inline_.End(name);
        } else if (name == "v") {
            inValue_ = false;
        } else if (name == "f") {
            value_.clear();
            inFormula_ = false;
        }
    }

    uint32_t AddText(std::u16string text) {
        items_.Texts.push_back(std::move(text));
        return static_cast<uint32_t>(items_.Texts.size() - 1);
    }

    void EndCell() { FinishCell(value_); }

    // The cell begun last, with the text of its <v> (or of what took its place).
    void FinishCell(std::string_view value) {
        inCell_ = false;
        TSheetItem& item = cell_;
        if (type_ == kTypeInline || hasInline_) {
            item.Value = TSheetItem::kText;
            item.Index = AddText(inline_.Take());
        } else if (!formula_.empty() && (!hasValue_ || (value.empty() && type_ == kTypeNumber))) {
            // A formula without a cached result (openpyxl and many report generators write them so,
            // some with an empty <v/>): the cell keeps the formula, as a spreadsheet shows it before
            // calculating. A shared formula's other cells (<f t="shared" si="0"/>) hold no text and
            // stay empty.
            item.Value = TSheetItem::kFormula;
            item.Index = AddText(FormulaText());
        } else if (!hasValue_ || (type_ == kTypeShared && value.empty())) {
            // A shared-string cell with an empty <v/> refers to no string: an empty cell, as other
            // readers take it.
            item.Value = TSheetItem::kEmpty;
        } else if (type_ == kTypeShared) {
            item.Value = TSheetItem::kShared;
            item.Index = AttrInt(value, -1);
        } else if (type_ == kTypeBool) {
            item.Value = value == "1" || value == "true" ? TSheetItem::kTrue : TSheetItem::kFalse;
        } else if (type_ == kTypeError ||
                   (type_ == kTypeText && !value.empty() && value[0] == '#' && formula_ == value)) {
            // An error cell, or the formula that is an error constant with it as its result (how
            // libxlsxwriter, which writes no error cell, and so this program save an error).
            item.Value = TSheetItem::kErrorValue;
            item.Index = AddText(Utf8ToUtf16(value));
            if (formula_ == value)
                hasFormula_ = false;  // the error constant itself, no formula of the workbook
        } else if (type_ == kTypeText) {
            std::u16string text = Utf8ToUtf16(value);
            UnescapeXlsxText(text);
            item.Value = TSheetItem::kText;
            item.Index = AddText(std::move(text));
        } else if (type_ == kTypeDate && IsoToSerial(value, date1904_, item.Number)) {
            item.Value = TSheetItem::kNumber;
        } else if (type_ != kTypeDate && ParseXmlDouble(value, item.Number)) {
            item.Value = TSheetItem::kNumber;
        } else {
            item.Value = TSheetItem::kText;
            item.Index = AddText(Utf8ToUtf16(value));
        }
        if (hasFormula_)
            AddFormula(item);
        items_.Items.push_back(item);
    }

    // The <f> text with its "=", the format's escapes (_x0003_) turned back into their characters.
    std::u16string FormulaText() const {
        std::u16string text = u"=" + Utf8ToUtf16(formula_);
        UnescapeXlsxText(text);
        return text;
    }

    void FormulaAttrs(const TXmlAttrs& a) {
        formulaType_ = TSheetFormula::kNormal;
        sharedIndex_ = -1;
        formulaRef_ = {};
        a.ForEach([&](const char* name, std::string_view value) {
            if (std::strcmp(name, "t") == 0) {
                formulaType_ = value == "shared"  ? TSheetFormula::kShared
                               : value == "array" ? TSheetFormula::kArray
                                                  : TSheetFormula::kNormal;
                if (value == "dataTable")
                    hasFormula_ = false;  // a what-if table's cells: no formula a cell holds
            } else if (std::strcmp(name, "si") == 0)
                sharedIndex_ = AttrInt(value, -1);
            else if (std::strcmp(name, "ref") == 0)
                formulaRef_ = value;
        });
    }

    // The formula of a cell with <f>: a plain formula whose text became the value (none cached) needs
    // none.
    void AddFormula(TSheetItem& item) {
        if (formulaType_ == TSheetFormula::kNormal &&
            (item.Value == TSheetItem::kFormula || formula_.empty()))
            return;
        TSheetFormula f;
        f.Type = formulaType_;
        f.SharedIndex = sharedIndex_;
        if (!formula_.empty())
            f.Text = FormulaText();
        if (!formulaRef_.empty()) {
            std::string_view ref = formulaRef_;
            size_t colon = ref.find(':');
            std::string_view first = ref.substr(0, colon);
            std::string_view last = colon == std::string_view::npos ? first : ref.substr(colon + 1);
            if (!ParseCellRef(first, f.Left, f.Top) || !ParseCellRef(last, f.Right, f.Bottom))
                f.Left = f.Top = f.Right = f.Bottom = -1;
        }
        if (formulaType_ == TSheetFormula::kShared && sharedIndex_ < 0)
            return;
        item.Formula = static_cast<int32_t>(items_.Formulas.size());
        items_.Formulas.push_back(std::move(f));
    }

    void Other(std::string_view name, const TXmlAttrs& a) {
        TSheetElement element;
        element.Name = name;
        a.ForEach([&](const char* n, std::string_view v) {
            element.Attrs.emplace_back(n);
            element.Attrs.emplace_back(v);
        });
        TSheetItem item;
        item.Kind = TSheetItem::kElement;
        item.Index = static_cast<int64_t>(items_.Elements.size());
        items_.Elements.push_back(std::move(element));
        items_.Items.push_back(item);
    }

    bool date1904_;
    bool recordOthers_;
    TSheetItems items_;
    TSheetItem cell_;
    TType type_ = kTypeNumber;
    std::string value_;
    std::string formula_;  // the text of the cell's <f>
    std::string formulaRef_;
    int64_t sharedIndex_ = -1;
    TSheetFormula::TType formulaType_ = TSheetFormula::kNormal;
    TRichTextCollector inline_;
    bool inCell_ = false, inValue_ = false, inInline_ = false, inFormula_ = false;
    bool hasValue_ = false, hasInline_ = false, hasFormula_ = false;
};

class TSheetFragment : public TXmlFragment {
  public:
    // Writers spend some 40 to 60 bytes of XML on a cell. storage: empty, or the items of a fragment
    // applied before, whose room is used again.
    TSheetFragment(bool date1904, size_t bytes, std::vector<TSheetItem> storage = {})
        : parser(date1904, true) {
        storage.clear();
        parser.Items().Items = std::move(storage);
        parser.Items().Items.reserve(bytes / 40);
    }
    TXmlHandler& Handler() override { return parser; }
    TSheetRowsParser parser;
};

}  // namespace pelsora
