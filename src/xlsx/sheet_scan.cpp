#include "xlsx/sheet_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"
#include "xlsx/sheet_items.h"

namespace pelsora {

namespace {

constexpr size_t kMaxAttrs = 64;
constexpr size_t kMaxNameChars = 1000;
constexpr size_t kMaxValueBytes = 1u << 20;

// 2: starts a name; 1: continues one.
constexpr std::array<uint8_t, 256> kNameBytes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        t[static_cast<size_t>(c)] = start ? 2 : (c >= '0' && c <= '9') || c == '-' || c == '.' ? 1 : 0;
    }
    return t;
}();

// Bytes an attribute value (0x20 to 0x7F but '<' and '&') and a <v> (also without ']') are taken of.
constexpr std::array<uint8_t, 256> kPlainBytes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0x20; c < 0x80; ++c)
        t[static_cast<size_t>(c)] = c == '<' || c == '&' ? 0 : c == ']' ? 1 : 3;
    return t;
}();
constexpr uint8_t kInValue = 1, kInText = 2;

// Bytes of a cell reference ("B7", "$C$12") and of a number as writers print it ("-1.5E-3").
constexpr std::array<uint8_t, 256> kRefBytes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$';
    return t;
}();
constexpr std::array<uint8_t, 256> kNumberBytes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
    return t;
}();

// The length of the UTF-8 sequence at p (before end) of a character XML allows, 0 for anything else.
size_t Utf8Char(const char* p, const char* end) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    size_t n = byte(0) >= 0xC2 && byte(0) <= 0xDF   ? 2
               : byte(0) >= 0xE0 && byte(0) <= 0xEF ? 3
               : byte(0) >= 0xF0 && byte(0) <= 0xF4 ? 4
                                                    : 0;
    if (n == 0 || static_cast<size_t>(end - p) < n)
        return 0;
    uint32_t c = byte(0) & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3Fu);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    bool allowed =
        (c >= 0x80 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return c >= kLeast[n] && allowed ? n : 0;
}

struct TAttr {
    std::string_view Local;
    std::string_view Value;
};

class TRowScan {
  public:
    TRowScan(std::string_view bytes, TSheetRowsParser& parser)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()), parser_(parser) {}

    bool Run() {
        for (;;) {
            SkipSpace();
            if (p_ == end_)
                return true;
            if (!Tag("<row"))
                return false;
            bool empty = false;
            if (!PlainRow(empty)) {
                if (!Attrs(empty))
                    return false;
                Row();
            }
            const TSheetItem* row = parser_.LastItem();
            if (row && row->Kind == TSheetItem::kRow && row->HasRef)
                Expect(0, row->Row);
            else
                expectRow_ = -1;
            if (empty)
                continue;
            for (;;) {
                SkipSpace();
                if (Take("</row>"))
                    break;
                if (!Tag("<c") || !Cell())
                    return false;
            }
        }
    }

  private:
    bool Left(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }

    // The literal at p_, taken.
    template <size_t N>
    bool Take(const char (&literal)[N]) {
        if (!Left(N - 1) || std::memcmp(p_, literal, N - 1) != 0)
            return false;
        p_ += N - 1;
        return true;
    }

    // A start tag's "<name" followed by what may follow a name there.
    template <size_t N>
    bool Tag(const char (&open)[N]) {
        if (!Left(N) || std::memcmp(p_, open, N - 1) != 0)
            return false;
        char next = p_[N - 1];
        if (next != ' ' && next != '>' && next != '/')
            return false;
        p_ += N - 1;
        return true;
    }

    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t'))
            ++p_;
    }

    // The attributes of a start tag up to its end ('>', or "/>" when empty); a cell's r, s and t also
    // in ref_, style_ and type_.
    bool Attrs(bool& empty) {
        const char* p = p_;
        const char* const end = end_;
        count_ = 0;
        ref_ = style_ = {};
        type_ = "n";
        unsigned seen = 0;  // r, s, t
        for (;;) {
            if (p == end)
                return false;
            if (*p == '>' || *p == '/') {
                if (*p == '/' && (end - p < 2 || p[1] != '>'))
                    return false;
                empty = *p == '/';
                p_ = p + (empty ? 2 : 1);
                return true;
            }
            if (*p != ' ')
                return false;  // attributes need space between them
            do
                ++p;
            while (p != end && *p == ' ');
            if (p == end || *p == '>' || *p == '/')
                continue;
            if (kNameBytes[static_cast<unsigned char>(*p)] != 2)
                return false;
            const char* name = p++;
            while (p != end && kNameBytes[static_cast<unsigned char>(*p)])
                ++p;
            const char* local = name;
            if (p != end && *p == ':') {
                if (std::string_view(name, static_cast<size_t>(p - name)) == "xmlns")
                    return false;
                local = ++p;
                if (p == end || kNameBytes[static_cast<unsigned char>(*p)] != 2)
                    return false;
                while (p != end && kNameBytes[static_cast<unsigned char>(*p)])
                    ++p;
            }
            if (static_cast<size_t>(p - name) >= kMaxNameChars || end - p < 2 || *p != '=')
                return false;
            std::string_view localName(local, static_cast<size_t>(p - local));
            char quote = p[1];
            if (quote != '"' && quote != '\'')
                return false;
            p += 2;
            const char* value = p;
            while (p != end && *p != quote && (kPlainBytes[static_cast<unsigned char>(*p)] & kInValue))
                ++p;
            if (p == end || *p != quote || static_cast<size_t>(p - value) >= kMaxValueBytes ||
                count_ == kMaxAttrs)
                return false;
            std::string_view text(value, static_cast<size_t>(p - value));
            ++p;
            char first = localName[0];
            if (localName.size() == 1 && (first == 'r' || first == 's' || first == 't')) {
                unsigned bit = first == 'r' ? 1u : first == 's' ? 2u : 4u;
                if (seen & bit)
                    return false;
                seen |= bit;
                (first == 'r' ? ref_ : first == 's' ? style_ : type_) = text;
            } else {
                if (local == name && localName == "xmlns")
                    return false;
                for (size_t i = 0; i < count_; ++i)
                    if (attrs_[i].Local.size() == localName.size() && attrs_[i].Local[0] == first &&
                        std::memcmp(attrs_[i].Local.data(), local, localName.size()) == 0)
                        return false;
            }
            attrs_[count_++] = {localName, text};
        }
    }

    // The attributes of a cell in the form writers give them, as Attrs reads them: r, s and t, each
    // at most once, after one blank each, quoted with '"'. False, having taken nothing, for any other
    // form, which Attrs then reads.
    bool CellAttrs(bool& empty) {
        const char* p = p_;
        const char* const end = end_;
        ref_ = style_ = {};
        type_ = "n";
        unsigned seen = 0;
        for (;;) {
            if (end - p < 5)
                return false;
            if (*p == '>' || (*p == '/' && p[1] == '>')) {
                empty = *p == '/';
                p_ = p + (empty ? 2 : 1);
                return true;
            }
            char name = p[1];
            unsigned bit = name == 'r' ? 1u : name == 's' ? 2u : name == 't' ? 4u : 0u;
            if (p[0] != ' ' || p[2] != '=' || p[3] != '"' || bit == 0 || (seen & bit))
                return false;
            seen |= bit;
            const char* value = p + 4;
            p = value;
            while (p != end && *p != '"' && (kPlainBytes[static_cast<unsigned char>(*p)] & kInValue))
                ++p;
            if (p == end || *p != '"' || static_cast<size_t>(p - value) >= kMaxValueBytes)
                return false;
            (bit == 1   ? ref_
             : bit == 2 ? style_
                        : type_) = std::string_view(value, static_cast<size_t>(p - value));
            ++p;
        }
    }

    // The row's attributes that say something, by their local names, as the parser's events give them.
    void Row() {
        TSheetRowsParser::TRowAttrs row;
        for (size_t i = 0; i < count_; ++i) {
            const std::string_view name = attrs_[i].Local;
            const std::string_view value = attrs_[i].Value;
            if (name == "r")
                row.R = value;
            else if (name == "ht")
                row.Ht = value;
            else if (name == "customHeight")
                row.CustomHeight = value;
            else if (name == "hidden")
                row.Hidden = value;
            else if (name == "customFormat")
                row.CustomFormat = value;
            else if (name == "s")
                row.S = value;
        }
        parser_.PlainRow(row);
    }

    // The attributes of a row's start tag up to its end ('>', or "/>" when empty) where they are of
    // the names writers give rows, each at most once and without a prefix but for x14ac:dyDescent,
    // after one blank each, quoted with '"'; the row's item as Row makes it. False, having taken
    // nothing, for any other form, which Attrs then reads.
    bool PlainRow(bool& empty) {
        static constexpr std::string_view kNames[] = {
            "r",         "ht",       "customHeight", "hidden", "customFormat",   "s", "spans", "outlineLevel",
            "collapsed", "thickBot", "thickTop",     "ph",     "x14ac:dyDescent"};
        const char* p = p_;
        const char* const end = end_;
        std::string_view values[6];  // r, ht, customHeight, hidden, customFormat, s
        unsigned seen = 0;
        for (;;) {
            if (end - p < 2)
                return false;
            if (*p == '>' || (*p == '/' && p[1] == '>')) {
                empty = *p == '/';
                p_ = p + (empty ? 2 : 1);
                break;
            }
            if (*p != ' ')
                return false;
            const char* name = ++p;
            const char* const stop = p + std::min<ptrdiff_t>(end - p, 16);
            while (p != stop && *p != '=')
                ++p;
            if (p == stop || end - p < 2 || p[1] != '"')
                return false;
            const std::string_view local(name, static_cast<size_t>(p - name));
            size_t known = 0;
            while (known < std::size(kNames) && kNames[known] != local)
                ++known;
            if (known == std::size(kNames) || (seen & (1u << known)))
                return false;
            seen |= 1u << known;
            const char* value = p += 2;
            while (p != end && *p != '"' && (kPlainBytes[static_cast<unsigned char>(*p)] & kInValue))
                ++p;
            if (p == end || *p != '"' || static_cast<size_t>(p - value) >= kMaxValueBytes)
                return false;
            if (known < std::size(values))
                values[known] = std::string_view(value, static_cast<size_t>(p - value));
            ++p;
        }
        parser_.PlainRow({values[0], values[1], values[2], values[3], values[4], values[5]});
        return true;
    }

    // The reference of the cell after the one at col and row of the sheet in the same row, spelled
    // as writers spell it ("B7") and followed by its closing quote, which a cell's r is compared with
    // rather than read: 16 bytes of which the first expectSize_ count (expectMask_).
    void Expect(int col, int row) {
        if (col >= kXlsxMaxCols) {
            expectRow_ = -1;
            return;
        }
        if (row == expectRow_ && col == expectCol_ + 1 && expect_[lettersSize_ - 1] != 'Z') {
            ++expect_[lettersSize_ - 1];  // the next column of the same number of letters
            expectCol_ = col;
            return;
        }
        char reversed[4];
        size_t n = 0;
        for (int v = col + 1; v > 0; v = (v - 1) / 26)
            reversed[n++] = static_cast<char>('A' + (v - 1) % 26);
        std::memset(expect_, 0, sizeof expect_);
        for (size_t i = 0; i < n; ++i)
            expect_[i] = reversed[n - 1 - i];
        lettersSize_ = n;
        char* digitsEnd = std::to_chars(expect_ + n, expect_ + sizeof expect_ - 1, row + 1).ptr;
        *digitsEnd = '"';
        expectSize_ = static_cast<size_t>(digitsEnd + 1 - expect_);
        unsigned char mask[sizeof expect_] = {};
        std::memset(mask, 0xFF, expectSize_);
        std::memcpy(expectMask_, mask, sizeof mask);
        expectCol_ = col;
        expectRow_ = row;
    }

    // Whether the 16 bytes at p begin with the expected reference and its quote.
    bool Expected(const char* p) const {
        uint64_t have[2], want[2];
        std::memcpy(have, p, sizeof have);
        std::memcpy(want, expect_, sizeof want);
        return (((have[0] ^ want[0]) & expectMask_[0]) | ((have[1] ^ want[1]) & expectMask_[1])) == 0;
    }

    // A cell after its "<c" in the form LibreOffice and Excel give most cells: r first, then s of
    // digits and t of "s" or "n" where given, and either "/>" or "><v>value</v></c>" with a number or
    // a shared string's index; its item as the events of the cell would make it. False, having taken
    // nothing, for any other form or value, which Cell then reads.
    bool PlainCell() {
        const char* p = p_;
        const char* const end = end_;
        if (end - p < 8 || std::memcmp(p, " r=\"", 4) != 0)
            return false;
        p += 4;
        TSheetItem item;
        item.HasRef = true;
        if (expectRow_ >= 0 && end - p >= 16 && Expected(p)) {
            item.Col = expectCol_;
            item.Row = expectRow_;
            p += expectSize_;
        } else {
            const char* ref = p;
            while (p != end && kRefBytes[static_cast<unsigned char>(*p)])
                ++p;
            if (p == end || *p != '"' ||
                !ParseCellRef(std::string_view(ref, static_cast<size_t>(p - ref)), item.Col, item.Row))
                return false;
            ++p;
        }
        if (end - p >= 4 && std::memcmp(p, " s=\"", 4) == 0) {
            p += 4;
            const char* digits = p;
            uint32_t xf = 0;
            for (unsigned d;
                 p != end && p - digits < 9 && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
                xf = xf * 10 + d;
            if (p == digits || p == end || *p != '"')
                return false;
            item.Xf = xf;
            ++p;
        }
        bool shared = false;
        if (end - p >= 6 && std::memcmp(p, " t=\"", 4) == 0 && p[5] == '"' && (p[4] == 's' || p[4] == 'n')) {
            shared = p[4] == 's';
            p += 6;
        }
        if (end - p < 2)
            return false;
        if (p[0] == '/' && p[1] == '>') {
            item.Value = TSheetItem::kEmpty;
            p += 2;
        } else {
            if (end - p < 4 || std::memcmp(p, "><v>", 4) != 0)
                return false;
            p += 4;
            // The digits read as a shared string's index or a plain decimal (as ReadXmlNumber reads
            // one: below 16 digits, the integer they make over a power of ten) on the way; any other
            // number is read as the parser reads it.
            const char* value = p;
            const bool negative = !shared && p != end && *p == '-';
            p += negative;
            const char* digits = p;
            uint64_t whole = 0;
            for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
                whole = whole * 10 + d;
            size_t count = static_cast<size_t>(p - digits);
            size_t fraction = 0;
            if (!shared && count > 0 && p != end && *p == '.') {
                const char* point = ++p;
                for (unsigned d; p != end && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
                    whole = whole * 10 + d;
                fraction = static_cast<size_t>(p - point);
                count = fraction == 0 ? 16 : count + fraction;
            }
            if (shared) {
                if (count > 18)
                    return false;
                item.Value = count == 0 ? TSheetItem::kEmpty : TSheetItem::kShared;
                item.Index = static_cast<int64_t>(whole);
            } else if (count > 0 && count <= 15 && p != end && *p == '<') {
                static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
                const double number = static_cast<double>(whole) / kPowers[fraction];
                item.Value = TSheetItem::kNumber;
                item.Number = negative ? -number : number;
            } else {
                while (p != end && kNumberBytes[static_cast<unsigned char>(*p)])
                    ++p;
                const std::string_view text(value, static_cast<size_t>(p - value));
                if (text.empty() || !ParseXmlDouble(text, item.Number))
                    return false;
                item.Value = TSheetItem::kNumber;
            }
            if (end - p < 8 || std::memcmp(p, "</v></c>", 8) != 0)
                return false;
            p += 8;
        }
        parser_.PlainItem(item);
        p_ = p;
        Expect(item.Col + 1, item.Row);
        return true;
    }

    // A cell after its "<c".
    bool Cell() {
        if (PlainCell())
            return true;
        if (!AnyCell())
            return false;
        const TSheetItem* cell = parser_.LastItem();
        if (cell && cell->Kind == TSheetItem::kCell && cell->HasRef)
            Expect(cell->Col + 1, cell->Row);
        return true;
    }

    bool AnyCell() {
        bool empty = false;
        if (!CellAttrs(empty) && !Attrs(empty))
            return false;
        if (empty)
            return parser_.PlainCell(ref_, style_, type_, false, {});
        SkipSpace();
        if (Take("</c>"))
            return parser_.PlainCell(ref_, style_, type_, false, {});
        std::string_view value;
        if (Take("<is>"))
            return InlineString();
        if (Take("<v>")) {
            const char* text = p_;
            while (p_ != end_ && (kPlainBytes[static_cast<unsigned char>(*p_)] & kInText))
                ++p_;
            value = std::string_view(text, static_cast<size_t>(p_ - text));
            if (!Take("</v>"))
                return false;
        } else if (!Take("<v/>")) {
            return false;
        }
        SkipSpace();
        return Take("</c>") && parser_.PlainCell(ref_, style_, type_, true, value);
    }

    // The rest of a cell after its "<is>": one <t> of text (ASCII as in a <v>, TAB, LF and UTF-8 of
    // characters XML allows), with blanks around it.
    bool InlineString() {
        std::string_view ref = ref_, style = style_, type = type_;
        SkipSpace();
        bool empty = false;
        if (!Tag("<t") || !Attrs(empty) || empty)
            return false;
        const char* text = p_;
        while (p_ != end_) {
            auto c = static_cast<unsigned char>(*p_);
            if ((kPlainBytes[c] & kInText) || c == '\t' || c == '\n') {
                ++p_;
            } else if (size_t n = c >= 0x80 ? Utf8Char(p_, end_) : 0) {
                p_ += n;
            } else {
                break;
            }
        }
        std::string_view value(text, static_cast<size_t>(p_ - text));
        if (!Take("</t>"))
            return false;
        SkipSpace();
        if (!Take("</is>"))
            return false;
        SkipSpace();
        return Take("</c>") && parser_.PlainInlineCell(ref, style, type, value);
    }

    const char* p_;
    const char* end_;
    TSheetRowsParser& parser_;
    std::array<TAttr, kMaxAttrs> attrs_;
    size_t count_ = 0;
    std::string_view ref_, style_, type_;
    int expectCol_ = 0, expectRow_ = -1;  // expectRow_ -1: no cell is expected
    char expect_[16] = {};
    size_t lettersSize_ = 0, expectSize_ = 0;
    uint64_t expectMask_[2] = {};
};

}  // namespace

bool ScanSheetRows(std::string_view bytes, TSheetRowsParser& parser) {
    return TRowScan(bytes, parser).Run();
}

namespace {

// The items of a shared-string table read as ScanSharedStrings says.
class TStringsScan {
  public:
    TStringsScan(std::string_view bytes, std::vector<TZcText>& out)
        : p_(bytes.data()), end_(bytes.data() + bytes.size()), out_(out) {}

    bool Run() {
        for (;;) {
            while (p_ != end_ && Blank(*p_))
                ++p_;
            if (p_ == end_)
                return true;
            if (!Take("<si>"))
                return false;
            text_.clear();
            ascii_ = true;
            escapes_ = false;
            if (Take("<r>")) {
                do {
                    if (Take("<rPr>") && !RunProperties())
                        return false;
                    if (!Text() || !Take("</r>"))
                        return false;
                } while (Take("<r>"));
            } else if (!Text()) {
                return false;
            }
            if (!Take("</si>"))
                return false;
            if (ascii_)
                chars_.assign(text_.begin(), text_.end());
            else
                chars_ = Utf8ToUtf16(text_);
            if (escapes_)
                UnescapeXlsxText(chars_);
            out_.emplace_back(chars_);
        }
    }

  private:
    static bool Blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }
    static bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    bool Take(std::string_view literal) {
        if (static_cast<size_t>(end_ - p_) < literal.size() ||
            std::memcmp(p_, literal.data(), literal.size()) != 0)
            return false;
        p_ += literal.size();
        return true;
    }

    // One <t> (maybe with xml:space="preserve", or empty as <t/>), its text added to text_.
    bool Text() {
        if (Take("<t/>"))
            return true;
        if (!Take("<t>") && !Take("<t xml:space=\"preserve\">"))
            return false;
        const char* from = p_;
        while (p_ != end_) {
            auto c = static_cast<unsigned char>(*p_);
            if ((kPlainBytes[c] & kInText) || c == '\t' || c == '\n') {
                escapes_ |= c == '_';
                ++p_;
            } else if (size_t n = c >= 0x80 ? Utf8Char(p_, end_) : 0) {
                ascii_ = false;
                p_ += n;
            } else {
                break;
            }
        }
        text_.append(from, p_);
        return Take("</t>");
    }

    // The rest of a run's <rPr>: empty elements of names of letters with attributes of such names
    // (none twice, none a namespace's), their values of the bytes an attribute's value is taken of.
    bool RunProperties() {
        while (!Take("</rPr>")) {
            if (!Take("<"))
                return false;
            if (!Name())
                return false;
            std::string_view names[8];
            size_t count = 0;
            while (!Take("/>")) {
                if (!Take(" "))
                    return false;
                const char* name = p_;
                if (!Name() || end_ - p_ < 2 || p_[0] != '=' || p_[1] != '"' || count == std::size(names))
                    return false;
                const std::string_view local(name, static_cast<size_t>(p_ - name));
                if (local.starts_with("xmlns"))
                    return false;
                for (size_t i = 0; i < count; ++i)
                    if (names[i] == local)
                        return false;
                names[count++] = local;
                p_ += 2;
                const char* value = p_;
                while (p_ != end_ && *p_ != '"' && (kPlainBytes[static_cast<unsigned char>(*p_)] & kInValue))
                    ++p_;
                if (p_ == end_ || *p_ != '"' || static_cast<size_t>(p_ - value) >= kMaxValueBytes)
                    return false;
                ++p_;
            }
        }
        return true;
    }

    bool Name() {
        const char* from = p_;
        while (p_ != end_ && Letter(*p_) && p_ - from < 64)
            ++p_;
        return p_ != from && p_ != end_ && !Letter(*p_);
    }

    const char* p_;
    const char* end_;
    std::vector<TZcText>& out_;
    std::string text_;
    std::u16string chars_;
    bool ascii_ = true, escapes_ = false;
};

}  // namespace

bool ScanSharedStrings(std::string_view bytes, std::vector<TZcText>& out) {
    return TStringsScan(bytes, out).Run();
}

}  // namespace pelsora
