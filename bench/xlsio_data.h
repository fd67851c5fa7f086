// The large sheet of the workbook benchmarks: 65 536 rows x 20 columns as a pane holds them.
#pragma once
#include <filesystem>
#include <string>

#include "grid/grid.h"
#include "platform/codepage.h"
#include "xlsio/grid_entry.h"

namespace pelsora::bench {

constexpr int kSheetRows = 65536;
constexpr int kSheetCols = 20;

// Columns 1 to 10 numbers (whole and two-decimal), 11 to 20 texts of about ten characters, about
// half of them distinct; a few dozen formats (fills, number formats, bold and italic fonts, borders).
inline void FillLargeGrid(TDezeDataGrid& grid) {
    grid.SetRowCount(kSheetRows + 1);
    grid.SetColCount(kSheetCols + 1);
    uint32_t styles[kSheetCols + 1][2];
    uint32_t fonts[kSheetCols + 1];
    for (int c = 1; c <= kSheetCols; ++c) {
        TZcStyle s;
        s.FormatString = c <= 10 ? (c % 2 ? u"0.00" : u"#,##0") : u"";
        s.HorzAlign = static_cast<uint8_t>(c % 4);
        s.Lines[kLineBottom].Style = static_cast<uint8_t>(c % 3);
        styles[c][0] = grid.InternStyle(s);
        s.SetBgColor(0x00CCFFFF - static_cast<uint32_t>(c) * 0x0800);
        styles[c][1] = grid.InternStyle(s);
        TZcFont f = grid.Font();
        f.SetStyleBit(fsBold, c % 3 == 0);
        f.SetStyleBit(fsItalic, c % 5 == 0);
        fonts[c] = grid.InternFont(f);
    }
    for (int r = 1; r <= kSheetRows; ++r) {
        for (int c = 1; c <= kSheetCols; ++c) {
            TZcCellRef cell = grid.Cells(c, r);
            if (c <= 10) {
                cell.SetAsFloat(c % 2 ? r * 0.25 + c : static_cast<double>(r * c));
            } else {
                // Half the texts repeat within a small set, half are distinct.
                int key = c % 2 ? r * kSheetCols + c : (r + c) % 500;
                cell.SetAsString(u"item-" + Utf8ToUtf16(std::to_string(key)));
            }
            cell.SetStyleId(styles[c][r % 7 == 0]);
            cell.SetFontId(fonts[c]);
        }
    }
}

// Written once per process with SaveToXls.
inline std::string LargeXlsPath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "pelsora_bench_xlsio.xls").string();
        TDezeDataGrid grid;
        FillLargeGrid(grid);
        SaveToXls(grid, p, u"Sheet1");
        return p;
    }();
    return path;
}

}  // namespace pelsora::bench
