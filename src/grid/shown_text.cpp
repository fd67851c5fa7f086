/*
 * Appends a cell's displayed text according to its value type: numbers and texts go through the
 * style's number format when it has one, formulas show their stored text, and booleans and errors
 * show their string form.
 */
#include "grid/shown_text.h"

#include "grid/number_format.h"
#include "platform/number_text.h"

namespace pelsora {

bool CellShownText(const TZcCell& cell, const TZcStyle& style, bool date1904, std::u16string& out,
                   TColor& color) {
    color = kColorNone;
    switch (cell.ValueType()) {
        case zvtNumber:
        case zvtInteger: {
            // Integers are widened to double so that one path formats both number kinds.
            double v = cell.ValueType() == zvtNumber ? cell.AsFloat() : cell.AsInteger();
            if (style.FormatString.empty()) {
                out += NumberToText16(v);
                return true;
            }
            return ShowNumber(style.FormatString, v, date1904, out, color);
        }
        case zvtString:
            if (style.FormatString.empty())
                out += cell.TextView();
            else
                ShowText(style.FormatString, cell.TextView(), out, color);
            return true;
        case zvtFormula:
            out += cell.TextView();
            return true;
        case zvtBoolean:
        case zvtError:
            out += cell.AsString();  // spreadsheets show them so under any number format
            return true;
        // Empty cells and other value types append nothing and still report success.
        default:
            return true;
    }
}

}  // namespace pelsora
