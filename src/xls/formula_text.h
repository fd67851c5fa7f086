#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pelsora {

// Supplies the sheet prefix of a 3-D reference ("Sheet2!", "First:Last!", "'dir\[book.xls]Sheet1'!",
// "#REF!", "#NAME!") for an EXTERNSHEET index when extra is -1, and the text of an external name
// (tNameX, extra = its name index) otherwise. Texts are in the 8-bit code page.
using FormulaNameResolver = std::function<std::string(uint16_t externSheetIndex, int extra)>;

// One entry of the BIFF8 built-in function table. Functions with a variable argument count are
// called through tFuncVar, which carries its own count; tFunc takes minArgs texts.
struct TFormulaFunction {
    const char* name;
    uint8_t minArgs;
    uint8_t maxArgs;
};

constexpr int kFormulaFunctionCount = 368;

// Entry index (0..367) of the built-in function table; nullptr outside it. Entries without a
// function of their own (202, 203, 217, 218, 249, 250, 255, 333) are named by their index.
const TFormulaFunction* FormulaFunction(int index);

// Column letters: A..Z, AA..IV for the 256 BIFF8 columns (and on as a bijective base-26 number).
std::string ColumnLetters(int col);

// A1 text of a cell: "$" before the letters / the row number where that part is absolute.
std::string CellReferenceText(int col, int row, bool colAbsolute, bool rowAbsolute);

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"; "#???" for other codes.
std::string ErrorText(uint8_t code);

// Turns a BIFF8 parsed formula (the token list of a FORMULA or SHRFMLA record) into A1 text without
// the leading "=", in the 8-bit code page, e.g. SUM(A1:B2)*2. baseRow and baseCol (0-based) are the
// position of the cell whose formula it is: relative tRefN/tAreaN tokens are resolved against it.
//
// length is the token list size in bytes (the record's cce field); available (>= length) is how many
// bytes may be read from tokens, i.e. the token list plus the constant data of tArray tokens that
// follows it in the record. The 5-argument form has no such data.
//
// Throws EFileError when the token list is damaged: a token that runs past the data, or a function
// or parenthesis with fewer operands than it needs.
std::string RenderFormula(const uint8_t* tokens, size_t length, int baseRow, int baseCol,
                          const FormulaNameResolver& resolve);
std::string RenderFormula(const uint8_t* tokens, size_t length, size_t available, int baseRow, int baseCol,
                          const FormulaNameResolver& resolve);

}  // namespace pelsora
