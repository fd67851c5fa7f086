#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "grid/style.h"

namespace pelsora {

// Page margins in millimetres.
struct TZcPageMargins {
    double Top = 20, Bottom = 20, Left = 15, Right = 15, Header = 10, Footer = 10;
    bool operator==(const TZcPageMargins&) const = default;
};

// A title printed above the grid.
struct TZcReportTitle {
    std::u16string Caption;
    TZcFont Font;
    uint8_t Alignment = haCenter;  // TZcGridHorzAlign
    int Height = 0;                // pixels
    bool PrintOnAllPages = false;
    bool operator==(const TZcReportTitle&) const = default;
};

// One item of the page header or footer; its alignment is its style's horizontal alignment.
struct TZcPageHeaderFooter {
    std::u16string Caption;
    TZcStyle Style;
    TZcFont Font;
    int Row = 0, Col = 0, Height = 0;
    bool PrintOnAllPages = false;
    bool operator==(const TZcPageHeaderFooter&) const = default;
};

// What part of the grid is printed, and which rows and columns repeat on every page.
struct TZcPrintRange {
    bool WholeSheet = true;
    int TopRow = 0, RowCount = -1, LeftCol = 0, ColCount = -1;
    int TopTitleRow = 0, TopTitleRowCount = 0, LeftTitleCol = 0, LeftTitleColCount = 0;
    int BottomTitleRow = 0, BottomTitleRowCount = 0, RightTitleCol = 0, RightTitleColCount = 0;
    bool operator==(const TZcPrintRange&) const = default;
};

// Page setup flags.
constexpr uint16_t kPageAutoHeight = 0x01;
constexpr uint16_t kPageFitWidth = 0x02;
constexpr uint16_t kPageExtendHeight = 0x04;
constexpr uint16_t kPagePrintGridLines = 0x08;
constexpr uint16_t kPagePrintGridBorders = 0x10;
// Page setup option bits.
constexpr uint16_t kPagePortrait = 0x0002;
constexpr uint16_t kPageMonochrome = 0x0008;

struct TZcPageSetup {
    uint16_t PaperSize = 9;  // A4
    uint16_t Zoom = 100;     // percent
    int32_t Extra = 1;       // a further page-setup number, carried unchanged
    uint16_t Options = kPagePortrait;
    uint16_t Flags = 0;
    double PaperWidth = 210, PaperHeight = 297;  // millimetres
    int32_t RowsPerPage = 0, ColsPerPage = 0;
    uint16_t GridLineWidth = 8;  // twips
    bool operator==(const TZcPageSetup&) const = default;
};

// The print settings of a data grid. The grid only keeps them; grid documents carry them.
struct TZcPrintSettings {
    TZcPageMargins Margins;
    std::vector<TZcReportTitle> ReportTitles;
    std::vector<TZcPageHeaderFooter> PageHeaders;
    std::vector<TZcPageHeaderFooter> PageFooters;
    TZcPrintRange PrintRange;
    TZcPageSetup PageSetup;
};

}  // namespace pelsora
