/*
 * Reads settings cells and marks compared cells. TNumberReader turns cell texts into whole numbers
 * and column numbers, returns 0 for a bad cell and queues one message in problems_ for a later
 * joined report. CellText gives a cell's text as a view and formats whole-valued numbers itself
 * into the caller's scratch. TCellPainter reuses the style id that a (style, colour) pair produced
 * before.
 */
#include "compare/settings_cells.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/codepage.h"

namespace pelsora {

// Only EConvertError becomes nullopt; any other exception from AsInteger reaches the caller.
std::optional<int32_t> WholeNumber(const TZcCellRef& cell) {
    try {
        return cell.AsInteger();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

int32_t TNumberReader::Read(TZcCellRef cell, const TText& label) {
    const std::optional<int32_t> v = WholeNumber(cell);
    // A failed conversion goes on as nullopt with the cell's text, so the second overload both
    // records the message and yields 0.
    return v ? *v : Read(v, cell.AsString(), label);
}

int32_t TNumberReader::Read(std::optional<int32_t> value, std::u16string_view text, const TText& label) {
    if (value)
        return *value;
    Add(TText(TR_FORM("Engine", "%1“%2”不是整数"), {label, Utf16ToUtf8(text)}));
    return 0;
}

void TNumberReader::CheckColumn(int64_t column, const TText& label) {
    // Takes int64_t so values beyond the int32_t range compare without narrowing; it only reports
    // and returns nothing.
    if (column > kPaneColumnLimit)
        Add(TText(TR_FORM("Engine", "%1“%2”超过表格的最大列数%3"), {label, column, kPaneColumnLimit}));
}

int32_t TNumberReader::ReadColumn(TZcCellRef cell, const TText& side) {
    const std::u16string text = cell.AsString();
    return ReadColumn(ColumnNumber(text), text, cell.Row(), side);
}

int32_t TNumberReader::ReadColumn(std::optional<int32_t> col, std::u16string_view text, int row,
                                  const TText& side) {
    // A column up to kPaneColumnLimit passes, a larger one reports the limit, and a text with no
    // number reports the text; both failures read 0 and name the settings row and side.
    if (col && *col <= kPaneColumnLimit)
        return *col;
    if (col) {
        Add(TText(TR_FORM("Engine", "%1行 %2的列“%3”的列号超过表格的最大列数%4"),
                  {row, side, Utf16ToUtf8(text), kPaneColumnLimit}));
        return 0;
    }
    Add(TText(TR_FORM("Engine", "%1行 %2的列“%3”的列号不是整数"), {row, side, Utf16ToUtf8(text)}));
    return 0;
}

void TNumberReader::Add(const TText& message) {
    problems_.emplace_back(message);
}

bool IsWhiteOrBlack(TColor c) {
    TColor rgb = ColorToRGB(c);
    return rgb == kColorWhite || rgb == kColorBlack;
}

namespace {

// The text NumberToText16 gives a whole number of less than 15 digits: its digits, after a minus sign
// when negative (0 for both zeros). Written without the general form's search for the shortest
// digits, which costs the most in comparing keys and cells that are mostly such numbers. False for
// any other number.
bool WholeNumberText(double value, std::u16string& text) {
    // The negated test also rejects NaN; 1e15 and 2.5 fall back to AsString, -7.0 gives "-7" and
    // -0.0 gives "0".
    if (!(std::fabs(value) < 1e15) || value != std::trunc(value))
        return false;
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
    if (error != std::errc())
        return false;
    // Each ASCII digit widens to one char16_t.
    text.assign(digits, end);
    return true;
}

}  // namespace

std::u16string_view CellText(const TZcCell* cell, std::u16string& scratch) {
    if (!cell)
        return {};
    switch (cell->ValueType()) {
        case zvtNull:
            return {};
        case zvtString:
        case zvtFormula:
            return cell->TextView();
        case zvtNumber:
            // Only number cells take this path; integers, booleans, errors and non-whole numbers
            // take AsString into scratch, so the view points at the cell's text or at scratch.
            if (WholeNumberText(cell->AsFloat(), scratch))
                return scratch;
            break;
        case zvtInteger:
        case zvtBoolean:
        case zvtError:
            break;
    }
    scratch = cell->AsString();
    return scratch;
}

void TCellPainter::Paint(int col, int row, TColor color) {
    TZcCellRef cell = grid_.Cells(col, row);
    // Style id in the high 32 bits, colour in the low: style 5 with colour 0xFF gives key (5 <<
    // 32) | 0xFF.
    const uint64_t key = (uint64_t{cell.StyleId()} << 32) | color;
    auto it = styles_.find(key);
    if (it != styles_.end()) {
        cell.SetStyleId(it->second);
        return;
    }
    // On a miss SetColor builds the style as usual and the resulting id is remembered, so the next
    // cell with the same style and colour skips interning.
    cell.SetColor(color);
    styles_.emplace(key, cell.StyleId());
}

}  // namespace pelsora
