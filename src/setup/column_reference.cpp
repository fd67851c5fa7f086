/*
 * Writes a column as its number, a hyphen and its letters, and reads back only the number.
 */
#include "setup/column_reference.h"

#include "grid/cell.h"
#include "grid/grid.h"
#include "platform/codepage.h"

namespace pelsora {

std::optional<int32_t> ColumnNumber(std::u16string_view reference) {
    // Cut at the first hyphen: "3-C" leaves "3" for ParseInteger.
    size_t hyphen = reference.find(u'-');
    if (hyphen != std::u16string_view::npos)
        reference = reference.substr(0, hyphen);
    int32_t number = 0;
    if (!ParseInteger(reference, number))
        return std::nullopt;
    return number;
}

std::u16string ColumnReference(int32_t col) {
    return Utf8ToUtf16(std::to_string(col)) + u"-" + ColumnRefName(col);
}

}  // namespace pelsora
