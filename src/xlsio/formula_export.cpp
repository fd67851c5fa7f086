/*
 * Writes grid formula cells as FORMULA records, choosing between the cell's stored BIFF8 tokens
 * and its compiled text, with the cell's value as the cached result. Sheet names in compiled
 * formulas are looked up in the list given at construction and turned into extern-sheet entries of
 * the workbook. Array formulas write their first cell with the full tokens and remember the range,
 * so later cells inside it become records pointing back to that first cell. The ranges are dropped
 * by row, so cells must arrive row by row, and BeginSheet must run before each sheet.
 */
#include "xlsio/formula_export.h"

#include <algorithm>
#include <cmath>

#include "xls/formula_compile.h"

namespace pelsora {

namespace {

// The cached result of a formula cell: its value. A formula read without one (a zvtFormula value,
// the formula's own text) has none: an empty text, recalculated when the file is opened.
TFormulaResult CachedResult(const TZcCell& cell, bool& uncached) {
    TFormulaResult r;
    uncached = false;
    switch (cell.ValueType()) {
        case zvtNumber:
        case zvtInteger:
            // A NaN cannot be cached as a number result, so it is written as the error kErrorNum.
            if (std::isnan(cell.AsFloat())) {
                r.Kind = TFormulaResult::TKind::Error;
                r.Code = kErrorNum;
            } else {
                r.Kind = TFormulaResult::TKind::Number;
                r.Number = cell.AsFloat();
            }
            break;
        case zvtString:
            r.Kind = cell.TextView().empty() ? TFormulaResult::TKind::EmptyText : TFormulaResult::TKind::Text;
            r.Text = cell.TextView();
            break;
        case zvtBoolean:
            r.Kind = TFormulaResult::TKind::Boolean;
            // Any nonzero integer is cached as 1.
            r.Code = cell.Value().Integer != 0 ? 1 : 0;
            break;
        case zvtError:
            r.Kind = TFormulaResult::TKind::Error;
            r.Code = static_cast<uint8_t>(cell.Value().Integer);
            break;
        case zvtFormula:
            uncached = true;
            break;
        // An empty cell keeps the default result and is not flagged as uncached.
        case zvtNull:
            break;
    }
    return r;
}

bool InRange(const TArrayRange& a, int col, int row) {
    // All four bounds are inclusive, so a 1×1 range holds exactly its first cell.
    return row >= a.FirstRow && row <= a.LastRow && col >= a.FirstCol && col <= a.LastCol;
}

}  // namespace

TFormulaExport::TFormulaExport(TEjWorkbook& book, std::vector<std::u16string> sheetNames)
    : book_(book), sheetNames_(std::move(sheetNames)) {}

void TFormulaExport::BeginSheet() {
    arrays_.clear();
    Lost.clear();
}

int TFormulaExport::ResolveSheet(std::u16string_view first, std::u16string_view last) {
    auto find = [&](std::u16string_view name) -> int {
        for (size_t i = 0; i < sheetNames_.size(); ++i)
            if (SameTextIgnoringCase(sheetNames_[i], name))
                return static_cast<int>(i);
        return -1;
    };
    // Both ends must name known sheets; min/max orders them, so a reference like Sheet3:Sheet1
    // still gives first ≤ last.
    int a = find(first), b = find(last);
    if (a < 0 || b < 0)
        return -1;
    return book_.Workbook->Globals->NameDefs.AddSelfExternSheet(static_cast<uint16_t>(std::min(a, b)),
                                                                static_cast<uint16_t>(std::max(a, b)));
}

bool TFormulaExport::WriteArrayPart(TEjWorksheet& sheet, const TZcCell& cell, int col, int row, uint16_t xf) {
    // Cells come row by row, so a range that ended above this row can hold no later cell. Dropping
    // it lets MayWrite skip cells once every range has closed.
    std::erase_if(arrays_, [row](const TArrayRange& a) { return a.LastRow < row; });
    for (const TArrayRange& a : arrays_)
        if (InRange(a, col, row)) {
            bool uncached = false;
            TFormulaResult result = CachedResult(cell, uncached);
            // The part's tokens name the range's first cell, not this one.
            std::vector<uint8_t> tokens = ArrayPartTokens(a.FirstRow, a.FirstCol);
            sheet.AddFormula(TFormulaCellRecord::Make(static_cast<uint16_t>(row), static_cast<uint16_t>(col),
                                                      xf, result, uncached ? kFormulaAlwaysCalc : 0, tokens,
                                                      static_cast<uint16_t>(tokens.size())));
            return true;
        }
    return false;
}

bool TFormulaExport::Write(TEjWorksheet& sheet, const TZcCell& cell, int col, int row, uint16_t xf,
                           int colShift, int rowShift) {
    // These are the .xls limits (256 columns, 65 536 rows); such a cell is not added to Lost.
    if (col < 0 || col > 0xFF || row < 0 || row > 0xFFFF)
        return false;  // the value's write says why
    if (!cell.HasFormula())
        return !arrays_.empty() && WriteArrayPart(sheet, cell, col, row, xf);
    TZcFormula f = cell.StoredFormula();
    TArrayRange range;
    if (f.IsArray) {
        const int left = f.ArrayLeft + colShift, top = f.ArrayTop + rowShift;
        const int right = f.ArrayRight + colShift, bottom = f.ArrayBottom + rowShift;
        // Only the cell at the shifted top-left holds the array; any other cell is written as a
        // part, or as its value when no open range covers it.
        if (left != col || top != row)
            return WriteArrayPart(sheet, cell, col, row, xf);  // the first cell's range holds it
        // For example, left 250 and width 10 gives right 259, which is past 0xFF, so the formula
        // is lost.
        if (right < left || bottom < top || right > 0xFF || bottom > 0xFFFF) {
            Lost.emplace_back(col, row);
            return false;
        }
        range = {static_cast<uint16_t>(top), static_cast<uint16_t>(bottom), static_cast<uint8_t>(left),
                 static_cast<uint8_t>(right)};
    }

    // The tokens as read, when they stand alone; else the text compiled for this workbook.
    std::vector<uint8_t> tokens;
    size_t tokenLength = 0;
    // The stored tokens are reused only when their declared length fits the buffer, the record can
    // hold them and they need no table of their source workbook.
    if (!f.Biff8.empty() && f.Biff8Size <= f.Biff8.size() && FormulaFitsRecord(f.Biff8.size()) &&
        TokensStandAlone(f.Biff8, f.Biff8Size)) {
        tokens = f.Biff8;
        tokenLength = f.Biff8Size;
    } else {
        // Formulas imported as tokens alone have no stored text; the cell renders it on request.
        if (f.Text.empty())
            f.Text = cell.FormulaText();
        TCompiledFormula compiled;
        if (!CompileFormula(
                f.Text, [this](std::u16string_view a, std::u16string_view b) { return ResolveSheet(a, b); },
                compiled)) {
            Lost.emplace_back(col, row);
            return false;
        }
        tokens = std::move(compiled.Tokens);
        tokenLength = tokens.size();
    }

    bool uncached = false;
    TFormulaResult result = CachedResult(cell, uncached);
    // Volatile functions and formulas without a result are recalculated whenever the file opens, as
    // Excel marks them; the others keep their results until something they read changes.
    const uint16_t options =
        uncached || TokensVolatile(tokens, tokenLength) ? kFormulaAlwaysCalc : static_cast<uint16_t>(0);
    const auto r = static_cast<uint16_t>(row), c = static_cast<uint16_t>(col);
    if (!f.IsArray) {
        sheet.AddFormula(
            TFormulaCellRecord::Make(r, c, xf, result, options, tokens, static_cast<uint16_t>(tokenLength)));
        return true;
    }
    // The first cell's own tokens point at itself; SetArray attaches the full formula.
    std::vector<uint8_t> first = ArrayPartTokens(r, c);
    auto record =
        TFormulaCellRecord::Make(r, c, xf, result, options, first, static_cast<uint16_t>(first.size()));
    record->SetArray(range, options, tokens, static_cast<uint16_t>(tokenLength));
    sheet.AddFormula(std::move(record));
    // Recorded only after the record is added, so the cells to its right and below in the range
    // are written as parts.
    arrays_.push_back(range);
    return true;
}

}  // namespace pelsora
