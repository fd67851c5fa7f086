/*
 * Decides whether a cell's formula can go into an .xlsx file and rebuilds the formula cell XML
 * that libxlsxwriter wrote, so that its result type, value and array range match the cell.
 * XlsxKeepsFormula checks the formula length and that an array's range, anchored at the cell, fits
 * the sheet. XlsxFormulaNeedsMend selects the cells whose XML MendFormulaCell must redo.
 * LostXlsxFormulasNote applies XlsxKeepsFormula in sheet coordinates to list the kept formulas the
 * file drops.
 */
#include "xlsx/formula_cells.h"

#include <charconv>
#include <cmath>

#include "grid/cell_list_note.h"
#include "platform/column_letters.h"
#include "xlsx/attr_values.h"
#include "xlsx/package.h"

namespace pelsora {

namespace {

std::string CellName(int col, int row) {
    // Converts 0-based coordinates to the 1-based column number and row number of an A1 name; row
    // 11 is written "12".
    return ColumnLettersOf<char>(col + 1) + std::to_string(row + 1);
}

}  // namespace

bool XlsxKeepsFormula(const TZcCell& cell, int sheetCol, int sheetRow) {
    if (!cell.HasKeptFormula())
        return false;
    if (cell.FormulaText().size() - 1 > kMaxXlsxFormulaLength)
        return false;
    TZcFormula f = cell.Formula();
    if (!f.IsArray)
        return true;
    // The array keeps its width and height but is anchored at the cell's sheet position, computed
    // in int64_t so the sum cannot overflow. At column 5, with ArrayLeft 2 and ArrayRight 4, right
    // is 7.
    const int64_t right = int64_t{sheetCol} + f.ArrayRight - f.ArrayLeft;
    const int64_t bottom = int64_t{sheetRow} + f.ArrayBottom - f.ArrayTop;
    return f.ArrayRight >= f.ArrayLeft && f.ArrayBottom >= f.ArrayTop && right < kXlsxMaxCols &&
           bottom < kXlsxMaxRows;
}

// A NaN number is always mended, to become #NUM!. Numbers, integers and strings are mended only
// for array formulas, and every other type always is.
bool XlsxFormulaNeedsMend(const TZcCell& cell) {
    switch (cell.ValueType()) {
        case zvtNumber:
            if (std::isnan(cell.AsFloat()))
                return true;
            [[fallthrough]];
        case zvtInteger:
        case zvtString:
            return cell.Formula().IsArray;
        default:
            return true;
    }
}

// xml[tagEnd] is expected to close the cell's opening tag, with "<f>" right after it.
void MendFormulaCell(std::string_view xml, size_t tagEnd, const TZcCell& cell, int sheetCol, int sheetRow,
                     bool shortest, std::string& out) {
    constexpr std::string_view kText = " t=\"str\"";
    std::string_view tag = xml.substr(0, tagEnd);
    // libxlsxwriter's string type is dropped so that only the type chosen below is appended.
    if (tag.ends_with(kText))
        tag.remove_suffix(kText.size());
    const size_t bodyStart = tagEnd + 4;  // after "><f>"
    const size_t bodyEnd = xml.find("</f>", bodyStart);
    // Without "</f>", the body is empty.
    std::string_view body =
        xml.substr(bodyStart, bodyEnd == std::string_view::npos ? 0 : bodyEnd - bodyStart);
    std::string_view written;  // libxlsxwriter's result text
    // The written result is taken only when the XML ends in "</v>", searching from after the
    // formula body.
    if (size_t v = xml.find("<v>", bodyEnd == std::string_view::npos ? bodyStart : bodyEnd);
        v != std::string_view::npos && xml.ends_with("</v>"))
        written = xml.substr(v + 3, xml.size() - 4 - (v + 3));

    std::string_view type;
    std::string value;
    bool hasValue = true;
    switch (cell.ValueType()) {
        case zvtNumber:
            if (std::isnan(cell.AsFloat())) {
                type = " t=\"e\"";
                value = "#NUM!";
                break;
            }
            [[fallthrough]];
        case zvtInteger:
            // std::to_chars with no format gives the shortest text that reads back to the same
            // double.
            if (shortest) {
                char text[32];
                char* end = std::to_chars(text, text + sizeof text, cell.AsFloat()).ptr;
                value.assign(text, end);
            } else {
                value = written;
            }
            break;
        case zvtString:
            type = kText;
            value = written;
            break;
        case zvtBoolean:
            type = " t=\"b\"";
            value = cell.Value().Integer ? "1" : "0";
            break;
        case zvtError: {
            type = " t=\"e\"";
            std::u16string text = cell.AsString();
            // Each UTF-16 unit is narrowed to one char.
            value.assign(text.begin(), text.end());  // ASCII
            break;
        }
        default:
            hasValue = false;  // no result: a spreadsheet calculates it when it opens the file
    }
    out.append(tag);
    out.append(type);
    out.append("><f");
    // An array formula's ref names only the cell when the array is one cell wide and high, and
    // otherwise the anchored range, such as "C3:E4".
    if (TZcFormula f = cell.Formula(); f.IsArray) {
        out.append(" t=\"array\" ref=\"");
        out.append(CellName(sheetCol, sheetRow));
        if (f.ArrayRight != f.ArrayLeft || f.ArrayBottom != f.ArrayTop) {
            out.push_back(':');
            out.append(
                CellName(sheetCol + f.ArrayRight - f.ArrayLeft, sheetRow + f.ArrayBottom - f.ArrayTop));
        }
        out.push_back('"');
    }
    out.push_back('>');
    out.append(body);
    out.append("</f>");
    // Without a result, no <v> element is written.
    if (hasValue) {
        out.append("<v>");
        out.append(value);
        out.append("</v>");
    }
}

TText LostXlsxFormulasNote(const TDezeDataGrid& grid) {
    const int left = grid.FixedColCount(), top = grid.FixedRowCount();
    // The range skips the fixed rows and columns, and col - left and row - top turn grid positions
    // into the sheet positions that XlsxKeepsFormula checks.
    const TZcRange range{left, top, grid.ColCount() - 1, grid.RowCount() - 1};
    TText cells = CellListNote(grid, range, [&](const TZcCell& cell, int col, int row) {
        return cell.HasKeptFormula() && !XlsxKeepsFormula(cell, col - left, row - top);
    });
    // Returns the empty list as is when every kept formula fits. Otherwise the list of cells is
    // wrapped in a translated message.
    return cells.Empty() ? cells
                         : TText(TR_FORM("Engine", "%1 的公式无法存入 .xlsx 文件，已存为其值"), {cells});
}

}  // namespace pelsora
