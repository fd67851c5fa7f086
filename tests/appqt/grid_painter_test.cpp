/*
 * Tests the grid painter by painting into a device whose engine records each drawn text with its
 * position and pen colour. The tests then check which texts appear: formatted dates and numbers, a
 * coloured format section, '#' fills for values too wide for their cells, shortened General
 * numbers, placement by value type, and texts spilling into empty neighbours. The fixture fills
 * one grid in SetUp. PaintTexts lays that grid out for a 640 by 400 viewport and paints it. The
 * spill and accent tests instead read the pixels of a shown view.
 */
#include "app/qt/grid_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <algorithm>
#include <vector>

#include "app/qt/grid_layout.h"
#include "app/qt/grid_view.h"
#include "grid/grid.h"

using namespace pelsora;

namespace {

// A paint device that keeps the texts drawn on it, with their pens, and draws nothing else.
class TextRecorder : public QPaintEngine {
  public:
    // One drawn text: its string, the point the painter passed for it, and the pen colour in force
    // at that moment.
    struct Item {
        QString Text;
        QPointF Pos;
        QColor Color;
    };
    // Claiming every feature leaves all drawing to this engine rather than to QPainter's emulation
    // of missing features.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    // The colour is read from the painter's current pen, because updateState keeps no state of its
    // own.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Items.push_back({item.text(), p, painter()->pen().color()});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<Item> Items;
};

// A 640 by 400 device at 96 dpi and a pixel ratio of 1, the same size as the viewport the tests
// lay out. Its only engine is the recorder, which is mutable because paintEngine is const.
class RecordingDevice : public QPaintDevice {
  public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return 640;
            case PdmHeight:
                return 400;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // The scaled ratio is the scale factor itself, which is a ratio of 1 in
                // QPaintDevice's fixed-point units.
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }
    mutable TextRecorder engine;
};

// A fresh style replaces the cell's style, so an unset alignment stays General. The number format
// goes in with the style, and the value is set after it.
void SetFormatted(TDezeDataGrid& g, int col, int row, const std::u16string& format, double value,
                  uint8_t align = haGeneral) {
    TZcStyle style;
    style.FormatString = format;
    style.HorzAlign = align;
    g.Cells(col, row).SetStyle(style);
    g.Cells(col, row).SetAsFloat(value);
}

void SetText(TDezeDataGrid& g, int col, int row, const std::u16string& text, uint8_t align = haGeneral) {
    // Only a non-General alignment gets a style, so plain texts keep the cell's default style.
    if (align != haGeneral) {
        TZcStyle style;
        style.HorzAlign = align;
        g.Cells(col, row).SetStyle(style);
    }
    g.Cells(col, row).SetAsString(text);
}

class GridPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.SetColCount(8);
        grid.SetRowCount(12);
        grid.SetColWidth(1, 100);  // room for the date
        // The test expects this serial under yyyy-mm-dd to be drawn as 2024-02-29.
        SetFormatted(grid, 1, 1, u"yyyy-mm-dd", 45351);
        // A negative value takes the second section, which the test expects drawn in red as -1.50.
        SetFormatted(grid, 1, 2, u"0.00;[Red]-0.00", -1.5);
        // Too wide for column 2 under #,##0, so this cell is drawn as a '#' fill.
        SetFormatted(grid, 2, 3, u"#,##0", 123456789012.0);
        // A negative date cannot be shown, so it gives the second '#' fill that DrawsTheShownTexts
        // counts.
        SetFormatted(grid, 1, 4, u"yyyy-mm-dd", -3);
        SetText(grid, 1, 5, u"WWWWWWWWWWWWWWWWWWWW");  // spills right over an empty cell
        SetText(grid, 1, 6, u"WWWWWWWWWWWWWWWWWWWW");  // stopped by the number beside it
        // A number with no format of its own, placed to stop the spill of row 6's text.
        SetFormatted(grid, 2, 6, u"", 7);
        SetText(grid, 3, 7, u"WWWWWWWWWWWWWWWWWWWW", haRight);  // spills left
    }

    // The layout is rebuilt on each call, so grid changes that a test makes before calling are
    // painted. The QPainter is ended before the recorded items are copied out.
    std::vector<TextRecorder::Item> PaintTexts() {
        TZcGridLayout layout;
        layout.Rebuild(grid);
        layout.SetViewport(640, 400);
        TZcFontCache fonts;
        RecordingDevice device;
        QPainter p(&device);
        TZcGridPainter painter(grid, layout, fonts, QFont());
        painter.Paint(p, QRect(0, 0, 640, 400));
        p.end();
        return device.engine.Items;
    }

    // Returns the first item with exactly this text, or null. The pointer points into the vector
    // passed in, so it is only good while that vector lives.
    const TextRecorder::Item* Find(const std::vector<TextRecorder::Item>& items, const QString& text) {
        for (const TextRecorder::Item& i : items) {
            if (i.Text == text)
                return &i;
        }
        return nullptr;
    }

    TDezeDataGrid grid;
};

TEST_F(GridPainterTest, DrawsTheShownTexts) {
    std::vector<TextRecorder::Item> items = PaintTexts();
    EXPECT_TRUE(Find(items, "2024-02-29")) << "a date, not its serial";
    const TextRecorder::Item* negative = Find(items, "-1.50");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->Color, QColor(255, 0, 0)) << "the section's colour";
    int hashFills = 0;
    for (const TextRecorder::Item& i : items) {
        // A text of two or more characters made only of '#' counts as a fill; a lone '#' does not.
        if (i.Text.size() > 1 && i.Text.count(QLatin1Char('#')) == i.Text.size())
            ++hashFills;
        EXPECT_NE(i.Text, "123,456,789,012") << "a number too wide for its cell is not drawn";
    }
    EXPECT_EQ(hashFills, 2) << "the too wide number and the negative date fill their cells with '#'";
}

// A General number too wide for its column is painted shorter (fewer decimals, then the exponent
// form); a number under a format of its own and a date still show '#'. The cells' texts stay whole.
TEST_F(GridPainterTest, AGeneralNumberTooWideShrinksWhileFormattedOnesShowHashes) {
    // Columns 4, 5 and 7 at 40 pixels and column 6 at 60 are too narrow for the values that row 9
    // puts in them.
    grid.SetColWidth(4, 40);
    grid.SetColWidth(5, 40);
    grid.SetColWidth(6, 60);
    grid.SetColWidth(7, 40);
    SetFormatted(grid, 4, 9, u"", 1234.5678901);
    SetFormatted(grid, 5, 9, u"0.000", 1234.5678901);
    SetFormatted(grid, 6, 9, u"General", 123456789012.0);
    SetFormatted(grid, 7, 9, u"yyyy-mm-dd", 45352);
    const std::vector<TextRecorder::Item> items = PaintTexts();
    QStringList shrunk, exponent;
    int hashFills = 0;
    for (const TextRecorder::Item& i : items) {
        // A shortened General number begins with 123, is shorter than the 12 digits of the whole
        // number and has no exponent, so row 3's '#' fill and the exponent text do not match.
        if (i.Text.startsWith("123") && i.Text.size() < 12 && !i.Text.contains("E"))
            shrunk << i.Text;
        if (i.Text.contains("E+11"))
            exponent << i.Text;
        if (i.Text.size() > 1 && i.Text.count(QLatin1Char('#')) == i.Text.size())
            ++hashFills;
    }
    ASSERT_EQ(shrunk.size(), 1) << "the General number with fewer decimals";
    // Rounding to whole units or keeping some of the decimals both pass.
    EXPECT_TRUE(shrunk.front() == "1235" || shrunk.front().startsWith("1234."))
        << shrunk.front().toStdString();
    ASSERT_EQ(exponent.size(), 1) << "the whole number too wide in the exponent form";
    EXPECT_TRUE(exponent.front().startsWith("1")) << exponent.front().toStdString();
    // The two fills from SetUp, plus the 0.000 number and the date in row 9, make four.
    EXPECT_EQ(hashFills, 4) << "the formatted number and the date join the two '#' cells of the sheet";
    EXPECT_EQ(Find(items, "2024-03-01"), nullptr);
    EXPECT_EQ(grid.Cells(4, 9).AsString(), u"1234.5678901") << "the cell's own text stays whole";
}

// Under General alignment numbers sit on the right, texts on the left and booleans and errors in the
// middle, as spreadsheets place them; an alignment of the cell's own comes first.
TEST(GridPainterAlign, BooleansAndErrorsAreCentredUnlessTheCellHasItsOwnAlignment) {
    // Where a text's left edge falls within its 300-pixel cell, sorted into three bands by the
    // thresholds below.
    enum Where { Left, Centre, Right };
    struct Case {
        const char* what;
        void (*set)(TZcCell&);
        uint8_t align;
        const char* shown;
        Where where;
    };
    const Case cases[] = {
        {"a boolean", [](TZcCell& c) { c.SetBoolean(true); }, haGeneral, "TRUE", Centre},
        {"an error", [](TZcCell& c) { c.SetError(kErrorNA); }, haGeneral, "#N/A", Centre},
        {"a number", [](TZcCell& c) { c.SetNumber(5); }, haGeneral, "5", Right},
        {"a text", [](TZcCell& c) { c.SetString(u"ab"); }, haGeneral, "ab", Left},
        {"a boolean aligned left", [](TZcCell& c) { c.SetBoolean(false); }, haLeft, "FALSE", Left},
        {"an error aligned right", [](TZcCell& c) { c.SetError(kErrorDiv0); }, haRight, "#DIV/0!", Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDezeDataGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(3);
        grid.SetColWidth(1, 300);
        if (c.align != haGeneral) {
            TZcStyle style;
            style.HorzAlign = c.align;
            grid.Cells(1, 1).SetStyle(style);
        }
        // The value is set after any style, on a cell that EnsureCell provides.
        c.set(grid.EnsureCell(1, 1));
        TZcGridLayout layout;
        layout.Rebuild(grid);
        layout.SetViewport(640, 400);
        TZcFontCache fonts;
        RecordingDevice device;
        {
            // The QPainter and the grid painter go out of scope here, which ends the painting
            // before the items are read.
            QPainter p(&device);
            TZcGridPainter painter(grid, layout, fonts, QFont());
            painter.Paint(p, QRect(0, 0, 640, 400));
        }
        const auto& items = device.engine.Items;
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const TextRecorder::Item& i) { return i.Text == c.shown; });
        ASSERT_NE(item, items.end());
        // Where the text starts within the 300 pixels of its cell.
        const double at = item->Pos.x() - layout.ColX(1);
        // Offsets under 60 count as left, under 200 as centred, and the rest as right. For
        // example, a centred "TRUE" starts near 150 minus half its width.
        const Where where = at < 60 ? Left : at < 200 ? Centre : Right;
        EXPECT_EQ(where, c.where) << at;
    }
}

TEST_F(GridPainterTest, TextsSpillIntoEmptyNeighbours) {
    TZcGridView view;
    view.SetGrid(&grid);
    view.resize(640, 400);
    view.show();
    // The viewport is rendered to an image, so the checks below read painted pixels.
    QImage image = view.viewport()->grab().toImage();
    // True if any pixel inside the rectangle has a grey level under 96. The loops keep a pixel or
    // two away from the edges so that grid lines are missed.
    auto darkIn = [&](const QRect& r) {
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
            for (int x = r.left() + 1; x < r.right() - 1; ++x) {
                if (qGray(image.pixel(x, y)) < 96)
                    return true;
            }
        }
        return false;
    };
    QRect right5 = view.CellRect(2, 5);
    EXPECT_TRUE(darkIn(right5)) << "left-aligned text spills to the right";
    QRect beside6 = view.CellRect(2, 6);
    // Only the left half of column 2 is checked in row 6, because the number 7 is drawn dark on
    // the right side of that cell.
    beside6.setRight(beside6.center().x());
    EXPECT_FALSE(darkIn(beside6)) << "a cell with a value stops the spill";
    EXPECT_TRUE(darkIn(view.CellRect(2, 7))) << "right-aligned text spills to the left";
    // Column 4 lies to the right of column 3, which is the cell that holds the right-aligned text.
    EXPECT_FALSE(darkIn(view.CellRect(4, 7))) << "and not to the right";
}

}  // namespace

TEST(GridPainterLook, AccentedCapitalsAreDrawnWhole) {
    // The ink of the same text in a row of the default height and in a tall row: clipping at the
    // cell's padding would take the dots off the capitals.
    auto inkOf = [](int rowHeight) {
        TDezeDataGrid grid;
        grid.SetColCount(3);
        grid.SetRowCount(3);
        grid.SetColWidth(1, 120);
        // A height of 0 keeps the row at its default height.
        if (rowHeight > 0)
            grid.SetRowHeight(2, rowHeight);
        TZcFont font;  // as .xls files name it; its lines are taller than a default row's padded box
        font.Name = u"宋体";
        font.Height = -16;
        grid.Cells(1, 2).SetFont(font);
        grid.Cells(1, 2).SetAsString(u"ÄÖÜÅ ÉÈ");  // away from the current cell's frame
        TZcGridView view;
        view.SetGrid(&grid);
        view.resize(300, 200);
        view.show();
        QImage image = view.viewport()->grab().toImage();
        QRect cell = view.CellRect(1, 2);
        int dark = 0;
        for (int y = cell.top(); y < cell.bottom(); ++y) {
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        }
        return dark;
    };
    int tall = inkOf(60);
    ASSERT_GT(tall, 0);
    EXPECT_EQ(inkOf(0), tall);
}
