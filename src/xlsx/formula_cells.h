#pragma once
// A pane's formula cells in a saved .xlsx. libxlsxwriter writes a formula with a number or a text
// result; the cells it cannot say (no result, a boolean or an error result, an array formula's
// range) are written by it with a text result and mended as its rows pass (MendFormulaCell).
#include <string>
#include <string_view>

#include "grid/grid.h"
#include "platform/message_text.h"

namespace pelsora {

// The longest formula text (without "=") a spreadsheet opens.
inline constexpr size_t kMaxXlsxFormulaLength = 8192;

// Whether the save writes the cell's kept formula (TZcCell::SetCellFormula) as a formula: its text fits
// a spreadsheet and an array formula's range, anchored at the cell (sheetCol, sheetRow, 0-based) as
// rows moved it there, fits the sheet. A formula read without a result and nothing more (a zvtFormula
// value alone) is not asked here: it is written as read.
bool XlsxKeepsFormula(const TZcCell& cell, int sheetCol, int sheetRow);

// Whether the cell libxlsxwriter writes for a kept formula needs mending.
bool XlsxFormulaNeedsMend(const TZcCell& cell);

// Appends to out the cell a kept formula is: xml is libxlsxwriter's cell for it, up to its "</c>"
// (<c r="B2" s="1" t="str"><f>B1*2</f><v>x</v>, t="str" and the <v> text present or not),
// tagEnd the position of the start tag's ">". Numbers get their shortest text when shortest is set.
void MendFormulaCell(std::string_view xml, size_t tagEnd, const TZcCell& cell, int sheetCol, int sheetRow,
                     bool shortest, std::string& out);

// What the save says of the pane's formulas it could not keep (written as their values); empty when
// it kept them all.
TText LostXlsxFormulasNote(const TDezeDataGrid& grid);

}  // namespace pelsora
