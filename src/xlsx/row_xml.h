#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

// The XML of a worksheet's rows and their plain cells (numbers, texts, booleans, blanks) character
// for character as libxlsxwriter 1.1.4 writes them in its constant-memory mode, appended to a buffer
// without a call into the C library's formatting or an allocation per cell:
//     <row r="3" s="2" customFormat="1" ht="22.5" hidden="1" customHeight="1">
//     <c r="A3" s="1"><v>1234.56</v></c><c r="B3" t="inlineStr"><is><t>K1</t></is></c>
//     <c r="C3" s="1" t="b"><v>1</v></c><c r="D3" s="4"/></row>
// A style of 0 is left out, as libxlsxwriter leaves it out.
class TRowXml {
  public:
    explicit TRowXml(std::string& out) : out_(out) {}

    // Opens sheet row `row` (0-based), of a format (hasFormat) whose style is `style`; heightPoints as
    // libxlsxwriter keeps it (its default, 15, is not written). A row without cells is an empty
    // element and needs no CloseRow. The cells of a row are appended to the buffer with its CloseRow;
    // a row opened again before it is closed is dropped.
    void OpenRow(int row, bool hasFormat, int style, double heightPoints, bool hidden, bool hasCells);
    void CloseRow();

    // A number as "%.16G" prints it, or (shortest) as the shortest text that reads back as it.
    void Number(int col, int style, double number, bool shortest);
    // text: not empty, written as AppendXlsxCellText writes it; returns what that returns.
    size_t Text(int col, int style, std::u16string_view text);
    void Boolean(int col, int style, bool value);
    void Blank(int col, int style);

  private:
    static constexpr size_t kCellHead = 128;
    // A column's letters (at most three in a sheet), copied eight bytes at a time.
    struct TLetters {
        char text[8] = {};
        size_t size = 0;
    };
    char* CellStart(char* p, int col, int style);
    const TLetters& Letters(int col);
    // Where at least n more bytes of the row's cells are written; Wrote takes them up to end.
    char* Room(size_t n) {
        if (cells_.size() - cellsSize_ < n)
            cells_.resize(std::max(2 * cells_.size(), cellsSize_ + n));
        return cells_.data() + cellsSize_;
    }
    void Wrote(const char* end) { cellsSize_ = static_cast<size_t>(end - cells_.data()); }

    std::string& out_;
    // The cells of the open row, written in place (cellsSize_ bytes of it): made without an append,
    // and the copy of a cell, for each.
    std::string cells_;
    size_t cellsSize_ = 0;
    char rowDigits_[16] = {};  // copied whole
    size_t rowDigitsSize_ = 0;
    std::vector<TLetters> letters_;
};

// "%.16G" of number (the C locale's decimal point) into buffer (at least 32 bytes); returns the end.
char* PrintNumber16G(double number, char* buffer);

// True where "%.16G" of number is seen quickly to read back as it (a decimal of few digits); false
// where that is not so or not told quickly.
bool SixteenDigitsReadBackQuickly(double number);

// Appends to out a cell text as libxlsxwriter writes an inline string: the text with the format's
// escapes for what XML cannot hold (EscapeXlsxText), as UTF-8, with &, < and > as entities. Returns
// the characters of the text before the entities (what libxlsxwriter measures against its longest
// string).
size_t AppendXlsxCellText(std::u16string_view text, std::string& out);

}  // namespace pelsora
