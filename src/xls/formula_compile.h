#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelsora {

// The EXTERNSHEET index of a sheet reference of the workbook being written (first and last sheet
// names, equal for a single sheet, as the text spells them without quotes); -1 when the workbook
// has no such sheet.
using FormulaSheetResolver =
    std::function<int(std::u16string_view firstSheet, std::u16string_view lastSheet)>;

// A parsed expression ready for a FORMULA record.
struct TCompiledFormula {
    std::vector<uint8_t> Tokens;  // the token list (rgce); compiled formulas carry no constant data
    bool Volatile = false;        // calls a function that recalculates every time (NOW, RAND, OFFSET, ...)
};

// The most token bytes a BIFF8 cell formula holds (Excel's limit; longer ones do not open there).
constexpr size_t kMaxFormulaTokenBytes = 1800;

// Compiles A1 formula text ("=B2*C2", the "=" optional) into BIFF8 tokens: references, ranges, sheet
// references, the operators with spreadsheet precedence, numbers, strings, booleans, errors,
// parentheses (kept as tParen) and the functions of the built-in function table with their argument
// counts checked. False for what a workbook cannot hold without more than the sheets' cells: defined
// names, other workbooks, array constants, functions outside the table, references beyond IV65536,
// sheets the resolver does not know, texts of more than 255 characters, and formulas over
// kMaxFormulaTokenBytes; out is then unspecified.
bool CompileFormula(std::u16string_view text, const FormulaSheetResolver& sheets, TCompiledFormula& out);

// True when the token list of a FORMULA record (cce bytes of tokens, then the constant data of its
// tArray tokens) can be written into another workbook as it is: every token reads within the bytes
// and none points into the source workbook's tables (defined and external names, 3-D references
// through its EXTERNSHEET) or to another record (tExp, tTbl, the relative tokens of shared formulas).
bool TokensStandAlone(std::span<const uint8_t> tokens, size_t tokenLength);

// True when the token list calls a volatile function (or says so with tAttrVolatile).
bool TokensVolatile(std::span<const uint8_t> tokens, size_t tokenLength);

}  // namespace pelsora
