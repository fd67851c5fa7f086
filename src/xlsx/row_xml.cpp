#include "xlsx/row_xml.h"

#include <charconv>
#include <cstring>

#include "platform/column_letters.h"

namespace pelsora {

namespace {

void AppendInt(std::string& out, int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Whether the unit starts the format's escape _xHHHH_ (which a text holding it literally gets
// another escape before).
bool EscapeStartsAt(std::u16string_view text, size_t i) {
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (size_t k = 2; k < 6; ++k) {
        char16_t c = text[k + i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

void AppendEscape(std::string& out, unsigned unit) {
    static const char kHex[] = "0123456789ABCDEF";
    char text[7] = {'_',
                    'x',
                    kHex[(unit >> 12) & 0xF],
                    kHex[(unit >> 8) & 0xF],
                    kHex[(unit >> 4) & 0xF],
                    kHex[unit & 0xF],
                    '_'};
    out.append(text, sizeof text);
}

}  // namespace

char* PrintNumber16G(double number, char* buffer) {
    char* end = std::to_chars(buffer, buffer + 32, number, std::chars_format::general, 16).ptr;
    for (char* p = buffer; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
        else if (*p == 'i' || *p == 'n' || *p == 'f' || *p == 'a')
            *p = static_cast<char>(*p - 'a' + 'A');  // INF, NAN (never written: no such cell is plain)
    return end;
}

size_t AppendXlsxCellText(std::u16string_view text, std::string& out) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            switch (c) {
                case u'&':
                    out.append("&amp;");
                    break;
                case u'<':
                    out.append("&lt;");
                    break;
                case u'>':
                    out.append("&gt;");
                    break;
                case u'_':
                    if (EscapeStartsAt(text, i)) {
                        out.append("_x005F");
                        characters += 6;
                    }
                    out.push_back('_');
                    break;
                default:
                    // U+0000 is escaped with what XML cannot hold (EscapeXlsxText); the other controls
                    // but tab and line feed are escaped by libxlsxwriter, after it measured the text.
                    if (c == 0 || (c < 0x20 && c != u'\t' && c != u'\n')) {
                        AppendEscape(out, c);
                        if (c == 0)
                            characters += 6;
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
            ++characters;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            char32_t full = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            char bytes[4] = {
                static_cast<char>(0xF0 | (full >> 18)), static_cast<char>(0x80 | ((full >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((full >> 6) & 0x3F)), static_cast<char>(0x80 | (full & 0x3F))};
            out.append(bytes, 4);
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            AppendEscape(out, c);
            characters += 6;
        } else if (c < 0x800) {
            char bytes[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            out.append(bytes, 2);
        } else {
            char bytes[3] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (c & 0x3F))};
            out.append(bytes, 3);
        }
        ++characters;
    }
    return characters;
}

const std::string& TRowXml::Letters(int col) {
    if (static_cast<size_t>(col) >= letters_.size()) {
        size_t from = letters_.size();
        letters_.resize(static_cast<size_t>(col) + 1);
        for (size_t c = from; c < letters_.size(); ++c)
            letters_[c] = ColumnLettersOf<char>(static_cast<int64_t>(c) + 1);
    }
    return letters_[static_cast<size_t>(col)];
}

void TRowXml::OpenRow(int row, bool hasFormat, int style, double heightPoints, bool hidden, bool hasCells) {
    rowDigitsSize_ = static_cast<size_t>(
        std::to_chars(rowDigits_, rowDigits_ + sizeof rowDigits_, row + 1).ptr - rowDigits_);
    out_.append("<row r=\"").append(rowDigits_, rowDigitsSize_).push_back('"');
    if (style) {
        out_.append(" s=\"");
        AppendInt(out_, style);
        out_.push_back('"');
    }
    if (hasFormat)
        out_.append(" customFormat=\"1\"");
    const bool customHeight = heightPoints != 15;
    if (customHeight) {
        char text[32];
        out_.append(" ht=\"").append(text, PrintNumber16G(heightPoints, text)).push_back('"');
    }
    if (hidden)
        out_.append(" hidden=\"1\"");
    if (customHeight)
        out_.append(" customHeight=\"1\"");
    out_.append(hasCells ? ">" : "/>");
}

void TRowXml::CellStart(int col, int style) {
    out_.append("<c r=\"").append(Letters(col)).append(rowDigits_, rowDigitsSize_).push_back('"');
    if (style) {
        out_.append(" s=\"");
        AppendInt(out_, style);
        out_.push_back('"');
    }
}

void TRowXml::Number(int col, int style, double number, bool shortest) {
    CellStart(col, style);
    char text[40];
    char* end = shortest ? std::to_chars(text, text + sizeof text, number).ptr : PrintNumber16G(number, text);
    out_.append("><v>").append(text, end).append("</v></c>");
}

void TRowXml::Text(int col, int style, std::string_view text) {
    CellStart(col, style);
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    if (space(text.front()) || space(text.back()))
        out_.append(" t=\"inlineStr\"><is><t xml:space=\"preserve\">");
    else
        out_.append(" t=\"inlineStr\"><is><t>");
    out_.append(text).append("</t></is></c>");
}

void TRowXml::Boolean(int col, int style, bool value) {
    CellStart(col, style);
    out_.append(value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
}

void TRowXml::Blank(int col, int style) {
    CellStart(col, style);
    out_.append("/>");
}

}  // namespace pelsora
