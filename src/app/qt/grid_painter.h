#pragma once
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/qt/grid_layout.h"
#include "app/qt/qt_convert.h"
#include "grid/grid.h"

class QPainter;

namespace pelsora {

// The button at the right edge of the shown part of a drop-down list cell (cell is the cell's, or its
// merged area's, rectangle; view the viewport's, so that a cell wider than the view keeps its button in
// sight): drawn by the painter, hit by the view's mouse clicks.
QRect DropDownButtonRect(const QRect& cell, const QRect& view);
// True when a cell of a protected grid is locked: it is drawn as a label and takes no typing.
bool IsLockedCell(const TDezeDataGrid& grid, int col, int row);

// Qt fonts for grid fonts at the view's zoom; grids intern their fonts, so a view meets only a handful.
class TZcFontCache {
  public:
    const QFont& Get(const TZcFont& font);
    // Fonts are made again at another zoom (percent of the grid's own size).
    void SetZoom(int percent);
    int Zoom() const { return zoom_; }

  private:
    int zoom_ = 100;
    struct Hasher {
        size_t operator()(const TZcFont& f) const { return HashFont(f); }
    };
    std::unordered_map<TZcFont, QFont, Hasher> fonts_;
};

// Draws the cells of a grid that a layout shows: backgrounds, grid lines, texts, borders, merged
// areas, the fixed header row and column, the selection. Only the shown rows and columns are
// visited, so the cost does not grow with the size of the grid.
class TZcGridPainter {
  public:
    TZcGridPainter(const TDezeDataGrid& grid, const TZcGridLayout& layout, TZcFontCache& fonts,
                   const QFont& headerFont);
    void Paint(QPainter& p, const QRect& dirty);
    // The view rectangle of a cell (of its whole merged area) in the band it lies in; empty when
    // hidden. Not clipped to the band.
    QRect CellRect(int col, int row) const;
    // Cells are drawn as shown(col, row, text) gives their text (the words of a number format too:
    // the settings sheet's "最后一行"); null: as the grid holds them.
    void SetShownText(const std::function<QString(int, int, const QString&)>* shown) { shownText_ = shown; }

  private:
    struct Pane {
        const TZcGridLayout* Layout;
        TZcBand Rows, Cols;
        int Y(int row) const;
        int X(int col) const;
        QRect Rect(int left, int top, int right, int bottom) const;
    };
    void PaintPane(QPainter& p, const Pane& pane, const QRect& clip);
    void PaintBackgrounds(QPainter& p, const Pane& pane);
    void PaintGridLines(QPainter& p, const Pane& pane);
    void PaintMergedAreas(QPainter& p, const Pane& pane);
    void PaintTexts(QPainter& p, const Pane& pane);
    void PaintHeaders(QPainter& p, const Pane& pane);
    void PaintBorders(QPainter& p, const Pane& pane);
    void PaintSelection(QPainter& p, const Pane& pane);
    // Locked cells of a protected grid that have no background of their own look like labels.
    void PaintLockedLook(QPainter& p, const Pane& pane);
    // The arrow button of every shown drop-down list cell that can be edited.
    void PaintDropDownArrows(QPainter& p, const Pane& pane);
    template <typename F>
    void ForEachShownDataCell(const Pane& pane, F&& visit);
    // pane is null for a merged area, whose text never spills out.
    void PaintCellText(QPainter& p, const QRect& rect, int col, int row, const Pane* pane);
    // The text a cell shows under its number format and the pen for it (a format section's colour
    // or the font's); false when the number cannot be shown under its format.
    bool ShownCellText(const TZcCell& cell, const TZcStyle& style, const TZcFont& font, QString& text,
                       QColor& pen);
    // How many pixels the text is wider than width (0 or less when it fits).
    int TextExcess(const QString& text, int width);
    // The cell rectangle widened over the empty neighbours a text too wide for its cell spills
    // into: to the right for a text aligned left, to the left for one aligned right.
    QRect SpillRect(const Pane& pane, const QRect& rect, int col, int row, int flags, int excess) const;
    bool SpillTarget(const Pane& pane, int col, int row) const;
    // A number that does not fit shows '#' filling the cell.
    QString HashFill(int width);
    void PaintCellBorders(QPainter& p, const QRect& rect, const TZcStyle& style);
    bool InMerged(int col, int row) const;
    bool IsData(int col, int row) const { return row >= layout_.FixedRows() && col >= layout_.FixedCols(); }

    const TDezeDataGrid& grid_;
    const TZcGridLayout& layout_;
    TZcFontCache& fonts_;
    QFont headerFont_;
    QColor background_;
    std::vector<TZcRange> merged_;  // merged areas meeting the pane being painted
    QRect paneClip_;                // the clip of the pane being painted
    const TZcFont* currentFont_ = nullptr;
    std::optional<QFontMetrics> metrics_;  // of currentFont_
    int maxCharWidth_ = 0;
    int asciiWidth_ = 0;    // the widest printable ASCII character
    int numberWidth_ = 0;   // the widest character of digits, signs and separators
    std::u16string shown_;  // scratch for the shown text
    const std::function<QString(int, int, const QString&)>* shownText_ = nullptr;
};

}  // namespace pelsora
