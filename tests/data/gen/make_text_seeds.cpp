// Makes the fuzz seeds of a pane whose texts beside its cells hold UTF-16 units XML has no character
// for: a number format and a font name with U+FFFF, a surrogate without its pair and a control
// character, a number format longer than libxlsxwriter keeps, and a sheet named alike.
//   make_text_seeds REPOSITORY
// writes tests/data/fuzz_xls_open_seeds/format_with_uffff.xls and
// tests/data/fuzz_xlsx_seeds/format_with_uffff.xlsx (the same pane, its texts escaped).
#include <cstdio>
#include <string>

#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"

using namespace pelsora;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_seeds REPOSITORY\n");
        return 2;
    }
    const std::string data = std::string(argv[1]) + "/tests/data/";
    const std::u16string odd = u"\uFFFF" + std::u16string(1, char16_t(0xD800)) + u"\u0001";
    TDezeDataGrid grid;
    TZcStyle shortFormat, longFormat;
    shortFormat.FormatString = u"0.00\"" + odd + u"\"";
    longFormat.FormatString = u"0\"" + std::u16string(60, u'表') + odd + u"\"";
    TZcFont font;
    font.Name = u"Font" + odd;
    const uint32_t fontId = grid.InternFont(font);
    grid.Cells(1, 1).SetAsFloat(7);
    grid.Cells(1, 1).SetStyleId(grid.InternStyle(shortFormat));
    grid.Cells(1, 1).SetFontId(fontId);
    grid.Cells(2, 1).SetAsFloat(8);
    grid.Cells(2, 1).SetStyleId(grid.InternStyle(longFormat));
    const std::u16string sheet = u"S" + odd;
    try {
        SaveToXls(grid, data + "fuzz_xls_open_seeds/format_with_uffff.xls", sheet);
        SaveToXlsx(grid, data + "fuzz_xlsx_seeds/format_with_uffff.xlsx", sheet);
    } catch (const EFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
