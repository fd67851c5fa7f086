#include "xlsx/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "grid/bulk_update.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/screen_metrics.h"
#include "platform/serial_date.h"
#include "xlsx/attr_values.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

namespace {

constexpr const char* kMsgXlsb = "不支持 .xlsb (Excel 二进制工作簿) 格式，请在 Excel 中另存为 .xlsx 后再打开";

// An ISO 8601 date-time ("2024-02-29T18:00:30.5") as a serial number; false when unreadable. Read
// with from_chars, so that a decimal comma in the process's locale changes nothing.
bool IsoToSerial(std::string_view text, bool date1904, double& out) {
    const char* p = text.data();
    const char* end = text.data() + text.size();
    int64_t part[5] = {0, 0, 0, 0, 0};  // year, month, day, hour, minute
    const char separator[5] = {'-', '-', 'T', ':', ':'};
    double seconds = 0;
    int n = 0;
    for (; n < 5; ++n) {
        auto [next, ec] = std::from_chars(p, end, part[n]);
        if (ec != std::errc())
            break;
        p = next;
        if (p == end || *p != separator[n]) {
            ++n;
            break;
        }
        ++p;
    }
    if (n == 5) {
        auto [next, ec] = std::from_chars(p, end, seconds);
        if (ec != std::errc() || !std::isfinite(seconds))
            seconds = 0;
    }
    if (n < 3 || part[1] < 1 || part[1] > 12 || part[2] < 1 || part[2] > 31 || std::abs(part[0]) > 999999 ||
        std::abs(part[3]) > 999999 || std::abs(part[4]) > 999999)
        return false;
    out = static_cast<double>(
              SerialFromDate(part[0], static_cast<int>(part[1]), static_cast<int>(part[2]), date1904)) +
          (static_cast<double>(part[3] * 3600 + part[4] * 60) + seconds) / 86400.0;
    return true;
}

// Column widths are in characters of the first font's "0"; the .xls import counts them in 1/256.
int ColumnPixels(double width, int charWidth) {
    auto raw = static_cast<int64_t>(std::lround(std::clamp(width, 0.0, 255.0) * 256));
    return static_cast<int>((raw * charWidth + 128) / 256);
}

int PointsToPixels(double points) {
    return TwipsToPixels(static_cast<int>(std::lround(std::clamp(points, 0.0, 4096.0) * 20)),
                         ScreenMetrics::Current().PixelsPerInch());
}

class TWorkbookHandler : public TXmlHandler {
  public:
    struct Sheet {
        std::string Name, RelId;
    };
    std::vector<Sheet> Sheets;
    bool Date1904 = false;

    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (name == "sheet") {
            Sheet s;
            if (const char* v = a.Get("name"))
                s.Name = v;
            if (const char* v = a.Get("id"))  // r:id
                s.RelId = v;
            Sheets.push_back(std::move(s));
        } else if (name == "workbookPr") {
            Date1904 = AttrTrue(a.Get("date1904"));
        }
    }
    void End(std::string_view) override {}
};

// Collects the text of <t> elements below each <si> (or <is>), leaving out phonetic runs (rPh).
class TRichTextCollector {
  public:
    void Start(std::string_view name) {
        if (name == "rPh")
            ++phonetic_;
        else if (name == "t" && phonetic_ == 0)
            inText_ = true;
    }
    void End(std::string_view name) {
        if (name == "rPh")
            --phonetic_;
        else if (name == "t")
            inText_ = false;
    }
    void Text(std::string_view s) {
        if (inText_)
            text_.append(s);
    }
    std::u16string Take() {
        std::u16string out = Utf8ToUtf16(text_);
        UnescapeXlsxText(out);
        text_.clear();
        return out;
    }

  private:
    std::string text_;
    int phonetic_ = 0;
    bool inText_ = false;
};

class TSharedStringsHandler : public TXmlHandler {
  public:
    explicit TSharedStringsHandler(std::vector<std::u16string>& out) : out_(out) {}
    void Start(std::string_view name, const TXmlAttrs&) override {
        if (name == "si")
            inItem_ = true;
        else if (inItem_)
            text_.Start(name);
    }
    void End(std::string_view name) override {
        if (name == "si") {
            out_.push_back(text_.Take());
            inItem_ = false;
        } else if (inItem_) {
            text_.End(name);
        }
    }
    void Text(std::string_view s) override { text_.Text(s); }

  private:
    std::vector<std::u16string>& out_;
    TRichTextCollector text_;
    bool inItem_ = false;
};

}  // namespace

void UnescapeXlsxText(std::u16string& text) {
    size_t at = text.find(u"_x");
    if (at == std::u16string::npos)
        return;
    auto hex = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        return -1;
    };
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'_' && i + 6 < text.size() + 0 && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int v = 0;
            bool ok = true;
            for (size_t k = 2; k < 6 && ok; ++k) {
                int h = hex(text[i + k]);
                ok = h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                out.push_back(static_cast<char16_t>(v));
                i += 7;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    text = std::move(out);
}

bool ParseCellRef(std::string_view ref, int& col, int& row) {
    size_t i = 0;
    int64_t c = 0;
    while (i < ref.size() && i < 8) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z')
            break;
        c = c * 26 + (ch - 'A' + 1);
        ++i;
    }
    if (ref.size() > i && ref[i] == '$')
        ++i;
    int64_t r = 0;
    size_t digits = 0;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && digits < 12) {
        r = r * 10 + (ref[i] - '0');
        ++i;
        ++digits;
    }
    if (c == 0 || digits == 0 || i != ref.size() || r == 0) {
        col = row = -1;
        return false;
    }
    col = static_cast<int>(std::min<int64_t>(c - 1, INT32_MAX));
    row = static_cast<int>(std::min<int64_t>(r - 1, INT32_MAX));
    return col < kXlsxMaxCols && row < kXlsxMaxRows;
}

TXlsxReader::TXlsxReader(const std::string& pathUtf8, const TXlsxParallelism& parallelism)
    : package_(pathUtf8) {
    package_.SetParallelism(parallelism);
    ReadParts();
}

TXlsxReader::TXlsxReader(std::span<const uint8_t> bytes, const TXlsxParallelism& parallelism)
    : package_(bytes, "(memory)") {
    package_.SetParallelism(parallelism);
    ReadParts();
}

void TXlsxReader::ReadParts() {
    const std::string& pathUtf8 = package_.Path();
    for (const TRelationship& r : ReadRelationships(package_, ""))
        if (IsRelationshipType(r.Type, "officeDocument") && !r.External)
            workbookPart_ = r.Target;
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.xml"))
        workbookPart_ = "xl/workbook.xml";
    if (workbookPart_.empty() && package_.HasPart("xl/workbook.bin"))
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);
    if (workbookPart_.empty())
        throw EFileError("文件不是有效的 .xlsx 工作簿 (没有工作簿部件): \"" + pathUtf8 + "\"",
                         TFileErrorKind::NotAWorkbook);
    if (workbookPart_.size() >= 4 && workbookPart_.compare(workbookPart_.size() - 4, 4, ".bin") == 0)
        throw EFileError(kMsgXlsb, TFileErrorKind::OldFormat);

    TWorkbookHandler workbook;
    if (!package_.ParsePart(workbookPart_, workbook))
        throw EFileError("文件不是有效的 .xlsx 工作簿 (缺少 " + workbookPart_ + "): \"" + pathUtf8 + "\"");
    date1904_ = workbook.Date1904;

    std::vector<TRelationship> rels = ReadRelationships(package_, workbookPart_);
    std::string stylesPart, themePart, stringsPart;
    for (const TRelationship& r : rels) {
        if (IsRelationshipType(r.Type, "styles"))
            stylesPart = r.Target;
        else if (IsRelationshipType(r.Type, "theme"))
            themePart = r.Target;
        else if (IsRelationshipType(r.Type, "sharedStrings"))
            stringsPart = r.Target;
    }
    for (const auto& s : workbook.Sheets) {
        auto rel =
            std::find_if(rels.begin(), rels.end(), [&](const TRelationship& r) { return r.Id == s.RelId; });
        // Chart sheets, dialog and macro sheets are not worksheets.
        if (rel == rels.end() || rel->External || !IsRelationshipType(rel->Type, "worksheet"))
            continue;
        sheets_.push_back({Utf8ToUtf16(s.Name), rel->Target});
    }
    styles_.Read(package_, stylesPart, themePart);
    if (!stringsPart.empty())
        ReadSharedStrings(stringsPart);
}

namespace {

class TStringsFragment : public TXmlFragment {
  public:
    TXmlHandler& Handler() override { return handler; }
    std::vector<std::u16string> strings;
    TSharedStringsHandler handler{strings};
};

}  // namespace

void TXlsxReader::ReadSharedStrings(const std::string& part) {
    TSharedStringsHandler handler(strings_);
    TXmlSplit split{"sst", "si", [](size_t) { return std::make_unique<TStringsFragment>(); },
                    [this](TXmlFragment& f) {
                        auto& fragment = static_cast<TStringsFragment&>(f);
                        std::move(fragment.strings.begin(), fragment.strings.end(),
                                  std::back_inserter(strings_));
                    }};
    package_.ParsePart(part, handler, split);
}

namespace {

constexpr uint32_t kKeep = 0xFFFFFFFFu;  // a format without a record: the target keeps what it has

// What the rows of a sheet say, in document order: made where the XML is parsed (on a worker thread
// when the sheet is parsed in fragments) and applied to the grid on the importing thread, which
// alone knows where a row or cell without a reference goes.
struct TSheetItem {
    enum TKind : uint8_t { kRow, kCell, kElement, kError };
    enum TValue : uint8_t { kEmpty, kNumber, kShared, kText, kTrue, kFalse };
    TKind Kind = kCell;
    TValue Value = kEmpty;
    bool HasRef = false;        // the row's r or the cell's reference is given
    bool Hidden = false;        // row
    bool CustomHeight = false;  // row
    uint32_t Xf = 0;
    int Col = 0, Row = 0;  // the cell's reference; the row's number (0-based)
    double Number = 0;     // kNumber; a row's height in points, NaN when it gives none
    int64_t Index = 0;     // kShared: the shared string; kText, kElement, kError: what Texts/Elements hold
};

struct TSheetElement {
    std::string Name;
    std::vector<std::string> Attrs;  // name, value, name, value, ...
};

struct TSheetItems {
    std::vector<TSheetItem> Items;
    std::vector<std::u16string> Texts;
    std::vector<TSheetElement> Elements;
    std::vector<std::string> Errors;  // "单元格 XFE1 ", "第 0 行"

    void Clear() {
        Items.clear();
        Texts.clear();
        Elements.clear();
        Errors.clear();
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
            CellChild(name);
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
        else if (inInline_)
            inline_.Text(s);
    }

  private:
    enum TType : uint8_t { kTypeNumber, kTypeShared, kTypeBool, kTypeText, kTypeDate, kTypeInline };

    void Error(std::string what) {
        TSheetItem item;
        item.Kind = TSheetItem::kError;
        item.Index = static_cast<int64_t>(items_.Errors.size());
        items_.Errors.push_back(std::move(what));
        items_.Items.push_back(item);
    }

    void StartRow(const TXmlAttrs& a) {
        TSheetItem item;
        item.Kind = TSheetItem::kRow;
        if (const char* r = a.Get("r")) {
            int64_t row = AttrInt(r, 0) - 1;
            if (row < 0 || row >= kXlsxMaxRows)
                return Error("第 " + std::string(r) + " 行");
            item.HasRef = true;
            item.Row = static_cast<int>(row);
        }
        item.Number = AttrDouble(a.Get("ht"), std::numeric_limits<double>::quiet_NaN());
        item.CustomHeight = AttrTrue(a.Get("customHeight"));
        item.Hidden = AttrTrue(a.Get("hidden"));
        item.Xf = AttrTrue(a.Get("customFormat")) ? static_cast<uint32_t>(AttrInt(a.Get("s"), 0)) : 0;
        items_.Items.push_back(item);
    }

    // Cells are most of a sheet: their attributes are read in one pass.
    void StartCell(const TXmlAttrs& a) {
        const char* r = nullptr;
        std::string_view ref, style, type = "n";
        a.ForEach([&](const char* name, std::string_view value) {
            if (name[0] == '\0' || name[1] != '\0')
                return;
            if (name[0] == 'r')
                r = value.data(), ref = value;
            else if (name[0] == 's')
                style = value;
            else if (name[0] == 't')
                type = value;
        });
        cell_ = TSheetItem();
        if (r) {
            if (!ParseCellRef(ref, cell_.Col, cell_.Row))
                return Error("单元格 " + std::string(ref) + " ");
            cell_.HasRef = true;
        }
        cell_.Xf = style.data() ? static_cast<uint32_t>(AttrInt(style, 0)) : 0;
        type_ = type == "s"           ? kTypeShared
                : type == "b"         ? kTypeBool
                : type == "str"       ? kTypeText
                : type == "e"         ? kTypeText
                : type == "d"         ? kTypeDate
                : type == "inlineStr" ? kTypeInline
                                      : kTypeNumber;
        value_.clear();
        hasValue_ = false;
        hasInline_ = false;
        inCell_ = true;
    }

    void CellChild(std::string_view name) {
        if (inInline_) {
            inline_.Start(name);
        } else if (name == "v") {
            inValue_ = true;
            hasValue_ = true;
            value_.clear();
        } else if (name == "f") {
            // The grid keeps no formulas: only the cached result in <v> is read.
            value_.clear();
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
        }
    }

    uint32_t AddText(std::u16string text) {
        items_.Texts.push_back(std::move(text));
        return static_cast<uint32_t>(items_.Texts.size() - 1);
    }

    void EndCell() {
        inCell_ = false;
        TSheetItem& item = cell_;
        if (type_ == kTypeInline || hasInline_) {
            item.Value = TSheetItem::kText;
            item.Index = AddText(inline_.Take());
        } else if (!hasValue_) {
            item.Value = TSheetItem::kEmpty;
        } else if (type_ == kTypeShared) {
            item.Value = TSheetItem::kShared;
            item.Index = AttrInt(std::string_view(value_), -1);
        } else if (type_ == kTypeBool) {
            item.Value = value_ == "1" || value_ == "true" ? TSheetItem::kTrue : TSheetItem::kFalse;
        } else if (type_ == kTypeText) {
            std::u16string text = Utf8ToUtf16(value_);
            UnescapeXlsxText(text);
            item.Value = TSheetItem::kText;
            item.Index = AddText(std::move(text));
        } else if (type_ == kTypeDate && IsoToSerial(value_, date1904_, item.Number)) {
            item.Value = TSheetItem::kNumber;
        } else if (type_ != kTypeDate && ParseXmlDouble(value_, item.Number)) {
            item.Value = TSheetItem::kNumber;
        } else {
            item.Value = TSheetItem::kText;
            item.Index = AddText(Utf8ToUtf16(value_));
        }
        items_.Items.push_back(item);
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
    TRichTextCollector inline_;
    bool inCell_ = false, inValue_ = false, inInline_ = false;
    bool hasValue_ = false, hasInline_ = false;
};

class TSheetFragment : public TXmlFragment {
  public:
    // Writers spend some 40 to 60 bytes of XML on a cell.
    TSheetFragment(bool date1904, size_t bytes) : parser(date1904, true) {
        parser.Items().Items.reserve(bytes / 40);
    }
    TXmlHandler& Handler() override { return parser; }
    TSheetRowsParser parser;
};

class TSheetHandler : public TXmlHandler {
  public:
    TSheetHandler(TDezeDataGrid& grid, const TXlsxStyles& styles, const std::vector<std::u16string>& strings,
                  bool date1904, const std::u16string& sheetName)
        : grid_(grid),
          styles_(styles),
          strings_(strings),
          sheetName_(sheetName),
          rowOffset_(grid.FixedRowCount()),
          colOffset_(grid.FixedColCount()),
          charWidth_(styles.CharWidth()),
          styleIds_(styles.XfCount(), kKeep),
          fontIds_(styles.XfCount(), kKeep),
          decoded_(styles.XfCount(), false),
          rows_(date1904, false) {}

    void Start(std::string_view name, const TXmlAttrs& a) override {
        if (rows_.InCell() || name == "c" || name == "row") {
            rows_.Start(name, a);
            Flush();
        } else if (name == "col") {
            Column(a);
        } else if (name == "sheetFormatPr") {
            defaultRowHeight_ = AttrDouble(a.Get("defaultRowHeight"), -1);
            // defaultColWidth is a width like those of <col>, padding included; baseColWidth counts
            // characters only, as the DEFCOLWIDTH of an .xls does.
            if (const char* width = a.Get("defaultColWidth")) {
                grid_.SetDefaultColWidth(ColumnPixels(AttrDouble(width, 0), charWidth_));
            } else {
                double base = AttrDouble(a.Get("baseColWidth"), 8);
                grid_.SetDefaultColWidth(static_cast<int>(std::clamp(base, 0.0, 255.0)) * charWidth_);
            }
        } else if (name == "mergeCell") {
            Merge(a.Get("ref"));
        } else if (name == "pane" && !paneSeen_) {
            Pane(a);
        } else if (name == "sheetView") {
            if (sheetViews_++ > 0)
                paneSeen_ = true;  // only the first view's pane counts
        } else if (name == "sheetProtection") {
            protected_ = AttrTrue(a.Get("sheet"));
        }
    }

    void End(std::string_view name) override {
        if (rows_.InCell()) {
            rows_.End(name);
            Flush();
        }
    }

    void Text(std::string_view s) override { rows_.Text(s); }

    // The items of a fragment parsed elsewhere, in their place among this handler's own events.
    void Apply(TSheetItems& items) {
        const std::vector<TSheetItem>& all = items.Items;
        for (size_t i = 0; i < all.size(); ++i) {
            const TSheetItem& item = all[i];
            switch (item.Kind) {
                case TSheetItem::kRow: {
                    ApplyRow(item);
                    // Room for the row's cells in one go.
                    size_t cells = 0;
                    while (i + 1 + cells < all.size() && all[i + 1 + cells].Kind == TSheetItem::kCell)
                        ++cells;
                    if (cells > 1)
                        grid_.ReserveRowCells(rowOffset_ + row_, static_cast<int>(cells));
                    break;
                }
                case TSheetItem::kCell:
                    ApplyCell(item, items);
                    break;
                case TSheetItem::kElement:
                    Replay(items.Elements[static_cast<size_t>(item.Index)]);
                    break;
                case TSheetItem::kError:
                    Beyond(items.Errors[static_cast<size_t>(item.Index)]);
            }
        }
    }

    void Finish() {
        ApplyColumns();
        if (maxCol_ >= 0)
            grid_.SetColCount(std::max(grid_.ColCount(), colOffset_ + maxCol_ + 1));
        if (maxRow_ >= 0)
            grid_.SetRowCount(std::max(grid_.RowCount(), rowOffset_ + maxRow_ + 1));
        if (frozen_) {
            grid_.SetViewLockCol(colOffset_ + paneCols_);
            grid_.SetViewLockRow(rowOffset_ + paneRows_);
            if (colOffset_ + leftCol_ < grid_.ColCount())
                grid_.SetLeftCol(colOffset_ + leftCol_);
            grid_.SetTopRow(rowOffset_ + topRow_);
        }
        grid_.SetIsProtected(protected_);
    }

  private:
    // what: "单元格 XFE1 " or "第 1000000000 行".
    [[noreturn]] void Beyond(const std::string& what) {
        throw EFileError("工作表 \"" + Utf16ToUtf8(sheetName_) + "\" 的" + what +
                         "超出范围 (最多 1048576 行, 16384 列)");
    }

    void Flush() {
        TSheetItems& items = rows_.Items();
        if (items.Items.empty())
            return;
        Apply(items);
        items.Clear();
    }

    void Replay(const TSheetElement& element) {
        std::vector<TXmlAttr> attrs;
        size_t bytes = 0;
        for (size_t i = 0; i + 1 < element.Attrs.size(); i += 2) {
            attrs.push_back({element.Attrs[i].c_str(), element.Attrs[i + 1]});
            bytes += element.Attrs[i + 1].size() + 1;
        }
        std::vector<char> arena(bytes);
        Start(element.Name, TXmlAttrs(attrs.data(), attrs.size(), arena.data()));
    }

    template <typename Target>
    void ApplyXF(uint32_t x, Target& target) {
        if (x >= decoded_.size())
            return;
        if (!decoded_[x]) {
            decoded_[x] = true;
            TZcStyle style;
            TZcFont font;
            if (styles_.Decode(x, grid_, style, font)) {
                styleIds_[x] = grid_.InternStyle(style);
                fontIds_[x] = grid_.InternFont(font);
            }
        }
        if (styleIds_[x] == kKeep)
            return;
        target.SetStyleId(styleIds_[x]);
        target.SetFontId(fontIds_[x]);
    }

    void ApplyRow(const TSheetItem& item) {
        int row = item.HasRef ? item.Row : row_ + 1;
        if (row >= kXlsxMaxRows)
            Beyond("第 ? 行");
        row_ = row;
        nextCol_ = 0;
        int g = rowOffset_ + row_;
        double height = std::isnan(item.Number) ? defaultRowHeight_ : item.Number;
        if (height > 0) {
            grid_.SetRowHeight(g, PointsToPixels(height));
            grid_.Rows(g).SetCustomHeight(item.CustomHeight);
        }
        TZcRowRef ref = grid_.Rows(g);
        if (item.Hidden)
            ref.SetVisible(false);
        ApplyXF(item.Xf, ref);
    }

    void ApplyCell(const TSheetItem& item, const TSheetItems& items) {
        if (item.HasRef) {
            col_ = item.Col;
            row_ = item.Row;  // a cell outside its row element: the row is taken from the reference
        } else {
            if (nextCol_ >= kXlsxMaxCols)
                Beyond("第 " + std::to_string(row_ + 1) + " 行的第 16385 列");
            col_ = nextCol_;
        }
        if (row_ < 0)
            row_ = 0;
        nextCol_ = col_ + 1;
        int gc = colOffset_ + col_;
        int gr = rowOffset_ + row_;
        TZcCellRef ref = grid_.Cells(gc, gr);
        ApplyXF(item.Xf, ref);
        switch (item.Value) {
            case TSheetItem::kEmpty:
                ref.SetAsString(u"");
                break;
            case TSheetItem::kNumber:
                ref.SetAsFloat(item.Number);
                break;
            case TSheetItem::kShared:
                ref.SetAsString(item.Index >= 0 && static_cast<uint64_t>(item.Index) < strings_.size()
                                    ? std::u16string_view(strings_[static_cast<size_t>(item.Index)])
                                    : std::u16string_view());
                break;
            case TSheetItem::kText:
                ref.SetAsString(items.Texts[static_cast<size_t>(item.Index)]);
                break;
            case TSheetItem::kTrue:
                ref.SetAsString(u"TRUE");
                break;
            case TSheetItem::kFalse:
                ref.SetAsString(u"FALSE");
                break;
        }
        maxCol_ = std::max(maxCol_, col_);
        maxRow_ = std::max(maxRow_, row_);
    }

    // Column information is applied once the cells are known (see Finish).
    void Column(const TXmlAttrs& a) {
        int64_t first = AttrInt(a.Get("min"), 0);
        int64_t last = std::min<int64_t>(AttrInt(a.Get("max"), first), kXlsxMaxCols);
        if (first < 1 || last < first)
            return;
        const char* width = a.Get("width");
        const char* style = a.Get("style");
        columns_.push_back({static_cast<int>(first - 1), static_cast<int>(last - 1), width != nullptr,
                            AttrDouble(width, 0), AttrTrue(a.Get("hidden")), style != nullptr,
                            static_cast<uint32_t>(AttrInt(style, 0))});
    }

    // Writers give the columns beyond their data one range up to the sheet's last column (Gnumeric,
    // Excel for a formatted whole row) or to their own limit (LibreOffice: 1024). Such columns hold
    // nothing; a pane is not widened to 16 384 columns for them. Ranges are applied up to the last
    // column with a cell or to the 256 columns of an .xls sheet, whichever is further.
    void ApplyColumns() {
        int limit = std::max(maxCol_, 255);
        for (const TColumnInfo& info : columns_) {
            for (int c = info.First; c <= std::min(info.Last, limit); ++c) {
                int g = colOffset_ + c;
                if (info.HasWidth)
                    grid_.SetColWidth(g, ColumnPixels(info.Width, charWidth_));
                TZcColumnRef ref = grid_.Columns(g);
                if (info.Hidden)
                    ref.SetVisible(false);
                if (info.HasStyle)
                    ApplyXF(info.Style, ref);
            }
        }
    }

    void Merge(const char* ref) {
        if (!ref)
            return;
        std::string_view r(ref);
        size_t colon = r.find(':');
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (colon == std::string_view::npos || !ParseCellRef(r.substr(0, colon), c1, r1) ||
            !ParseCellRef(r.substr(colon + 1), c2, r2))
            return;
        grid_.MergeCells(colOffset_ + std::min(c1, c2), rowOffset_ + std::min(r1, r2),
                         colOffset_ + std::max(c1, c2), rowOffset_ + std::max(r1, r2));
    }

    void Pane(const TXmlAttrs& a) {
        paneSeen_ = true;
        const char* state = a.Get("state");
        if (!state || (std::strcmp(state, "frozen") != 0 && std::strcmp(state, "frozenSplit") != 0))
            return;
        frozen_ = true;
        paneCols_ = static_cast<int>(std::clamp<double>(AttrDouble(a.Get("xSplit"), 0), 0, kXlsxMaxCols));
        paneRows_ = static_cast<int>(std::clamp<double>(AttrDouble(a.Get("ySplit"), 0), 0, kXlsxMaxRows));
        int c = paneCols_, r = paneRows_;
        if (const char* topLeft = a.Get("topLeftCell"))
            if (!ParseCellRef(topLeft, c, r))
                c = paneCols_, r = paneRows_;
        leftCol_ = c;
        topRow_ = r;
    }

    TDezeDataGrid& grid_;
    const TXlsxStyles& styles_;
    const std::vector<std::u16string>& strings_;
    const std::u16string& sheetName_;
    int rowOffset_, colOffset_;
    int charWidth_;
    std::vector<uint32_t> styleIds_, fontIds_;
    std::vector<bool> decoded_;
    TSheetRowsParser rows_;

    struct TColumnInfo {
        int First, Last;
        bool HasWidth;
        double Width;
        bool Hidden, HasStyle;
        uint32_t Style;
    };
    std::vector<TColumnInfo> columns_;
    double defaultRowHeight_ = -1;
    int row_ = -1, nextCol_ = 0, col_ = 0;
    int maxRow_ = -1, maxCol_ = -1;

    int sheetViews_ = 0;
    bool paneSeen_ = false, frozen_ = false, protected_ = false;
    int paneCols_ = 0, paneRows_ = 0, leftCol_ = 0, topRow_ = 0;
};

}  // namespace

void TXlsxReader::ImportSheet(TDezeDataGrid& grid, int sheetIndex) {
    if (sheetIndex < 0 || static_cast<size_t>(sheetIndex) >= sheets_.size())
        throw EFileError("工作表索引越界 (" + std::to_string(sheetIndex) + ")", TFileErrorKind::NoSuchSheet);
    const TXlsxSheetInfo& sheet = sheets_[static_cast<size_t>(sheetIndex)];
    TBulkUpdate bulk(grid, TBulkUpdate::kLoad);
    TSheetHandler handler(grid, styles_, strings_, date1904_, sheet.Name);
    TXmlSplit split{"sheetData", "row",
                    [this](size_t bytes) { return std::make_unique<TSheetFragment>(date1904_, bytes); },
                    [&](TXmlFragment& f) { handler.Apply(static_cast<TSheetFragment&>(f).parser.Items()); }};
    if (!package_.ParsePart(sheet.Part, handler, split))
        throw EFileError("工作簿缺少工作表部件 " + sheet.Part + ": \"" + package_.Path() + "\"");
    handler.Finish();
}

}  // namespace pelsora
