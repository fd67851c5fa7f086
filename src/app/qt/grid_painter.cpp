/*
 * Paints a grid's cells, headers, borders and selection onto a QPainter, using positions from a
 * TZcGridLayout. Paint splits the view into up to four panes from the frozen and scrolled bands of
 * each axis and clips each one. PaintPane then runs a fixed sequence of passes, with later passes
 * drawing over earlier ones. Each pane first gathers the merged areas it touches into merged_. The
 * per-cell passes use that list to skip covered cells and to draw each area once, at its top left
 * cell. Fonts come from TZcFontCache, scaled to the view's zoom, and text measuring reuses metrics
 * cached for the last font set.
 */
#include "app/qt/grid_painter.h"

#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "grid/general_fit.h"
#include "grid/shown_text.h"

namespace pelsora {
namespace {

const QColor kGridLine(192, 192, 192);
const QColor kHeaderFace(212, 208, 200);  // the classic button face
const QColor kHeaderLine(128, 128, 128);
// The alpha of 60 lets cell contents show through the range fill.
const QColor kSelectionFill(51, 153, 255, 60);
const QColor kSelectionFrame(10, 36, 106);
const QColor kLabelFace(240, 240, 240);  // locked cells: the face of a dialog, as labels have
const QColor kButtonFace(225, 225, 225);
const QColor kButtonEdge(160, 160, 160);
const QColor kArrow(60, 60, 60);
// The characters of most number, date and time texts.
constexpr const char* kNumberChars = "0123456789.,:;-+/()% ";

// BIFF8 line styles: 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair, 8 medium
// dashed, 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot, 12 medium dash-dot-dot, 13 slanted
// dash-dot.
QPen LinePen(const TZcLine& line) {
    // Style 1, style 6 and any number not listed keep a one-pixel solid pen in the line's colour;
    // DrawLine doubles style 6. Flat caps keep wide pens from running past the end points.
    QPen pen(ToQColor(line.Color));
    pen.setCapStyle(Qt::FlatCap);
    switch (line.Style) {
        case 2:
            pen.setWidth(2);
            break;
        case 3:
            pen.setStyle(Qt::DashLine);
            break;
        case 4:
        // Hair lines are drawn the same as dotted ones.
        case 7:
            pen.setStyle(Qt::DotLine);
            break;
        case 5:
            pen.setWidth(3);
            break;
        case 8:
            pen.setWidth(2);
            pen.setStyle(Qt::DashLine);
            break;
        case 9:
            pen.setStyle(Qt::DashDotLine);
            break;
        case 10:
        // Slanted dash-dot is drawn the same as medium dash-dot.
        case 13:
            pen.setWidth(2);
            pen.setStyle(Qt::DashDotLine);
            break;
        case 11:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        case 12:
            pen.setWidth(2);
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
    }
    return pen;
}

void DrawLine(QPainter& p, const TZcLine& line, QPoint a, QPoint b) {
    // Style 0 means no line, so the pen is left untouched.
    if (line.Style == 0)
        return;
    p.setPen(LinePen(line));
    if (line.Style == 6) {  // double: two thin lines one pixel apart on either side of the edge
        // The offset runs across the line, horizontal for a vertical line and vertical otherwise,
        // so the two strokes lie 2 px apart with the edge between them.
        QPoint off = a.x() == b.x() ? QPoint(1, 0) : QPoint(0, 1);
        p.drawLine(a - off, b - off);
        p.drawLine(a + off, b + off);
        return;
    }
    p.drawLine(a, b);
}

int HorzFlags(uint8_t align, TZcCellValueType type) {
    switch (align) {
        case haLeft:
        case haFill:
        case haJustify:
            return Qt::AlignLeft;
        case haCenter:
        case haCenter_across_selection:
        case 7:
            return Qt::AlignHCenter;  // distributed
        case haRight:
            return Qt::AlignRight;
        default:  // haGeneral: numbers to the right, booleans and errors centred, texts to the left
            if (type == zvtBoolean || type == zvtError)
                return Qt::AlignHCenter;
            return type == zvtNumber || type == zvtInteger ? Qt::AlignRight : Qt::AlignLeft;
    }
}

int VertFlags(uint8_t align) {
    switch (align) {
        case vaTop:
        case vaJustify:
            return Qt::AlignTop;
        case vaBottom:
            return Qt::AlignBottom;
        // Any value other than top, justify or bottom is centred vertically.
        default:
            return Qt::AlignVCenter;
    }
}

}  // namespace

const QFont& TZcFontCache::Get(const TZcFont& font) {
    // Fonts are cached by TZcFont value. A returned reference is good only until SetZoom clears
    // the cache.
    auto it = fonts_.find(font);
    if (it != fonts_.end())
        return it->second;
    QFont f = MakeQFont(font.Name, font.Height, font.Bold(), font.Italic());
    // At zoom 100 the font keeps the pixel size MakeQFont gave it. Otherwise a 13 px font at 150%
    // becomes (1950 + 50) / 100 = 20 px.
    if (zoom_ != 100)
        f.setPixelSize(ZoomedSize(f.pixelSize(), zoom_));
    f.setUnderline(font.Underline());
    f.setStrikeOut(font.StrikeOut());
    return fonts_.emplace(font, f).first->second;
}

void TZcFontCache::SetZoom(int percent) {
    if (percent == zoom_)
        return;
    zoom_ = percent;
    // Cached fonts carry the old zoom, so all of them are dropped and rebuilt on demand.
    fonts_.clear();
}

// ---------------------------------------------------------------- pane geometry

int TZcGridPainter::Pane::Y(int row) const {
    // Applies the band mapping Origin + p - Offset to the row's start in grid pixels.
    return Rows.Origin + Layout->Rows().Start(row) - Rows.Offset;
}

int TZcGridPainter::Pane::X(int col) const {
    return Cols.Origin + Layout->Cols().Start(col) - Cols.Offset;
}

QRect TZcGridPainter::Pane::Rect(int left, int top, int right, int bottom) const {
    int x = X(left), y = Y(top);
    // Right and bottom are inclusive item indices, so the size runs to the start of the next item;
    // hidden items add nothing.
    return QRect(x, y, X(right + 1) - x, Y(bottom + 1) - y);
}

TZcGridPainter::TZcGridPainter(const TDezeDataGrid& grid, const TZcGridLayout& layout, TZcFontCache& fonts,
                               const QFont& headerFont)
    : grid_(grid), layout_(layout), fonts_(fonts), headerFont_(headerFont) {
    background_ = ToQColor(grid.Color());
}

QRect TZcGridPainter::CellRect(int col, int row) const {
    // Cells outside the layout give a null rectangle.
    if (col < 0 || row < 0 || col >= layout_.Cols().Count() || row >= layout_.Rows().Count())
        return {};
    TZcRange area{col, row, col, row};
    // Only data cells take a merged area; a header cell is always its own rectangle.
    if (IsData(col, row)) {
        if (const TZcRange* m = grid_.MergedAreaAt(col, row))
            area = *m;
    }
    // The whole area is measured in the bands of its top left cell, even when it reaches across
    // the frozen edge.
    Pane pane{&layout_, layout_.RowBand(layout_.RowBandOf(area.Top)),
              layout_.ColBand(layout_.ColBandOf(area.Left))};
    // Areas reaching past the layout are cut back to its last row and column.
    area.Right = std::min(area.Right, layout_.Cols().Count() - 1);
    area.Bottom = std::min(area.Bottom, layout_.Rows().Count() - 1);
    QRect r = pane.Rect(area.Left, area.Top, area.Right, area.Bottom);
    // An area made only of hidden rows or columns has zero size and comes back null.
    return r.width() > 0 && r.height() > 0 ? r : QRect();
}

// ---------------------------------------------------------------- painting

void TZcGridPainter::Paint(QPainter& p, const QRect& dirty) {
    // The grid's own colour is filled once here, so PaintBackgrounds can skip cells of that
    // colour.
    p.fillRect(dirty, background_);
    // Four panes: frozen rows and columns, frozen rows only, frozen columns only, and the scrolled
    // cells; each is clipped so that scrolled cells never draw over the frozen ones.
    for (int rb = 0; rb < 2; ++rb) {
        TZcBand rows = layout_.RowBand(rb);
        if (rows.Items.Empty())
            continue;
        for (int cb = 0; cb < 2; ++cb) {
            TZcBand cols = layout_.ColBand(cb);
            if (cols.Items.Empty())
                continue;
            QRect clip = QRect(cols.Origin, rows.Origin, cols.Length, rows.Length) & dirty;
            if (clip.isEmpty())
                continue;
            PaintPane(p, Pane{&layout_, rows, cols}, clip);
        }
    }
    // Leaves the painter unclipped after the last pane's clip.
    p.setClipping(false);
}

void TZcGridPainter::PaintPane(QPainter& p, const Pane& pane, const QRect& clip) {
    p.setClipRect(clip);
    // Kept so PaintCellText can widen its clip for one text and then restore the pane's clip.
    paneClip_ = clip;
    merged_.clear();
    const TZcSpan& rs = pane.Rows.Items;
    const TZcSpan& cs = pane.Cols.Items;
    // An area is kept only if it overlaps the pane's rows and columns and starts on a data cell,
    // so InMerged scans a short list.
    for (const TZcRange& m : grid_.MergedAreas()) {
        if (m.Right >= cs.First && m.Left <= cs.Last && m.Bottom >= rs.First && m.Top <= rs.Last &&
            IsData(m.Left, m.Top))
            merged_.push_back(m);
    }
    PaintBackgrounds(p, pane);
    PaintGridLines(p, pane);
    PaintMergedAreas(p, pane);
    PaintLockedLook(p, pane);
    PaintTexts(p, pane);
    PaintDropDownArrows(p, pane);
    PaintHeaders(p, pane);
    // Borders come after texts and headers so that nothing covers them. The selection comes last
    // so its frames lie on top.
    PaintBorders(p, pane);
    PaintSelection(p, pane);
}

QRect DropDownButtonRect(const QRect& cell, const QRect& view) {
    // The cell is first cut to the view, so a cell partly scrolled off keeps its button on the
    // visible part.
    const QRect shown = cell & view;
    if (shown.isEmpty())
        return {};
    // Example: a shown 40×19 cell gives a 16×18 button at its right edge; a 10 px wide cell gives
    // a button 9 px wide.
    const int width = std::min(16, std::max(0, shown.width() - 1));
    return QRect(shown.right() - width, shown.top(), width, std::max(0, shown.height() - 1));
}

bool IsLockedCell(const TDezeDataGrid& grid, int col, int row) {
    // Cells count as locked only while the grid is protected.
    return grid.IsProtected() && (grid.CellStyle(col, row).Options & gcoLocked);
}

// Visits each shown data cell once: cells outside merged areas, and the top left cell of every
// merged area, with the rectangle it is drawn in.
template <typename F>
void TZcGridPainter::ForEachShownDataCell(const Pane& pane, F&& visit) {
    const TZcGridAxis& rows = layout_.Rows();
    const TZcGridAxis& cols = layout_.Cols();
    // Rows and columns start at the first data item, so a frozen pane's headers are skipped.
    // Hidden items and cells covered by a merged area are skipped too; the areas themselves are
    // then visited once each.
    for (int r = std::max(pane.Rows.Items.First, layout_.FixedRows()); r <= pane.Rows.Items.Last; ++r) {
        if (rows.Size(r) == 0)
            continue;
        for (int c = std::max(pane.Cols.Items.First, layout_.FixedCols()); c <= pane.Cols.Items.Last; ++c) {
            if (cols.Size(c) == 0 || InMerged(c, r))
                continue;
            visit(c, r, pane.Rect(c, r, c, r));
        }
    }
    for (const TZcRange& m : merged_)
        visit(m.Left, m.Top, pane.Rect(m.Left, m.Top, m.Right, m.Bottom));
}

void TZcGridPainter::PaintLockedLook(QPainter& p, const Pane& pane) {
    if (!grid_.IsProtected())
        return;
    const TColor plain = grid_.Color();
    ForEachShownDataCell(pane, [&](int c, int r, const QRect& rect) {
        // A colour of its own (the mark colours of the settings sheet) is content and stays.
        if (rect.isEmpty() || !IsLockedCell(grid_, c, r) || grid_.CellColor(c, r) != plain)
            return;
        // Shrinking by one pixel leaves the cell's right and bottom grid lines visible.
        p.fillRect(rect.adjusted(0, 0, -1, -1), kLabelFace);
    });
}

void TZcGridPainter::PaintDropDownArrows(QPainter& p, const Pane& pane) {
    ForEachShownDataCell(pane, [&](int c, int r, const QRect& rect) {
        const TZcCell* cell = grid_.CellAt(c, r);
        // A locked drop-down cell gets no button, only the locked shading.
        if (!cell || cell->CellType() != cellDropDownList || rect.isEmpty() || IsLockedCell(grid_, c, r))
            return;
        // The button is cut to the whole view, not to the pane.
        const QRect button = DropDownButtonRect(rect, QRect(0, 0, layout_.ViewWidth(), layout_.ViewHeight()));
        // Cells too narrow or too short for a 6 px button get none.
        if (button.width() < 6 || button.height() < 6)
            return;
        p.fillRect(button, kButtonFace);
        p.setPen(kButtonEdge);
        p.drawLine(button.topLeft(), button.bottomLeft());
        // A small triangle pointing down in the middle of the button.
        const QPoint centre = button.center();
        // The triangle's half width is at most 4 and shrinks with the button: a 16 px button gives
        // 4, an 8 px button gives 3.
        const int half = std::min(4, button.width() / 2 - 1);
        const QPoint triangle[3] = {QPoint(centre.x() - half, centre.y() - half / 2),
                                    QPoint(centre.x() + half, centre.y() - half / 2),
                                    QPoint(centre.x(), centre.y() + half / 2 + 1)};
        p.setPen(Qt::NoPen);
        p.setBrush(kArrow);
        p.drawPolygon(triangle, 3);
        p.setBrush(Qt::NoBrush);
    });
}

bool TZcGridPainter::InMerged(int col, int row) const {
    // A linear scan of the merged areas gathered for the current pane.
    for (const TZcRange& m : merged_) {
        if (m.Contains(col, row))
            return true;
    }
    return false;
}

void TZcGridPainter::PaintBackgrounds(QPainter& p, const Pane& pane) {
    const TZcGridAxis& rows = layout_.Rows();
    const TZcGridAxis& cols = layout_.Cols();
    for (int r = pane.Rows.Items.First; r <= pane.Rows.Items.Last; ++r) {
        // Header rows and columns are painted by PaintHeaders, so backgrounds cover only data
        // cells.
        if (rows.Size(r) == 0 || r < layout_.FixedRows())
            continue;
        for (int c = pane.Cols.Items.First; c <= pane.Cols.Items.Last; ++c) {
            if (cols.Size(c) == 0 || c < layout_.FixedCols() || InMerged(c, r))
                continue;
            QColor bg = ToQColor(grid_.CellColor(c, r));
            // Cells of the grid's colour are left as Paint's fill drew them.
            if (bg != background_)
                p.fillRect(pane.Rect(c, r, c, r), bg);
        }
    }
}

// One line along the right and the bottom edge of every shown cell; a cell owns its last pixel
// column and row.
void TZcGridPainter::PaintGridLines(QPainter& p, const Pane& pane) {
    const TZcSpan& rs = pane.Rows.Items;
    const TZcSpan& cs = pane.Cols.Items;
    // The lines span only the data part of the pane, ending on the last pixel of the last shown
    // row and column.
    int top = pane.Y(std::max(rs.First, layout_.FixedRows()));
    int bottom = pane.Y(rs.Last + 1) - 1;
    int left = pane.X(std::max(cs.First, layout_.FixedCols()));
    int right = pane.X(cs.Last + 1) - 1;
    if (bottom < top || right < left)
        return;
    std::vector<QLine> lines;
    // The reserve allows one line for each shown row and column at most.
    lines.reserve(static_cast<size_t>(rs.Last - rs.First + cs.Last - cs.First + 2));
    for (int r = std::max(rs.First, layout_.FixedRows()); r <= rs.Last; ++r) {
        if (layout_.Rows().Size(r) > 0) {
            // The line sits on the cell's last pixel row: the start of the next row minus 1.
            int y = pane.Y(r + 1) - 1;
            lines.emplace_back(left, y, right, y);
        }
    }
    for (int c = std::max(cs.First, layout_.FixedCols()); c <= cs.Last; ++c) {
        if (layout_.Cols().Size(c) > 0) {
            int x = pane.X(c + 1) - 1;
            lines.emplace_back(x, top, x, bottom);
        }
    }
    p.setPen(kGridLine);
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void TZcGridPainter::PaintMergedAreas(QPainter& p, const Pane& pane) {
    for (const TZcRange& m : merged_) {
        QRect r = pane.Rect(m.Left, m.Top, m.Right, m.Bottom);
        if (r.isEmpty())
            continue;
        // The fill covers the grid lines inside the area; only the area's right and bottom edges
        // are drawn again.
        p.fillRect(r, ToQColor(grid_.CellColor(m.Left, m.Top)));
        p.setPen(kGridLine);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
}

void TZcGridPainter::PaintTexts(QPainter& p, const Pane& pane) {
    // Headers set their own font on the painter, so the first text of each pane must set the cell
    // font again.
    currentFont_ = nullptr;
    const TZcGridAxis& rows = layout_.Rows();
    const TZcGridAxis& cols = layout_.Cols();
    int firstRow = std::max(pane.Rows.Items.First, layout_.FixedRows());
    int firstCol = std::max(pane.Cols.Items.First, layout_.FixedCols());
    for (int r = firstRow; r <= pane.Rows.Items.Last; ++r) {
        if (rows.Size(r) == 0)
            continue;
        // Columns from RowCellSpan(r) onward are not visited.
        int span = std::min(grid_.RowCellSpan(r) - 1, pane.Cols.Items.Last);
        for (int c = firstCol; c <= span; ++c) {
            if (cols.Size(c) == 0 || InMerged(c, r))
                continue;
            PaintCellText(p, pane.Rect(c, r, c, r), c, r, &pane);
        }
    }
    for (const TZcRange& m : merged_)
        PaintCellText(p, pane.Rect(m.Left, m.Top, m.Right, m.Bottom), m.Left, m.Top, nullptr);
}

void TZcGridPainter::PaintCellText(QPainter& p, const QRect& rect, int col, int row, const Pane* pane) {
    const TZcCell* cell = grid_.CellAt(col, row);
    if (!cell || cell->ValueType() == zvtNull || rect.isEmpty())
        return;
    const TZcFont& font = grid_.CellFont(col, row);
    // The metrics and width bounds are rebuilt only when the font object changes; cells sharing a
    // font reuse them.
    if (&font != currentFont_) {
        p.setFont(fonts_.Get(font));
        metrics_.emplace(p.font());
        maxCharWidth_ = metrics_->maxWidth();
        asciiWidth_ = 0;
        // The widest printable ASCII character, used by TextExcess as an upper bound.
        for (char c = ' '; c < 127; ++c)
            asciiWidth_ = std::max(asciiWidth_, metrics_->horizontalAdvance(QLatin1Char(c)));
        numberWidth_ = 0;
        for (char c : std::string_view(kNumberChars))
            numberWidth_ = std::max(numberWidth_, metrics_->horizontalAdvance(QLatin1Char(c)));
        currentFont_ = &font;
    }
    const TZcStyle& style = grid_.CellStyle(col, row);
    QString text;
    QColor pen;
    bool shown = ShownCellText(*cell, style, font, text, pen);
    // An optional hook may replace the text shown for each cell.
    if (shownText_)
        text = (*shownText_)(col, row, text);
    p.setPen(pen);
    bool number = cell->ValueType() == zvtNumber || cell->ValueType() == zvtInteger;
    int flags = HorzFlags(style.HorzAlign, cell->ValueType()) | VertFlags(style.VertAlign);
    bool wrap = style.Options & gcoWrapText;
    if (wrap)
        flags |= Qt::TextWordWrap;
    // Two pixels of padding, the grid line excluded; an indent level is about three characters.
    QRect inner = rect.adjusted(2, 1, -3, -2);
    int indent = style.Indent * 9;
    if (flags & Qt::AlignLeft)
        inner.setLeft(inner.left() + indent);
    else if (flags & Qt::AlignRight)
        inner.setRight(inner.right() - indent);
    // This branch takes a text that cannot be shown, or a number wider than its box; numbers never
    // spill.
    if (!wrap && (!shown || (number && TextExcess(text, inner.width()) > 0))) {
        // A General number shrinks to what fits; formatted numbers and dates show '#'.
        QString fitted;
        // Only General numbers try shorter forms. FitGeneralNumber offers candidates, and the
        // callback accepts one that fits the box.
        if (shown && IsGeneralNumberCell(*cell, style)) {
            const double value = cell->ValueType() == zvtNumber ? cell->AsFloat() : cell->AsInteger();
            fitted = ToQString(FitGeneralNumber(value, [&](std::u16string_view candidate) {
                return TextExcess(ToQString(candidate), inner.width()) <= 0;
            }));
        }
        if (fitted.isEmpty()) {
            text = HashFill(inner.width());
            // The '#' fill is left-aligned so it starts at the box's left edge.
            flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        } else {
            text = fitted;
        }
    } else if (!wrap && !number && pane) {
        // Only a text with an empty neighbour on its open side can spill: no measuring otherwise.
        int next = flags & Qt::AlignLeft ? col + 1 : flags & Qt::AlignRight ? col - 1 : -1;
        // A left-aligned text in the last column may run past the grid's end only when this pane
        // shows that column.
        const bool pastLast = (flags & Qt::AlignLeft) && next >= grid_.ColCount() &&
                              pane->Cols.Items.Last == grid_.ColCount() - 1;
        if (next >= 0 && (pastLast || SpillTarget(*pane, next, row))) {
            int excess = TextExcess(text, inner.width());
            if (excess > 0)
                inner = SpillRect(*pane, inner, col, row, flags, excess);
        }
    }
    // Qt would clip the lines to the padded box whenever they are taller than it, which takes the
    // dots and rings off capitals (Ä, Å) in a row of the default height. The text is laid out in
    // the box but clipped to the whole height of its cell.
    p.setClipRect(QRect(inner.left(), rect.top(), inner.width(), rect.height()) & paneClip_);
    // TextDontClip lets drawText go past the box; the clip set just before bounds it instead.
    p.drawText(inner, flags | Qt::TextDontClip, text);
    p.setClipRect(paneClip_);
}

bool TZcGridPainter::ShownCellText(const TZcCell& cell, const TZcStyle& style, const TZcFont& font,
                                   QString& text, QColor& pen) {
    // shown_ is reused as a buffer from cell to cell.
    shown_.clear();
    TColor color = kColorNone;
    bool ok = CellShownText(cell, style, grid_.Date1904(), shown_, color);
    text = ToQString(shown_);
    // When CellShownText leaves the colour at kColorNone, the font's colour is used.
    pen = ToQColor(color != kColorNone ? color : font.Color);
    return ok;
}

int TZcGridPainter::TextExcess(const QString& text, int width) {
    if (!metrics_)
        return 0;
    // Most cell texts are far narrower than their cell: no measuring when even the widest
    // characters would fit (the widest of printable ASCII for the usual number texts).
    bool ascii = true, numeric = true;
    for (QChar c : text) {
        ascii = ascii && c.unicode() < 127;
        numeric =
            numeric && ascii &&
            std::string_view(kNumberChars).find(static_cast<char>(c.unicode())) != std::string_view::npos;
    }
    // Example: "12.5" in a font whose widest number character is 8 px needs at most 32 px, so in a
    // 60 px box nothing is measured. Non-ASCII text falls back to the font's maxWidth.
    int widest = numeric ? numberWidth_ : ascii ? asciiWidth_ : std::max(maxCharWidth_, asciiWidth_);
    if (static_cast<qsizetype>(widest) * text.size() <= width)
        return 0;
    // A positive result is how many pixels the text is wider than the box.
    return metrics_->horizontalAdvance(text) - width;
}

bool TZcGridPainter::SpillTarget(const Pane& pane, int col, int row) const {
    // A neighbour outside the pane's columns, in a header or in a merged area stops the spill.
    // Otherwise a missing cell or a null value takes it.
    if (col < pane.Cols.Items.First || col > pane.Cols.Items.Last || col < layout_.FixedCols() ||
        InMerged(col, row))
        return false;
    const TZcCell* cell = grid_.CellAt(col, row);
    return !cell || cell->ValueType() == zvtNull;
}

QRect TZcGridPainter::SpillRect(const Pane& pane, const QRect& rect, int col, int row, int flags,
                                int excess) const {
    QRect r = rect;
    const TZcGridAxis& cols = layout_.Cols();
    if (flags & Qt::AlignLeft) {
        int c = col + 1;
        // Example: 50 px of excess with empty neighbours of 30 px each widens the box by 60 and
        // stops with the excess at -10.
        for (; excess > 0 && SpillTarget(pane, c, row); ++c) {
            r.setRight(r.right() + cols.Size(c));
            excess -= cols.Size(c);
        }
        // Past the last column the sheet goes on empty, as a spreadsheet's does: the text runs on.
        if (excess > 0 && c >= grid_.ColCount() && pane.Cols.Items.Last == grid_.ColCount() - 1)
            r.setRight(r.right() + excess);
    } else if (flags & Qt::AlignRight) {
        // Right-aligned texts grow leftwards the same way and stop at the fixed columns.
        for (int c = col - 1; excess > 0 && SpillTarget(pane, c, row); --c) {
            r.setLeft(r.left() - cols.Size(c));
            excess -= cols.Size(c);
        }
    }
    return r;
}

QString TZcGridPainter::HashFill(int width) {
    // Without metrics each '#' counts as 7 px. Example: 60 px with an 8 px '#' gives 7 hashes, and
    // at least one is always given.
    int hash = metrics_ ? std::max(1, metrics_->horizontalAdvance(QLatin1Char('#'))) : 7;
    return QString(std::max(1, width / hash), QLatin1Char('#'));
}

void TZcGridPainter::PaintHeaders(QPainter& p, const Pane& pane) {
    const TZcSpan& rs = pane.Rows.Items;
    const TZcSpan& cs = pane.Cols.Items;
    // A pane whose first row and column are both data items holds no headers.
    if (rs.First >= layout_.FixedRows() && cs.First >= layout_.FixedCols())
        return;
    const TZcGridAxis& rows = layout_.Rows();
    const TZcGridAxis& cols = layout_.Cols();
    const TZcSelection& sel = grid_.Selection();
    p.setFont(headerFont_);
    currentFont_ = nullptr;
    for (int r = rs.First; r <= rs.Last; ++r) {
        if (rows.Size(r) == 0)
            continue;
        for (int c = cs.First; c <= cs.Last; ++c) {
            // Only header cells are drawn here; data cells were drawn by the earlier passes.
            if (cols.Size(c) == 0 || IsData(c, r))
                continue;
            QRect rect = pane.Rect(c, r, c, r);
            // A column header is shaded when its column lies in the selection, a row header when
            // its row does.
            bool selected = (r < layout_.FixedRows() && c >= sel.Left && c <= sel.Right) ||
                            (c < layout_.FixedCols() && r >= sel.Top && r <= sel.Bottom);
            p.fillRect(rect, selected ? kHeaderFace.darker(112) : kHeaderFace);
            p.setPen(kHeaderLine);
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            QString text;
            // Corner cells, fixed on both axes, stay blank. Column headers pass the raw index to
            // ColumnRefName, and row headers show the raw row number, so with one fixed row data
            // row 1 is labelled "1".
            if (r < layout_.FixedRows() && c >= layout_.FixedCols())
                text = ToQString(ColumnRefName(c));
            else if (c < layout_.FixedCols() && r >= layout_.FixedRows())
                text = QString::number(r);
            if (!text.isEmpty()) {
                p.setPen(Qt::black);
                p.drawText(rect.adjusted(1, 0, -2, -1), Qt::AlignCenter, text);
            }
        }
    }
}

void TZcGridPainter::PaintCellBorders(QPainter& p, const QRect& rect, const TZcStyle& style) {
    // Edges lie on the grid lines: the left one is the last pixel of the cell before.
    int x0 = rect.left() - 1, y0 = rect.top() - 1, x1 = rect.right(), y1 = rect.bottom();
    DrawLine(p, style.Lines[kLineLeft], {x0, y0}, {x0, y1});
    DrawLine(p, style.Lines[kLineTop], {x0, y0}, {x1, y0});
    DrawLine(p, style.Lines[kLineRight], {x1, y0}, {x1, y1});
    DrawLine(p, style.Lines[kLineBottom], {x0, y1}, {x1, y1});
    DrawLine(p, style.Lines[4], {x0, y0}, {x1, y1});  // top left to bottom right
    DrawLine(p, style.Lines[5], {x0, y1}, {x1, y0});  // bottom left to top right
}

void TZcGridPainter::PaintBorders(QPainter& p, const Pane& pane) {
    const TZcGridAxis& rows = layout_.Rows();
    const TZcGridAxis& cols = layout_.Cols();
    // Four edges and two diagonals are checked; a style with all six at 0 is skipped without
    // drawing.
    auto hasLines = [](const TZcStyle& s) {
        for (int i = 0; i < 6; ++i) {
            if (s.Lines[static_cast<size_t>(i)].Style != 0)
                return true;
        }
        return false;
    };
    int firstRow = std::max(pane.Rows.Items.First, layout_.FixedRows());
    int firstCol = std::max(pane.Cols.Items.First, layout_.FixedCols());
    for (int r = firstRow; r <= pane.Rows.Items.Last; ++r) {
        if (rows.Size(r) == 0)
            continue;
        for (int c = firstCol; c <= pane.Cols.Items.Last; ++c) {
            if (cols.Size(c) == 0 || InMerged(c, r))
                continue;
            const TZcStyle& style = grid_.CellStyle(c, r);
            if (hasLines(style))
                PaintCellBorders(p, pane.Rect(c, r, c, r), style);
        }
    }
    for (const TZcRange& m : merged_) {
        const TZcStyle& style = grid_.CellStyle(m.Left, m.Top);
        if (hasLines(style))
            PaintCellBorders(p, pane.Rect(m.Left, m.Top, m.Right, m.Bottom), style);
    }
}

void TZcGridPainter::PaintSelection(QPainter& p, const Pane& pane) {
    const TZcSelection& sel = grid_.Selection();
    int lastCol = layout_.Cols().Count() - 1;
    int lastRow = layout_.Rows().Count() - 1;
    // A current cell outside the layout leaves the selection undrawn.
    if (sel.CurCol > lastCol || sel.CurRow > lastRow)
        return;
    // The range is cut to the layout, and negative edges start at 0.
    TZcRange range{std::max(sel.Left, 0), std::max(sel.Top, 0), std::min(sel.Right, lastCol),
                   std::min(sel.Bottom, lastRow)};
    // A range that cuts a merged area shows the whole area.
    for (const TZcRange& m : merged_) {
        if (m.Right >= range.Left && m.Left <= range.Right && m.Bottom >= range.Top &&
            m.Top <= range.Bottom) {
            range.Left = std::min(range.Left, m.Left);
            range.Top = std::min(range.Top, m.Top);
            range.Right = std::max(range.Right, m.Right);
            range.Bottom = std::max(range.Bottom, m.Bottom);
        }
    }
    p.setBrush(Qt::NoBrush);
    if (range.Left <= range.Right && range.Top <= range.Bottom) {
        QRect r = pane.Rect(range.Left, range.Top, range.Right, range.Bottom);
        // A single-cell range gets only a frame, no fill.
        if (range.Left != range.Right || range.Top != range.Bottom)
            p.fillRect(r, kSelectionFill);
        p.setPen(QPen(kSelectionFrame, 1));
        // Moving the frame up and left by one puts it on the grid lines before the range.
        p.drawRect(r.adjusted(-1, -1, -1, -1));
    }
    TZcRange cur{sel.CurCol, sel.CurRow, sel.CurCol, sel.CurRow};
    // A current cell in a merged data area is framed as the whole area.
    if (const TZcRange* m = grid_.MergedAreaAt(sel.CurCol, sel.CurRow); m && IsData(m->Left, m->Top))
        cur = *m;
    cur.Right = std::min(cur.Right, lastCol);
    cur.Bottom = std::min(cur.Bottom, lastRow);
    QRect r = pane.Rect(cur.Left, cur.Top, cur.Right, cur.Bottom);
    if (!r.isEmpty()) {
        p.setPen(QPen(Qt::black, 2));
        // The 2 px black frame around the current cell is drawn last, over the range frame.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

}  // namespace pelsora
