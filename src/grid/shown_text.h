#pragma once
#include <string>

#include "grid/cell.h"
#include "grid/style.h"

namespace pelsora {

// Appends the text a cell shows: a number under the number format of its style (in the 1904 date
// system when date1904 is set), a text through the format's text section, a formula as its text.
// color becomes the colour of the format section used, or kColorNone. Returns false when the format
// cannot show the number (a negative date): the text is then "#" characters.
bool CellShownText(const TZcCell& cell, const TZcStyle& style, bool date1904, std::u16string& out,
                   TColor& color);

}  // namespace pelsora
