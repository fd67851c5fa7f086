#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "xls/ej_workbook.h"
#include "xlsio/formula_export.h"

namespace pelsora {

// The palette index of a colour: system colours are turned into RGB first; a colour the palette
// lacks takes a free entry.
uint32_t PaletteIndex(TPaletteRecord& palette, TColor color);

// The FONT record of a grid font: height from the pixel height, colour by palette index, GB2312
// character set, weight 700 or 400, italic and strike-out bits, single underline.
std::unique_ptr<TFontRecord> MakeFontRecord(const TZcFont& font, TPaletteRecord& palette);

// The cell XF of a grid style with the given background and font and format indexes. Border sides
// without a line get a thin one when gridLines is set.
std::unique_ptr<TXFRecord> MakeXFRecord(const TZcStyle& style, TColor background, uint16_t fontIndex,
                                        uint16_t formatIndex, bool gridLines, TPaletteRecord& palette);

// Writes a rectangle of a grid into a worksheet of a workbook: cell values, one XF per distinct format
// (with its FONT and FORMAT), palette entries, column information, ROW records, merged ranges, frozen
// panes and the selection. The grid is only read.
class TGridExporter {
  public:
    TGridExporter(TEjWorkbook& book, const TDezeDataGrid& grid, bool gridLines);
    virtual ~TGridExporter() = default;
    TGridExporter(const TGridExporter&) = delete;
    TGridExporter& operator=(const TGridExporter&) = delete;

    // Grid cell (j, i) of the range goes to sheet cell (j - range.Left + destCol, i - range.Top +
    // destRow). The fixed colours (kColorNone: none) replace the background of styled cells in the
    // grid's fixed rows and columns. The sheet is found by name or added.
    void ExportRange(std::u16string_view sheetName, const TZcRange& range, int destCol, int destRow,
                     TColor fixedRowColor, TColor fixedColColor);

    // Formula cells are written through formulas (not owned), which knows the sheets of the whole
    // workbook and collects the cells that lost their formulas. Without one, an export resolves sheet
    // references against the sheets the workbook holds when it runs.
    void SetFormulaExport(TFormulaExport* formulas) { formulas_ = formulas; }

  protected:
    // The FORMAT, FONT and XF records of one format, each added to its list only when no record
    // with the same bytes is there; the XF's index. Equal formats give equal indexes, so the
    // exporter keeps the answer per (style, font, background) of the grid and asks once.
    virtual uint16_t MakeXF(const TZcStyle& style, const TZcFont& font, TColor background);

    TEjWorkbook& book_;
    const TDezeDataGrid& grid_;
    bool gridLines_;
    bool memoize_ = true;  // off only to check that the answers kept are the answers made
    TFormulaExport* formulas_ = nullptr;

  private:
    // The XFs made for one style id of the grid, by font id and background; a style rarely has more
    // than a few.
    struct MemoEntry {
        uint32_t fontId;
        TColor background;
        uint16_t xf;
    };

    // What the export asks of a grid style, found once per style id.
    struct TStyleFacts {
        int8_t Own = -1;  // -1 not known yet, 0 equal to the grid's default style, 1 a style of its own
        bool Background = false;
        TColor Fill = kColorNone;  // the style's background colour
    };

    uint16_t XFFor(uint32_t styleId, uint32_t fontId, TColor background);
    const TStyleFacts& Facts(uint32_t styleId) {
        if (styleId < styleFacts_.size() && styleFacts_[styleId].Own >= 0)
            return styleFacts_[styleId];
        return LearnFacts(styleId);
    }
    const TStyleFacts& LearnFacts(uint32_t styleId);
    // Whether a cell with this style id has a style of its own (one that differs from the grid's
    // default cell style).
    bool OwnStyle(uint32_t styleId);
    // The fill that a style of its own gives; no colour for the grid's default style, whose background
    // (the pane's white) is how the window shows empty cells, not a fill of the cell.
    TColor OwnFill(uint32_t styleId);
    void WriteFrozenPanes(TEjWorksheet& sheet, const TZcRange& range, int destCol, int destRow);
    void WriteSelection(TEjWorksheet& sheet, int colShift, int rowShift);

    std::vector<std::vector<MemoEntry>> memo_;  // by style id
    std::vector<TStyleFacts> styleFacts_;       // by style id
};

}  // namespace pelsora
