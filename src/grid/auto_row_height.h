#pragma once
#include <string_view>

#include "grid/style.h"
#include "platform/screen_metrics.h"

namespace pelsora {

class TDezeDataGrid;

// Grows every shown data row that has no custom height so that the texts of its wrapping cells
// (gcoWrapText) fit their lines in their column widths; widths come from the installed
// ScreenMetrics. Rows never shrink here: a height read from a file stays when it is larger.
void FitRowHeights(TDezeDataGrid& grid);

// The lines a text takes in the font when wrapped to width pixels at spaces and between CJK
// characters; a word wider than the width is broken inside.
int WrappedLineCount(std::u16string_view text, int width, const TZcFont& font, const ScreenMetrics& metrics);

// The pixel height of one line of text in the font.
int LineHeight(const TZcFont& font);

}  // namespace pelsora
